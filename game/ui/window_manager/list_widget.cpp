// The two list-widget operations of the window manager: sizing a menu list
// widget for its option and visible counts, and turning its scroll offset and
// cursor row into an option index that wraps at the end of the list.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kScrolls = 0;     // u32: 1 when there are more options than shown
constexpr uint32_t kVisible = 20;    // u8
constexpr uint32_t kCursorRow = 40;  // s32
constexpr uint32_t kOffset = 48;     // s32: first visible option
constexpr uint32_t kCount = 52;      // s16
constexpr uint32_t kCleared = 80;

}  // namespace

// Set up: r3 = widget, r4 = initial position (signed byte), r5 = option
// count (s16), r6 = visible count (byte), r7 = option width (s16); r8 unused.
// The visible count never exceeds the option count; the widget geometry then
// places cursor and scroll offset for the initial position.
PPC_FUNC_IMPL(__imp__sub_824C76E0) {
  const uint32_t w = r32(ctx.r3);
  const auto position = static_cast<int8_t>(ctx.r4);
  const auto count = static_cast<int16_t>(ctx.r5);
  const auto visible = static_cast<uint8_t>(ctx.r6);
  const auto width = static_cast<int16_t>(ctx.r7);
  guest::store_u32(base, w + kScrolls, count > visible ? 1 : 0);
  guest::store_u16(base, w + kCount, static_cast<uint16_t>(count));
  guest::store_u8(base, w + kVisible, visible);
  if (count <= visible) {
    guest::store_u32(base, w + kScrolls, 0);
    guest::store_u8(base, w + kVisible, static_cast<uint8_t>(count));
  }
  ctx.r3 = w;
  ctx.r4 = 1;
  ctx.r5 = guest::sign_extend(position);
  ctx.r6 = 0;
  ctx.f1 = static_cast<float>(width);
  sub_8259C100(ctx, base);
  guest::store_u32(base, w + kCleared, 0);
}

// Wrap-around position: r3 = widget. r3 = (scroll offset + cursor row)
// modulo the option count (remainder with the sign of the sum), 0 for a
// count of 0 or less.
PPC_FUNC_IMPL(__imp__sub_824C7698) {
  const uint32_t w = r32(ctx.r3);
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, w + kCount));
  if (count <= 0) {
    ctx.r3 = 0;
    return;
  }
  const auto sum = static_cast<int32_t>(guest::load_u32(base, w + kOffset) +
                                        guest::load_u32(base, w + kCursorRow));
  ctx.r3 = guest::sign_extend(sum - guest::divw(sum, count) * count);
}
