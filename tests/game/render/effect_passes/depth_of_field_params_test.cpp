// The depth-of-field parameter update: transitions toward the target block,
// the focus point of each mode and the enable byte carried into the target.
#include "depth_of_field_test.h"

namespace velra::test {
namespace {

// Runs sub_82538048 on the current and target parameter blocks and reads back the focus depth it
// leaves. While the transition counter is above zero, a call steps current toward target; at zero
// it copies the target and derives the depth from the focus mode. The fixture supplies four
// character positions, a camera point and a view matrix simple enough to work out by hand, so the
// expected depth of a mode's point can be computed beside the call.
class DepthOfFieldParamsTest : public DepthOfFieldTest {
 protected:
  void SetUp() override {
    DepthOfFieldTest::SetUp();
    put_f32(0x820BD90C, 0.5f);
    // View matrix: depth = 2 z + 3 y + 5 x + 7.
    put_f32(ep::kCameraView + 8, 5.0f);
    put_f32(ep::kCameraView + 16 + 8, 3.0f);
    put_f32(ep::kCameraView + 32 + 8, 2.0f);
    put_f32(ep::kCameraView + 48 + 8, 7.0f);
    // Character i stands at (1 + i, 10(i + 1), -4i): character 1 is at (2, 20, -4), depth 10 + 60
    // - 8 + 7 = 69. The table in FocusModesPickTheirPoints repeats these positions and must change
    // with them.
    for (uint32_t i = 0; i < 4; ++i) set_character(i, 1.0f + i, 10.0f * (i + 1), -4.0f * i);
    put_f32(ep::kCameraPoint, 1), put_f32(ep::kCameraPoint + 4, 1),
        put_f32(ep::kCameraPoint + 8, 1);
  }
  void set_character(uint32_t i, float x, float y, float z) {
    const uint32_t at = ep::kCharacterRecords + 2048 * i + 112;
    put_f32(at, x), put_f32(at + 4, y), put_f32(at + 8, z);
  }
  float depth(float x, float y, float z) { return 2 * z + 7 + 3 * y + 5 * x; }
  float run_mode(uint32_t mode) {
    ep::target_params(base).focus_mode = mode;
    // A running transition would keep the old mode and only step the depth, so the counter is
    // zeroed to make the new mode count in this one call.
    put_f32(ep::kDepthOfFieldTransition, 0.0f);
    sub_82538048(ctx, base);
    return ep::current_params(base).focus_depth;
  }
};

TEST_F(DepthOfFieldParamsTest, ThreeFrameTransitionMovesByThirdsOfWhatIsLeft) {
  auto& current = ep::current_params(base);
  auto& target = ep::target_params(base);
  target.focus_mode = 3;
  target.focus_depth = 12.0f;
  target.values[2] = 2.0f;
  target.enable = 0;
  current.focus_mode = 7;
  current.focus_depth = 10.0f;
  current.enable = 1;
  current.carried[0] = 0x44;
  put_f32(ep::kDepthOfFieldTransition, 3.0f);
  // A frame covers 1/n of the gap left, n being the counter before the call: focus goes 10,
  // 10.667, 11.333, 12. values[2] also has 2 to cover, from zero, so the same steps serve both.
  const float first = 2.0f / 3.0f, second = first + (2.0f - first) * 0.5f;
  const float focus[3] = {10.0f + first, 10.0f + second, 12.0f};
  const float value[3] = {first, second, 2.0f};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    sub_82538048(ctx, base);
    EXPECT_FLOAT_EQ(current.focus_depth, focus[frame]);
    EXPECT_FLOAT_EQ(current.values[2], value[frame]);
    EXPECT_EQ(f32(ep::kDepthOfFieldTransition), 2.0f - frame);
    EXPECT_EQ(uint32_t{current.focus_mode}, 7u) << "kept during the transition";
    EXPECT_EQ(current.enable, 1);
  }
  // The counter is now K0: the next call copies the target with the current enable byte.
  sub_82538048(ctx, base);
  EXPECT_EQ(uint32_t{current.focus_mode}, 3u);
  EXPECT_EQ(current.focus_depth, 12.0f) << "mode 3 keeps the target's own depth";
  EXPECT_EQ(target.enable, 1) << "the current enable byte is carried into the target";
  EXPECT_EQ(current.carried[0], 0) << "the rest of the last word comes from the target";
}

TEST_F(DepthOfFieldParamsTest, FocusModesPickTheirPoints) {
  const float c[4][3] = {{1, 10, 0}, {2, 20, -4}, {3, 30, -8}, {4, 40, -12}};
  // Depth is linear in the position, so a midpoint has the mean depth: characters 1 and 0 give (69
  // + 42) / 2 = 55.5.
  auto mid = [&](int a, int b) {
    return depth((c[a][0] + c[b][0]) * 0.5f, (c[a][1] + c[b][1]) * 0.5f,
                 (c[a][2] + c[b][2]) * 0.5f);
  };
  EXPECT_EQ(run_mode(0), depth(1, 10, 0));
  EXPECT_EQ(run_mode(1), depth(2, 20, -4));
  EXPECT_EQ(run_mode(2), mid(1, 0));
  EXPECT_EQ(run_mode(4), depth(1, 1, 1));
  EXPECT_EQ(run_mode(6), depth(4, 40, -12));
  EXPECT_EQ(run_mode(9), mid(0, 2));
  EXPECT_EQ(run_mode(12), mid(0, 3));
  EXPECT_EQ(run_mode(10), run_mode(7)) << "mode 10 is the same point as mode 7";
  EXPECT_EQ(run_mode(7), mid(2, 1));
  EXPECT_EQ(run_mode(13), 0.0f) << "outside 0-12: K0";
  EXPECT_EQ(run_mode(0xFFFFFFFF), 0.0f) << "negative modes compare unsigned";
}

}  // namespace
}  // namespace velra::test
