// The exposure capture: start, the per-frame stages and its three states.
#include "core/main_loop/main_loop_test.h"
#include "core/render_root/render_root.h"

namespace velra::test {
namespace {

using namespace velra::game;

// Base of the capture's own block. The tests reach its words by byte offset: +0 frames to take, +4
// frames taken, +16 level, +32 and +552 the two texture headers.
constexpr uint32_t kCapture = 0x834A3694;
// 0 is idle, 1 accumulating, 2 finished. Start is refused only in state 1.
constexpr uint32_t kState = kCapture + 632;
constexpr uint32_t kSpeedModifier = 0x834262A4;
constexpr uint32_t kDevice = 0x83E00000;

class ExposureCaptureTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    put_f32(kConstOne, 1.0f);    // C1
    put_f32(0x821E277C, 30.0f);  // C2
    put_u32(kContextDevice, kDevice);
    put_u32(kDisplayWidth.address, 640);
    put_u32(kDisplayHeight.address, 480);
    put_u32(0x833B89A4, 0xA0000000);  // the textures' pixel block
    // Level 1, column 2 of the exposure tables: 4 frames over a time of 8.
    put_u32(kCapture + 16, 1);
    // The tables are indexed as level x 33 + column, so level 1, column 2 is word 35, byte 140.
    // Level and column must be set before start, which reads both tables.
    put_u32(kCapture + 616 + 4, 2);
    put_u32(0x82B852D0 + 4 * (33 + 2), 4);
    put_u32(0x82B851C8 + 4 * (33 + 2), 8);
    // The context's viewport, put back after the blend.
    for (uint32_t i = 0; i < 4; ++i) put_u32(kContextViewport + 4 * i, 10 + i);
  }
  // One frame of the capture; the weight of its accumulation pass is the x of
  // pixel constant c30.
  void capture_frame() {
    // The constant holds just the latest pass's weight, so it is read after each frame, at device
    // + 5888 + 480.
    sub_8258DA08(ctx, base);
    weights.push_back(f32(kDevice + 5888 + 16 * 30));
  }
  // The argument goes in and the result comes back through r3: 1 when accepted, 0 when refused. An
  // accepted start stores the inverse of the argument at 0x839849E4: 0 gives 1, 1 gives 0.
  uint32_t start(uint32_t a) {
    ctx.r3 = a;
    sub_8258DBF0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<float> weights;
};

TEST_F(ExposureCaptureTest, StartAccumulatesTheTableFramesAndFinishesOnTheLast) {
  EXPECT_EQ(u32(kState), 0u);
  EXPECT_EQ(start(0), 1u);
  EXPECT_EQ(u32(kState), 1u);
  EXPECT_EQ(u32(kCapture + 0), 4u);
  EXPECT_EQ(u32(kCapture + 624), 4u);
  EXPECT_EQ(u32(0x839849E4), 1u);
  // 1/8 is 0.125, times 30 is 3.75, over 4 frames is 0.9375.
  const float modifier = ((1.0f / 8.0f) * 30.0f) / 4.0f;
  EXPECT_EQ(f32(kSpeedModifier), modifier);

  // The table now says 9 frames, so a second start that was wrongly accepted would show in the
  // frame count and in the modifier.
  put_u32(0x82B852D0 + 4 * (33 + 2), 9);
  EXPECT_EQ(start(1), 0u) << "a second start while accumulating is refused";
  EXPECT_EQ(u32(kCapture + 0), 4u);
  EXPECT_EQ(f32(kSpeedModifier), modifier);
  EXPECT_EQ(u32(0x839849E4), 1u);

  for (int frame = 0; frame < 4; ++frame) {
    EXPECT_EQ(u32(kState), 1u) << frame;
    capture_frame();
  }
  EXPECT_EQ(u32(kState), 2u);
  EXPECT_EQ(u32(kCapture + 4), 4u);
  EXPECT_EQ(f32(kSpeedModifier), 1.0f) << "the speed modifier is restored in the last frame";
  // Frame n is blended with weight 1/n, a running mean: after four frames each one contributes a
  // quarter of the result.
  EXPECT_EQ(weights, (std::vector<float>{1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4}));

  // The log still holds the four frames' calls; without clearing it the check for an idle stage
  // could not pass.
  velra::platform::d3d::CallLog().clear();
  sub_8258DA08(ctx, base);
  EXPECT_TRUE(d3d_calls().empty()) << "done: no further frame";
  EXPECT_EQ(start(1), 1u) << "a finished capture may start again";
  EXPECT_EQ(u32(0x839849E4), 0u);
  // The restart left a capture running; this call drops it back to idle without taking its frames.
  sub_8258D690(ctx, base);
  EXPECT_EQ(u32(kState), 0u);
}

TEST_F(ExposureCaptureTest, EachFrameResolvesClearsAndBlendsOnA1280x720Viewport) {
  start(0);
  sub_8258DA08(ctx, base);
  // The second frame shows what is repeated: the first gives eight of the calls listed below, this
  // one only the last four.
  sub_8258DA08(ctx, base);
  // The accumulation pass's own calls are left out here.
  std::vector<std::string> calls;
  for (const auto& name : d3d_calls()) {
    if (name == "SetTextureHeader" || name == "OffsetResourceAddress" || name == "Resolve" ||
        name == "SetViewport" || name == "Clear")
      calls.push_back(name);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"SetTextureHeader", "OffsetResourceAddress",
                                             "SetTextureHeader", "OffsetResourceAddress", "Resolve",
                                             "SetViewport", "Clear", "SetViewport", "Resolve",
                                             "SetViewport", "Clear", "SetViewport"}))
      << "the textures are made on the first frame only";
  const auto& log = velra::platform::d3d::CallLog();
  const auto headers = log.records("SetTextureHeader");
  // The textures take the display's 640x480, while the viewport checked below is a fixed 1280x720.
  EXPECT_EQ(headers[0].args[0], 640u);
  EXPECT_EQ(headers[0].args[1], 480u);
  EXPECT_EQ(headers[0].args[4], 0x18280186u);
  EXPECT_EQ(headers[0].args[9], kCapture + 32) << "accumulation header first";
  EXPECT_EQ(headers[1].args[9], kCapture + 552);
  const auto places = log.records("OffsetResourceAddress");
  EXPECT_EQ(places[0].args[1], 0xA0000000u);
  // The last argument recorded for the first header is the distance from its pixels to the second
  // texture's, so both share one block without overlapping.
  EXPECT_EQ(places[1].args[1], 0xA0000000u + headers[0].args.back()) << "frame pixels follow";
  EXPECT_EQ(u32(0x83984F44), kCapture + 552);
  EXPECT_EQ(u32(0x83984F48), kCapture + 32);
  // The screen is resolved into the frame texture, not into the accumulation.
  EXPECT_EQ(log.records("Resolve")[0].args[3], kCapture + 552);
  const auto viewports = log.records("SetViewport");
  // Arguments 2 to 5 are x, y, width and height.
  EXPECT_EQ(std::vector<uint64_t>(viewports[0].args.begin() + 2, viewports[0].args.begin() + 6),
            (std::vector<uint64_t>{0, 0, 1280, 720}));
  EXPECT_EQ(viewports[1].args[2], 10u) << "the context's viewport is put back";
  EXPECT_EQ(viewports[1].args[5], 13u);
  // The context's stored viewport must survive the temporary one, since it is the source of the
  // restore.
  EXPECT_EQ(u32(kContextViewport + 8), 12u);
  const auto clear = log.records("Clear")[0];
  EXPECT_EQ(clear.args[1], 63u);
  EXPECT_EQ(clear.args[2], 0u);
}

