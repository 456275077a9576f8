// The session information announcement: the machine that created the
// platform session sends two texts and its player name to every other peer
// once its check object's operation has completed, and repeats it every
// 500 ms to the peers that have not acknowledged it yet (their
// acknowledgement strikes them off the pending list).
#include <algorithm>

#include "guest.h"
#include "online/network/network_root.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

// The announcement record (peer-table area +1136).
struct SessionInfoRecord {
  guest::be<uint32_t> state;       // +0
  guest::be<uint16_t> text_a[32];  // +4
  guest::be<uint32_t> check;       // +68 the check object, 0 none
  guest::be<uint64_t> pending[4];  // +72 ids still to acknowledge, ends at the first 0
  guest::be<uint32_t> stamp;       // +104 tick of the first build
  guest::be<uint32_t> last_send;   // +108
};
static_assert(sizeof(SessionInfoRecord) == 112);
static_assert(offsetof(SessionInfoRecord, check) == 68);
static_assert(offsetof(SessionInfoRecord, pending) == 72);
static_assert(offsetof(SessionInfoRecord, stamp) == 104);

enum : uint32_t {
  kAwaitCheck = 1,
  kAnnouncing = 2,
  kAllAcknowledged = 3,
  kCheckFailed = 4,
  kCheckEnded = 5,
};

constexpr uint32_t kCheckFailure = 0x80004005;
constexpr uint32_t kResendMs = 500;

constexpr uint8_t kMsgSessionInfo = 18;
constexpr uint32_t kInfoSize = 149;
constexpr uint32_t kInfoStamp = 21;
constexpr uint32_t kInfoTextA = 25;      // 32 units
constexpr uint32_t kInfoName = 89;       // 16 bytes
constexpr uint32_t kInfoTextB = 105;     // 22 units
constexpr uint32_t kTextB = 0x83C11CE4;  // peer-table area +1092

// Copies a terminated string of units of `unit` bytes into a field of
// `units` units; a source that fills the field has its last unit replaced by
// the terminator.
void copy_text(uint8_t* base, uint32_t dest, uint32_t src, uint32_t units, uint32_t unit) {
  for (uint32_t i = 0; i < units; ++i) {
    const uint32_t value =
        unit == 2 ? guest::load_u16(base, src + 2 * i) : guest::load_u8(base, src + i);
    if (value == 0) return;
    if (unit == 2) {
      guest::store_u16(base, dest + 2 * i, static_cast<uint16_t>(value));
    } else {
      guest::store_u8(base, dest + i, static_cast<uint8_t>(value));
    }
  }
  if (unit == 2) {
    guest::store_u16(base, dest + 2 * (units - 1), 0);
  } else {
    guest::store_u8(base, dest + units - 1, 0);
  }
}

void build_message(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t message) {
  const auto& r = guest::at<SessionInfoRecord>(base, record);
  build_header(ctx, base, message, kMsgSessionInfo, kInfoSize, 0, 0);
  guest::store_u32(base, message + kInfoStamp, r.stamp);
  copy_text(base, message + kInfoTextA, record + offsetof(SessionInfoRecord, text_a), 32, 2);
  const uint32_t name =
      network_root_address(base) + offsetof(NetworkRoot, user) + offsetof(LocalPlayerRecord, name);
  copy_text(base, message + kInfoName, name, 16, 1);
  copy_text(base, message + kInfoTextB, kTextB, 22, 2);
}

// Sends the message to the peer of every id on the pending list that has
// an address.
void send_to_pending(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t message) {
  for (uint32_t i = 0; i < 4; ++i) {
    const uint64_t id = guest::at<SessionInfoRecord>(base, record).pending[i];
    if (id == 0) return;
    const uint32_t peer = find_peer(ctx, base, id);
    if (peer == 0 || guest::at<NetPeer>(base, peer).address == 0) continue;
    ctx.r3 = message;
    ctx.r4 = peer + offsetof(NetPeer, address);
    ctx.r5 = kPort;
    sub_8252B980(ctx, base);
  }
}

void destroy_check(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = record + offsetof(SessionInfoRecord, check);
  sub_8252BED8(ctx, base);
}

}  // namespace

// r3 = the announcement record (0x83C11D10): one step per frame while this
// machine created the platform session. State 1 waits for the check object,
// state 2 announces and repeats every 500 ms until the pending list is empty
// (state 3); a failed check ends in 4, a check that ended with 1 in 5.
PPC_FUNC_IMPL(__imp__sub_825218E0) {
  const uint32_t record = guest::r32(ctx.r3);
  if (network_root(base).matchmaker.created == 0) return;
  auto& r = guest::at<SessionInfoRecord>(base, record);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t message = frame.local(0x60);
  if (r.state == kAwaitCheck) {
    ctx.r3 = r.check;
    sub_8252B238(ctx, base);
    const uint32_t answer = guest::r32(ctx.r3);
    if (answer == kCheckFailure) {
      destroy_check(ctx, base, record);
      r.state = kCheckFailed;
    } else if (answer == 1) {
      destroy_check(ctx, base, record);
      r.state = kCheckEnded;
    } else if (answer == 0) {
      destroy_check(ctx, base, record);
      r.stamp = tick_ms(ctx, base);
      build_message(ctx, base, record, message);
      for (auto& id : r.pending) id = 0;
      const NetPeerTable& table = peer_table(base);
      const uint32_t peers = std::min<uint32_t>(table.count, kMaxPeers);
      for (uint32_t i = 1; i < peers; ++i) r.pending[i - 1] = table.peers[i].id;
      send_to_pending(ctx, base, record, message);
      ctx.r3 = kPeerTable;
      ctx.r4 = message;
      sub_8251C068(ctx, base);
      r.state = kAnnouncing;
      r.last_send = tick_ms(ctx, base);
    }
    return;
  }
  if (r.state == kAnnouncing) {
    if (r.pending[0] == 0) {
      r.state = kAllAcknowledged;
      return;
    }
    const uint32_t now = tick_ms(ctx, base);
    if (now - r.last_send > kResendMs) {
      build_message(ctx, base, record, message);
      send_to_pending(ctx, base, record, message);
      r.last_send = now;
    }
  }
}
