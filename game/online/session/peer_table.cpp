// The peer table: one record per machine of the session (its own included),
// in the host's order, with the peer-list revision, the shared area, the
// host's awaited acknowledgements and the pending request list. Records
// 0..count-1 are in use with distinct non-zero ids; the count never passes
// four, and a record at or past it is never read.
#include <algorithm>
#include <cstddef>

#include "net_message.h"
#include "net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kPeerSize = sizeof(NetPeer);
constexpr uint32_t kNameAndFlags = 18;    // the join request's +25..+42 start a record
constexpr uint32_t kJoinNameOffset = 25;  // player name of a join request
constexpr uint16_t kPrivateSlotBit = 0x4000;

// The network layer's state record: non-zero on the host.
constexpr uint32_t kStateHostFlag = 272;
// The shared-data sender waits for acknowledgements in this state.
constexpr uint32_t kAwaitingAcknowledgements = 2;

// The network layer's session record: two groups of four 16-byte entries
// {u64 player id, u32, u32} that remember a player per reliable slot.
constexpr uint32_t kSessionEntryGroups[] = {32, 648};
constexpr uint32_t kSessionEntries = 4;
constexpr uint32_t kSessionEntrySize = 16;

// The network layer's list of per-player platform entries.
constexpr uint32_t kPlayerEntryList = 0x82E27C70;

// The pending request list, from its own address.
constexpr uint32_t kRequestCount =
    offsetof(NetPeerTable, request_count) - offsetof(NetPeerTable, requests);
constexpr uint32_t kRequestWord1 =
    offsetof(NetPeerTable, request_word1784) - offsetof(NetPeerTable, requests);
constexpr uint32_t kRequestWord2 =
    offsetof(NetPeerTable, request_word1792) - offsetof(NetPeerTable, requests);
constexpr uint32_t kRequestBytes =
    offsetof(NetPeerTable, request_bytes) - offsetof(NetPeerTable, requests);
static_assert(kRequestCount == 64 && kRequestWord1 == 72 && kRequestWord2 == 80 &&
              kRequestBytes == 84);

uint32_t in_use(const NetPeerTable& table) { return std::min<uint32_t>(table.count, kMaxPeers); }
uint32_t peer_at(uint32_t table, uint32_t index) { return table + kPeerSize * index; }

// Takes `id` out of the zero-terminated list of ids whose acknowledgement
// the host still awaits: the later ids move down and the list stays ended.
void drop_awaited(NetPeerTable& table, uint64_t id) {
  auto& list = table.awaited;
  for (uint32_t i = 0; i < std::size(list) && list[i] != 0; ++i) {
    if (list[i] != id) continue;
    for (uint32_t j = i; j + 1 < std::size(list); ++j) list[j] = list[j + 1];
    list[std::size(list) - 1] = 0;
    return;
  }
}

// Takes the first entry of `id` out of the pending request list.
void drop_request(NetPeerTable& table, uint64_t id) {
  const uint32_t count = std::min<uint32_t>(table.request_count, std::size(table.requests));
  for (uint32_t i = 0; i < count; ++i) {
    if (table.requests[i].id != id) continue;
    for (uint32_t j = i; j + 1 < count; ++j) table.requests[j] = table.requests[j + 1];
    table.request_count = count - 1;
    return;
  }
}

