// The rider pose: the course frame only while the ride runs, the landing and
// start motions ending in the plain sliding motion, the lean strength's
// limit, and the lean as one or two motions rebuilt from the motion fields.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/water_slide/course_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Vec4;
using namespace slide_course;

constexpr uint32_t kState = 0x83957D00, kRider = 0x833B8520;
constexpr float kLimit = 0.75f, kFactor = 0.25f;

class SlideRiderPoseTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_course_constants(base);
    place_scalar_sine_cosine(base);
    place_sine_cosine_constants(base);
    // A flat course (x, 0, s): tangents (1, 0, 0) across and (0, 0, 1) along.
    put_course_grid(base, 4, 6, [](int32_t r, int32_t k) {
      return Vec4{static_cast<float>(r), 0, static_cast<float>(k), 0};
    });
    put_f32(0x820BD90C, 0.5f);     // centre row = Mr * 0.5
    put_f64(0x823EB870, kLimit);   // strength limit
    put_f32(0x8228A5C0, 1.0f);     // easing: straight to the target
    put_f32(0x823EC0E8, kFactor);  // angle to blend weight
    put_f32(0x8228B9A4, 1.0f);
    engine::store_vec4(base, 0x8219AAB0, {0, 0, 1, 0});  // forward lean axis
    engine::store_vec4(base, 0x8219AA90, {1, 0, 0, 0});  // side lean axis
    put_bytes(0x83CAF620, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    engine::store_vec4(base, 0x83957DD0, {0, 0, 1, 0});  // the frame's forward vector
    put_f32(kState + 0x30, 2.0f);                        // s
    put_f32(kState + 0x34, 1.0f);                        // x
    put_u16(kRider + 52, 11292);
    put_u16(kRider + 54, 0xFFFF);
    // The motion start looks up the motion's script: none, so no start.
    fake(0x82515F30, [this](PPCContext& c, uint8_t*) {
      started.push_back(static_cast<uint16_t>(c.r4));
      c.r3 = 0;
    });
  }
  void pose(float x, float z) {
    ctx.f1 = x;
    ctx.f2 = z;
    sub_826A69A8(ctx, base);
  }
  Vec4 vec(uint32_t at) const { return engine::load_vec4(base, at); }
  std::vector<uint16_t> started;
};

TEST_F(SlideRiderPoseTest, BeforeTheRideOnlyTheLeanStrengthTakesTheInput) {
  for (uint32_t at : {kState, kState + 16, kState + 32}) engine::store_vec4(base, at, {7, 7, 7, 7});
  put_u16(kRider + 52, 11302);
  pose(0.5f, 0.375f);
  for (uint32_t at : {kState, kState + 16, kState + 32}) EXPECT_EQ(vec(at), (Vec4{7, 7, 7, 7}));
  EXPECT_EQ(f32(kState + 56), 0.375f);
  EXPECT_EQ(u16(kRider + 52), 11302);
  EXPECT_TRUE(started.empty());
}

TEST_F(SlideRiderPoseTest, LandingAndStartMotionsEndInThePlainSlidingMotion) {
  for (uint16_t motion : {11323, 11363}) {
    for (uint8_t ended : {0, 1}) {
      put_u16(kRider + 52, motion);
      put_u16(kRider + 54, 11305);
      put_u8(kRider + 56, 0);
      put_u8(kRider + 60, ended);
      put_f32(kRider + 124, 0.5f);
      pose(0, 0);
      EXPECT_EQ(u16(kRider + 52), ended ? 11292 : motion) << motion;
      EXPECT_EQ(u16(kRider + 54), ended ? 0xFFFF : 11305) << motion;
      EXPECT_EQ(u8(kRider + 56), ended) << motion;
      EXPECT_EQ(f32(kRider + 124), ended ? 0.0f : 0.5f) << motion;
    }
  }
}

TEST_F(SlideRiderPoseTest, RidingWritesTheCourseFrameAndLimitsTheStrength) {
  put_u8(kState + 68, 1);
  struct Case {
    float z, strength;
  };
  // Straight ahead: the single forward lean at the input's length, or at
  // the limit from the unit length on.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{1.0f, kLimit}, Case{3.0f, kLimit}}) {
    started.clear();
    pose(0, c.z);
    EXPECT_EQ(f32(kState + 56), c.strength) << c.z;
    EXPECT_EQ(u16(kRider + 52), 11302) << c.z;
    EXPECT_EQ(u16(kRider + 54), 0xFFFF) << c.z;
    EXPECT_EQ(u8(kRider + 56), 1) << c.z;
    EXPECT_EQ(started, std::vector<uint16_t>{11302}) << c.z;
  }
  EXPECT_EQ(vec(kState + 16), (Vec4{0, 0, 1, 0}));
  EXPECT_EQ(vec(kState), (Vec4{0, 1, 0, 0}));          // (0, 0, 1) x (1, 0, 0)
  EXPECT_EQ(vec(kState + 32), (Vec4{1.5f, 0, 2, 0}));  // row Mr * K = 1.5 at s
}

TEST_F(SlideRiderPoseTest, DiagonalLeanStartsTheSideThenTheForwardMotion) {
  put_u8(kState + 68, 1);
  pose(0.5f, 0.5f);
  EXPECT_EQ(started, (std::vector<uint16_t>{11305, 11302}));
  EXPECT_EQ(u16(kRider + 52), 11302);
  EXPECT_EQ(u16(kRider + 54), 11305);
  EXPECT_EQ(u8(kRider + 56), 2);
  EXPECT_EQ(u8(kRider + 57), 2);
  EXPECT_NEAR(f32(kRider + 124), static_cast<float>(kPi / 4) * kFactor, 1e-5);
  // |E| over x, y and z: the mask gives y the sine too, sqrt(0.5) (s, s, c).
  EXPECT_NEAR(f32(kState + 56), std::sqrt(0.5f) * std::sqrt(1.5f), 1e-5);
}

TEST_F(SlideRiderPoseTest, LeanIsRebuiltFromTheMotionFieldsAndEasedTowardZero) {
  put_u8(kState + 68, 1);
  put_f32(0x8228A5C0, 0.5f);  // halfway to the zero input's target
  struct Case {
    uint16_t motion, want;
    float strength;
  };
  for (const Case& c :
       {Case{11302, 11302, 0.25f}, Case{11303, 11303, 0.25f}, Case{11305, 11305, 0.25f},
        Case{11304, 11304, 0.25f}, Case{11292, 11292, 0.0f}}) {
    put_u16(kRider + 52, c.motion);
    put_u16(kRider + 54, 0xFFFF);
    put_f32(kState + 56, 0.5f);
    pose(0, 0);
    EXPECT_EQ(u16(kRider + 52), c.want) << c.motion;
    EXPECT_EQ(f32(kState + 56), c.strength) << c.motion;
  }
}

TEST_F(SlideRiderPoseTest, ZeroLeanSwitchesToSlidingOnceAndThenLeavesIt) {
  put_u8(kState + 68, 1);
  put_u16(kRider + 52, 11302);
  put_f32(kState + 56, 0.0f);
  pose(0, 0);
  EXPECT_EQ(u16(kRider + 52), 11292);
  EXPECT_EQ(u8(kRider + 56), 1);
  put_u8(kRider + 56, 0);
  pose(0, 0);
  EXPECT_EQ(u8(kRider + 56), 0);
  EXPECT_TRUE(started.empty());
}

}  // namespace
}  // namespace velra::test
