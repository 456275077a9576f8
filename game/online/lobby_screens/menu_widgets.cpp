// The online menus' widgets: the menu widget's frame with the input step that
// turns one user's pad into a result code, the focus test, the option value
// operations (a stepped value with wrap-around that skips rejected values, a
// toggle between 0 and the console's language), the pad direction routines
// and small forwarding operations.
#include <bit>

#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// Menu widget fields.
constexpr uint32_t kCursor = 36;
constexpr uint32_t kMenuResult = 56;  // on the topmost owner
constexpr uint32_t kMenuRecord = 60;  // embedded UI menu record
constexpr uint32_t kOptionBits = 140;
constexpr uint32_t kClearsOnExtra = 0x10;  // option bit: result 16 clears the menu result
// UI menu record fields.
constexpr uint32_t kMenuRow = 40;
constexpr uint32_t kMenuFirst = 48;
constexpr uint32_t kMenuCount = 52;  // s16
constexpr uint32_t kMenuSounds = 80;
// Option widget fields.
constexpr uint32_t kGetter = 48;
constexpr uint32_t kSetter = 52;
constexpr uint32_t kMinimum = 60;
constexpr uint32_t kValidity = 68;

enum WidgetSlot : uint32_t {
  kSlotMaximum = 20,    // option widget: the largest value
  kSlotCursorSet = 20,  // menu widget: the cursor moved
  kSlotItems = 21,      // menu widget: its item list
  kSlotSelect = 18,
};

// Input step results.
enum : uint32_t {
  kMoved = 1,
  kChosen = 2,
  kChosenKind1 = 4,
  kBack = 8,
  kExtra40 = 16,
  kExtra80 = 32,
  kExtra8000 = 64,
  kExtra4000 = 128,
};
// Menu results the frame writes on the topmost owner.
constexpr uint32_t kResultChosen = 2;
constexpr uint32_t kResultBack = 3;
constexpr uint32_t kResultCleared = 0;

// Sound bits of the menu record and the sound-event table offsets they play.
constexpr uint32_t kSoundMoveBit = 0x1, kSoundChooseBit = 0x2, kSoundKind1Bit = 0x4;
constexpr uint32_t kSoundBackBit = 0x8;
constexpr uint32_t kMoveSound = 12;
constexpr uint32_t kChoiceSound = 8;

// Pads: active word per user slot, the users' menu input records, and the
// extra buttons of the pad's newly pressed word in the order they are tested.
constexpr uint32_t kSlotActive = 0x83426238;
constexpr uint32_t kMenuInputRecords = 0x82E2D948;
constexpr uint32_t kUserSlots = 4;
struct ExtraButton {
  uint32_t bit;
  uint32_t result;
};
constexpr ExtraButton kExtraButtons[] = {
    {0x40, kExtra40}, {0x80, kExtra80}, {0x4000, kExtra4000}, {0x8000, kExtra8000}};
constexpr uint32_t kExtraResults = 0xF0;

// Owner chains are a few links long; a walk stops after this many objects so
// that a cycle cannot hang it.
constexpr uint32_t kMaxChain = 32;
// A stepped value takes a byte, so one pass over at most 256 values tries
// every value it can hold.
constexpr uint32_t kMaxValueSteps = 256;

uint32_t call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot,
                   uint64_t r4 = 0) {
  ctx.r4 = r4;
  guest::call_virtual(ctx, base, object, slot);
  return guest::r32(ctx.r3);
}

uint32_t call_routine(PPCContext& ctx, uint8_t* base, uint32_t routine, uint64_t r3,
                      uint64_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  guest::call_indirect(ctx, base, routine);
  return guest::r32(ctx.r3);
}

uint32_t topmost_owner(uint8_t* base, uint32_t object) {
  for (uint32_t steps = 0; steps < kMaxChain && screen(base, object).owner != 0; ++steps)
    object = screen(base, object).owner;
  return object;
}

// (row + first) mod count of a UI menu record, the remainder of truncating
// division; 0 for a count that is not positive.
int32_t menu_position(const uint8_t* base, uint32_t menu) {
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, menu + kMenuCount));
  if (count <= 0) return 0;
  const auto sum = static_cast<int32_t>(guest::load_u32(base, menu + kMenuRow) +
                                        guest::load_u32(base, menu + kMenuFirst));
  return sum - guest::divw(sum, count) * count;
}

// The item whose position among the visible (non-zero kind) items is the
// cursor, else the first item; its kind, 0 for an empty list.
uint32_t chosen_kind(const uint8_t* base, uint32_t list, uint32_t cursor) {
  const uint32_t items = guest::load_u32(base, list);
  const uint32_t count = guest::load_u32(base, list + 4);
  if (count == 0) return 0;
  uint32_t visible = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t kind = guest::load_u32(base, items + 8 * i + 4);
    if (kind == 0) continue;
    if (visible == cursor) return kind;
    ++visible;
  }
  return guest::load_u32(base, items + 4);
}

