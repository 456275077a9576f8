// The join and leave notices the lobby shows for three seconds each: eight
// nodes in the peer table, one free list and one queue from the oldest to
// the newest notice, at most one queued notice per player. When every node
// is queued the oldest notice makes room for the new one.
#include <cstddef>

#include "net_message.h"
#include "net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// A notice node.
constexpr uint32_t kNext = 0;      // u32 next node of its list, 0 at the end
constexpr uint32_t kKind = 4;      // u32 1 joined, 2 left
constexpr uint32_t kText = 8;      // 16 wide units: at most 15 characters and a 0
constexpr uint32_t kId = 40;       // u64 player id
constexpr uint32_t kShownAt = 48;  // u32 tick of the first showing, 0 = not yet
constexpr uint32_t kTextUnits = 16;

constexpr uint32_t kJoined = 1;
constexpr uint32_t kLeft = 2;

constexpr uint32_t kNodes = offsetof(NetPeerTable, notices);
constexpr uint32_t kNodeSize = sizeof(NetNotice);
constexpr uint32_t kNodeCount = sizeof(NetPeerTable::notices) / sizeof(NetNotice);
constexpr uint32_t kFreeHead = offsetof(NetPeerTable, free_notice);
constexpr uint32_t kOldest = offsetof(NetPeerTable, oldest_notice);
constexpr uint32_t kEnabled = offsetof(NetPeerTable, notices_enabled);

// Wide format of a notice's text; its one value is the player's record,
// which starts with the name.
constexpr uint32_t kNoticeFormat = 0x823BCD80;
constexpr uint32_t kNameBytes = sizeof(NetPeer::name);

// The two lists of one table. A link that is not one of the eight nodes
// ends its list, and no walk passes more than eight nodes, so damaged links
// never lead outside the nodes or round a loop for ever.
class Notices {
 public:
  Notices(uint8_t* base, uint32_t table) : base_(base), table_(table) {}

  uint32_t node(uint32_t index) const { return table_ + kNodes + kNodeSize * index; }
  bool enabled() const { return guest::load_u32(base_, table_ + kEnabled) != 0; }

  void reset() {
    for (uint32_t i = 0; i < kNodeCount; ++i) {
      clear(node(i));
      set_link(node(i) + kNext, i + 1 < kNodeCount ? node(i + 1) : 0);
    }
    set_link(table_ + kFreeHead, node(0));
    set_link(table_ + kOldest, 0);
    guest::store_u32(base_, table_ + kEnabled, 0);
  }

  // A node for a new notice: the first free one, after releasing the oldest
  // queued notice when none is free. 0 only when both lists are broken.
  uint32_t take() {
    if (link(table_ + kFreeHead) == 0) {
      const uint32_t oldest = link(table_ + kOldest);
      if (oldest != 0) {
        set_link(table_ + kOldest, link(oldest + kNext));
        release(oldest);
      }
    }
    const uint32_t taken = link(table_ + kFreeHead);
    if (taken != 0) set_link(table_ + kFreeHead, link(taken + kNext));
    return taken;
  }

  // Puts a filled node at the end of the queue.
  void append(uint32_t added) {
    set_link(added + kNext, 0);
    uint32_t last = link(table_ + kOldest);
    if (last == 0) {
      set_link(table_ + kOldest, added);
      return;
    }
    for (uint32_t steps = 1; steps < kNodeCount; ++steps) {
      const uint32_t next = link(last + kNext);
      if (next == 0 || next == added) break;
      last = next;
    }
    set_link(last + kNext, added);
  }

  // Takes the queued notice of `id` (the first from the oldest) back to the
  // free list.
  void drop(uint64_t id) {
    uint32_t previous = 0;
    uint32_t current = link(table_ + kOldest);
    for (uint32_t steps = 0; current != 0 && steps < kNodeCount; ++steps) {
      const uint32_t next = link(current + kNext);
      if (guest::load_u64(base_, current + kId) == id) {
        set_link(previous != 0 ? previous + kNext : table_ + kOldest, next);
        release(current);
        return;
      }
      previous = current;
      current = next;
    }
  }

