// The network layer's part of the peer records and of session membership:
// filling and bringing up a NetPeer, probing a peer, adding and removing
// players at the platform session, the slot recount from the peer table,
// joining a found session and starting to become the new host.
#include <algorithm>

#include "online/network/network_root.h"
#include "online/network/wide_names.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

// The private-slot bit of a member's flags word, as the join request and
// the host's own member record set it.
constexpr uint16_t kPrivateSlot = 0x4000;
constexpr uint32_t kLinkState = offsetof(Matchmaker, link);  // NetworkLink state word
constexpr uint32_t kSessionId = offsetof(Matchmaker, session_info);
constexpr uint32_t kSessionKey = offsetof(Matchmaker, session_info) + 44;
constexpr uint32_t kStateSorted = 1;

uint32_t matchmaker_address(uint8_t* base) {
  return network_root_address(base) + offsetof(NetworkRoot, matchmaker);
}

// The local player's id from the network layer's provider (0 without one).
uint64_t local_id(PPCContext& ctx, uint8_t* base) {
  const uint32_t provider = guest::load_u32(base, kNetworkLocalIdProvider);
  if (provider == 0) return 0;
  guest::call_indirect(ctx, base, provider);
  return ctx.r3;
}

// The peer's name as 16 UTF-16 units at +196.
void convert_name(PPCContext& ctx, uint8_t* base, uint32_t peer) {
  convert_short_name(ctx, base, peer + offsetof(NetPeer, name),
                     peer + offsetof(NetPeer, wide_name));
}

