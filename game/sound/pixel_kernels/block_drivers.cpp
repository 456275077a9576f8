// The block drivers of a macroblock: each hands the blocks it decodes, one at
// a time, to the instance's block decoder through the CoefBlockJob at +68,
// keeps the low byte of the decoder's answer as the block's transform flag
// (0: DC coefficient only) and ends with its transform step. An intra
// macroblock decodes all six blocks into cleared coefficient blocks; a coded
// non-intra one only the blocks of its coded_block_pattern (the non-intra
// decoder clears its own block), and hands that pattern to the transform step
// as the mask of blocks to transform.
#include "guest.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_decoder_records.h"
#include "sound/video_decoder/decoder_tables.h"
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::movie_player::VideoDecoderInstance;
using velra::game::pixel_kernels::CoefBlockJob;
using velra::game::video_decoder::DecodingStateBlock;
using V = VideoDecoderInstance;

constexpr uint32_t kBlocks = 6;
constexpr uint32_t kLumaBlocks = 4;
constexpr uint32_t kCoefBlockSize = 256;
constexpr uint32_t kAllBlocks = 0xFC000000u;  // block k in bit 31 - k

// What tells the two drivers apart.
struct BlockPolicy {
  bool intra;
  uint32_t weights;         // instance offset of the block's weights
  uint32_t block_routine;   // slot of the block decoder
  uint32_t transform_slot;  // slot of the transform step
};
constexpr BlockPolicy kIntraBlocks{true, V::kIntraMatrix, V::kIntraBlockRoutine, V::kTransformAll};
constexpr BlockPolicy kCodedBlocks{false, V::kNonIntraMatrix, V::kCodedBlockRoutine,
                                   V::kTransformCoded};

void decode_blocks(PPCContext& ctx, uint8_t* base, const BlockPolicy& policy) {
  const uint32_t state = r32(ctx.r3);
  const uint32_t job = state + V::kCoefBlockJob;
  const uint32_t transform = state + V::kDecodingState;
  if (policy.intra) guest::fill_guest(base, state + V::kCoefBlocks, 0, kBlocks * kCoefBlockSize);
  store_u32(base, job + CoefBlockJob::kQuantMatrix, state + policy.weights);
  store_u32(base, job + CoefBlockJob::kNonIntra, policy.intra ? 0 : 1);
  store_u32(base, job + CoefBlockJob::kQuantScale, load_u32(base, state + V::kQuantiserScale));
  // The pattern's bits 29..24 moved up so that block k is bit 31 - k; the
  // copies of the chroma bits above them fall out.
  const uint32_t coded = load_u32(base, state + V::kCodedBlockPattern) << 2;
  uint32_t blocks = policy.intra ? kAllBlocks : coded;
  for (uint32_t k = 0; k < kBlocks; ++k, blocks <<= 1) {
    if ((blocks & 0x80000000u) == 0) continue;
    store_u32(base, job + CoefBlockJob::kCoef, state + V::kCoefBlocks + kCoefBlockSize * k);
    if (policy.intra) {
      // The luma blocks share the luma predictor; Cb and Cr have their own.
      const uint32_t component = k < kLumaBlocks ? 0 : k - kLumaBlocks + 1;
      store_u32(base, job + CoefBlockJob::kDcPred, state + V::kDcPredictors + 4 * component);
      store_u32(base, job + CoefBlockJob::kDcSizeTable,
                load_u32(base, state + (k < kLumaBlocks ? V::kDcSizeLuma : V::kDcSizeChroma)));
    }
    ctx.r3 = state;
    ctx.r4 = job;
    guest::call_indirect(ctx, base, load_u32(base, state + policy.block_routine));
    guest::store_u8(base, transform + DecodingStateBlock::kFlags + k, static_cast<uint8_t>(ctx.r3));
  }
  if (!policy.intra) store_u32(base, transform + DecodingStateBlock::kIdctMask, coded);
  ctx.r3 = transform;
  guest::call_indirect(ctx, base, load_u32(base, state + policy.transform_slot));
  ctx.r3 = 0;
}

}  // namespace

// Intra macroblock of instance r3: clears the six coefficient blocks, decodes
// them through intra_block_fn and transforms them. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82A75CB8) { decode_blocks(ctx, base, kIntraBlocks); }
// Coded non-intra macroblock of instance r3: decodes the blocks of its
// coded_block_pattern through coded_block_fn and transforms them. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82A76450) { decode_blocks(ctx, base, kCodedBlocks); }
