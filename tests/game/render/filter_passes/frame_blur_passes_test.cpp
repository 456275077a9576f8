// The full-frame blur-and-combine passes: the resolve chain of the blur pass
// with its in-place repeats, the record it takes its blur mode from, the
// streak pass with a ready half-size texture, and the combine draw.
#include <algorithm>

#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Runs the blur, streak and combine routines on planted surfaces and textures and reconstructs the
// path of the image from the call log. The frame copy goes to the half-size texture, then to the
// quarter-wide one and then to the quarter-size one, which the combine draw mixes with a sharp
// texture. The helpers turn the log into lists of resolve destinations, bound surfaces and bound
// textures in call order. Those lists cover everything since the last clear, so a test that runs a
// routine twice has to clear the log in between.
class FrameBlurPassesTest : public FilterPassTest {
 protected:
  static constexpr uint32_t kSurfaceA = 0x83270000, kSurfaceB = 0x83270100, kSurfaceC = 0x83270200;
  void SetUp() override {
    FilterPassTest::SetUp();
    put_u32(0x83984AB4, 0x83290000);  // the effect set is made already
    put_u32(0x83984ABC, 0x83290100);  // combine shader
    put_u32(0x83456428, 0x83290200);  // declaration
    put_u32(0x8345639C, kSurfaceA);
    put_u32(0x834566C8, kSurfaceB);
    put_u32(0x83456474, kSurfaceC);
    full = texture(0, 320, 180);
    half = texture(1, 160, 90);
    quarter_half = texture(2, 80, 90);
    quarter = texture(3, 80, 45);
    put_u32(0x834566C0, full);
    put_u32(0x834566C4, half);
    put_u32(0x834563A0, quarter_half);
    put_u32(0x83456470, quarter);
    // Mode and float sit at +48 and +52 of both records. Their values differ, so the settings show
    // which record was read.
    put_u32(0x83456660, 2);  // blur mode of the record 0x83456630
    put_f32(0x83456664, 3.0f);
    put_u32(0x83456620, 5);  // of the record 0x834565F0
    put_f32(0x83456624, 7.0f);
  }
  // A source of 0 makes the pass resolve the frame itself. Selector 0 reads the record at
  // 0x83456630 and selector 1 the one at 0x834565F0.
  void blur(uint32_t source, int32_t repeats, uint32_t selector = 0) {
    ctx.r3 = source;
    ctx.r4 = static_cast<uint32_t>(repeats);
    ctx.r5 = selector;
    sub_82540818(ctx, base);
  }
  // Argument 3 of a Resolve is its destination texture, so the list gives the order in which the
  // textures were filled.
  std::vector<uint32_t> resolved() {
    std::vector<uint32_t> out;
    for (const auto& r : calls("Resolve")) out.push_back(u32_arg(r, 3));
    return out;
  }
  // The surfaces bound as render target 0, leaving out the rebinds of the
  // context's own (empty) target set.
  std::vector<uint32_t> surfaces() {
    std::vector<uint32_t> out;
    for (const auto& r : calls("SetRenderTarget"))
      if (u32_arg(r, 2) != 0) out.push_back(u32_arg(r, 2));
    return out;
  }
  // Textures bound on sampler s, in order.
  std::vector<uint32_t> bound(uint32_t sampler) {
    std::vector<uint32_t> out;
    for (const auto& r : calls("SetTexture"))
      if (r.args[1] == sampler) out.push_back(u32_arg(r, 2));
    return out;
  }
  uint32_t full = 0, half = 0, quarter_half = 0, quarter = 0;
};

TEST_F(FrameBlurPassesTest, ARepeatCountOfNRunsNPlusOnePairsTheLastNInPlace) {
  for (int32_t n : {-2, 0, 1, 3}) {
    SCOPED_TRACE(n);
    d3d::CallLog().clear();
    blur(0, n);
    // A negative or zero count still runs one pair. For n = 3 there are 4 pairs: four resolves for
    // the first chain, then three times two into the quarter texture, 10 in all.
    const uint32_t pairs = n > 0 ? n + 1 : 1;
    std::vector<uint32_t> expected{full, half, quarter_half, quarter};
    for (uint32_t i = 1; i < pairs; ++i) expected.insert(expected.end(), {quarter, quarter});
    EXPECT_EQ(resolved(), expected);
    // A repeated pair reads and writes the quarter texture itself; a single pair ends by reading
    // the quarter-wide one.
    EXPECT_EQ(u32(0x83456398), pairs > 1 ? quarter : quarter_half) << "last filter source";
    const auto targets = surfaces();
    // Surfaces A and B are bound once each, B for the first half of the first pair. The other 2 *
    // pairs - 1 draws go to C, so n = 3 gives 9 bindings.
    ASSERT_EQ(targets.size(), 2 + pairs * 2 - 1);
    EXPECT_EQ(targets[0], kSurfaceA);
    EXPECT_EQ(targets[1], kSurfaceB);
    for (size_t i = 2; i < targets.size(); ++i) EXPECT_EQ(targets[i], kSurfaceC);
  }
}

