// Placing the lens flare: the clip position after the divide, the edge fade
// of the two brightness factors, and what an off-screen light, a light
// behind the camera and a w of zero leave in place.
#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kLightX = 0x834566F0, kLightY = 0x834566DC;
constexpr uint32_t kFactorA = 0x82B97528, kFactorB = 0x82B9752C;

class FlarePlacementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064468, 0.5f);  // T1
    put_f32(0x821CE610, 2.0f);  // S1
    put_f32(0x820BD90C, 0.6f);  // T2
    put_f32(0x821CE4A4, 4.0f);  // S2
    // Rows: x and y pass through, z becomes w; the camera looks down +z.
    put_f32(0x839BC250, 1.0f);
    put_f32(0x839BC264, 1.0f);
    put_f32(0x839BC27C, 1.0f);
    put_f32(0x839BC2A8, 1.0f);  // look-at (0, 0, 1), eye at the origin
    put_f32(kFactorA, 0.33f);
    put_f32(kFactorB, 0.33f);
  }
  void place(float x, float y, float z) {
    game::engine::set_vreg(ctx, 1, {x, y, z, 7.0f});
    sub_82543020(ctx, base);
  }
};

TEST_F(FlarePlacementTest, CentreLightIsFullyBright) {
  place(0.0f, 0.0f, 5.0f);
  EXPECT_EQ(f32(kLightX), 0.0f);
  EXPECT_EQ(f32(kLightY), 0.0f);
  EXPECT_EQ(f32(kFactorA), 1.0f);
  EXPECT_EQ(f32(kFactorB), 1.0f);
}

TEST_F(FlarePlacementTest, FactorsFadePastTheirThresholdsAndTakeTheSmallerAxis) {
  place(4.0f, -1.0f, 5.0f);
  const float lx = 4.0f * (1.0f / 5.0f);
  EXPECT_EQ(f32(kLightX), lx);
  EXPECT_EQ(f32(kLightY), -1.0f * (1.0f / 5.0f));
  EXPECT_EQ(f32(kFactorA), (1.0f - lx) * 2.0f);
  EXPECT_EQ(f32(kFactorB), (1.0f - lx) * 4.0f);
}

TEST_F(FlarePlacementTest, EdgeOfTheScreenCountsAsOffAndKeepsFactorA) {
  place(5.0f, 0.0f, 5.0f);
  EXPECT_EQ(f32(kLightX), 1.0f);
  EXPECT_EQ(f32(kFactorB), 0.0f);
  EXPECT_EQ(f32(kFactorA), 0.33f);
}

TEST_F(FlarePlacementTest, BehindTheCameraStoresTheClipPositionButOnlyZeroesFactorB) {
  place(0.5f, 0.5f, -5.0f);
  EXPECT_EQ(f32(kLightX), 0.5f * (1.0f / -5.0f));
  EXPECT_EQ(f32(kFactorB), 0.0f);
  EXPECT_EQ(f32(kFactorA), 0.33f);
}

TEST_F(FlarePlacementTest, ZeroWReusesTheLastClipPosition) {
  put_f32(kLightX, 0.9f);
  put_f32(kLightY, 0.0f);
  place(1.0f, 1.0f, 0.0f);
  EXPECT_EQ(f32(kLightX), 0.9f);
  EXPECT_EQ(f32(kFactorA), (1.0f - 0.9f) * 2.0f) << "the old position, on screen, d = 0";
}

}  // namespace
}  // namespace velra::test
