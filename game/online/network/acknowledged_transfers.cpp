// Acknowledged transfers: the host hands a start request or the 448-byte
// game data to every other member in a transfer message (type 12) and
// repeats it every 500 ms to each member that has not answered with the same
// stamp. A member dispatches a received transfer through the handler table
// by its kind; the host dispatches the answers the same way.
#include <algorithm>

#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/session_queries.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

struct TransferEntry {
  guest::be<uint64_t> id;         // +0 member id, 0 = empty
  guest::be<uint32_t> stamp;      // +8 stamp sent
  guest::be<uint32_t> last_send;  // +12 0 once acknowledged
};
static_assert(sizeof(TransferEntry) == 16);

constexpr uint32_t kTransferMessageSize = 544;
constexpr uint32_t kTransferEntries = 3;

// The static transfer record at 0x83C13468.
struct TransferRecord {
  guest::be<uint32_t> state;                // +0
  guest::be<uint32_t> stamp;                // +4 tick when the current message was built
  guest::be<uint32_t> kind;                 // +8
  guest::be<uint32_t> handlers;             // +12 handler table, indexed by kind
  uint8_t message[kTransferMessageSize];    // +16
  TransferEntry entries[kTransferEntries];  // +560 members 1 to 3
};
static_assert(sizeof(TransferRecord) == 608);
static_assert(offsetof(TransferRecord, message) == 16);
static_assert(offsetof(TransferRecord, entries) == 560);

enum : uint32_t {
  kStartSending = 1,
  kStartDone = 2,
  kDataSending = 3,
  kDataDone = 4,
};

constexpr uint8_t kMsgTransfer = 12;
constexpr uint32_t kTransferHeader = 31;
constexpr uint32_t kTransferKind = 21;
constexpr uint32_t kTransferStamp = 25;
constexpr uint32_t kTransferLength = 29;
// A datagram carries at most 512 payload bytes (the receive buffer's limit).
constexpr uint32_t kMaxPayload = 512;

constexpr uint32_t kGameDataKind = 3;
constexpr uint32_t kGameData = 0x834BC670;
constexpr uint32_t kGameDataSize = 448;
constexpr uint32_t kResendMs = 500;

// The kinds a transfer carries, each with its payload length; no other kind
// is dispatched.
constexpr uint32_t kKindPayload[] = {0, 0, 112, 448};
constexpr uint32_t kKinds = sizeof(kKindPayload) / sizeof(kKindPayload[0]);

uint32_t other_members(uint8_t* base) {
  const uint32_t count = std::min<uint32_t>(session_record(base).members.list.count, kMaxMembers);
  return count == 0 ? 0 : count - 1;
}

void send_to_peer(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t peer) {
  ctx.r3 = record + offsetof(TransferRecord, message);
  ctx.r4 = peer + offsetof(NetPeer, address);
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

void build(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t kind, uint32_t length) {
  auto& t = guest::at<TransferRecord>(base, record);
  length = std::min(length, kMaxPayload);
  t.stamp = tick_ms(ctx, base);
  for (auto& e : t.entries) e.id = 0;
  const CountedIdList& members = session_record(base).members.list;
  for (uint32_t i = 1; i <= other_members(base); ++i) {
    t.entries[i - 1].id = members.entries[i].id;
    t.entries[i - 1].stamp = t.stamp;
    t.entries[i - 1].last_send = t.stamp;
  }
  t.kind = kind;
  const uint32_t message = record + offsetof(TransferRecord, message);
  guest::fill_guest(base, message, 0, length + kTransferHeader);
  auto& h = guest::at<NetMessageHeader>(base, message);
  h.length = static_cast<uint16_t>(length + kTransferHeader - 2);
  h.type = kMsgTransfer;
  h.sender = local_player_id(ctx, base);
  guest::store_u32(base, message + kTransferKind, kind);
  guest::store_u32(base, message + kTransferStamp, t.stamp);
  guest::store_u16(base, message + kTransferLength, static_cast<uint16_t>(length));
}

// One poll of a transfer in `sending`: r3 = 1 when it is done.
uint32_t poll(PPCContext& ctx, uint8_t* base, uint32_t sending, uint32_t done,
              bool done_in_same_call) {
  if (host_position(ctx, base) != 1) return 0;
  auto& t = guest::at<TransferRecord>(base, kTransferRecord);
  if (t.state == done) return 1;
  if (t.state != sending) return 0;
  bool pending = false;
  for (auto& e : t.entries) {
    if (e.id == 0 || e.last_send == 0) continue;
    pending = true;
    const uint32_t now = tick_ms(ctx, base);
    if (now - e.last_send <= kResendMs) continue;
    const uint32_t peer = find_peer(ctx, base, e.id);
    if (peer != 0) send_to_peer(ctx, base, kTransferRecord, peer);
    e.last_send = now;
  }
  if (pending) return 0;
  t.state = done;
  return done_in_same_call ? 1 : 0;
}

}  // namespace