// A subscription change of the online user for `count` ids at `ids`.
void presence_request(PPCContext& ctx, uint8_t* base, bool subscribe, uint32_t count,
                      uint32_t ids) {
  ctx.r3 = platform_user(base);
  ctx.r4 = count;
  ctx.r5 = ids;
  if (subscribe)
    sub_82980FB0(ctx, base);
  else
    sub_829810F0(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// Fills the peer record r3 from the 62-byte member record r4 (0: empties
// it), clears the session layer's data and counters and releases the peer's
// probe result.
PPC_FUNC_IMPL(__imp__sub_8252AD70) {
  const uint32_t peer = r32(ctx.r3), member = r32(ctx.r4);
  NetPeer& p = guest::at<NetPeer>(base, peer);
  if (member == 0) {
    p.name[0] = 0;
    p.flags = 0;
    p.id = 0;
    std::fill(std::begin(p.address_block), std::end(p.address_block), 0);
  } else {
    const NetPeer& m = guest::at<NetPeer>(base, member);
    uint32_t length = 0;
    while (length < 15 && m.name[length] != 0) ++length;
    for (uint32_t i = 0; i < length; ++i) p.name[i] = m.name[i];
    p.name[length] = 0;
    p.flags = m.flags.get();
    p.id = m.id.get();
    guest::copy_guest(base, peer + offsetof(NetPeer, address_block),
                      member + offsetof(NetPeer, address_block), 36);
  }
  std::fill(std::begin(p.state), std::end(p.state), 0);
  std::fill(std::begin(p.data), std::end(p.data), 0);
  p.unreachable = 0;
  if (p.handle != 0) {
    ctx.r3 = p.handle;
    sub_829808C0(ctx, base);
    guest::at<NetPeer>(base, peer).handle = 0;
  }
  NetPeer& q = guest::at<NetPeer>(base, peer);
  q.address = 0;
  q.silence = 0;
  q.send_result = 0;
  q.acked_revision = 0;
  convert_name(ctx, base, peer);
}

// Brings the peer r3 up: its IPv4 address from its network address for the
// current session (r4 = 0), or its network address from the IPv4 address
// word at r4; its wide name; then, for a player, platform membership and,
// for another console, a remote talker and (while listening) a probe.
PPC_FUNC_IMPL(__imp__sub_8252AE58) {
  const uint32_t peer = r32(ctx.r3), ip = r32(ctx.r4);
  guest::at<NetPeer>(base, peer).acked_revision = 0;
  const uint32_t m = matchmaker_address(base);
  if (ip == 0) {
    ctx.r3 = m;
    ctx.r4 = peer + offsetof(NetPeer, address_block);
    ctx.r5 = peer + offsetof(NetPeer, address);
    sub_8252A650(ctx, base);
  } else {
    ctx.r3 = guest::load_u32(base, ip);
    ctx.r4 = peer + offsetof(NetPeer, address_block);
    ctx.r5 = 0;  // no session id asked back
    sub_82980820(ctx, base);
  }
  convert_name(ctx, base, peer);
  const uint64_t id = guest::at<NetPeer>(base, peer).id;
  if (id == 0) return;
  ctx.r3 = id;
  ctx.r4 = (guest::at<NetPeer>(base, peer).flags & kPrivateSlot) ? 1 : 0;
  sub_8252BB78(ctx, base);
  if (id == local_id(ctx, base)) return;
  ctx.r3 = kVoiceChat + 144;
  ctx.r4 = id;
  sub_8252F8F8(ctx, base);
  if (guest::load_u32(base, m + kLinkState) == kLinkListening) {
    ctx.r3 = peer;
    sub_8252AF30(ctx, base);
  }
}

// Starts the probe of the peer r3 into its result-handle word; r3 = the
// lookup's result, 0 for the local player (who is not probed).
PPC_FUNC_IMPL(__imp__sub_8252AF30) {
  const uint32_t peer = r32(ctx.r3);
  if (guest::at<NetPeer>(base, peer).id == local_id(ctx, base)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t m = matchmaker_address(base);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t address = frame.local(0x50), id = frame.local(0x54), key = frame.local(0x58);
  guest::store_u32(base, address, peer + offsetof(NetPeer, address_block));
  guest::store_u32(base, id, m + kSessionId);
  guest::store_u32(base, key, m + kSessionKey);
  ctx.r3 = peer + offsetof(NetPeer, handle);
  ctx.r4 = 1;
  ctx.r5 = address;
  ctx.r6 = id;
  ctx.r7 = key;
  ctx.r8 = 0;
  sub_8252AFC8(ctx, base);
}

// (Re)starts a quality-of-service lookup into the handle word r3 of r4
// hosts whose address, session-id and key pointers are the arrays r5, r6
// and r7 (r8 is not used): the old result is released first; 8 probes per
// host, no bit-rate limit. r3 = the platform's answer.
PPC_FUNC_IMPL(__imp__sub_8252AFC8) {
  const uint32_t handle = r32(ctx.r3), count = r32(ctx.r4);
  const uint32_t addresses = r32(ctx.r5), ids = r32(ctx.r6), keys = r32(ctx.r7);
  if (guest::load_u32(base, handle) != 0) {
    ctx.r3 = guest::load_u32(base, handle);
    sub_829808C0(ctx, base);
    guest::store_u32(base, handle, 0);
  }
  guest::Frame frame(ctx, base, 0x80);
  ctx.r3 = count;
  ctx.r4 = addresses;
  ctx.r5 = ids;
  ctx.r6 = keys;
  ctx.r7 = 0;  // no IP addresses
  ctx.r8 = 0;
  ctx.r9 = 0;  // no service ids
  ctx.r10 = 8;
  guest::set_stack_arg(base, frame.sp(), 8, uint32_t{0});   // no bit-rate limit
  guest::set_stack_arg(base, frame.sp(), 9, uint32_t{0});   // no flags
  guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});  // no event
  guest::set_stack_arg(base, frame.sp(), 11, handle);
  sub_82980858(ctx, base);
}

// Adds the player r3 (64-bit id) to the platform session with the private
// flag r4: a remote player is subscribed to first; r3 = the queueing result.
PPC_FUNC_IMPL(__imp__sub_8252BB78) {
  const uint64_t id = ctx.r3;
  const uint32_t flag = r32(ctx.r4);
  if (id != local_id(ctx, base)) {
    guest::Frame frame(ctx, base, 0x60);
    guest::store_u64(base, frame.local(0x50), id);
    presence_request(ctx, base, true, 1, frame.local(0x50));
  }
  ctx.r3 = matchmaker_address(base);
  ctx.r4 = id;
  ctx.r5 = flag;
  sub_82529658(ctx, base);
}

// Removes the player r3 (64-bit id) from the platform session: for the
// local player the online user is unsubscribed from every peer of the table
// in one request, else from that player; r3 = the queueing result.
PPC_FUNC_IMPL(__imp__sub_8252BC18) {
  const uint64_t id = ctx.r3;
  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t ids = frame.local(0x50);
    if (id == local_id(ctx, base)) {
      const NetPeerTable& table = peer_table(base);
      const uint32_t count = std::min<uint32_t>(table.count, kMaxPeers);
      for (uint32_t i = 0; i < count; ++i) guest::store_u64(base, ids + 8 * i, table.peers[i].id);
      presence_request(ctx, base, false, count, ids);
    } else {
      guest::store_u64(base, ids, id);
      presence_request(ctx, base, false, 1, ids);
    }
  }
  ctx.r3 = matchmaker_address(base);
  ctx.r4 = id;
  sub_825298C0(ctx, base);
}

