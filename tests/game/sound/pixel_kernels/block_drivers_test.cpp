// The block drivers of intra and coded macroblocks: the block decoder calls
// they make (which blocks, in which order, with what CoefBlockJob), the
// transform flags kept from the decoders' answers, the cleared coefficient
// blocks and the transform step at the end; then both drivers with the real
// transform steps and DC-only transform over an instance set up as the
// decoder sets it up.
#include <cstring>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_decoder_records.h"
#include "sound/video_decoder/decoder_tables.h"

namespace velra::test {
namespace block_drivers_test {
namespace {

using game::movie_player::VideoDecoderInstance;
using game::pixel_kernels::CoefBlockJob;
using game::video_decoder::DecodingStateBlock;
using V = VideoDecoderInstance;

constexpr uint32_t kState = 0x40400000;
constexpr uint32_t kJob = kState + 68;
constexpr uint32_t kTransformState = kState + 120;
constexpr uint32_t kFlags = kTransformState + DecodingStateBlock::kFlags;
constexpr uint32_t kIdctMask = kTransformState + DecodingStateBlock::kIdctMask;
constexpr uint32_t kFakeBlockDecoder = 0x82A79300;
constexpr uint32_t kFakeTransformStep = 0x82A79310;
constexpr uint32_t kFakeIdct = 0x82A79320;
constexpr uint32_t kLumaSizes = 0x40710000;
constexpr uint32_t kChromaSizes = 0x40720400;
constexpr uint32_t kScale = 19;

// What one block decoder call saw.
struct BlockCall {
  uint32_t r3, r4;
  uint32_t coef, weights, scale, dc_pred, dc_sizes, non_intra;
  bool blocks_clear;  // all six coefficient blocks zero at the call
  bool operator==(const BlockCall&) const = default;
};
// What the transform step call saw.
struct TransformCall {
  uint32_t r3;
  uint32_t blocks_before;  // block decoder calls made before it
  uint32_t mask;
  std::vector<uint8_t> flags;
};

class BlockDriversTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place();
    fake(kFakeBlockDecoder, [this](PPCContext& c, uint8_t*) {
      const uint32_t job = guest::r32(c.r4);
      calls.push_back({guest::r32(c.r3), job, u32(job + CoefBlockJob::kCoef),
                       u32(job + CoefBlockJob::kQuantMatrix), u32(job + CoefBlockJob::kQuantScale),
                       u32(job + CoefBlockJob::kDcPred), u32(job + CoefBlockJob::kDcSizeTable),
                       u32(job + CoefBlockJob::kNonIntra),
                       bytes(kState + V::kCoefBlocks, 1536) == std::vector<uint8_t>(1536, 0)});
      c.r3 = results[(calls.size() - 1) % 6];
    });
    fake(kFakeTransformStep, [this](PPCContext& c, uint8_t*) {
      transforms.push_back({guest::r32(c.r3), static_cast<uint32_t>(calls.size()), u32(kIdctMask),
                            bytes(kFlags, 8)});
    });
  }

  // The instance words the drivers read and old contents they must clear or
  // leave, afresh for each case; no calls recorded.
  void place() {
    put_u32(kState + V::kQuantiserScale, kScale);
    put_u32(kState + V::kDcSizeLuma, kLumaSizes);
    put_u32(kState + V::kDcSizeChroma, kChromaSizes);
    put_u32(kState + V::kIntraBlockRoutine, kFakeBlockDecoder);
    put_u32(kState + V::kCodedBlockRoutine, kFakeBlockDecoder);
    put_u32(kState + V::kTransformAll, kFakeTransformStep);
    put_u32(kState + V::kTransformCoded, kFakeTransformStep);
    guest::fill_guest(base, kState + V::kCoefBlocks, 0xA5, 1536);
    guest::fill_guest(base, kFlags, 0x77, 8);
    guest::fill_guest(base, kJob, 0x5A, 52);
    put_u32(kIdctMask, 0xDEADBEEF);
    calls.clear();
    transforms.clear();
  }

  uint32_t run(PPCFunc* driver) {
    ctx.r3 = kState;
    driver(ctx, base);
    return guest::r32(ctx.r3);
  }

  BlockCall intra_call(uint32_t k) const {
    const uint32_t component = k < 4 ? 0 : k - 3;
    return {kState,
            kJob,
            kState + 1792 + 256 * k,
            kState + 3328,
            kScale,
            kState + 876 + 4 * component,
            k < 4 ? kLumaSizes : kChromaSizes,
            0,
            true};
  }

