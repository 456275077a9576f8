// The block output kernels: the last step of rebuilding a macroblock. Each
// writes the six 8 x 8 blocks (Cb, Cr, Y0..Y3) into the picture as rows of 8
// bytes at the addresses and pitches of the block output table (r4). Three
// operations (intra samples, prediction plus residual, averaged prediction
// plus residual), each plain or zeroing the 128-byte lines of the flagged
// blocks' rows first (r6, bit 31 - b for block b). Leaves, no result.
#include "sound/pixel_kernels/block_output_records.h"

#include "sound/pixel_kernels/byte_lanes.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pixel_kernels;

enum class BlockOutput { kIntra, kPredicted, kAveraged };

// The destination rows are written as 8 bytes at row 0 + y * pitch (the
// callers keep every row at a multiple of 8 with one alignment per block).
// The block's pixels are formed as four vectors of two rows each, all before
// the first row is written.
template <BlockOutput kOperation, bool kZeroLines>
void output_blocks(PPCContext& ctx, uint8_t* base) {
  const uint32_t table = guest::r32(ctx.r4);
  uint32_t samples = 0, pred_a = 0, pred_b = 0;
  if constexpr (kOperation == BlockOutput::kIntra) {
    samples = guest::r32(ctx.r3);
  } else {
    const uint32_t buffers = guest::r32(ctx.r3);
    samples = guest::load_u32(base, buffers + ReconstructionBuffers::kSamples);
    pred_a = guest::load_u32(base, buffers + ReconstructionBuffers::kPredictionA);
    if constexpr (kOperation == BlockOutput::kAveraged)
      pred_b = guest::load_u32(base, buffers + ReconstructionBuffers::kPredictionB);
  }
  uint32_t coded = kOperation == BlockOutput::kIntra ? 0xFFFFFFFFu : guest::r32(ctx.r5);
  uint32_t line_flags = kZeroLines ? guest::r32(ctx.r6) : 0;
  const __m128i zero = _mm_setzero_si128();

  for (uint32_t b = 0; b < kBlocksPerMacroblock; ++b) {
    const uint32_t entry = table + BlockOutputTable::kBlocks + b * BlockOutputTable::kEntrySize;
    const uint32_t row0 = guest::load_u32(base, entry + BlockOutputTable::kAddress);
    const uint32_t pitch = guest::load_u32(base, entry + BlockOutputTable::kPitch);
    if (kZeroLines && (line_flags & 0x80000000u)) {
      for (uint32_t y = 0; y < 8; ++y) zero_line(base, row0 + y * pitch);
    }
    __m128i pairs[4];
    for (uint32_t j = 0; j < 4; ++j) {
      __m128i first = zero, second = zero;
      if constexpr (kOperation != BlockOutput::kIntra) {
        __m128i p = lanes::load_bytes(base, pred_a + b * kPredictionBlockSize + 16 * j);
        if constexpr (kOperation == BlockOutput::kAveraged)
          p = _mm_avg_epu8(p, lanes::load_bytes(base, pred_b + b * kPredictionBlockSize + 16 * j));
        first = _mm_unpacklo_epi8(p, zero);
        second = _mm_unpackhi_epi8(p, zero);
      }
      if (coded & 0x80000000u) {
        // Prediction 0..255 plus a 16-bit sample, saturated to 16 bits and
        // then packed to 0..255: the exact sum clamped.
        const uint32_t rows = samples + b * kSampleBlockSize + 32 * j;
        first = _mm_adds_epi16(first, lanes::swap_halfwords(lanes::load_bytes(base, rows)));
        second = _mm_adds_epi16(second, lanes::swap_halfwords(lanes::load_bytes(base, rows + 16)));
      }
      pairs[j] = _mm_packus_epi16(first, second);
    }
    for (uint32_t y = 0; y < 8; ++y) {
      const __m128i pair = pairs[y / 2];
      lanes::store_first(base, row0 + y * pitch, y % 2 ? _mm_srli_si128(pair, 8) : pair, 8);
    }
    if constexpr (kOperation != BlockOutput::kIntra) coded <<= 1;
    line_flags <<= 1;
  }
}

}  // namespace

// Intra output: each pixel is its sample clamped to 0..255. r3 = the sample
// buffer, r4 = the block output table.
PPC_FUNC_IMPL(__imp__sub_82A76B18) { output_blocks<BlockOutput::kIntra, false>(ctx, base); }
// Intra output zeroing the lines of the blocks flagged in r6 first.
PPC_FUNC_IMPL(__imp__sub_82A76C90) { output_blocks<BlockOutput::kIntra, true>(ctx, base); }
// Prediction A plus the residual of the blocks coded in r5 (bit 31 - b),
// saturated to 0..255. r3 = the reconstruction buffers, r4 = the table.
PPC_FUNC_IMPL(__imp__sub_82A76E78) { output_blocks<BlockOutput::kPredicted, false>(ctx, base); }
// As the plain prediction output, zeroing the lines flagged in r6 first.
PPC_FUNC_IMPL(__imp__sub_82A77058) { output_blocks<BlockOutput::kPredicted, true>(ctx, base); }
// The rounded average of predictions A and B, plus the residual of the blocks
// coded in r5, saturated to 0..255.
PPC_FUNC_IMPL(__imp__sub_82A772C0) { output_blocks<BlockOutput::kAveraged, false>(ctx, base); }
// As the averaged output, zeroing the lines flagged in r6 first.
PPC_FUNC_IMPL(__imp__sub_82A774E0) { output_blocks<BlockOutput::kAveraged, true>(ctx, base); }
