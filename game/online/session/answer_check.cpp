// The answer check after a welcome: this machine sends a request to every
// other machine of the peer table and repeats it every 200 ms to those that
// have not echoed this check's stamp, until all have answered or 5 s have
// passed. The network layer's acknowledgement handler stores each answer's
// echoed stamp and tick in the answering machine's entry.
#include <algorithm>

#include "net_message.h"
#include "net_records.h"
#include "peer_messages.h"
#include "ppc/guest.h"
#include "repeat_until_ack.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// The pending request list (NetPeerTable +1712), relative to the list.
constexpr uint32_t kEntryEcho = 8;   // u32 in an entry: stamp echoed by the last answer
constexpr uint32_t kEntryTick = 12;  // u32 in an entry: tick of the last send or answer
constexpr uint32_t kCount = 64;      // u32
constexpr uint32_t kOutcome = 72;    // u32: 0 waiting, 1 all answered, 2 timed out
constexpr uint32_t kStamp = 80;      // u32: tick at the start of this check
constexpr uint32_t kMessage = 84;    // the 25-byte request
constexpr uint32_t kEntries = 4;
constexpr uint32_t kRequestSize = 25;
static_assert(offsetof(NetPeerTable, request_count) - offsetof(NetPeerTable, requests) == kCount);
static_assert(offsetof(NetPeerTable, request_word1784) - offsetof(NetPeerTable, requests) ==
              kOutcome);
static_assert(offsetof(NetPeerTable, request_word1792) - offsetof(NetPeerTable, requests) ==
              kStamp);
static_assert(offsetof(NetPeerTable, request_bytes) - offsetof(NetPeerTable, requests) == kMessage);

constexpr uint32_t kWaiting = 0;
constexpr uint32_t kAllAnswered = 1;
constexpr uint32_t kTimedOut = 2;
constexpr uint32_t kGiveUpMs = 5000;
// A silent machine gets the request again after more than 200 ms.
constexpr RepeatRule kRequestRepeat{200, 0};

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Starts a check with the pending request list r3: one entry per other
// machine of the peer table (the local id is the network layer's), the
// request stamped with the current tick, then the first step.
PPC_FUNC_IMPL(__imp__sub_8251EA38) {
  const uint32_t list = guest::r32(ctx.r3);
  ctx.r3 = list;
  sub_82519B60(ctx, base);

  const uint64_t local = guest::load_u64(base, net_state_record(base) + net_state::kLocalId);
  const auto& t = peer_table(base);
  for (uint32_t i = 0; i < std::min<uint32_t>(t.count, kMaxPeers); ++i) {
    const uint32_t n = guest::load_u32(base, list + kCount);
    if (n >= kEntries) break;
    if (t.peers[i].id == local) continue;
    const uint32_t entry = list + 16 * n;
    guest::store_u64(base, entry, t.peers[i].id);
    guest::store_u32(base, entry + kEntryEcho, 0);
    guest::store_u32(base, entry + kEntryTick, 0);
    guest::store_u32(base, list + kCount, n + 1);
  }

  const uint32_t stamp = tick_ms(ctx, base);
  guest::store_u32(base, list + kStamp, stamp);
  build_header(ctx, base, list + kMessage, kMsgRequest, kRequestSize, 0, 0);
  guest::store_u32(base, list + kMessage + kHeaderSize, stamp);
  ctx.r3 = list;
  sub_8251EB58(ctx, base);
}

// One step of the check in the list r3 (nothing once it has an outcome):
// time-out after 5 s; otherwise every machine that has not echoed this
// check's stamp keeps it waiting and gets the request again when its last
// one is more than 200 ms old. A machine no longer in the table gets
// nothing and keeps the check waiting until the time-out.
PPC_FUNC_IMPL(__imp__sub_8251EB58) {
  const uint32_t list = guest::r32(ctx.r3);
  if (guest::load_u32(base, list + kOutcome) != kWaiting) return;
  const uint32_t now = tick_ms(ctx, base);
  const uint32_t stamp = guest::load_u32(base, list + kStamp);
  if (now - stamp > kGiveUpMs) {
    guest::store_u32(base, list + kOutcome, kTimedOut);
    return;
  }
  uint32_t outcome = kAllAnswered;
  const uint32_t n = std::min(guest::load_u32(base, list + kCount), kEntries);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = list + 16 * i;
    const bool answered = guest::load_u32(base, entry + kEntryEcho) == stamp;
    if (answered) continue;
    outcome = kWaiting;
    const uint32_t last = guest::load_u32(base, entry + kEntryTick);
    if (repeat_turn(kRequestRepeat, answered, now, last) != RepeatAction::kSend) continue;
    const uint32_t peer = find_peer(ctx, base, guest::load_u64(base, entry));
    ctx.r3 = list + kMessage;
    ctx.r4 = peer == 0 ? 0 : peer + offsetof(NetPeer, address);
    ctx.r5 = kPort;
    sub_8251A258(ctx, base);
    guest::store_u32(base, entry + kEntryTick, now);
  }
  guest::store_u32(base, list + kOutcome, outcome);
}