 private:
  uint32_t link(uint32_t word) const {
    const uint32_t target = guest::load_u32(base_, word);
    if (target < node(0) || target >= node(kNodeCount)) return 0;
    return (target - node(0)) % kNodeSize == 0 ? target : 0;
  }
  void set_link(uint32_t word, uint32_t target) { guest::store_u32(base_, word, target); }

  // Empties a node: its link, its text, its id and its showing time (the
  // kind and the shown flag keep their values).
  void clear(uint32_t at) {
    set_link(at + kNext, 0);
    guest::store_u16(base_, at + kText, 0);
    guest::store_u64(base_, at + kId, 0);
    guest::store_u32(base_, at + kShownAt, 0);
  }
  void release(uint32_t at) {
    clear(at);
    set_link(at + kNext, link(table_ + kFreeHead));
    set_link(table_ + kFreeHead, at);
  }

  uint8_t* base_;
  uint32_t table_;
};

// Formats the notice text of the record at `record` into the node: the
// image's wide format with the record's name, cut to 15 characters. The
// format reads the name from a terminated copy, because a 16-character name
// fills the record's name field without a terminator.
void format_text(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t record) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t name = frame.local(0x50);
  const uint32_t values = frame.local(0x60);
  uint32_t length = 0;
  for (; length + 1 < kNameBytes; ++length) {
    const uint8_t c = guest::load_u8(base, record + length);
    if (c == 0) break;
    guest::store_u8(base, name + length, c);
  }
  guest::store_u8(base, name + length, 0);
  guest::store_u64(base, values, name);
  const uint32_t text = at + kText;
  guest::store_u16(base, text, 0);
  ctx.r3 = text;
  ctx.r4 = kTextUnits - 1;
  ctx.r5 = kNoticeFormat;
  ctx.r6 = values;
  sub_829EE5A0(ctx, base);
  guest::store_u16(base, text + 2 * (kTextUnits - 1), 0);
}

// Fills a taken node and queues it.
void queue(Notices& notices, uint8_t* base, uint32_t at, uint32_t kind, uint64_t id) {
  guest::store_u32(base, at + kKind, kind);
  guest::store_u64(base, at + kId, id);
  guest::store_u32(base, at + kShownAt, 0);
  notices.append(at);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Reset of the notices of table r3: all eight nodes free in address order,
// none queued, notices disabled.
PPC_FUNC_IMPL(__imp__sub_8251C278) { Notices(base, guest::r32(ctx.r3)).reset(); }

// Joined notice for record r4 of table r3, while notices are enabled; it
// replaces any queued notice of the same player.
PPC_FUNC_IMPL(__imp__sub_8251C2E0) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  Notices notices(base, table);
  if (!notices.enabled() || index >= kMaxPeers) return;
  const uint32_t record = table + static_cast<uint32_t>(sizeof(NetPeer)) * index;
  const uint64_t id = guest::load_u64(base, record + offsetof(NetPeer, id));
  notices.drop(id);
  const uint32_t at = notices.take();
  if (at == 0) return;
  format_text(ctx, base, at, record);
  queue(notices, base, at, kJoined, id);
}

// Left notice for player r4 of table r3, while notices are enabled: the
// text names the player while a record still holds the id, else it stays
// empty. It replaces any queued notice of the same player.
PPC_FUNC_IMPL(__imp__sub_8251C3D0) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  Notices notices(base, table);
  if (!notices.enabled()) return;
  notices.drop(id);
  const uint32_t at = notices.take();
  if (at == 0) return;
  const uint32_t record = find_peer(ctx, base, id);
  if (record != 0)
    format_text(ctx, base, at, record);
  else
    guest::store_u16(base, at + kText, 0);
  queue(notices, base, at, kLeft, id);
}

// Drops the queued notice of player r4 from table r3.
PPC_FUNC_IMPL(__imp__sub_8251C200) { Notices(base, guest::r32(ctx.r3)).drop(ctx.r4); }