TEST_F(ExposureCaptureTest, StagesQueueTheCaptureAndPickTheKindByLevel) {
  put_u32(kCapture + 12, 1);
  put_u32(kCapture + 608, 1);
  put_u32(kCapture + 28, 5);
  put_u32(0x82E25E34, 1);  // capture requested
  start(0);
  // Set again after start, so that the stages see level 1 whatever start left there.
  put_u32(kCapture + 16, 1);
  // Each pass request counts 16 bytes in the render queue's requested word;
  // the lens request is made in both calls, the frame-end filter only with a
  // level of 0.
  const uint32_t requested = u32(0x83DC8780 + 12);
  sub_8258D828(ctx, base);
  const uint32_t with_level = u32(0x83DC8780 + 12) - requested;
  sub_8258D938(ctx, base);
  EXPECT_EQ(u32(0x82BDCF50), 2u);
  EXPECT_EQ(u32(0x83441928), 0u) << "no measurement: the sample bank stays";

  put_u32(kCapture + 16, 0);
  sub_8258D828(ctx, base);
  EXPECT_EQ(u32(0x83459AC4), 6u);
  // Two calls with the lens request, plus 16 bytes for the one filter at level 0. The sum also
  // holds only if the stage run between them requests nothing.
  EXPECT_EQ(u32(0x83DC8780 + 12) - requested, 16 + 2 * with_level)
      << "the frame-end filter is requested";
  sub_8258D938(ctx, base);
  EXPECT_EQ(u32(0x82BDCF50), 0u);
  EXPECT_EQ(u32(0x83441928), 1u) << "the cluster measurement flipped the sample bank";
  // With the level still 0, these two words switch the kind from 0, the cluster measurement, to 1,
  // the point measurement.
  put_u32(0x82E25E38, 1);
  put_u32(0x82E25E2C, 0x83107000);
  sub_8258D938(ctx, base);
  EXPECT_EQ(u32(0x82BDCF50), 1u);
  // Each measurement toggles the bank once, so it goes 0, 1, 0; the level 1 call left it alone.
  EXPECT_EQ(u32(0x83441928), 0u) << "and the point measurement back";
}

}  // namespace
}  // namespace velra::test
