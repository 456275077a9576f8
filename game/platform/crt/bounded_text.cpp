// Bounded wide formatting and appending for fixed guest buffers.
#include "platform/crt/bounded_text.h"

#include <algorithm>

#include "crt.h"

namespace velra::crt {

namespace {

using guest::r32;

// Fills the whole 64-bit register, so r3 reads as -1 at either width.
constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;

bool high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

void format_wide_bounded(PPCContext& ctx, uint8_t* base, uint32_t units) {
  const uint32_t dest = r32(ctx.r3), fmt = r32(ctx.r4);
  if (dest == 0 || units == 0) {
    ctx.r3 = kMinusOne;
    return;
  }
  std::u16string out;
  // The 2 skips r3 and r4, already taken by buffer and format.
  if (fmt == 0 || !format_wide(base, fmt, ArgumentReader::registers(ctx, base, 2), out)) {
    put_terminator(base, dest, 0, true);
    ctx.r3 = kMinusOne;
    return;
  }
  const size_t room = units - 1;
  size_t n = std::min(out.size(), room);
  // A cut must not split a surrogate pair: with units = 4, two letters and a pair give n = 3,
  // which ends on the high half, so n drops to 2.
  if (n < out.size() && n > 0 && high_surrogate(out[n - 1])) --n;
  put_units(base, dest, out, true, n);
  put_terminator(base, dest, n, true);
  // Cut text stays in the buffer, but the result is -1.
  ctx.r3 = n == out.size() ? n : kMinusOne;
}

void append_wide_bounded(PPCContext& ctx, uint8_t* base, uint32_t units) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4);
  if (dest == 0 || units == 0) return;
  uint32_t at = 0;
  while (at < units && wide_at(base, dest, at) != 0) ++at;
  // No terminator within the buffer: the last unit is sacrificed for one and nothing is appended.
  if (at == units) {
    set_wide_at(base, dest, units - 1, 0);
    return;
  }
  for (uint32_t i = 0; at + 1 < units; ++i, ++at) {
    const uint16_t unit = wide_at(base, src, i);
    if (unit == 0) break;
    // Only one unit is left before the terminator, too little for a pair.
    if (at + 2 == units && high_surrogate(unit)) break;
    set_wide_at(base, dest, at, unit);
  }
  set_wide_at(base, dest, at, 0);
}

}  // namespace velra::crt
