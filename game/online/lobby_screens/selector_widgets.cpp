// The online menus' selector widgets, each reached through a slot of its
// class table: list selectors of two or three entries over a menu list
// record (one template over the entry count), grid selectors of L + 1 items
// (a single item on top, rows of two, in two layouts a single item at the
// bottom; one engine over L), value and direction steppers, and the apply
// and revert nodes that copy a value between two objects and give the focus
// back to their parent.
#include <cstdlib>

#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// List selector fields by entry count: items from +40, then the count, the
// width, the menu list record and the two flag words (the flag word is the
// menu record's sound word +80).
template <uint32_t N>
struct ListSelector {
  static constexpr uint32_t kSelection = 36;
  static constexpr uint32_t kItems = 40;
  static constexpr uint32_t kCount = kItems + 4 * N;
  static constexpr uint32_t kWidth = kCount + 4;
  static constexpr uint32_t kMenu = kWidth + 4;
  static constexpr uint32_t kFlags = kMenu + 80;
  static constexpr uint32_t kPendingFlags = kFlags + 4;
};
static_assert(ListSelector<3>::kMenu == 60 && ListSelector<3>::kFlags == 140);
static_assert(ListSelector<2>::kMenu == 56 && ListSelector<2>::kFlags == 136);

// Menu list record fields the selectors set.
constexpr uint32_t kMenuWord0 = 0, kMenuEntryByte = 20, kMenuEntryCount = 52;

// Grid selector: the position byte and the item nodes from +40.
constexpr uint32_t kGridPosition = 36, kGridItems = 40;

// Steppers and apply/revert nodes.
constexpr uint32_t kDirectionArgument = 40, kObjectA = 40, kObjectB = 44;
constexpr uint32_t kGetter = 48, kSetter = 52, kDirectionRoutine = 56, kBound = 60;

// Class-table slots.
constexpr uint32_t kSlotTestA = 6, kSlotTestB = 7, kSlotStep = 19, kSlotSelectAt = 20;
constexpr uint32_t kSlotPassedValue = 21;

// Menu results written into +56 of the top node.
constexpr uint32_t kTopResult = 56;
constexpr uint32_t kActionMoved = 1, kActionChosen = 2, kActionBack = 8, kActionExtra = 16;
constexpr uint32_t kExtraEnabled = 0x10;

// Sound cues.
constexpr uint32_t kCueCursor = 444, kCueDecide = 448, kCueCancel = 452, kCueValue = 468;

// Top nodes whose popups the revert rebuilds.
constexpr uint32_t kSecondPopupTree = 0x82E28DB0;
constexpr uint32_t kHostingScreenA = 0x83C226E4, kHostingScreenB = 0x83C24C14;
constexpr uint32_t kSecondPopup = 0x833BB630, kSecondPopupDescription = 0x833BB690;
constexpr uint32_t kFirstPopup = 0x833BB368, kFirstPopupDescription = 0x833BB3F0;

// Parent chains are a few links long; a walk stops after this many nodes
// so that a cycle cannot hang it.
constexpr uint32_t kMaxChain = 32;

uint32_t top_node(uint8_t* base, uint32_t node) {
  for (uint32_t steps = 0; steps < kMaxChain && screen(base, node).owner != 0; ++steps)
    node = screen(base, node).owner;
  return node;
}

uint32_t slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t n, uint64_t r4 = 0) {
  ctx.r4 = r4;
  guest::call_virtual(ctx, base, object, n);
  return guest::r32(ctx.r3);
}

bool slot_true(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t n) {
  return (slot(ctx, base, object, n) & 0xFF) != 0;
}

uint32_t routine(PPCContext& ctx, uint8_t* base, uint32_t address, uint64_t r3, uint64_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  guest::call_indirect(ctx, base, address);
  return guest::r32(ctx.r3);
}

