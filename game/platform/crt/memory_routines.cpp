// The guest C runtime's block memory routines. The copies and fills are
// guest::copy_guest and guest::fill_guest, which split a range that crosses
// 0xE0000000 where the image is shifted; the text lengths search whole ranges
// with the host's routines.
#include <bit>

#include "crt.h"

namespace velra::crt {

namespace {

// The length of a text that may run past the last byte of its range: the
// terminator is searched range by range, and a text that reaches 0xE0000000
// goes on at the shifted page. Rare, and kept apart so that the common path
// needs no frame.
[[gnu::noinline]] uint32_t length_across_ranges(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  for (;;) {
    const uint8_t* host = guest::host_ptr(base, text + n);
    const uint64_t span = contiguous_bytes(text + n);
    if (const void* end = std::memchr(host, 0, span)) {
      return n + static_cast<uint32_t>(static_cast<const uint8_t*>(end) - host);
    }
    n += static_cast<uint32_t>(span);
  }
}

}  // namespace

// The host's strlen when the text is sure to end in its range.
uint32_t narrow_length(const uint8_t* base, uint32_t text) {
  if (guest::load_u8(base, last_byte_of_range(text)) != 0) return length_across_ranges(base, text);
  const auto* host = reinterpret_cast<const char*>(guest::host_ptr(base, text));
  return static_cast<uint32_t>(std::strlen(host));
}

// Whole 64-bit words of four units, two words a step: a word holds a zero unit
// exactly when the borrow trick below flags one, and its lowest flag is the
// first zero unit (a borrow only ever flags units above a zero one).
uint32_t first_zero_unit(const uint8_t* host, uint32_t limit) {
  static_assert(std::endian::native == std::endian::little, "lanes are read low unit first");
  constexpr uint64_t kOnes = 0x0001000100010001ull;
  constexpr uint64_t kHighs = 0x8000800080008000ull;
  auto zeros = [](uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  uint32_t i = 0;
  for (; limit - i >= 8; i += 8) {
    uint64_t w[2];
    std::memcpy(w, host + 2 * i, sizeof(w));
    if (const uint64_t z = zeros(w[0])) return i + std::countr_zero(z) / 16;
    if (const uint64_t z = zeros(w[1])) return i + 4 + std::countr_zero(z) / 16;
  }
  for (; i < limit; ++i) {
    if (host[2 * i] == 0 && host[2 * i + 1] == 0) return i;
  }
  return limit;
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
