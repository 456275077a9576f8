// Value change of the two-option menu: runs the item's input step on the
// item's current value from the packed settings byte and reports the
// direction of a change.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

// One change step of item r4 (0 or 1) of the two-option menu. The item's
// current value is its field of the packed settings byte (bits 7 to 5 for
// item 0, 4 to 2 for item 1; 0 without a byte). Returns the direction of the
// change (+1 or -1), 0 when the value did not change; the menu's change flag
// is raised in every case. The settings byte itself is not written.
PPC_FUNC_IMPL(__imp__sub_824CF948) {
  const int16_t index = static_cast<int16_t>(ctx.r4);
  const uint32_t settings = guest::load_u32(base, kPackedMenu + kPackedMenuByteAddress);
  int32_t value = 0;
  if (settings != 0) {
    const uint32_t byte = guest::load_u8(base, settings);
    if (index == 0) value = static_cast<int32_t>(byte >> 5);
    if (index == 1) value = static_cast<int32_t>((byte >> 2) & 7);
  }
  const uint32_t item =
      guest::load_u32(base, kPackedMenu + 0x48 + 4 * static_cast<uint32_t>(int32_t{index}));
  guest::Frame frame(ctx, base, 0x70);
  // The value word holds the whole value, so the input step indexes the
  // option's position table with the value itself.
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, static_cast<uint32_t>(value));
  ctx.r3 = item;
  ctx.r4 = word;
  ctx.r5 = guest::sign_extend(value);
  sub_824CB160(ctx, base);
  uint64_t result = 0;
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = item;
    ctx.r4 = guest::sign_extend(static_cast<int16_t>(guest::load_u32(base, word) & 0xFFFF));
    ctx.r5 = guest::sign_extend(value);
    sub_824CB260(ctx, base);
    result = guest::sign_extend(static_cast<int8_t>(ctx.r3));
  }
  guest::at<UiMenu>(base, kPackedMenu).changed = 1;
  ctx.r3 = result;
}