void move_focus(PPCContext& ctx, uint8_t* base, uint32_t top, uint32_t node) {
  ctx.r3 = top;
  ctx.r4 = node;
  sub_825633A0(ctx, base);
}

void cue(PPCContext& ctx, uint8_t* base, uint32_t event) {
  flow::play_menu_sound(ctx, base, event);
}

// The node's getter on the object in word `from`, its setter with that
// value on the object in word `to`.
void copy_value(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t from, uint32_t to) {
  const uint32_t value =
      routine(ctx, base, guest::load_u32(base, node + kGetter), guest::load_u32(base, node + from));
  routine(ctx, base, guest::load_u32(base, node + kSetter), guest::load_u32(base, node + to),
          value);
}

// Opening a list selector: entry 0 selected, the menu list laid out for N
// entries with its cursor at the selection and the selector's width, the
// pending flags taken into the flag word.
template <uint32_t N>
void open_list_selector(PPCContext& ctx, uint8_t* base) {
  using F = ListSelector<N>;
  const uint32_t node = guest::r32(ctx.r3);
  slot(ctx, base, node, kSlotSelectAt, 0);
  const uint32_t menu = node + F::kMenu;
  guest::store_u16(base, menu + kMenuEntryCount, N);
  guest::store_u32(base, menu + kMenuWord0, 0);
  guest::store_u8(base, menu + kMenuEntryByte, N);
  ctx.r3 = menu;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, node + F::kSelection);
  ctx.r6 = 0;
  ctx.f1 = guest::load_f32(base, node + F::kWidth);
  sub_8259C100(ctx, base);
  const uint32_t flags = guest::load_u32(base, node + F::kFlags);
  guest::store_u32(base, node + F::kFlags, flags | guest::load_u32(base, node + F::kPendingFlags));
}

// One grid layout: positions 0..L, 0 a single item, L one as well in the
// layouts with a bottom item.
template <uint32_t L>
struct Grid {
  static constexpr bool single(uint32_t s) { return s == 0 || ((L == 3 || L == 7) && s == L); }
  static constexpr uint32_t column(uint32_t s) { return single(s) ? 0 : 2 - (s & 1); }
};

// Direction and number of single steps of one pass; false when the input
// makes no move from column c.
bool grid_pass(int32_t v, int32_t h, uint32_t c, int32_t& d, uint32_t& n) {
  if (v != 0) {
    d = v > 0 ? 1 : -1;
    if (h == 0) {
      n = c == 0 ? (v > 0 ? 1 : 2) : 2;
    } else if (c == 0) {
      n = static_cast<uint32_t>(std::abs((3 * v + h) / 2));
    } else {
      n = static_cast<uint32_t>(std::abs(c == 1 ? 2 * v + 1 : 2 * v - 1));
    }
    return true;
  }
  if (h == 0 || c == 0) return false;
  d = c == 1 ? 1 : -1;
  n = 1;
  return true;
}