// r3 = the transfer record, r4 = kind, r5 = payload length (at most 512):
// builds the transfer message with a new stamp and an entry for each other
// member; the caller stores the payload at record +47.
PPC_FUNC_IMPL(__imp__sub_825213C0) {
  build(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5));
}

// Host only: sends the 448-byte game data (kind 3) to every other member.
PPC_FUNC_IMPL(__imp__sub_82521508) {
  if (host_position(ctx, base) != 1) return;
  auto& t = guest::at<TransferRecord>(base, kTransferRecord);
  t.state = kDataSending;
  build(ctx, base, kTransferRecord, kGameDataKind, kGameDataSize);
  guest::copy_guest(base, kTransferRecord + offsetof(TransferRecord, message) + kTransferHeader,
                    kGameData, kGameDataSize);
  for (uint32_t i = 0; i < other_members(base); ++i) {
    const uint32_t peer = find_peer(ctx, base, t.entries[i].id);
    if (peer != 0 && guest::at<NetPeer>(base, peer).address != 0)
      send_to_peer(ctx, base, kTransferRecord, peer);
  }
}

// Poll of the start request: r3 = 1 when every member has answered.
PPC_FUNC_IMPL(__imp__sub_825215E0) { ctx.r3 = poll(ctx, base, kStartSending, kStartDone, true); }

// Poll of the game data: r3 = 1 from the call after every member answered.
PPC_FUNC_IMPL(__imp__sub_825216C8) { ctx.r3 = poll(ctx, base, kDataSending, kDataDone, false); }

// r3 = the transfer record, r4 = a received transfer message: a listed
// member hands it to the handler of its kind; the host, while it sends,
// takes an answer with the current stamp as the sender's acknowledgement and
// dispatches it too. Only kinds 0 to 3 with their own payload length are
// dispatched; other machines ignore transfers.
PPC_FUNC_IMPL(__imp__sub_825217B0) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  const uint32_t kind = guest::load_u32(base, message + kTransferKind);
  if (kind >= kKinds || guest::load_u16(base, message + kTransferLength) != kKindPayload[kind])
    return;
  const int32_t position = host_position(ctx, base);
  auto& t = guest::at<TransferRecord>(base, record);
  if (position == 1) {
    if (t.state != kStartSending && t.state != kDataSending) return;
    const uint64_t sender = guest::at<NetMessageHeader>(base, message).sender;
    for (auto& e : t.entries) {
      if (e.id != sender) continue;
      if (e.stamp == guest::load_u32(base, message + kTransferStamp)) e.last_send = 0;
      break;
    }
  } else if (position != 0) {
    return;
  }
  if (t.handlers == 0) return;
  const uint32_t handler = guest::load_u32(base, t.handlers + 4 * kind);
  if (handler == 0) return;
  ctx.r3 = message;
  guest::call_indirect(ctx, base, handler);
}
