// Keep-alives: every machine counts the frames each other machine has been
// silent and sends its own keep-alive after 120 frames; a keep-alive is
// answered with a hello. The host removes machines silent for more than 600
// frames or unreachable four times. The session advertisement of the host
// is answered here too.
#include <algorithm>
#include <vector>

#include "net_message.h"
#include "net_records.h"
#include "peer_messages.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kKeepAliveAfter = 120;  // frames; sent on the 121st
constexpr uint32_t kSilenceLimit = 600;    // frames
constexpr uint32_t kUnreachableLimit = 4;  // counted failures
// The send result of an unreachable machine, and what it becomes once it
// has been counted, so that one failure counts once.
constexpr uint32_t kHostUnreachable = 0x80072751;
constexpr uint32_t kUnreachableCounted = 10065;
// Bit 1 of the last player-data byte: this machine's keep-alives get no hello.
constexpr uint8_t kNoHello = 0x02;

// Advertisement fields.
constexpr uint32_t kAdvertisementSecondKey = 29;  // 8 bytes
constexpr uint32_t kAdvertisementCount = 53;      // u8
constexpr uint32_t kAdvertisementSize = 58;       // + 62 per listed peer

bool session_running(uint8_t* base, uint32_t state) {
  const uint32_t word = guest::load_u32(base, state + net_state::kSessionState);
  return word == 2 || word == 139;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Once a frame while the table has machines: every record's silence counter
// grows by one. The local record's counts the frames since this machine's
// keep-alive, which goes to every other machine (their send results kept)
// once it passes 120. For the others a counted unreachable result raises
// their unreachable count and a success clears it; the host removes those
// silent for more than 600 frames or unreachable four times, then raises
// the revision and publishes.
PPC_FUNC_IMPL(__imp__sub_8251B868) {
  auto& t = peer_table(base);
  if (t.count == 0) return;
  const uint64_t local = local_player_id(ctx, base);
  bool removed = false;
  for (uint32_t i = std::min<uint32_t>(t.count, kMaxPeers); i-- > 0;) {
    NetPeer& peer = t.peers[i];
    peer.silence = peer.silence + 1;
    if (peer.id == local) {
      if (peer.silence > kKeepAliveAfter) {
        guest::Frame frame(ctx, base, 0x80);
        const uint32_t message = frame.local(0x50);
        build_header(ctx, base, message, kMsgKeepAlive, kHeaderSize, 0, 0);
        send_to_others(ctx, base, kPeerTable, message, 0, true);
        peer.silence = 0;
      }
      continue;
    }
    if (peer.send_result == kHostUnreachable) {
      peer.send_result = kUnreachableCounted;
      peer.unreachable = peer.unreachable + 1;
    } else if (peer.send_result == 0 && peer.unreachable != 0) {
      peer.unreachable = 0;
    }
    if ((peer.silence > kSilenceLimit || peer.unreachable >= kUnreachableLimit) &&
        local_heads_table(ctx, base, kPeerTable)) {
      ctx.r3 = kPeerTable;
      ctx.r4 = peer.id;
      sub_8251AD28(ctx, base);
      removed = true;
    }
  }
  if (!removed) return;
  t.revision = t.revision + 1;
  ctx.r3 = kPeerTable;
  sub_8251C778(ctx, base);
}

// A keep-alive r4 received: the sender's records of the table r3 are heard
// from and each gets a hello unless its player data asks for none.
PPC_FUNC_IMPL(__imp__sub_8251BA08) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  const uint64_t sender = guest::at<NetMessageHeader>(base, message).sender;
  auto& t = guest::at<NetPeerTable>(base, table);
  for (uint32_t i = 0; i < std::min<uint32_t>(t.count, kMaxPeers); ++i) {
    NetPeer& peer = t.peers[i];
    if (peer.id != sender) continue;
    peer.silence = 0;
    if ((peer.data[sizeof(peer.data) - 1] & kNoHello) != 0) continue;
    send_acknowledgement(ctx, base, kAckHello, 0,
                         peer_record(table, i) + offsetof(NetPeer, address), false);
  }
}

// A session advertisement r3 of r5 bytes from the IPv4 address r4. A joined
// machine that is not the host answers it when it names this session's
// second key; an advertisement of another session goes to the network layer.
PPC_FUNC_IMPL(__imp__sub_8251A9D0) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t sender_address = guest::r32(ctx.r4);
  const uint32_t size = guest::r32(ctx.r5);
  uint32_t n = 0;
  if (!peer_message_fits(base, message, size, kMsgAdvertisement, kAdvertisementCount,
                         kAdvertisementSize, n))
    return;
  const uint32_t state = net_state_record(base);
  if (guest::load_u32(base, state + net_state::kHostFlag) != 0 ||
      guest::load_u32(base, state + net_state::kJoined) == 0 ||
      guest::load_u32(base, state + net_state::kRequestWord) != 0 || !session_running(base, state))
    return;

  if (guest::load_u64(base, message + kAdvertisementSecondKey) !=
      guest::load_u64(base, state + net_state::kSecondKey)) {
    ctx.r3 = state + net_state::kSessionObject;
    ctx.r4 = sender_address;
    ctx.r5 = message;
    sub_82528C90(ctx, base);
    return;
  }
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t answer = frame.local(0x50);
  const uint32_t address_word = frame.local(0x70);
  guest::store_u32(base, address_word, sender_address);
  build_header(ctx, base, answer, kMsgAdvertisementAnswer, kHeaderSize, 0, 0);
  ctx.r3 = answer;
  ctx.r4 = address_word;
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);
}

// Mode test: r3 = 1 when the mode r3 is 1 and the platform session runs
// (session state 2 or 139), else 0.
PPC_FUNC_IMPL(__imp__sub_8251C818) {
  const uint32_t mode = guest::r32(ctx.r3);
  ctx.r3 = mode == 1 && session_running(base, net_state_record(base)) ? 1 : 0;
}