int32_t direction(PPCContext& ctx, uint8_t* base, void (*read)(PPCContext&, uint8_t*)) {
  ctx.r3 = kScreenStack;
  read(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Grid input step: the pad's directions walk from the position in passes
// until an item that takes the cursor is reached (selected, cursor cue, r3
// = 1) or the walk comes back to where it began (r3 = 0, no call). A walk
// through items that all refuse and never returns ends after a pass for
// every position in each column.
template <uint32_t L>
void grid_step(PPCContext& ctx, uint8_t* base) {
  using G = Grid<L>;
  const uint32_t node = guest::r32(ctx.r3);
  const int32_t v = direction(ctx, base, sub_82564910);
  const int32_t h = direction(ctx, base, sub_82564810);
  const uint32_t s0 = guest::load_u8(base, node + kGridPosition);
  uint32_t s = s0;
  for (uint32_t pass = 0; pass < 3 * (L + 1); ++pass) {
    int32_t d = 0;
    uint32_t n = 0;
    if (!grid_pass(v, h, G::column(s), d, n)) break;
    for (uint32_t i = 0; i < n; ++i) {
      if (d > 0) {
        s = s >= L ? 0 : s + 1;
      } else {
        s = s == 0 ? L : s - 1;
      }
      if (G::single(s)) break;
    }
    if (s == s0) break;
    const uint32_t item = guest::load_u32(base, node + kGridItems + 4 * s);
    if (!slot_true(ctx, base, item, kSlotTakesPart)) continue;
    slot(ctx, base, node, kSlotSelectAt, s);
    cue(ctx, base, kCueCursor);
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 0;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Opens a three-entry list selector: r3 = node.
PPC_FUNC_IMPL(__imp__sub_825637F0) { open_list_selector<3>(ctx, base); }
// Opens a two-entry list selector: r3 = node.
PPC_FUNC_IMPL(__imp__sub_82563AB8) { open_list_selector<2>(ctx, base); }

// Input step of a two-entry list selector: r3 = node; r3 = 1 when the
// selection moved. The menu input users and the menu list updated; a node
// that takes part steps the menu for user 0 (its user word starts at 0):
// a move selects the new entry, a choice or back sets the top node's +56 to
// 2 or 3, the extra code 16 to 0 when the node's flag 0x10 allows it.
PPC_FUNC_IMPL(__imp__sub_82563B30) {
  using F = ListSelector<2>;
  const uint32_t node = guest::r32(ctx.r3);
  ctx.r3 = 0;
  sub_825A1AA0(ctx, base);
  ctx.r3 = node + F::kMenu;
  sub_8259C220(ctx, base);
  if (!slot_true(ctx, base, node, kSlotTakesPart)) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t selection = frame.local(0x50), user = frame.local(0x54);
  guest::store_u32(base, selection, guest::load_u32(base, node + F::kSelection));
  guest::store_u32(base, user, 0);
  const uint32_t passed = slot(ctx, base, node, kSlotPassedValue);
  ctx.r3 = node + F::kMenu;
  ctx.r4 = passed;
  ctx.r5 = user;
  ctx.r6 = selection;
  sub_82564B68(ctx, base);
  const uint32_t code = guest::r32(ctx.r3);
  if (code == kActionMoved) {
    slot(ctx, base, node, kSlotSelectAt, guest::load_u32(base, selection));
    ctx.r3 = 1;
    return;
  }
  const uint32_t top = top_node(base, node);
  if (code == kActionChosen) guest::store_u32(base, top + kTopResult, 2);
  if (code == kActionBack) guest::store_u32(base, top + kTopResult, 3);
  if (code == kActionExtra && (guest::load_u32(base, node + F::kFlags) & kExtraEnabled) != 0)
    guest::store_u32(base, top + kTopResult, 0);
  ctx.r3 = 0;
}

// Selects entry r4 of list selector r3: the selection word and the tree's
// focus on the entry's item.
PPC_FUNC_IMPL(__imp__sub_82563A10) {
  const uint32_t node = guest::r32(ctx.r3), index = guest::r32(ctx.r4);
  guest::store_u32(base, node + ListSelector<3>::kSelection, index);
  move_focus(ctx, base, top_node(base, node),
             guest::load_u32(base, node + ListSelector<3>::kItems + 4 * index));
}

// Selects position r4 (low byte) of grid selector r3: the position byte and
// the tree's focus on its item.
PPC_FUNC_IMPL(__imp__sub_82563F10) {
  const uint32_t node = guest::r32(ctx.r3);
  const uint8_t position = static_cast<uint8_t>(ctx.r4);
  guest::store_u8(base, node + kGridPosition, position);
  move_focus(ctx, base, top_node(base, node),
             guest::load_u32(base, node + kGridItems + 4 * uint32_t{position}));
}

// Grid input steps: r3 = node; r3 = 1 when the position changed.
PPC_FUNC_IMPL(__imp__sub_82563CE0) { grid_step<3>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_82564090) { grid_step<7>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825645F0) { grid_step<6>(ctx, base); }

// Value stepper: r3 = node, r4 = target, r5 = signed direction. The
// target's value moves one step between the bounds (slot 20 and +60, in
// either order, unsigned), wrapping at either end; direction 0 keeps it.
// The setter gets the value as a byte.
PPC_FUNC_IMPL(__imp__sub_82564388) {
  const uint32_t node = guest::r32(ctx.r3), target = guest::r32(ctx.r4);
  const int32_t dir = static_cast<int32_t>(guest::r32(ctx.r5));
  uint32_t value = routine(ctx, base, guest::load_u32(base, node + kGetter), target);
  const uint32_t a = slot(ctx, base, node, kSlotSelectAt);
  const uint32_t b = guest::load_u32(base, node + kBound);
  const uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
  if (dir > 0) value = value < hi ? value + 1 : lo;
  if (dir < 0) value = value > lo ? value - 1 : hi;
  routine(ctx, base, guest::load_u32(base, node + kSetter), target, value & 0xFF);
}

// Direction stepper: r3 = node; r3 = 1 when its direction routine gave a
// direction, which slot 19 applies (r4 = +40, r5 = the direction) with the
// value cue.
PPC_FUNC_IMPL(__imp__sub_82563F80) {
  const uint32_t node = guest::r32(ctx.r3);
  const uint32_t d = routine(ctx, base, guest::load_u32(base, node + kDirectionRoutine), node);
  if (d == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(d));
  slot(ctx, base, node, kSlotStep, guest::load_u32(base, node + kDirectionArgument));
  cue(ctx, base, kCueValue);
  ctx.r3 = 1;
}

// Apply: r3 = node. The value of object A goes to object B, the focus back
// to the node's parent, the decide cue; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82564438) {
  const uint32_t node = guest::r32(ctx.r3);
  copy_value(ctx, base, node, kObjectA, kObjectB);
  move_focus(ctx, base, top_node(base, node), screen(base, node).owner);
  cue(ctx, base, kCueDecide);
  ctx.r3 = 1;
}

// Revert: r3 = node. The value of object B goes back to object A; the popup
// of the tree (the second popup's tree, or the two session-hosting screens'
// settings dialog) is rebuilt from its current description; the focus back
// to the node's parent, the cancel cue; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825644E8) {
  const uint32_t node = guest::r32(ctx.r3);
  copy_value(ctx, base, node, kObjectB, kObjectA);
  const uint32_t top = top_node(base, node);
  if (top == kSecondPopupTree) {
    ctx.r3 = kSecondPopup;
    ctx.r4 = guest::load_u32(base, kSecondPopupDescription);
    sub_824CD2C8(ctx, base);
  } else if (top == kHostingScreenA || top == kHostingScreenB) {
    ctx.r3 = kFirstPopup;
    ctx.r4 = guest::load_u32(base, kFirstPopupDescription);
    sub_824CC0D0(ctx, base);
  }
  move_focus(ctx, base, top, screen(base, node).owner);
  cue(ctx, base, kCueCancel);
  ctx.r3 = 1;
}

// Test of node r3, forwarded.
PPC_FUNC_IMPL(__imp__sub_82563CD8) { sub_825667B8(ctx, base); }

// Test of node r3: 1 when it can take the cursor (slot 10) and slot 6 or,
// only when slot 6 is false, slot 7 is true; else 0.
PPC_FUNC_IMPL(__imp__sub_825667B8) {
  const uint32_t node = guest::r32(ctx.r3);
  const bool yes =
      slot_true(ctx, base, node, kSlotTakesPart) &&
      (slot_true(ctx, base, node, kSlotTestA) || slot_true(ctx, base, node, kSlotTestB));
  ctx.r3 = yes ? 1 : 0;
}