TEST_F(FrameBlurPassesTest, WithoutASourceTheFrameCopyIsFilteredAndCombined) {
  blur(0, 0);
  const auto first = bound(0);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), full) << "the half-size filter draw reads the copy";
  EXPECT_EQ(bound(0).back(), full) << "and the combine draw shows it sharp";
  EXPECT_EQ(bound(1).back(), quarter);
  EXPECT_EQ(u32(fp::kBlurFilterSettings), 2u) << "mode from the record 0x83456630";
  EXPECT_EQ(guest::load_f32(base, fp::kBlurFilterSettings + 4), 3.0f);
}

TEST_F(FrameBlurPassesTest, AGivenSourceIsNotResolvedAndTheSelectorPicksTheOtherRecord) {
  const uint32_t source = texture(4, 320, 180);
  // 0.5 differs from the other planted settings, so it survives only if the pass leaves the spread
  // word unwritten.
  put_f32(fp::kBlurFilterSettings + 8, 0.5f);
  blur(source, 0, 1);
  EXPECT_EQ(resolved(), (std::vector<uint32_t>{half, quarter_half, quarter}));
  EXPECT_EQ(bound(0).front(), source);
  EXPECT_EQ(bound(0).back(), source);
  EXPECT_EQ(u32(fp::kBlurFilterSettings), 5u);
  EXPECT_EQ(guest::load_f32(base, fp::kBlurFilterSettings + 4), 7.0f);
  EXPECT_EQ(guest::load_f32(base, fp::kBlurFilterSettings + 8), 0.5f) << "spread left alone";
}

TEST_F(FrameBlurPassesTest, TheStreakPassTakesAReadyHalfTextureAndStillCopiesTheFrame) {
  const uint32_t ready = texture(4, 160, 90);
  // A nonzero word here stands for a finished half-size texture, and the pass then skips its own
  // filter draw into the half texture.
  put_u32(0x834563A4, ready);
  sub_82540B28(ctx, base);
  const auto out = resolved();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front(), full);
  EXPECT_EQ(out.back(), quarter);
  EXPECT_EQ(std::count(out.begin(), out.end(), half), 0) << "no half-size filter draw";
  const auto sharp = bound(0);
  EXPECT_NE(std::count(sharp.begin(), sharp.end(), ready), 0) << "the streaks read it";
  EXPECT_EQ(sharp.back(), full);
  EXPECT_EQ(bound(1).back(), quarter);
  // Surface B is missing because this path does not run the separable pair that uses it.
  EXPECT_EQ(surfaces(), (std::vector<uint32_t>{kSurfaceA, kSurfaceC}));
  EXPECT_EQ(count("SetDepthStencilSurface"), 1u) << "only the closing rebind";
}

TEST_F(FrameBlurPassesTest, TheStreakPassFiltersTheFrameCopyWhenNoHalfTextureIsReady) {
  // Zero means no ready texture, so the half-size one must be filled from the frame copy before
  // the streaks can use it.
  put_u32(0x834563A4, 0);
  sub_82540B28(ctx, base);
  const auto out = resolved();
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], full);
  EXPECT_EQ(out[1], half);
  EXPECT_EQ(out.back(), quarter);
  EXPECT_EQ(bound(0).front(), full);
}

TEST_F(FrameBlurPassesTest, TheCombineDrawBlendsTheSharpTextureWithTheQuarterBlur) {
  ctx.r3 = full;
  ctx.r4 = 0x12345678;
  sub_825413D8(ctx, base);
  EXPECT_EQ(bound(0), (std::vector<uint32_t>{full}));
  EXPECT_EQ(bound(1), (std::vector<uint32_t>{quarter}));
  EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83290100u);
  EXPECT_EQ(u32(kDevice + 11536), 0x83290200u);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t word0 = u32(d3d::fetch_constant_word0(kDevice, s));
    EXPECT_EQ((word0 >> 10) & 7, 2u);
    EXPECT_EQ((word0 >> 13) & 7, 2u);
  }
  ASSERT_EQ(count("BeginVertices"), 1u);
  // Two samplers are set before the draw and again after it, which makes four calls; the refused
  // draw below stops after the first two.
  EXPECT_EQ(count("SetMagFilter"), 4u) << "linear again after the draw";
  d3d::CallLog().clear();
  refuse_vertices();
  // r3 is loaded again because a call may overwrite it under the PowerPC calling convention.
  ctx.r3 = full;
  sub_825413D8(ctx, base);
  EXPECT_EQ(count("SetMagFilter"), 2u) << "a refused draw returns at once";
}

}  // namespace
}  // namespace velra::test
