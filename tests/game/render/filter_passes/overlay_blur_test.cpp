// The overlay frame blur: nothing without a request; targets sized from the
// display once; the two blur passes from the frame texture to the result.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Drives the overlay frame blur, sub_8253EE10, whose argument says whether to capture the frame
// first. The request word at +16 of the blur settings gates the whole routine. The first requested
// run creates the targets; a later run finds them through the pointer words left behind and goes
// straight to the two blur passes.
class OverlayBlurTest : public FilterPassTest {
 protected:
  void run(uint32_t capture) {
    ctx.r3 = capture;
    sub_8253EE10(ctx, base);
  }
};

TEST_F(OverlayBlurTest, WithoutARequestNothingHappens) {
  // Mode 4 is a marker: a blur would overwrite it with 1.
  put_u32(fp::kBlurFilterSettings, 4);
  run(1);
  EXPECT_EQ(d3d::CallLog().size(), 0u);
  EXPECT_EQ(u32(fp::kBlurFilterSettings), 4u);
  EXPECT_EQ(u32(0x83984A58), 0u);
}

TEST_F(OverlayBlurTest, BlursTheFrameIntoAQuarterSizedResultOnce) {
  put_u32(fp::kBlurFilterSettings + 16, 1);
  put_u32(0x823E9438, 0x40400000);
  const uint32_t frame0 = texture(0, 1280, 720), frame1 = texture(1, 1280, 720);
  put_u32(kRenderContext + 1268, frame0);
  put_u32(kRenderContext + 1272, frame1);
  // Index 1 picks the word at 1268 + 4 x 1 = 1272, so the capture must land in frame1.
  put_u32(kRenderContext + 1276, 1);
  run(1);
  const auto targets = calls("CreateRenderTarget");
  ASSERT_EQ(targets.size(), 2u);
  // The first pass quarters the width, 1280 / 4 = 320, and the second the height, 720 / 4 = 180.
  EXPECT_EQ(targets[0].args[0], 320u);
  EXPECT_EQ(targets[0].args[1], 720u);
  EXPECT_EQ(targets[1].args[0], 320u);
  EXPECT_EQ(targets[1].args[1], 180u);
  EXPECT_EQ(u32(0x83984A5C), 0x83456328u);
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 3u);
  EXPECT_EQ(resolves[0].args[3], frame1) << "the capture refreshes the current frame texture";
  EXPECT_EQ(resolves[1].args[3], u32(0x83984A58));
  EXPECT_EQ(resolves[2].args[3], 0x83456328u);
  EXPECT_EQ(u32(fp::kBlurFilterSettings), 1u);
  EXPECT_EQ(u32(fp::kBlurFilterSettings + 4), 0x40400000u);
  EXPECT_EQ(u32(fp::kBlurFilterSettings + 8), u32(0x82063DE0));
  EXPECT_EQ(u32(fp::kBlurFilterSettings + 16), 1u) << "the request stays";

  d3d::CallLog().clear();
  run(0);
  EXPECT_EQ(count("CreateRenderTarget"), 0u) << "made once";
  EXPECT_EQ(count("Resolve"), 2u) << "no capture";
}

}  // namespace
}  // namespace velra::test