// Starts becoming the new host of the session; r3 = the Matchmaker's answer.
PPC_FUNC_IMPL(__imp__sub_8252BD28) {
  ctx.r3 = matchmaker_address(base);
  sub_82528A60(ctx, base);
}

// Recounts the filled slots of the Matchmaker r3 from the peer table:
// private peers (bit 14 of the flags) and public ones become the filled
// counts and the open counts give way, the total unchanged. A table that
// holds more players of a kind than that kind has slots, or a total above
// 4, changes nothing. r3 = the private count.
PPC_FUNC_IMPL(__imp__sub_8252A950) {
  const uint32_t m = r32(ctx.r3);
  const NetPeerTable& table = peer_table(base);
  const uint32_t count = std::min<uint32_t>(table.count, kMaxPeers);
  uint32_t q = 0, p = 0;
  for (uint32_t i = 0; i < count; ++i) ((table.peers[i].flags & kPrivateSlot) ? p : q) += 1;
  SessionSlots& s = guest::at<Matchmaker>(base, m).slots;
  const uint64_t public_slots = uint64_t{s.open_public} + s.filled_public;
  const uint64_t private_slots = uint64_t{s.open_private} + s.filled_private;
  if (q <= public_slots && p <= private_slots && public_slots + private_slots <= 4) {
    s.open_public = static_cast<uint32_t>(public_slots - q);
    s.open_private = static_cast<uint32_t>(private_slots - p);
    s.filled_public = q;
    s.filled_private = p;
  }
  ctx.r3 = p;
}

// Joins the found session r3 (index into the sorted results) with the
// private-slot flag r4: the session layer is reset first; without sorted
// results (13) or with an index out of range (87) the client create counts
// as failed (state 133).
PPC_FUNC_IMPL(__imp__sub_8252BA98) {
  const uint32_t index = r32(ctx.r3), flag = r32(ctx.r4);
  ctx.r3 = kPeerTable;
  sub_8251ABA8(ctx, base);
  ctx.r3 = kMessageState;
  sub_8251C958(ctx, base);
  ctx.r3 = kTextMessageRing;
  sub_8251E490(ctx, base);
  ctx.r3 = kSessionBlock;
  sub_8251F280(ctx, base);
  const uint32_t m = matchmaker_address(base);
  const Matchmaker& mm = guest::at<Matchmaker>(base, m);
  const uint32_t state = mm.state;
  const uint32_t count = guest::at<SessionSearchList>(base, m + kSearchListOffset).results.size();
  if (state == kStateSorted && index < count) {
    const uint32_t result = m + kSearchListOffset + kSearchResultSize * index;
    ctx.r3 = m;
    ctx.r4 = result;
    ctx.r5 = result + offsetof(SessionSearchResult, slots);
    ctx.r6 = result + offsetof(SessionSearchResult, description);
    ctx.r7 = flag;
    sub_82528D98(ctx, base);
    const uint32_t created = r32(ctx.r3);
    ctx.r3 = m + kSearchListOffset;
    sub_825268C8(ctx, base);
    ctx.r3 = created;
    return;
  }
  ctx.r3 = m;
  ctx.r4 = 133;
  ctx.r5 = 132;
  sub_82527470(ctx, base);
  ctx.r3 = state == kStateSorted ? 87 : 13;
}
