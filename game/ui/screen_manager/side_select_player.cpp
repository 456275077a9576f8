// One frame of one player on the side selection screen: choosing a character
// on the row of nine, then (in the one-position mode) an item for it; the
// confirm, undo and item browsing helpers the step and the time-out use.
#include "ppc/guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::side_select {

using guest::r32;

// The callers treat a result of 1 as the two-position mode. The call overwrites r3, so a routine
// must have read its own register arguments before it asks.
uint32_t selection_mode(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_825A0860(ctx, base);
  return r32(ctx.r3);
}

// The slot is a pad slot, read from the player's menu input user, and not the player's index.
bool slot_joined(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, kJoinedSlots + 4 * slot) != 0;
}

uint8_t selector_code(const uint8_t* base, uint32_t index) {
  return guest::load_u8(base, kSelector + 40 * index + 4);
}

// A code that is not among the nine also gives 0, which a caller cannot tell from a real match on
// entry 0.
uint8_t selector_index_of(const uint8_t* base, uint8_t code) {
  for (uint8_t i = 0; i < 9; ++i) {
    if (guest::load_u8(base, kSelectorCodes + i) == code) return i;
  }
  return 0;
}

// The table has one row of four bytes per side, chosen by the parity of the key, and n is masked
// to 0..3. Key 3 with n = 1 reads byte 4 * 1 + 1 = 5.
uint8_t fill_position(const uint8_t* base, uint8_t side_key, uint8_t n) {
  return guest::load_u8(base, kFillOrder + 4u * (side_key % 2) + (n & 3u));
}

// Address of the two-byte item remembered for the position's current character; character 3 lies 6
// bytes into the row. The address goes stale when the character changes, so it has to be computed
// again then.
uint32_t row_item_address(const SideSelectPosition& r) { return r.item_row + 2u * r.character; }

void call_motion_rest(PPCContext& ctx, uint8_t* base, uint32_t motion) {
  ctx.r3 = motion;
  sub_82594B08(ctx, base);
}

void bind_item_widget(PPCContext& ctx, uint8_t* base, uint32_t widget, uint32_t character) {
  ctx.r3 = widget;
  ctx.r4 = character;
  sub_825966D8(ctx, base);
}

void set_strip_entry(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t entry_state) {
  ctx.r3 = kSelector;
  ctx.r4 = entry;
  ctx.r5 = entry_state;
  sub_8259F188(ctx, base);
}

void place_strip_choice(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t code) {
  ctx.r3 = slot;
  ctx.r4 = code;
  ctx.r5 = 0;
  sub_8259F2F0(ctx, base);
}

