// Where the planes of a decoded picture lie in its block: the luminance plane
// first, then the two chroma planes of half width and half height; rows are
// padded to a multiple of 128 bytes and the picture is extended to whole
// 16 x 16 macroblocks.
#include "velra_pch.h"

namespace {

using guest::r32;

// Signed 32-bit arithmetic that wraps as the guest's does.
int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t round_up(int32_t value, int32_t unit) {
  return mul(guest::divw(add(value, unit - 1), unit), unit);
}

}  // namespace

// Plane layout (r3 = block address, r4 = width, r5 = height, r6 = 16-byte
// layout): +0 first chroma plane, +4 second chroma plane, +8 the block (the
// luminance plane), u16 +12 chroma stride, u16 +14 luminance stride.
PPC_FUNC_IMPL(__imp__sub_829C6D50) {
  const uint32_t block = r32(ctx.r3);
  const int32_t width = static_cast<int32_t>(r32(ctx.r4));
  const int32_t height = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t layout = r32(ctx.r6);
  const int32_t w = round_up(width, 16);
  const int32_t rows = mul(guest::divw(add(height, 15), 16), 16);
  const int32_t luma_stride = round_up(w, 128);
  const int32_t chroma_stride = round_up(guest::divw(w, 2), 128);
  const uint32_t first = block + static_cast<uint32_t>(mul(luma_stride, rows));
  const uint32_t second = first + static_cast<uint32_t>(mul(chroma_stride, guest::divw(rows, 2)));
  guest::store_u32(base, layout + 8, block);
  guest::store_u16(base, layout + 14, static_cast<uint16_t>(luma_stride));
  guest::store_u16(base, layout + 12, static_cast<uint16_t>(chroma_stride));
  guest::store_u32(base, layout + 0, first);
  guest::store_u32(base, layout + 4, second);
}