// The pad direction of the pad whose index is the word at record +12: 1 when
// the `plus` direction is held, minus 1 for `minus`, 0 for both or none.
struct DirectionPair {
  uint32_t plus_low, plus_high, minus_low, minus_high;
};
constexpr uint32_t kHighLayout = 0x000F0000;
int32_t pad_direction(uint8_t* base, uint32_t record, const DirectionPair& d) {
  const uint32_t index = guest::load_u32(base, record + 12);
  const uint32_t pad =
      kPadStates + static_cast<uint32_t>(sizeof(PadState)) * (index < 4 ? index : 254);
  const bool high = (guest::load_u32(base, pad) & kHighLayout) != 0;
  const uint32_t bits = guest::at<PadState>(base, pad).held;
  const int32_t plus = (bits & (high ? d.plus_high : d.plus_low)) != 0 ? 1 : 0;
  const int32_t minus = (bits & (high ? d.minus_high : d.minus_low)) != 0 ? 1 : 0;
  return plus - minus;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Menu widget frame: r3 = widget. Updates the menu input users and the
// embedded UI menu; a widget that takes part runs the input step for its
// cursor: a move reports the new cursor to slot 20 (r3 = 1), a choice, back
// or (with option bit 0x10) the first extra button sets the topmost owner's
// menu result to 2, 3 or 0 (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_82563868) {
  const uint32_t w = guest::r32(ctx.r3);
  ctx.r3 = 0;
  sub_825A1AA0(ctx, base);
  ctx.r3 = w + kMenuRecord;
  sub_8259C220(ctx, base);
  if (call_slot(ctx, base, w, kSlotTakesPart) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t cursor = frame.local(0x50);
  guest::store_u32(base, cursor, guest::load_u32(base, w + kCursor));
  const uint32_t list = call_slot(ctx, base, w, kSlotItems);
  ctx.r3 = w + kMenuRecord;
  ctx.r4 = list;
  ctx.r5 = 0;
  ctx.r6 = cursor;
  sub_82564B68(ctx, base);
  const uint32_t r = guest::r32(ctx.r3);
  if (r == kMoved) {
    call_slot(ctx, base, w, kSlotCursorSet, guest::load_u32(base, cursor));
    ctx.r3 = 1;
    return;
  }
  const uint32_t top = topmost_owner(base, w);
  if (r == kChosen) guest::store_u32(base, top + kMenuResult, kResultChosen);
  if (r == kBack) guest::store_u32(base, top + kMenuResult, kResultBack);
  if (r == kExtra40 && (guest::load_u32(base, w + kOptionBits) & kClearsOnExtra) != 0)
    guest::store_u32(base, top + kMenuResult, kResultCleared);
  ctx.r3 = 0;
}

// Menu input step of one user: r3 = UI menu record, r4 = item list or 0, r5 =
// user slot (0 to 3; others give 0), r6 = address of the cursor or 0. Tested
// in this order, the first that holds gives the result: a list move (1, the
// cursor takes the wrapped position), accept (2, or by the chosen item's
// kind: 3 gives 2, 1 gives 4, others 0), back (8), then the pad's newly
// pressed 0x40 (16), 0x80 (32), 0x4000 (128), 0x8000 (64); 0 for an inactive
// slot or nothing pressed. Each plays its sound when the record's sound bit
// is set.
PPC_FUNC_IMPL(__imp__sub_82564C00) {
  const uint32_t menu = guest::r32(ctx.r3);
  const uint32_t list = guest::r32(ctx.r4);
  const uint32_t slot = guest::r32(ctx.r5);
  const uint32_t cursor_address = guest::r32(ctx.r6);
  auto cursor = static_cast<uint32_t>(cursor_address != 0 ? guest::load_u32(base, cursor_address)
                                                          : menu_position(base, menu));
  if (slot >= kUserSlots || guest::load_u32(base, kSlotActive + 4 * slot) != 1) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t input = kMenuInputRecords + 8 * slot;
  const uint32_t sounds = guest::load_u32(base, menu + kMenuSounds);
  uint32_t result = 0;

  ctx.r3 = menu;
  ctx.r4 = input;
  sub_8259C438(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = menu;
    sub_824C7698(ctx, base);
    cursor = guest::r32(ctx.r3);
    if (cursor_address != 0) guest::store_u32(base, cursor_address, cursor);
    result = kMoved;
    if (sounds & kSoundMoveBit) flow::play_menu_sound(ctx, base, kMoveSound);
    ctx.r3 = result;
    return;
  }

  ctx.r3 = input;
  sub_824C75F8(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    const uint32_t kind = list != 0 ? chosen_kind(base, list, cursor) : 3;
    if (kind == 3) {
      result = kChosen;
      if (sounds & kSoundChooseBit) sub_8259C870(ctx, base);
    } else if (kind == 1) {
      result = kChosenKind1;
      if (sounds & kSoundKind1Bit) flow::play_menu_sound(ctx, base, kChoiceSound);
    }
    ctx.r3 = result;
    return;
  }

  ctx.r3 = input;
  sub_824C7648(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    if (sounds & kSoundBackBit) flow::play_menu_sound(ctx, base, kChoiceSound);
    ctx.r3 = kBack;
    return;
  }

  ctx.r3 = guest::load_u8(base, input);
  sub_824FFF20(ctx, base);
  const uint32_t pressed = guest::load_u32(base, guest::r32(ctx.r3) + 8);
  for (const ExtraButton& b : kExtraButtons) {
    if (pressed & b.bit) {
      result = b.result;
      break;
    }
  }
  if ((result & kExtraResults) != 0 && (sounds & result) != 0) sub_8259C870(ctx, base);
  ctx.r3 = result;
}

// Focus test of a widget r3: 1 when its flag byte +33 is set and the
// topmost owner's focused child is set and owned by this widget, else 0.
PPC_FUNC_IMPL(__imp__sub_82563A58) {
  const uint32_t w = guest::r32(ctx.r3);
  if (screen(base, w).widget_flag == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t focus = screen(base, topmost_owner(base, w)).focus;
  ctx.r3 = focus != 0 && screen(base, focus).owner == w ? 1 : 0;
}

// Option value step: r3 = option widget, r4 = target record, r5 = step. The
// getter's value moves by one towards the step's sign, wrapping between the
// minimum (+60) and slot 20's maximum (taken in either order), and goes on
// past values the validity routine rejects; the setter gets the low byte of
// the first accepted value. One pass over the range at most: when no value
// is accepted (or step 0 holds a rejected value), the target keeps its value.
PPC_FUNC_IMPL(__imp__sub_825642C0) {
  const uint32_t w = guest::r32(ctx.r3);
  const uint32_t target = guest::r32(ctx.r4);
  const auto step = static_cast<int32_t>(guest::r32(ctx.r5));
  uint32_t v = call_routine(ctx, base, guest::load_u32(base, w + kGetter), target);
  for (uint32_t tries = 0, limit = 1; tries < limit; ++tries) {
    uint32_t lo = guest::load_u32(base, w + kMinimum);
    uint32_t hi = call_slot(ctx, base, w, kSlotMaximum);
    if (hi < lo) std::swap(lo, hi);
    if (tries == 0 && step != 0) limit = std::min<uint64_t>(uint64_t{hi} - lo + 1, kMaxValueSteps);
    if (step > 0) v = v < hi ? v + 1 : lo;
    if (step < 0) v = v > lo ? v - 1 : hi;
    if (call_routine(ctx, base, guest::load_u32(base, w + kValidity), v & 0xFF) != 0) {
      call_routine(ctx, base, guest::load_u32(base, w + kSetter), target, v & 0xFF);
      return;
    }
  }
}

// Option toggle: r3 = option widget, r4 = target record. A value of 0 becomes
// the console's game language index, any other value 0.
PPC_FUNC_IMPL(__imp__sub_82564020) {
  const uint32_t w = guest::r32(ctx.r3);
  const uint32_t target = guest::r32(ctx.r4);
  uint32_t v = call_routine(ctx, base, guest::load_u32(base, w + kGetter), target);
  if (v == 0) {
    sub_82410800(ctx, base);
    v = guest::r32(ctx.r3);
  } else {
    v = 0;
  }
  call_routine(ctx, base, guest::load_u32(base, w + kSetter), target, v & 0xFF);
}

// Horizontal pad direction of the pad indexed by record r3 +12: r3 = right
// minus left (1, 0 or -1).
PPC_FUNC_IMPL(__imp__sub_82564810) {
  ctx.r3 =
      guest::sign_extend(pad_direction(base, guest::r32(ctx.r3), {0x8, 0x80000, 0x4, 0x40000}));
}

// Vertical pad direction of the pad indexed by record r3 +12: r3 = down
// minus up (1, 0 or -1).
PPC_FUNC_IMPL(__imp__sub_82564910) {
  ctx.r3 =
      guest::sign_extend(pad_direction(base, guest::r32(ctx.r3), {0x2, 0x20000, 0x1, 0x10000}));
}

// Makes object r3 active: its slot 11 with 1.
PPC_FUNC_IMPL(__imp__sub_825632F8) { call_slot(ctx, base, guest::r32(ctx.r3), kSlotSetActive, 1); }

// Forwards to slot 18 of object r3.
PPC_FUNC_IMPL(__imp__sub_82564ED8) {
  guest::call_virtual(ctx, base, guest::r32(ctx.r3), kSlotSelect);
}

// Runs the per-child step on each child of widget r3, in order.
PPC_FUNC_IMPL(__imp__sub_82563348) {
  const uint32_t w = guest::r32(ctx.r3);
  const uint32_t children = screen(base, w).children, count = screen(base, w).child_count;
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = guest::load_u32(base, children + 4 * i);
    guest::call_indirect(ctx, base, kPerChildStep);
  }
}
