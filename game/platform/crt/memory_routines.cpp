// The guest C runtime's block memory routines. The copies and fills are
// guest::copy_guest and guest::fill_guest, which split a range that crosses
// 0xE0000000 where the image is shifted.
#include "crt.h"

namespace velra::crt {

uint32_t narrow_length(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (guest::load_u8(base, text + n) != 0) ++n;
  return n;
}

uint32_t wide_length(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (wide_at(base, text, n) != 0) ++n;
  return n;
}

}  // namespace velra::crt

namespace {

using namespace velra::crt;

using guest::r32;

// The checked copies: 0, or 22 / 34 as the runtime's error numbers. memcpy_s
// clears the destination when the source is missing or the count exceeds the
// capacity; memmove_s leaves it as it is.
uint32_t checked_copy(uint8_t* base, uint32_t dest, uint32_t capacity, uint32_t src,
                      uint32_t count, bool clear_on_error) {
  if (count == 0) return 0;
  if (dest == 0) return kEinval;
  if (src == 0) {
    if (clear_on_error) guest::fill_guest(base, dest, 0, capacity);
    return kEinval;
  }
  if (count > capacity) {
    if (clear_on_error) guest::fill_guest(base, dest, 0, capacity);
    return kErange;
  }
  guest::copy_guest(base, dest, src, count);
  return 0;
}

}  // namespace

// memcpy: copies r5 bytes from r4 to r3; returns r3 (left as it is). Ranges
// that overlap by a caller's mistake are copied as memmove would, never torn.
PPC_FUNC_IMPL(__imp__sub_829EFE60) {
  guest::copy_guest(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// The system library's memory copy: r3 destination, r4 source, r5 count.
PPC_FUNC_IMPL(__imp__sub_82781618) {
  guest::copy_guest(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Block memory copy: r3 destination, r4 source, r5 length.
PPC_FUNC_IMPL(__imp__sub_829F0280) {
  guest::copy_guest(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// memset: fills r5 bytes at r3 with the byte r4; returns r3.
PPC_FUNC_IMPL(__imp__sub_829F0480) {
  guest::fill_guest(base, r32(ctx.r3), static_cast<uint8_t>(ctx.r4), r32(ctx.r5));
}

// The platform library's fill: r5 bytes at r3 with the byte r4.
PPC_FUNC_IMPL(__imp__sub_82782250) {
  guest::fill_guest(base, r32(ctx.r3), static_cast<uint8_t>(ctx.r4), r32(ctx.r5));
}

// memmove_s: r3 destination, r4 capacity, r5 source, r6 count.
PPC_FUNC_IMPL(__imp__sub_829EBC30) {
  ctx.r3 = checked_copy(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), false);
}

// memcpy_s: r3 destination, r4 capacity, r5 source, r6 count.
PPC_FUNC_IMPL(__imp__sub_829EE7B8) {
  ctx.r3 = checked_copy(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), true);
}
