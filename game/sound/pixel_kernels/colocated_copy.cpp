// The co-located copy kernels of skipped P-picture macroblocks: the 16 x 16
// luma area and the two 8 x 8 chroma areas of one macroblock copied from a
// source picture to the same offsets of a destination picture. r3 = the
// macroblock's offsets, r4 = the source plane descriptor, r5 = the
// destination one; only the destination's pitches are read (both pictures
// share one layout). Leaves, no result.
#include <array>

#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_output_records.h"
#include "velra_pch.h"

namespace {

using velra::game::movie_player::PlaneDescriptor;
using namespace velra::game::pixel_kernels;

constexpr uint32_t kZeroChromaLines = 0x80000000u;
constexpr uint32_t kZeroLumaLines = 0x20000000u;

template <bool kZeroLines>
void copy_macroblock(PPCContext& ctx, uint8_t* base) {
  const uint32_t offsets = guest::r32(ctx.r3);
  const uint32_t src = guest::r32(ctx.r4);
  const uint32_t dst = guest::r32(ctx.r5);
  const uint32_t chroma = guest::load_u32(base, offsets + MacroblockOffsets::kChroma);
  const uint32_t luma = guest::load_u32(base, offsets + MacroblockOffsets::kLuma);
  const uint32_t chroma_pitch = static_cast<uint32_t>(static_cast<int32_t>(
      static_cast<int16_t>(guest::load_u16(base, dst + PlaneDescriptor::kChromaPitch))));
  const uint32_t luma_pitch = static_cast<uint32_t>(static_cast<int32_t>(
      static_cast<int16_t>(guest::load_u16(base, dst + PlaneDescriptor::kLumaPitch))));
  const uint32_t flags = kZeroLines ? guest::r32(ctx.r6) : 0;

  const uint32_t src_cb = guest::load_u32(base, src + PlaneDescriptor::kCb) + chroma;
  const uint32_t src_cr = guest::load_u32(base, src + PlaneDescriptor::kCr) + chroma;
  const uint32_t dst_cb = guest::load_u32(base, dst + PlaneDescriptor::kCb) + chroma;
  const uint32_t dst_cr = guest::load_u32(base, dst + PlaneDescriptor::kCr) + chroma;
  if (flags & kZeroChromaLines) {
    for (uint32_t y = 0; y < 8; ++y) zero_line(base, dst_cb + y * chroma_pitch);
    for (uint32_t y = 0; y < 8; ++y) zero_line(base, dst_cr + y * chroma_pitch);
  }
  // Chroma rows: exact 8-byte moves, each read whole before it is written.
  for (uint32_t y = 0; y < 8; ++y) {
    const uint32_t row = y * chroma_pitch;
    guest::copy_guest(base, dst_cr + row, src_cr + row, 8);
    guest::copy_guest(base, dst_cb + row, src_cb + row, 8);
  }

  const uint32_t src_luma = guest::load_u32(base, src + PlaneDescriptor::kLuma) + luma;
  const uint32_t dst_luma = guest::load_u32(base, dst + PlaneDescriptor::kLuma) + luma;
  if (flags & kZeroLumaLines) {
    for (uint32_t y = 0; y < 16; ++y) zero_line(base, dst_luma + y * luma_pitch);
  }
  // Luma rows: all sixteen read before any is written. A row is read from its
  // address to the end of that 16-byte block (the rest of the row reads 0)
  // and written from its address to the end of the destination's block; with
  // aligned rows on both sides that is a plain 16-byte copy.
  std::array<std::array<uint8_t, 16>, 16> rows{};
  for (uint32_t y = 0; y < 16; ++y) {
    const uint32_t at = src_luma + y * luma_pitch;
    for (uint32_t i = 0; i < 16 - (at & 15); ++i) rows[y][i] = guest::load_u8(base, at + i);
  }
  for (uint32_t y = 0; y < 16; ++y) {
    const uint32_t at = dst_luma + y * luma_pitch;
    for (uint32_t i = 0; i < 16 - (at & 15); ++i) guest::store_u8(base, at + i, rows[y][i]);
  }
}

}  // namespace

// Copies a skipped macroblock from the source picture to the destination.
PPC_FUNC_IMPL(__imp__sub_82A764F0) { copy_macroblock<false>(ctx, base); }
// As the plain copy, first zeroing the 128-byte lines of the destination's
// chroma rows (r6 bit 31) and luma rows (r6 bit 29); other bits are ignored.
PPC_FUNC_IMPL(__imp__sub_82A76710) { copy_macroblock<true>(ctx, base); }
