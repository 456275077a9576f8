// The small choice menu at the end of an offline volleyball match or
// watercraft race, operated by any bound player; its block (0x8341FA7C) is
// initialised by the minigame, the outcome goes to the byte 0x833B851E.
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;

namespace {

constexpr uint32_t kUp = 0x10001, kDown = 0x20002, kLeft = 0x40004, kRight = 0x80008;
constexpr uint32_t kChoosing = 0, kConfirmed = 1, kDone = 3;
constexpr uint32_t kRepeatAt = 15, kRepeatAgain = 13;
constexpr uint32_t kConfirmDelay = 10;
constexpr uint32_t kMaxFrames = 0x7FFFFFFF;

// The record of a bound slot 0-3, or 0 when the slot is not bound.
uint32_t bound_record(const uint8_t* base, uint32_t slot) {
  if (guest::load_u32(base, kSlotInputActive + 4 * slot) == 0) return 0;
  return cast_record_address(guest::load_u32(base, kSlotInputIndex + 4 * slot));
}

void choose(uint8_t* base, EndMenuState& menu) {
  uint32_t held = 0, pressed = 0;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (const uint32_t record = bound_record(base, slot)) {
      held |= guest::load_u32(base, record);
      pressed |= guest::load_u32(base, record + 8);
    }
  }
  // A block set up with 0 columns or rows would divide by zero: it counts as 1.
  const int32_t columns = menu.columns == 0 ? 1 : menu.columns;
  const int32_t rows = menu.rows == 0 ? 1 : menu.rows;
  const uint32_t axis = columns >= 2 ? (kLeft | kRight) : rows >= 2 ? (kUp | kDown) : 0;
  const uint32_t direction = held & axis;
  if (direction != 0 && direction == menu.held.get()) {
    uint32_t repeat = menu.repeat.get() + 1;
    if (repeat == kRepeatAt) {
      pressed |= direction;
      repeat = kRepeatAgain;
    }
    menu.repeat = repeat;
  } else {
    menu.repeat = 0;
  }
  menu.held = direction;

  int16_t row = static_cast<int16_t>(menu.cursor / columns);
  int32_t column = menu.cursor % columns;
  if (pressed & kLeft) column -= 1;
  if (pressed & kRight) column += 1;
  if (pressed & kUp) row = static_cast<int16_t>(row - 1);
  if (pressed & kDown) row = static_cast<int16_t>(row + 1);
  row = static_cast<int16_t>((row + rows) % rows);
  column = (column + columns) % columns;
  menu.cursor = static_cast<int8_t>(row * columns + column);

  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    const uint32_t record = bound_record(base, slot);
    if (record != 0 && (guest::load_u32(base, record + 8) & kConfirmMask) != 0) {
      menu.state = kConfirmed;
      break;
    }
  }
}

}  // namespace

// One frame of the end menu: r3 = 1 once it is done. While choosing, the
// bound slots' directions move the cursor along the menu's one axis with
// wrap-around (a held direction repeats on its 16th frame, then every 2nd)
// and a confirm by any bound slot confirms; the confirmed choice becomes the
// outcome (option 1 gives 2, option 2 gives 1, any other 0) in the step that
// sees 10 frames in that state.
PPC_FUNC_IMPL(__imp__sub_824FE988) {
  EndMenuState& menu = kEndMenu(base);
  const uint32_t entered = menu.state;
  if (entered == kChoosing) {
    choose(base, menu);
  } else if (entered == kConfirmed && menu.frames.get() >= kConfirmDelay) {
    const uint8_t option =
        guest::load_u8(base, menu.options.get() + static_cast<uint32_t>(int32_t{menu.cursor}));
    kOutcome(base) = option == 1 ? 2 : option == 2 ? 1 : 0;
    menu.state = kDone;
  }
  if (menu.state == entered) {
    if (menu.frames.get() != kMaxFrames) menu.frames = menu.frames.get() + 1;
  } else {
    menu.frames = 0;
  }
  ctx.r3 = menu.state == kDone ? 1 : 0;
}