// Clears the first entry of `id` in each group of the session record.
void drop_session_entries(uint8_t* base, uint64_t id) {
  for (const uint32_t group : kSessionEntryGroups) {
    for (uint32_t i = 0; i < kSessionEntries; ++i) {
      const uint32_t entry = kSessionRecord + group + kSessionEntrySize * i;
      if (guest::load_u64(base, entry) != id) continue;
      guest::fill_guest(base, entry, 0, kSessionEntrySize);
      break;
    }
  }
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Add: r3 = table, r4 = the joiner's join request, r5 = its IPv4 address,
// r6 = slot kind (bit 0 private). Any older record of the same id goes
// first; the new record comes last, gets its network fields from the network
// layer and a joined notice; count and revision each rise by one.
PPC_FUNC_IMPL(__imp__sub_8251AC20) {
  const uint32_t table_address = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  const uint32_t address = guest::r32(ctx.r5);
  const uint32_t kind = guest::r32(ctx.r6);
  auto& table = guest::at<NetPeerTable>(base, table_address);
  const uint64_t id = guest::at<NetMessageHeader>(base, message).sender;
  for (uint32_t i = in_use(table); i-- > 0;) {
    if (table.peers[i].id != id) continue;
    ctx.r3 = table_address;
    ctx.r4 = id;
    sub_8251AD28(ctx, base);
  }
  // Four records in use leave no room: the host admits no joiner then.
  const uint32_t slot = table.count;
  if (slot >= kMaxPeers) return;
  const uint32_t record = peer_at(table_address, slot);
  NetPeer& peer = table.peers[slot];
  guest::copy_guest(base, record, message + kJoinNameOffset, kNameAndFlags);
  peer.id = id;
  peer.address = address;
  const uint16_t flags = peer.flags;
  peer.flags =
      static_cast<uint16_t>((flags & ~kPrivateSlotBit) | ((kind & 1) ? kPrivateSlotBit : 0));
  ctx.r3 = record;
  ctx.r4 = record + offsetof(NetPeer, address);
  sub_8252AE58(ctx, base);
  ctx.r3 = table_address;
  ctx.r4 = slot;
  sub_8251C2E0(ctx, base);
  table.count = slot + 1;
  table.revision = table.revision + 1;
}

// Remove: r3 = table, r4 = player id. The highest-placed record of the id
// leaves (with a left notice while it still holds the name); the records
// behind it move up and the cleared record takes the last place in use.
// Present or not, the id also leaves the host's awaited acknowledgements,
// the pending requests, the session record's slot entries and the network
// layer's per-player state. The revision rises when the local player's
// record was first.
PPC_FUNC_IMPL(__imp__sub_8251AD28) {
  const uint32_t table_address = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  auto& table = guest::at<NetPeerTable>(base, table_address);
  const uint64_t local = local_player_id(ctx, base);
  const bool was_first = table.count == 0 ? local == 0 : table.peers[0].id == local;

  for (uint32_t i = in_use(table); i-- > 0;) {
    if (table.peers[i].id != id) continue;
    ctx.r3 = table_address;
    ctx.r4 = id;
    sub_8251C3D0(ctx, base);
    ctx.r3 = peer_at(table_address, i);
    ctx.r4 = 0;
    sub_8252AD70(ctx, base);
    const uint32_t last = in_use(table) - 1;
    const NetPeer cleared = table.peers[i];
    for (uint32_t j = i; j < last; ++j) table.peers[j] = table.peers[j + 1];
    table.peers[last] = cleared;
    table.count = last;
    // A second record of the local id keeps the local record first.
    if (i == 0 && id == local && last >= 2 && table.peers[0].id == local)
      std::swap(table.peers[0], table.peers[1]);
    break;
  }

  const uint32_t state = guest::load_u32(base, kNetStatePointer);
  if (guest::load_u32(base, state + kStateHostFlag) != 0 &&
      table.shared_state == kAwaitingAcknowledgements) {
    drop_awaited(table, id);
  }
  drop_request(table, id);
  drop_session_entries(base, id);
  ctx.r3 = kPlayerEntryList;
  ctx.r4 = id;
  sub_8252FA28(ctx, base);
  ctx.r3 = id;
  sub_8252BC18(ctx, base);
  if (was_first) table.revision = table.revision + 1;
}

// Collect the other machines: r3 = table, r4 = array for the addresses of
// their address words, r5 = array for the addresses of their send-result
// words (0: none), r6 = an id to leave out (0: none). The local player and
// that id are skipped; r3 = entries written (0 at once without r4).
PPC_FUNC_IMPL(__imp__sub_8251B418) {
  const uint32_t table_address = guest::r32(ctx.r3);
  const uint32_t addresses = guest::r32(ctx.r4);
  const uint32_t results = guest::r32(ctx.r5);
  const uint64_t skip = ctx.r6;
  if (addresses == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint64_t local = local_player_id(ctx, base);
  auto& table = guest::at<NetPeerTable>(base, table_address);
  uint32_t written = 0;
  for (uint32_t i = 0; i < in_use(table); ++i) {
    const uint64_t id = table.peers[i].id;
    if (id == local || (skip != 0 && id == skip)) continue;
    const uint32_t record = peer_at(table_address, i);
    guest::store_u32(base, addresses + 4 * written, record + offsetof(NetPeer, address));
    if (results != 0)
      guest::store_u32(base, results + 4 * written, record + offsetof(NetPeer, send_result));
    ++written;
  }
  ctx.r3 = written;
}

// Peer summary into r3: the count, the revision (unaligned at +1), then the
// first 62 bytes of each record in use, in table order.
PPC_FUNC_IMPL(__imp__sub_8251A5E0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const auto& table = peer_table(base);
  const uint32_t count = in_use(table);
  guest::store_u8(base, dest, static_cast<uint8_t>(count));
  guest::store_u32(base, dest + 1, table.revision);
  for (uint32_t i = 0; i < count; ++i)
    guest::copy_guest(base, dest + 5 + kPeerEntrySize * i, peer_at(kPeerTable, i), kPeerEntrySize);
}

// Reset of the whole table (r3): count, revision and send time cleared, the
// four records reset by the network layer, the notices reset (and disabled),
// the shared area cleared and the pending request list emptied.
PPC_FUNC_IMPL(__imp__sub_8251ABA8) {
  const uint32_t table_address = guest::r32(ctx.r3);
  guest::fill_guest(base, table_address + offsetof(NetPeerTable, count), 0, 16);
  for (uint32_t i = 0; i < kMaxPeers; ++i) {
    ctx.r3 = peer_at(table_address, i);
    ctx.r4 = 0;
    sub_8252AD70(ctx, base);
  }
  ctx.r3 = table_address;
  sub_8251C278(ctx, base);
  guest::fill_guest(base, table_address + offsetof(NetPeerTable, shared_area), 0,
                    sizeof(NetPeerTable::shared_area));
  ctx.r3 = table_address + offsetof(NetPeerTable, requests);
  sub_82519B60(ctx, base);
}

// Empties the pending request list at r3 (table +1712): no entries, its two
// words and its 25 bytes cleared.
PPC_FUNC_IMPL(__imp__sub_82519B60) {
  const uint32_t list = guest::r32(ctx.r3);
  guest::store_u32(base, list + kRequestCount, 0);
  guest::store_u32(base, list + kRequestWord1, 0);
  guest::store_u32(base, list + kRequestWord2, 0);
  guest::fill_guest(base, list + kRequestBytes, 0, sizeof(NetPeerTable::request_bytes));
}
