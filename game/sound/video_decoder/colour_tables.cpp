// The colour-conversion tables, the motion-compensation kernel table and the
// decoding-state block of a decoder instance: the tables the pixel kernels
// are driven by. The colour tables are eight tables of 256 words from seven
// double constants of the image; the last three form one clamp table.
#include "guest.h"
#include "sound/video_decoder/decoder_tables.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using C = ColourTables;
using D = DecodingStateBlock;
using guest::r32;
using guest::store_u32;

void store_entry(uint8_t* base, uint32_t table, int32_t v, double value) {
  store_u32(base, C::kAddress + table + 4 * uint32_t(v), uint32_t(guest::to_s32(value)));
}

// The half-pel prediction kernels by index: chroma 0..7, luma 8..15; where
// bit 2 is set the fourth kernel of a group is the third.
constexpr uint32_t kMotionKernels[kMotionKernelCount] = {
    0x82A77788, 0x82A77A78, 0x82A778E0, 0x82A77C10, 0x82A77788, 0x82A77A78, 0x82A778E0, 0x82A778E0,
    0x82A77F18, 0x82A785D0, 0x82A78230, 0x82A78C08, 0x82A77F18, 0x82A785D0, 0x82A78230, 0x82A78230,
};

}  // namespace

// Builds the colour-conversion tables at 0x82E93628: the luminance table
// trunc(((v - 16) * A + K) * S) with one fused multiply-add, the four
// chroma tables trunc(c * B * S) for c = v - 128, then the clamp table (256
// zeros, 0..255, 256 times 255). Conversions saturate; products run left to
// right in double.
PPC_FUNC_IMPL(__imp__sub_829DE9B0) {
  const double a = guest::load_f64(base, kColourA), k = guest::load_f64(base, kColourK);
  const double s = guest::load_f64(base, kColourS);
  for (int32_t v = 0; v < 256; ++v) {
    store_entry(base, C::kLuma, v, guest::fma(double(v - 16), a, k) * s);
  }
  const double b1 = guest::load_f64(base, kColourB1), b2 = guest::load_f64(base, kColourB2);
  const double b3 = guest::load_f64(base, kColourB3), b4 = guest::load_f64(base, kColourB4);
  for (int32_t v = 0; v < 256; ++v) {
    const double c = v - 128;
    store_entry(base, C::kBlue4, v, c * b4 * s);
    store_entry(base, C::kBlue3, v, c * b3 * s);
    store_entry(base, C::kBlue2, v, c * b2 * s);
    store_entry(base, C::kBlue1, v, c * b1 * s);
  }
  for (uint32_t i = 0; i < C::kEntries; ++i) {
    store_u32(base, C::kAddress + C::kZeros + 4 * i, 0);
    store_u32(base, C::kAddress + C::kMaxima + 4 * i, 255);
    store_u32(base, C::kAddress + C::kClampCentre + 4 * i, i);
  }
}

// Writes the 16 motion-compensation kernel addresses at 0x82E93450.
PPC_FUNC_IMPL(__imp__sub_829DDEE0) {
  for (uint32_t n = 0; n < kMotionKernelCount; ++n) {
    store_u32(base, kMotionKernelTable + 4 * n, kMotionKernels[n]);
  }
}

// The library set-up's call of the kernel table fill.
PPC_FUNC_IMPL(__imp__sub_829DE118) { sub_829DDEE0(ctx, base); }

// Writes the 84-byte decoding-state block at r3: the two transform kernels,
// the coefficient limits, the scale value of the image copied bit for bit,
// its constants and the two kernel tables published by the work-area set-up;
// every other word 0.
PPC_FUNC_IMPL(__imp__sub_829DE238) {
  const uint32_t block = r32(ctx.r3);
  guest::fill_guest(base, block, 0, D::kSize);
  store_u32(base, block + D::kDcOnly, kDcOnlyTransform);
  store_u32(base, block + D::kTransform, kFullTransform);
  store_u32(base, block + D::kLowest, 0x80000000);
  store_u32(base, block + D::kHighest, 0x7FFFFFFF);
  store_u32(base, block + D::kScale, guest::load_u32(base, kDecodingStateScale));
  store_u32(base, block + D::kWord36, 256);
  store_u32(base, block + D::kWord56, 512);
  store_u32(base, block + D::kWord60, 128);
  store_u32(base, block + D::kEvenBasis, guest::load_u32(base, kFirstKernelTableWord));
  store_u32(base, block + D::kOddBasis, guest::load_u32(base, kSecondKernelTableWord));
}
