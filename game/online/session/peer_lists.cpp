// The revisioned peer list: the host builds and publishes it after every
// change of its table, repeats it (or the welcome) to machines that have not
// acknowledged the current revision, removes silent machines and keeps its
// own record first; every other machine applies a newer list in the host's
// order and acknowledges the revision it holds.
#include <algorithm>
#include <vector>

#include "net_message.h"
#include "net_records.h"
#include "peer_messages.h"
#include "ppc/guest.h"
#include "repeat_until_ack.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kListCount = 21;     // u8
constexpr uint32_t kListRevision = 22;  // u32
constexpr uint32_t kListEntries = 26;
constexpr uint32_t kEntryId = 18;  // u64 in a 62-byte entry

// A machine gets the list or welcome again at most once a second.
constexpr RepeatRule kListRepeat{1000, 0};
// At most three other machines per resend list.
constexpr size_t kResendListSize = 3;

// The host removes a machine silent for more frames than this, or one whose
// sends failed more often than kUnreachableLimit.
constexpr uint32_t kSilenceLimit = 600;
constexpr uint32_t kUnreachableLimit = 3;

// The input sync's mode word; bit 3 is cleared when the first place moves.
constexpr uint32_t kSyncModeWord = 0x8342D690;

void swap_records(uint8_t* base, uint32_t table, uint32_t a, uint32_t b) {
  auto& t = guest::at<NetPeerTable>(base, table);
  std::swap(t.peers[a], t.peers[b]);
}

bool entries_hold(uint8_t* base, uint32_t entries, uint32_t n, uint64_t id) {
  for (uint32_t k = 0; k < n; ++k)
    if (guest::load_u64(base, entries + k * kPeerEntrySize + kEntryId) == id) return true;
  return false;
}

bool table_holds(const NetPeerTable& t, uint64_t id) {
  const uint32_t count = std::min<uint32_t>(t.count, kMaxPeers);
  for (uint32_t i = 0; i < count; ++i)
    if (t.peers[i].id == id) return true;
  return false;
}

void remove_id(PPCContext& ctx, uint8_t* base, uint32_t table, uint64_t id) {
  ctx.r3 = table;
  ctx.r4 = id;
  sub_8251AD28(ctx, base);
}

// Sends a fresh peer list (or welcome) to the listed machines.
void resend(PPCContext& ctx, uint8_t* base, bool welcome, const std::vector<uint32_t>& to,
            uint32_t now) {
  if (to.empty()) return;
  guest::Frame frame(ctx, base, 0x60 + 0x220);
  const uint32_t message = frame.local(0x50);
  ctx.r3 = message;
  if (welcome)
    sub_8251A650(ctx, base);
  else
    sub_8251A808(ctx, base);
  send_to_list(ctx, base, message, to, {});
  peer_table(base).last_send = now;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Builds the peer list into r3: the peer summary (26 + 62 per peer).
PPC_FUNC_IMPL(__imp__sub_8251A808) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t n = std::min<uint32_t>(peer_table(base).count, kMaxPeers);
  build_header(ctx, base, message, kMsgPeerList, peer_list_size(n), 0, 0);
  ctx.r3 = message + kHeaderSize;
  sub_8251A5E0(ctx, base);
}

// A peer list r3 of r4 bytes received. A newer revision from a live sender
// replaces the table's machines by the listed ones and puts the records in
// the list's order; the revision held is acknowledged. A list of more peers
// than the table holds is dropped.
PPC_FUNC_IMPL(__imp__sub_8251A860) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t size = guest::r32(ctx.r4);
  uint32_t n = 0;
  if (!peer_message_fits(base, message, size, kMsgPeerList, kListCount, peer_list_size(0), n))
    return;
  if (n > kMaxPeers) return;
  ctx.r3 = kPeerTable;
  ctx.r4 = guest::at<NetMessageHeader>(base, message).sender;
  sub_82523670(ctx, base);
  if (guest::r32(ctx.r3) != 0) return;

  auto& t = peer_table(base);
  const uint32_t revision = guest::load_u32(base, message + kListRevision);
  if (t.revision > revision) return;
  if (t.revision < revision) {
    const uint32_t entries = message + kListEntries;
    ctx.r3 = kPeerTable;
    ctx.r4 = entries;
    ctx.r5 = n;
    sub_8251BB18(ctx, base);
    for (uint32_t k = 0; k + 1 < n; ++k) {
      const uint64_t id = guest::load_u64(base, entries + k * kPeerEntrySize + kEntryId);
      const uint32_t count = std::min<uint32_t>(t.count, kMaxPeers);
      for (uint32_t j = k; j < count; ++j) {
        if (t.peers[j].id != id) continue;
        if (j > k) swap_records(base, kPeerTable, j, k);
        break;
      }
    }
    t.revision = revision;
    ctx.r3 = kPeerTable;
    sub_8251BFC0(ctx, base);
    ctx.r3 = net_state_record(base) + net_state::kSessionObject;
    sub_8252A950(ctx, base);
    return;
  }
  ctx.r3 = kPeerTable;
  sub_8251BFC0(ctx, base);
}

