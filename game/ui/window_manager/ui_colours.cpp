// Packed colour services of the UI: fades of a colour word, blends of two
// colours and scaling with a separate alpha factor. A packed colour is four
// bytes, the alpha (or the byte kept) first; no channel is clamped, so a
// result outside 0..255 keeps its low eight bits.
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using guest::r32;

namespace {

uint32_t low_byte(float value) { return static_cast<uint32_t>(guest::to_s32(value)) & 0xFF; }

}  // namespace

// Scale colour: r3 = packed colour, f1 = factor. The first byte is kept; the
// other three are multiplied by the factor and truncated. r3 = the colour.
PPC_FUNC_IMPL(__imp__sub_824C48C8) {
  const uint32_t colour = r32(ctx.r3);
  const double factor = ctx.f1;
  uint32_t result = colour & 0xFF000000u;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double channel = static_cast<double>((colour >> shift) & 0xFF);
    result |= (static_cast<uint32_t>(guest::to_s64(channel * factor)) & 0xFF) << shift;
  }
  ctx.r3 = result;
}

// Blend colours: r3 = colour A, r4 = colour B (addresses of four bytes), f1 =
// blend factor t. Each byte is a + (b - a) x t as one single-precision
// multiply-add, truncated. r3 = the blended colour.
PPC_FUNC_IMPL(__imp__sub_824C7340) {
  const uint32_t a = r32(ctx.r3), b = r32(ctx.r4);
  const auto t = static_cast<float>(ctx.f1);
  uint32_t result = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    const int32_t from = guest::load_u8(base, a + k);
    const int32_t to = guest::load_u8(base, b + k);
    const float value = guest::fma(static_cast<float>(to - from), t, static_cast<float>(from));
    result = (result << 8) | low_byte(value);
  }
  ctx.r3 = result;
}

// Scale colour with its own alpha factor: r3 = address of the colour, f1 =
// factor of bytes 1 to 3, f2 = factor of the alpha byte 0. The colour in
// memory is not written. r3 = the scaled colour.
PPC_FUNC_IMPL(__imp__sub_824C7460) {
  const uint32_t colour = r32(ctx.r3);
  const auto shade = static_cast<float>(ctx.f1), alpha = static_cast<float>(ctx.f2);
  uint32_t result = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    const auto channel = static_cast<float>(guest::load_u8(base, colour + k));
    result = (result << 8) | low_byte(channel * (k == 0 ? alpha : shade));
  }
  ctx.r3 = result;
}
