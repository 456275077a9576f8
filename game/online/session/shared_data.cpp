// Player state, player data and the host's shared data: each machine sends
// its 30-byte player state (stamped in milliseconds, repeated periodically to
// the machines that ask for it) and its 94-byte player data to the others;
// the host's 124 bytes of shared data are stored by every machine and
// acknowledged to the host, which keeps the list of awaited answers.
#include <algorithm>
#include <vector>

#include "net_message.h"
#include "net_records.h"
#include "peer_messages.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kStateMessageSize = 51;
constexpr uint32_t kDataMessageSize = 115;
constexpr uint32_t kStateSize = 30;
constexpr uint32_t kDataSize = 94;
// Player state byte +4 (record +66): non-zero asks for the periodic resends.
constexpr uint32_t kWantsResends = 4;
constexpr uint32_t kShortResendMs = 4000;  // while the session record's word is 1
constexpr uint32_t kLongResendMs = 10000;

// Shared data message: u32 sequence at +21, 124 bytes at +25.
constexpr uint32_t kSharedSequence = 21;
constexpr uint32_t kSharedBytes = 25;
constexpr uint32_t kSharedSize = 124;
constexpr uint32_t kSharedData = offsetof(NetPeerTable, shared_area) + 20;  // table +1012
static_assert(kSharedData == 1012);
constexpr uint32_t kAwaitedSlots = 4;

// The first record carrying the local player's id, or -1.
int local_record(PPCContext& ctx, uint8_t* base) {
  const uint64_t local = local_player_id(ctx, base);
  const auto& t = peer_table(base);
  for (uint32_t i = 0; i < std::min<uint32_t>(t.count, kMaxPeers); ++i)
    if (t.peers[i].id == local) return static_cast<int>(i);
  return -1;
}

// Builds the player state message of record i into `message`.
void build_state(PPCContext& ctx, uint8_t* base, uint32_t message, int i) {
  build_header(ctx, base, message, kMsgPlayerState, kStateMessageSize, 0, 0);
  guest::copy_guest(base, message + kHeaderSize,
                    peer_record(kPeerTable, i) + offsetof(NetPeer, state), kStateSize);
}

// Raises the player state stamp of record i to `now`; it never goes back.
void raise_stamp(uint8_t* base, int i, uint32_t now) {
  const uint32_t stamp = peer_record(kPeerTable, i) + offsetof(NetPeer, state);
  if (guest::load_u32(base, stamp) < now) guest::store_u32(base, stamp, now);
}

bool is_host(uint8_t* base) {
  return guest::load_u32(base, net_state_record(base) + net_state::kHostFlag) != 0;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Sends the local player state to every other machine now, its stamp raised
// to the tick count first.
PPC_FUNC_IMPL(__imp__sub_8251BC98) {
  const int i = local_record(ctx, base);
  if (i < 0) return;
  raise_stamp(base, i, tick_ms(ctx, base));
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t message = frame.local(0x50);
  build_state(ctx, base, message, i);
  send_to_others(ctx, base, kPeerTable, message, 0, false);
}

// Periodic state resend at the tick r4: once the local stamp lies more than
// the interval (4 s while the session record's word is 1, else 10 s) behind,
// the state goes out again, results kept, to the machines that asked for it.
PPC_FUNC_IMPL(__imp__sub_8251BDE8) {
  const uint32_t now = guest::r32(ctx.r4);
  const int i = local_record(ctx, base);
  if (i < 0) return;
  const uint32_t interval =
      guest::load_u32(base, kSessionOpenWord) == 1 ? kShortResendMs : kLongResendMs;
  const uint32_t stamp =
      guest::load_u32(base, peer_record(kPeerTable, i) + offsetof(NetPeer, state));
  if (now <= stamp + interval) return;
  raise_stamp(base, i, now);

  const uint64_t local = local_player_id(ctx, base);
  const auto& t = peer_table(base);
  std::vector<uint32_t> to;
  std::vector<uint32_t> results;
  for (uint32_t k = 0; k < std::min<uint32_t>(t.count, kMaxPeers); ++k) {
    if (t.peers[k].id == local || t.peers[k].state[kWantsResends] == 0) continue;
    to.push_back(peer_record(kPeerTable, k) + offsetof(NetPeer, address));
    results.push_back(peer_record(kPeerTable, k) + offsetof(NetPeer, send_result));
  }
  if (to.empty()) return;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t message = frame.local(0x50);
  build_state(ctx, base, message, i);
  send_to_list(ctx, base, message, to, results);
}

// Sets the local player data to the 94 bytes at r4 and sends them to every
// other machine (also while this machine has no record yet); the host's
// session description follows the change.
PPC_FUNC_IMPL(__imp__sub_8251C4C8) {
  const uint32_t data = guest::r32(ctx.r4);
  const int i = local_record(ctx, base);
  if (i >= 0)
    guest::copy_guest(base, peer_record(kPeerTable, i) + offsetof(NetPeer, data), data, kDataSize);
  {
    guest::Frame frame(ctx, base, 0xD0);
    const uint32_t message = frame.local(0x50);
    build_header(ctx, base, message, kMsgPlayerData, kDataMessageSize, 0, 0);
    guest::copy_guest(base, message + kHeaderSize, data, kDataSize);
    send_to_others(ctx, base, kPeerTable, message, 0, false);
  }
  if (local_heads_table(ctx, base, kPeerTable)) sub_82522FF8(ctx, base);
}

// Shared data r4 received (the host passes its own through here too): the
// 124 bytes go to the table r3; a machine other than the host acknowledges
// the sequence to the machine of the first record.
PPC_FUNC_IMPL(__imp__sub_8251C068) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  guest::copy_guest(base, table + kSharedData, message + kSharedBytes, kSharedSize);
  if (is_host(base) || guest::at<NetPeerTable>(base, table).count == 0) return;
  send_acknowledgement(ctx, base, kAckSharedData, guest::load_u32(base, message + kSharedSequence),
                       peer_record(table, 0) + offsetof(NetPeer, address), false);
}

// Host: an acknowledgement r4 of the shared data being repeated takes its
// sender off the awaited list, which stays zero-terminated; one for an
// older sequence is ignored.
PPC_FUNC_IMPL(__imp__sub_8251C138) {
  const uint32_t message = guest::r32(ctx.r4);
  if (!is_host(base)) return;
  auto& t = peer_table(base);
  const auto& ack = guest::at<NetAcknowledgement>(base, message);
  if (ack.reference != t.shared_sequence || t.awaited[0] == 0) return;
  const uint64_t sender = ack.header.sender;
  for (uint32_t i = 0; i < kAwaitedSlots && t.awaited[i] != 0; ++i) {
    if (t.awaited[i] != sender) continue;
    for (uint32_t k = i; k + 1 < kAwaitedSlots; ++k) t.awaited[k] = t.awaited[k + 1].get();
    t.awaited[kAwaitedSlots - 1] = 0;
    return;
  }
}
