// Network layer services of the game flow and the session layer: leaving the
// online session, applying the screens' pending phase, the local player's
// member record and the online player test.
#include <algorithm>

#include "online/network/network_root.h"
#include "online/network/session_layer_reset.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

constexpr uint32_t kMemberRecordNameSize = 16;
constexpr uint32_t kAddressSize = 36;

// Sends the header-only message `type` (21 bytes, stamped with the system
// time by the send) to the address word `to`.
void send_notice(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t type, uint32_t to) {
  build_header(ctx, base, message, type, kHeaderSize, 0, 0);
  ctx.r3 = message;
  ctx.r4 = to;
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);
}

// The host's farewell: the local player leaves the member list and the peer
// table; the other machines get the peer list without it, and the first of
// them the host-leaving notice (type 19).
void leave_as_host(PPCContext& ctx, uint8_t* base, uint32_t message) {
  sub_82522F40(ctx, base);
  ctx.r3 = kPeerTable;
  ctx.r4 = network_root(base).user.player_id.get();
  sub_8251AD28(ctx, base);
  if (peer_table(base).count == 0) return;
  guest::Frame frame(ctx, base, 0x60 + 4 * kMaxPeers);
  const uint32_t addresses = frame.local(0x60);
  guest::fill_guest(base, addresses, 0, 4 * kMaxPeers);
  ctx.r3 = kPeerTable;
  ctx.r4 = addresses;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_8251B418(ctx, base);
  const uint32_t count = std::min<uint32_t>(guest::r32(ctx.r3), kMaxPeers);
  const uint32_t first = guest::load_u32(base, addresses);
  if (first == 0) return;
  ctx.r3 = message;
  sub_8251A808(ctx, base);
  ctx.r3 = message;
  ctx.r4 = count;
  ctx.r5 = addresses;
  ctx.r6 = 0;
  ctx.r7 = kPort;
  sub_8252B9E0(ctx, base);
  peer_table(base).last_send = tick_ms(ctx, base);
  send_notice(ctx, base, message, kMsgHostLeaving, first);
}

}  // namespace

// Leaves the online session: r3 = the Matchmaker. With a platform session
// open, the host sends the peer list without itself and the host-leaving
// notice to the others, a member the leave notice (type 6) to the host.
// Then the member list is left, the session layer reset, and the online
// phase set from the Matchmaker's phase-16 decision.
PPC_FUNC_IMPL(__imp__sub_8252A7E8) {
  const uint32_t matchmaker = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60 + 0x120);
  const uint32_t message = frame.local(0x60);
  const Matchmaker& m = guest::at<Matchmaker>(base, matchmaker);
  if (m.session != kNoHandle) {
    if (m.created != 0) {
      leave_as_host(ctx, base, message);
    } else {
      send_notice(ctx, base, message, kMsgLeaveNotice,
                  matchmaker + static_cast<uint32_t>(offsetof(Matchmaker, host_ip)));
    }
  }
  sub_82522F40(ctx, base);
  reset_session_layer(ctx, base);
  ctx.r3 = matchmaker;
  sub_8252A6E8(ctx, base);
  set_online_phase(base, guest::r32(ctx.r3));
}

// Applies the pending phase: a pending phase of 0 to 38 becomes the online
// phase (under the phase rule) and 39 (none) is pending again; 39 or more,
// or a negative value, changes nothing.
PPC_FUNC_IMPL(__imp__sub_8252B938) {
  const int32_t pending = static_cast<int32_t>(network_root(base).pending_phase.get());
  if (pending < 0 || pending >= static_cast<int32_t>(kNoPendingPhase)) return;
  set_online_phase(base, static_cast<uint32_t>(pending));
  network_root(base).pending_phase = kNoPendingPhase;
}

// Member record of the local player: r3 = the 62-byte member record, r4 =
// the LocalPlayerRecord. Network address, player id and name (at most 15
// characters and the terminator, so that a name without a terminator stays
// inside the record's name) are copied; the flags are 0.
PPC_FUNC_IMPL(__imp__sub_82526680) {
  const uint32_t member = guest::r32(ctx.r3), player = guest::r32(ctx.r4);
  guest::copy_guest(base, member + 26, player + offsetof(LocalPlayerRecord, address), kAddressSize);
  guest::store_u64(base, member + 18, guest::load_u64(base, player));
  const uint32_t name = player + offsetof(LocalPlayerRecord, name);
  uint32_t i = 0;
  for (; i + 1 < kMemberRecordNameSize; ++i) {
    const uint8_t c = guest::load_u8(base, name + i);
    guest::store_u8(base, member + i, c);
    if (c == 0) break;
  }
  if (i + 1 == kMemberRecordNameSize) guest::store_u8(base, member + i, 0);
  guest::store_u16(base, member + 16, 0);
}

// Online player test: 1 while the online player word (64-bit word +7320 of
// the online session record behind 0x82E27BD8) is set.
PPC_FUNC_IMPL(__imp__sub_8252C2A0) {
  const uint32_t session = guest::load_u32(base, 0x82E27BD8);
  ctx.r3 = guest::load_u64(base, session + 7320) != 0 ? 1 : 0;
}