  // Decoder answers per block: only the low byte is the flag.
  uint32_t results[6] = {0xFFFFFFC4, 0x00000100, 0xFFFFFFF8, 0x12345601, 0, 0xFFFFFF80};
  std::vector<BlockCall> calls;
  std::vector<TransformCall> transforms;
};

TEST_F(BlockDriversTest, IntraDecodesSixClearedBlocksWithTheirPredictorsThenTransforms) {
  put_u32(kState + V::kCodedBlockPattern, 0x01000000);  // not read for intra
  EXPECT_EQ(run(sub_82A75CB8), 0u);

  std::vector<BlockCall> expected;
  for (uint32_t k = 0; k < 6; ++k) expected.push_back(intra_call(k));
  EXPECT_EQ(calls, expected);
  ASSERT_EQ(transforms.size(), 1u);
  EXPECT_EQ(transforms[0].r3, kTransformState);
  EXPECT_EQ(transforms[0].blocks_before, 6u);
  EXPECT_EQ(transforms[0].flags,
            (std::vector<uint8_t>{0xC4, 0x00, 0xF8, 0x01, 0x00, 0x80, 0x77, 0x77}));
  EXPECT_EQ(transforms[0].mask, 0xDEADBEEFu);              // left to the transform step
  EXPECT_EQ(u32(kJob + CoefBlockJob::kRun), 0x5A5A5A5Au);  // the decoder's scratch
}

TEST_F(BlockDriversTest, CodedDecodesThePatternsBlocksInOrderAndMasksTheTransform) {
  struct Case {
    uint32_t pattern;
    std::vector<uint32_t> blocks;
    uint32_t mask;
  };
  for (const Case& c :
       {Case{0x3F000000, {0, 1, 2, 3, 4, 5}, 0xFC000000}, Case{0x21000000, {0, 5}, 0x84000000},
        Case{0xC1000000, {5}, 0x04000000},  // chroma copies shift out
        Case{0x94000000, {1, 3}, 0x50000000}}) {
    place();
    put_u32(kState + V::kCodedBlockPattern, c.pattern);
    EXPECT_EQ(run(sub_82A76450), 0u);

    std::vector<BlockCall> expected;
    std::vector<uint8_t> flags(8, 0x77);
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      const uint32_t k = c.blocks[i];
      expected.push_back({kState, kJob, kState + 1792 + 256 * k, kState + 3584, kScale, 0x5A5A5A5A,
                          0x5A5A5A5A, 1, false});
      flags[k] = static_cast<uint8_t>(results[i]);
    }
    EXPECT_EQ(calls, expected) << std::hex << c.pattern;
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].r3, kTransformState);
    EXPECT_EQ(transforms[0].blocks_before, c.blocks.size());
    EXPECT_EQ(transforms[0].mask, c.mask) << std::hex << c.pattern;
    EXPECT_EQ(transforms[0].flags, flags) << std::hex << c.pattern;
    // The non-intra decoder clears its own blocks: nothing is cleared here.
    EXPECT_EQ(bytes(kState + V::kCoefBlocks, 1536), std::vector<uint8_t>(1536, 0xA5));
  }
}

// The drivers over an instance laid out by the decoder's own set-up, with the
// real transform steps and DC-only transform and a fake full transform.
class BlockDriversWithTransformsTest : public BlockDriversTest {
 protected:
  void SetUp() override {
    BlockDriversTest::SetUp();
    ctx.r3 = kState;
    sub_829D62D8(ctx, base);  // transform state and its buffer words
    ctx.r3 = kState;
    sub_829D5ED0(ctx, base);  // the six output addresses at +904
    put_u32(kState + V::kTransformAll, game::video_decoder::kTransformAllBlocks);
    put_u32(kState + V::kTransformCoded, game::video_decoder::kTransformCodedBlocks);
    put_u32(kTransformState + DecodingStateBlock::kTransform, kFakeIdct);
    guest::fill_guest(base, kState + V::kSampleBuffer, 0xEE, 768);
    // Each block decoder call writes DC 8 x (k + 1) into its block; blocks
    // 1 and 4 answer with more than a DC coefficient.
    fake(kFakeBlockDecoder, [this](PPCContext& c, uint8_t*) {
      const uint32_t coef = u32(guest::r32(c.r4) + CoefBlockJob::kCoef);
      const uint32_t k = (coef - kState - 1792) / 256;
      put_f32(coef, 8.0f * (k + 1));
      c.r3 = (k == 1 || k == 4) ? 0xFFFFFFC1 : 0xFFFFFF00;
    });
    fake(kFakeIdct, [this](PPCContext& c, uint8_t*) {
      idct.push_back({guest::r32(c.r3), u32(kIdctMask),
                      u32(kTransformState + DecodingStateBlock::kIdctDestTable)});
    });
  }
  // The sample block of block k (output order Cb, Cr, Y0..Y3 in the buffer).
  std::vector<uint8_t> samples(uint32_t k) const {
    constexpr uint32_t kAt[] = {1280, 1408, 1536, 1664, 1024, 1152};
    return bytes(kState + kAt[k], 128);
  }
  static std::vector<uint8_t> filled(int16_t v) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 64; ++i) {
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      out.push_back(static_cast<uint8_t>(v));
    }
    return out;
  }
  struct IdctCall {
    uint32_t r3, mask, dest_table;
    bool operator==(const IdctCall&) const = default;
  };
  std::vector<IdctCall> idct;
};

TEST_F(BlockDriversWithTransformsTest, IntraSendsDcOnlyBlocksAloneAndTheRestToOneIdct) {
  EXPECT_EQ(run(sub_82A75CB8), 0u);
  EXPECT_EQ(idct, (std::vector<IdctCall>{{kTransformState, 0x48000000, kState + 904}}));
  const std::vector<uint8_t> untouched(128, 0xEE);
  for (uint32_t k = 0; k < 6; ++k) {
    // DC 8 x (k + 1) gives k + 1 in every sample.
    EXPECT_EQ(samples(k), k == 1 || k == 4 ? untouched : filled(int16_t(k + 1))) << k;
  }
}

TEST_F(BlockDriversWithTransformsTest, CodedCrOnlyDcOnlyWritesItsBlockAndNoIdct) {
  put_u32(kState + V::kCodedBlockPattern, 0x01000000);
  EXPECT_EQ(run(sub_82A76450), 0u);
  EXPECT_TRUE(idct.empty());
  EXPECT_EQ(u32(kIdctMask), 0u);
  EXPECT_EQ(f32(kState + 3072), 48.0f);  // block 5's coefficients
  EXPECT_EQ(bytes(kState + 1152, 128), filled(6));
  EXPECT_EQ(bytes(kState + 1024, 128), std::vector<uint8_t>(128, 0xEE));
  EXPECT_EQ(bytes(kState + 1280, 512), std::vector<uint8_t>(512, 0xEE));
}

}  // namespace
}  // namespace block_drivers_test
}  // namespace velra::test