// Goes through the guest routine sub_82596C70 below, which yields kStepDone after the last pick
// and kStepChanged otherwise. It reads the highlight and position from the player record, so both
// must be current before the call.
int32_t confirm_pick(PPCContext& ctx, uint8_t* base, uint32_t player) {
  ctx.r3 = kSideSelectState;
  ctx.r4 = player;
  sub_82596C70(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

}  // namespace velra::game::side_select

namespace {

using namespace velra::game::side_select;
namespace screens = velra::game::screens;
namespace ui = velra::game::ui;
using guest::r32;

// Offsets of a position's three 16-byte motion records. The third is started when the item widget
// opens and put to rest when the widget is left.
constexpr uint32_t kMotionOffset[3] = {140, 156, 172};

uint32_t motion(uint32_t position, int i) { return position + kMotionOffset[i]; }

bool user_test(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t user) {
  ctx.r3 = user;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

// The repeat timing comes from the list itself, so lists with other timing values repeat at
// another rate under the same held input.
bool user_repeat(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t user,
                 const ui::UiList& list) {
  const uint32_t interval = list.timing66, delay = list.timing68;
  ctx.r3 = user;
  ctx.r4 = interval;
  ctx.r5 = delay;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

void confirm_sound(PPCContext& ctx, uint8_t* base) { sub_8259C870(ctx, base); }

uint32_t list_position(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_824C4B80(ctx, base);
  return r32(ctx.r3);
}

// The direction can be -1 and must be sign-extended to fill the 64-bit register; direction 0 is
// passed when the item was set directly instead of by a step.
void validate_item(PPCContext& ctx, uint8_t* base, uint32_t position, int32_t direction,
                   uint32_t centre, uint32_t store) {
  ctx.r3 = position;
  ctx.r4 = guest::sign_extend(direction);
  ctx.r5 = centre;
  ctx.r6 = store;
  sub_82596D80(ctx, base);
}

// The first-pick character of the player's side in the two-position mode
// equals the one now shown on its second position.
bool repeats_side_pick(const uint8_t* base, const SideSelectPlayer& p) {
  const SideSelectState& s =
      guest::at<SideSelectState>(const_cast<uint8_t*>(base), kSideSelectState);
  // A nonzero side key compares positions 3 and 1, a zero key positions 2 and 0. The result means
  // something only once the first pick is made, so the caller checks filled first.
  return p.side_key != 0 ? s.positions[3].character == s.positions[1].character
                         : s.positions[2].character == s.positions[0].character;
}

// Handles one input per frame in a fixed order: confirm, then cancel, then cursor movement. A
// frame with a confirm or cancel therefore never moves the highlight as well.
int32_t choose_character(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t user,
                         uint32_t position) {
  SideSelectPlayer& p = guest::at<SideSelectPlayer>(base, player);
  SideSelectPosition& r = guest::at<SideSelectPosition>(base, position);
  const bool two_positions = selection_mode(ctx, base) == 1;
  if (user_test(ctx, base, sub_824C75F8, user)) {
    if (two_positions) {
      // The second pick may not repeat the side's first one. The refusal plays the back sound and
      // leaves the player and the strip as they were.
      if (p.filled != 0 && repeats_side_pick(base, p)) {
        screens::play_menu_sound(ctx, base, screens::kSoundBack);
        return kStepNothing;
      }
      const int32_t result = confirm_pick(ctx, base, player);
      confirm_sound(ctx, base);
      return result;
    }
    // With one position the character is not yet marked as taken here. That happens in
    // confirm_pick, once the item widget reports its choice, so cancelling the widget has no strip
    // entry to release.
    p.state = kPlayerItemWidget;
    motion_start(base, motion(position, 2));
    bind_item_widget(ctx, base, p.side_key, r.character);
    confirm_sound(ctx, base);
    return kStepChanged;
  }
  if (user_test(ctx, base, sub_824C7648, user)) {
    if (!two_positions) return kStepNothing;
    call_motion_rest(ctx, base, motion(position, 0));
    call_motion_rest(ctx, base, motion(position, 1));
    // Without a pick to take back, cancel leaves the selection and the caller learns this from
    // kStepBackedOut.
    if (p.filled == 0) {
      screens::play_menu_sound(ctx, base, screens::kSoundBack);
      return kStepBackedOut;
    }
    // The count drops before the lookup because fill_position takes the index of the pick being
    // undone: with filled = 1 it becomes 0 and the player returns to the first position of his
    // fill order.
    p.filled = static_cast<uint8_t>(p.filled - 1);
    p.position = fill_position(base, p.side_key, p.filled);
    const uint32_t previous = position_address(p.position);
    const uint8_t code = guest::at<SideSelectPosition>(base, previous).character;
    // The highlight returns to the entry of the undone character, so that the right taken flag is
    // cleared and the strip entry is released. The previous position still holds that character
    // because undoing does not erase it.
    p.highlighted = selector_index_of(base, code);
    state(base).taken[p.highlighted % 9] = 0;
    set_strip_entry(ctx, base, p.highlighted, 0);
    place_strip_choice(ctx, base, p.side_key, code);
    call_motion_rest(ctx, base, motion(previous, 0));
    call_motion_rest(ctx, base, motion(previous, 1));
    screens::play_menu_sound(ctx, base, screens::kSoundBack);
    return kStepChanged;
  }
  // The routine receives the current entry, the entry count and the user, and returns the entry to
  // highlight. An unchanged index means no movement, so neither sound nor change is reported.
  ctx.r3 = p.highlighted;
  ctx.r4 = 9;
  ctx.r5 = user;
  sub_825A1E48(ctx, base);
  const uint8_t next = static_cast<uint8_t>(ctx.r3);
  if (next == p.highlighted) return kStepNothing;
  p.highlighted = next;
  // The position takes the highlighted character before any confirmation, which is what lets
  // repeats_side_pick compare the second position with the first.
  r.character = selector_code(base, next);
  screens::play_menu_sound(ctx, base, screens::kSoundCursor);
  return kStepChanged;
}

// Tries confirm, cancel, left and right, then up and down, and returns after the first that
// applies. The item under the cursor lives in the item row per character; r.item receives it only
// on confirm.
int32_t browse_items(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t user,
                     uint32_t position) {
  SideSelectPlayer& p = guest::at<SideSelectPlayer>(base, player);
  SideSelectPosition& r = guest::at<SideSelectPosition>(base, position);
  if (user_test(ctx, base, sub_824C75F8, user)) {
    r.item = guest::load_u16(base, row_item_address(r));
    // With two positions the item completes the pick at once. Otherwise the player goes on to the
    // item widget, and the pick is confirmed from there.
    if (selection_mode(ctx, base) == 1) {
      const int32_t result = confirm_pick(ctx, base, player);
      call_motion_rest(ctx, base, motion(position, 1));
      confirm_sound(ctx, base);
      return result;
    }
    p.state = kPlayerItemWidget;
    motion_start(base, motion(position, 2));
    call_motion_rest(ctx, base, motion(position, 1));
    confirm_sound(ctx, base);
    return kStepChanged;
  }
  if (user_test(ctx, base, sub_824C7648, user)) {
    p.state = kPlayerChooseCharacter;
    call_motion_rest(ctx, base, motion(position, 0));
    call_motion_rest(ctx, base, motion(position, 1));
    screens::play_menu_sound(ctx, base, screens::kSoundBack);
    return kStepChanged;
  }
  // The two result bytes need guest addresses because the callee receives them in registers. It
  // clears both first, so they need no initial value here.
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t handled = frame.local(0x50), changed = frame.local(0x51);
  ctx.r3 = position;
  ctx.r4 = user;
  ctx.r5 = handled;
  ctx.r6 = changed;
  sub_82596798(ctx, base);
  const uint32_t list_address = r.list_ptr;
  const ui::UiList& list = guest::at<ui::UiList>(base, list_address);
  const uint32_t row_item = row_item_address(guest::at<SideSelectPosition>(base, position));
  if (guest::load_u8(base, handled) != 0) {
    // A direction that was taken but cannot change the item still uses up the frame, so up and
    // down are not tested.
    if (guest::load_u8(base, changed) == 0) return kStepNothing;
    const bool forward = list.direction == 1;
    const int32_t d = forward ? 1 : -1;
    const uint32_t list_state = list.word4;
    // In states 1 and 3 the list's own position decides the item through validate_item; in state 2
    // the remembered item is stepped and written back directly.
    if (list_state == 1 || list_state == 3) {
      validate_item(ctx, base, position, d, list_position(ctx, base, list_address), 0);
    } else if (list_state == 2) {
      const uint8_t c = guest::at<SideSelectPosition>(base, position).character;
      guest::store_u16(base, row_item, step_item(base, c, guest::load_u16(base, row_item), d));
    }
    const SideSelectPosition& after = guest::at<SideSelectPosition>(base, position);
    const ui::UiList& l = guest::at<ui::UiList>(base, list_address);
    // Moving forward stores the entry after the list's first one, wrapping at the end: first = 2
    // with count = 3 gives 3, which becomes 0. Moving back stores first unchanged.
    int32_t cursor = l.first;
    if (forward) {
      cursor += 1;
      if (cursor == l.count) cursor = 0;
    }
    // The cursor bytes follow the two-byte item ids of the row: nine ids take 18 bytes, so
    // character 3 has its cursor at byte 21.
    guest::store_u8(base, after.item_row + 18 + after.character, static_cast<uint8_t>(cursor));
    screens::play_menu_sound(ctx, base, screens::kSoundCursor);
    return kStepChanged;
  }
  // Jumping with up and down is accepted only while the carousel is at rest, in state 0.
  if (list.word4 != 0) return kStepNothing;
  ctx.r3 = position;
  ctx.r4 = user;
  sub_82596918(ctx, base);
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  // The routine hands back the remembered item when no jump was made, so equality covers both no
  // input and no other group to reach.
  if (id == guest::load_u16(base, row_item)) return kStepNothing;
  // The new id is already in the row when validate_item is called, with direction 0 because the
  // jump is not a single step.
  guest::store_u16(base, row_item, id);
  validate_item(ctx, base, position, 0, list_position(ctx, base, list_address), 1);
  screens::play_menu_sound(ctx, base, screens::kSoundCursor);
  return kStepChanged;
}

// The position's index picks the 84-byte widget and its 8-byte descriptor; index 2 lies 168 and 16
// bytes into the two tables. A result of 2 confirms the pick and 8 goes back to the character
// choice, while other results leave the player as he is.
int32_t pick_from_widget(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t position) {
  const uint8_t m = guest::at<SideSelectPosition>(base, position).index;
  ctx.r3 = kItemWidgets + 84u * m;
  ctx.r4 = kItemDescriptors + 8u * m;
  ctx.r5 = m;
  ctx.r6 = 0;
  sub_825979B0(ctx, base);
  const uint32_t g = r32(ctx.r3);
  if (g == 2) {
    const int32_t result = confirm_pick(ctx, base, player);
    call_motion_rest(ctx, base, motion(position, 2));
    return result;
  }
  if (g == 8) {
    guest::at<SideSelectPlayer>(base, player).state = kPlayerChooseCharacter;
    call_motion_rest(ctx, base, motion(position, 0));
    call_motion_rest(ctx, base, motion(position, 2));
    return kStepChanged;
  }
  return kStepNothing;
}

}  // namespace

// One frame of the player r4 (with menu input user r5) on the side selection
// screen r3: r3 = 0 the player backed out of his first pick, 1 all his picks
// are done, 2 something changed, 3 nothing happened or his pad is not joined.
PPC_FUNC_IMPL(__imp__sub_82595F20) {
  // Both arguments are copied first because the calls below reuse the registers. The user is the
  // address of a byte that holds the pad slot.
  const uint32_t player = r32(ctx.r4), user = r32(ctx.r5);
  if (!slot_joined(base, guest::load_u8(base, user))) {
    ctx.r3 = kStepNothing;
    return;
  }
  // The current position's list is passed on before any input is handled and in whatever state the
  // player is, so the handlers see the list as this call leaves it.
  const uint32_t position = position_address(guest::at<SideSelectPlayer>(base, player).position);
  ctx.r3 = guest::at<SideSelectPosition>(base, position).list_ptr;
  sub_8259CD50(ctx, base);
  int32_t result = kStepNothing;
  switch (guest::at<SideSelectPlayer>(base, player).state) {
    case kPlayerChooseCharacter:
      result = choose_character(ctx, base, player, user, position);
      break;
    case kPlayerItemList: result = browse_items(ctx, base, player, user, position); break;
    case kPlayerItemWidget: result = pick_from_widget(ctx, base, player, position); break;
    case kPlayerDone:
      // A finished player can still take back his last pick. His position is still the one he
      // confirmed last, because the final confirmation does not advance it.
      if (user_test(ctx, base, sub_824C7648, user)) {
        ctx.r3 = kSideSelectState;
        ctx.r4 = player;
        ctx.r5 = position;
        sub_82595EA8(ctx, base);
        screens::play_menu_sound(ctx, base, screens::kSoundBack);
      }
      break;
    default: break;
  }
  ctx.r3 = guest::sign_extend(result);
}

// Confirms the highlighted character of player r4 on his current position:
// r3 = 1 when that was his last pick, else 2. After a pick that is not the
// last the player moves to his next position in the fill order and the
// highlight to the neighbour entry (right, or left from entry 5 on).
PPC_FUNC_IMPL(__imp__sub_82596C70) {
  SideSelectPlayer& p = guest::at<SideSelectPlayer>(base, r32(ctx.r4));
  SideSelectState& s = state(base);
  s.taken[p.highlighted % 9] = 1;
  guest::at<SideSelectPosition>(base, position_address(p.position)).character =
      selector_code(base, p.highlighted);
  // The new count is stored only when another pick follows. With two to fill, the first
  // confirmation stores 1; the second computes 2, finishes the player and leaves filled at 1, so
  // undoing it needs no correction of the count.
  const uint8_t n = static_cast<uint8_t>(p.filled + 1);
  if (n >= p.to_fill) {
    p.state = kPlayerDone;
    ctx.r3 = kStepDone;
    return;
  }
  p.filled = n;
  p.state = kPlayerChooseCharacter;
  p.position = fill_position(base, p.side_key, n);
  // Entry 4 moves to 5, entry 5 to 4 and entry 8 to 7, so the highlight stays within 0..8 without
  // wrapping.
  p.highlighted = static_cast<uint8_t>(p.highlighted < 5 ? p.highlighted + 1 : p.highlighted - 1);
  // The new position shows the neighbour's character at once, before the player has moved the
  // cursor.
  guest::at<SideSelectPosition>(base, position_address(p.position)).character =
      selector_code(base, p.highlighted);
  ctx.r3 = kStepChanged;
}

// Undoes the last confirmation of player r4 on position r5: the player
// chooses again on the same position, the entry is back in the strip.
PPC_FUNC_IMPL(__imp__sub_82595EA8) {
  const uint32_t player = r32(ctx.r4), position = r32(ctx.r5);
  SideSelectPlayer& p = guest::at<SideSelectPlayer>(base, player);
  p.state = kPlayerChooseCharacter;
  // Neither filled nor the position changes, since confirming the last pick left both in place;
  // only the state, the taken flag and the strip have to be put back.
  const uint8_t entry = p.highlighted;
  state(base).taken[entry % 9] = 0;
  set_strip_entry(ctx, base, entry, 0);
  place_strip_choice(ctx, base, guest::at<SideSelectPlayer>(base, player).side_key,
                     guest::at<SideSelectPosition>(base, position).character);
  call_motion_rest(ctx, base, position + 140);
}

// Left and right on the item carousel of position r3 for user r4: the byte at
// r5 = 1 when a direction was taken, the byte at r6 = 1 when it changes the
// item. A carousel at rest (state 0) steps the shown item; a scrolling one
// (state 1) changes at once unless it already leans the same way.
PPC_FUNC_IMPL(__imp__sub_82596798) {
  const uint32_t position = r32(ctx.r3), user = r32(ctx.r4);
  const uint32_t handled = r32(ctx.r5), changed = r32(ctx.r6);
  guest::store_u8(base, handled, 0);
  guest::store_u8(base, changed, 0);
  const SideSelectPosition& r = guest::at<SideSelectPosition>(base, position);
  const uint32_t list_address = r.list_ptr;
  const ui::UiList& list = guest::at<ui::UiList>(base, list_address);
  const uint8_t c = r.character;
  // The position keeps three shown items, so the list's current item is reduced modulo 3: item 4
  // is found in slot 1.
  const uint32_t slot = static_cast<uint32_t>(ui::list_current_item(list)) % 3;
  const uint16_t id = r.shown[slot];
  const uint32_t list_state = list.word4;
  // In states above 1 both result bytes stay 0, which tells the caller that no direction was
  // taken.
  if (list_state > 1) return;
  int32_t d = 0;
  // The forward test comes first and wins if both directions report in the same frame.
  if (user_repeat(ctx, base, sub_8258EFA0, user, list)) {
    d = 1;
  } else if (user_repeat(ctx, base, sub_8258EEF0, user, list)) {
    d = -1;
  } else {
    return;
  }
  guest::store_u8(base, handled, 1);
  const ui::UiList& l = guest::at<ui::UiList>(base, list_address);
  const uint8_t leaning = d > 0 ? 1 : 255;
  bool moves;
  // Reversing a running scroll counts as a change without looking for a further item. In the other
  // cases step_item decides: if it returns the same id there is nothing to move to, and the input
  // is handled but not changed.
  if (list_state == 1 && l.direction != leaning) {
    moves = true;
  } else {
    moves = step_item(base, c, id, d) != id;
  }
  if (moves) guest::store_u8(base, changed, 1);
}

// Up and down on the items of position r3 for user r4: r3 = the first item,
// stepping up or down through the item order, whose name starts in another
// group than the current item's; the current item when there is none.
PPC_FUNC_IMPL(__imp__sub_82596918) {
  const uint32_t position = r32(ctx.r3), user = r32(ctx.r4);
  const SideSelectPosition& r = guest::at<SideSelectPosition>(base, position);
  const uint8_t c = r.character;
  const uint16_t first = guest::load_u16(base, row_item_address(r));
  const ui::UiList& list = guest::at<ui::UiList>(base, r.list_ptr);
  ctx.r3 = first;
  // 0xFFFF marks a character without a remembered item; it is returned as it is, before any input
  // is tested.
  if (first == 0xFFFF) return;
  int32_t d;
  if (user_repeat(ctx, base, sub_8258ED90, user, list)) {
    d = -1;
  } else if (user_repeat(ctx, base, sub_8258EE40, user, list)) {
    d = 1;
  } else {
    ctx.r3 = first;
    return;
  }
  // Takes the first two-byte value of the item's record and asks for the group of that. The calls
  // overwrite r3, so the result of the whole routine must be set again after the last use.
  auto group = [&](uint16_t item) {
    ctx.r3 = item;
    sub_825035F0(ctx, base);
    ctx.r3 = guest::load_u16(base, r32(ctx.r3));
    sub_8259FEF0(ctx, base);
    return static_cast<uint16_t>(ctx.r3);
  };
  const uint16_t start_group = group(first);
  uint16_t previous = first;
  // The step limit ends the search even if the item order runs in a circle inside one group, where
  // the id never equals the one just before it.
  for (int i = 0; i < 794; ++i) {
    const uint16_t id = step_item(base, c, previous, d);
    // An unchanged id or 0xFFFF means the order has no further item this way, and the search falls
    // back to the item it started from.
    if (id == previous || id == 0xFFFF) break;
    if (group(id) != start_group) {
      ctx.r3 = id;
      return;
    }
    previous = id;
  }
  ctx.r3 = first;
}
