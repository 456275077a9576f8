// The block output kernels: the last step of rebuilding a macroblock. Each
// writes the six 8 x 8 blocks (Cb, Cr, Y0..Y3) into the picture as rows of 8
// bytes at the addresses and pitches of the block output table (r4). Three
// operations (intra samples, prediction plus residual, averaged prediction
// plus residual), each plain or zeroing the 128-byte lines of the flagged
// blocks' rows first (r6, bit 31 - b for block b). Leaves, no result.
#include "sound/pixel_kernels/block_output_records.h"

#include <algorithm>
#include <array>

#include "velra_pch.h"

namespace {

using namespace velra::game::pixel_kernels;

enum class BlockOutput { kIntra, kPredicted, kAveraged };

uint8_t clamp_pixel(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The destination rows are written as 8 bytes at row 0 + y * pitch (the
// callers keep every row at a multiple of 8 with one alignment per block).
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

  for (uint32_t b = 0; b < kBlocksPerMacroblock; ++b) {
    const uint32_t entry = table + BlockOutputTable::kBlocks + b * BlockOutputTable::kEntrySize;
    const uint32_t row0 = guest::load_u32(base, entry + BlockOutputTable::kAddress);
    const uint32_t pitch = guest::load_u32(base, entry + BlockOutputTable::kPitch);
    if (kZeroLines && (line_flags & 0x80000000u)) {
      for (uint32_t y = 0; y < 8; ++y) zero_line(base, row0 + y * pitch);
    }
    std::array<uint8_t, 64> out{};
    for (uint32_t i = 0; i < 64; ++i) {
      int32_t pixel = 0;
      if constexpr (kOperation != BlockOutput::kIntra) {
        pixel = guest::load_u8(base, pred_a + b * kPredictionBlockSize + i);
        if constexpr (kOperation == BlockOutput::kAveraged)
          pixel = (pixel + guest::load_u8(base, pred_b + b * kPredictionBlockSize + i) + 1) >> 1;
      }
      if (coded & 0x80000000u) {
        // Prediction 0..255 plus a 16-bit sample: clamping the exact sum is
        // what the saturating 16-bit add and the unsigned pack give.
        pixel +=
            static_cast<int16_t>(guest::load_u16(base, samples + b * kSampleBlockSize + 2 * i));
      }
      out[i] = clamp_pixel(pixel);
    }
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 8; ++x) guest::store_u8(base, row0 + y * pitch + x, out[8 * y + x]);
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