// Makes the machines of the table r3 those of the r5 62-byte entries at r4:
// every record whose id is not listed is removed, every listed id without a
// record is added at the end (with a joined notice). An entry of id 0 names
// no machine and is skipped.
PPC_FUNC_IMPL(__imp__sub_8251BB18) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t entries = guest::r32(ctx.r4);
  const uint32_t n = guest::r32(ctx.r5);
  auto& t = guest::at<NetPeerTable>(base, table);
  bool changed = false;
  for (uint32_t i = std::min<uint32_t>(t.count, kMaxPeers); i-- > 0;) {
    const uint64_t id = t.peers[i].id;
    if (entries_hold(base, entries, n, id)) continue;
    remove_id(ctx, base, table, id);
    changed = true;
  }
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t entry = entries + k * kPeerEntrySize;
    const uint64_t id = guest::load_u64(base, entry + kEntryId);
    if (id == 0 || table_holds(t, id)) continue;
    const uint32_t index = t.count;
    if (index >= kMaxPeers) break;
    guest::copy_guest(base, peer_record(table, index), entry, kPeerEntrySize);
    ctx.r3 = peer_record(table, index);
    ctx.r4 = 0;
    sub_8252AE58(ctx, base);
    ctx.r3 = table;
    ctx.r4 = index;
    sub_8251C2E0(ctx, base);
    t.count = index + 1;
    changed = true;
  }
  if (changed) sub_82522FF8(ctx, base);
}

// Acknowledges the revision of the table r3 to the host (code 7). r3 =
// 0x80004005 on the host, which sends nothing, else the send's result.
PPC_FUNC_IMPL(__imp__sub_8251BFC0) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t state = net_state_record(base);
  if (guest::load_u32(base, state + net_state::kHostFlag) != 0) {
    ctx.r3 = 0x80004005;
    return;
  }
  send_acknowledgement(ctx, base, kAckPeerList, guest::at<NetPeerTable>(base, table).revision,
                       state + net_state::kHostAddress, true);
}

// Host: once a second at most, the machines that have not acknowledged the
// current revision get it again: those that never acknowledged any list the
// welcome, the others the peer list.
PPC_FUNC_IMPL(__imp__sub_8251B2A0) {
  if (!local_heads_table(ctx, base, kPeerTable)) return;
  auto& t = peer_table(base);
  const uint32_t now = tick_ms(ctx, base);
  std::vector<uint32_t> welcome_to;
  std::vector<uint32_t> list_to;
  const uint32_t count = std::min<uint32_t>(t.count, kMaxPeers);
  for (uint32_t i = 1; i < count; ++i) {
    const NetPeer& peer = t.peers[i];
    const uint32_t acked = peer.acked_revision;
    if (repeat_turn(kListRepeat, acked == t.revision, now, t.last_send) != RepeatAction::kSend)
      continue;
    auto& to = acked == 0 ? welcome_to : list_to;
    if (to.size() < kResendListSize)
      to.push_back(kPeerTable + i * static_cast<uint32_t>(sizeof(NetPeer)) +
                   static_cast<uint32_t>(offsetof(NetPeer, address)));
  }
  resend(ctx, base, false, list_to, now);
  resend(ctx, base, true, welcome_to, now);
}

// Host: publishes the table r3 after a change (the caller raised the
// revision): recounts the slots and sends the peer list to every other
// machine.
PPC_FUNC_IMPL(__imp__sub_8251C778) {
  const uint32_t table = guest::r32(ctx.r3);
  ctx.r3 = net_state_record(base) + net_state::kSessionObject;
  sub_8252A950(ctx, base);
  guest::Frame frame(ctx, base, 0x60 + 0x120);
  const uint32_t list = frame.local(0x50);
  ctx.r3 = list;
  sub_8251A808(ctx, base);
  send_to_others(ctx, base, table, list, 0, false);
  guest::at<NetPeerTable>(base, table).last_send = tick_ms(ctx, base);
  sub_82522FF8(ctx, base);
}

// Host: removes the machines of the table r3 that stayed silent too long or
// could not be reached, puts this machine's record first again and, after
// any change, raises the revision and publishes.
PPC_FUNC_IMPL(__imp__sub_8251C640) {
  const uint32_t table = guest::r32(ctx.r3);
  auto& t = guest::at<NetPeerTable>(base, table);
  bool changed = false;
  for (uint32_t i = std::min<uint32_t>(t.count, kMaxPeers); i-- > 0;) {
    const NetPeer& peer = t.peers[i];
    if (peer.silence <= kSilenceLimit && peer.unreachable <= kUnreachableLimit) continue;
    remove_id(ctx, base, table, peer.id);
    changed = true;
  }
  const uint64_t local = local_player_id(ctx, base);
  const uint32_t count = std::min<uint32_t>(t.count, kMaxPeers);
  if (count != 0 && t.peers[0].id != local) {
    for (uint32_t i = 1; i < count; ++i) {
      if (t.peers[i].id != local) continue;
      swap_records(base, table, 0, i);
      changed = true;
      break;
    }
  }
  if (!changed) return;
  t.revision = t.revision + 1;
  ctx.r3 = table;
  sub_8251C778(ctx, base);
}

// Host: gives the first place of the table to the player r4 (when present
// and not first already) and raises the revision; the input sync's bit 3 is
// cleared, since its first player changed.
PPC_FUNC_IMPL(__imp__sub_8251C888) {
  const uint64_t id = ctx.r4;
  if (!local_heads_table(ctx, base, kPeerTable)) return;
  auto& t = peer_table(base);
  const uint32_t count = std::min<uint32_t>(t.count, kMaxPeers);
  for (uint32_t i = 1; i < count; ++i) {
    if (t.peers[i].id != id) continue;
    swap_records(base, kPeerTable, 0, i);
    t.revision = t.revision + 1;
    guest::store_u32(base, kSyncModeWord, guest::load_u32(base, kSyncModeWord) & ~8u);
    return;
  }
}
