// The slide camera: no camera up to the start threshold, the eye's lateral
// shift and height from the pad's axes, and the target's fixed distance.
#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/water_slide/course_fixture.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Vec4;
using namespace slide_course;

constexpr uint32_t kState = 0x83957D00, kRider = 0x833B8520, kPad = 0x839848D8;
constexpr uint32_t kEye = 0x40100000, kTarget = 0x40100010;

class SlideCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_course_constants(base);
    // A flat course (x, 0, s), rows 0..3.
    put_course_grid(base, 4, 12, [](int32_t r, int32_t k) {
      return Vec4{static_cast<float>(r), 0, static_cast<float>(k), 0};
    });
    put_f32(0x821CB0B8, 1.0f);    // start threshold
    put_f32(0x821CE4C4, 2.0f);    // look-ahead and eye distance
    put_f32(0x821CE610, 3.0f);    // target distance
    put_f32(0x821CE85C, 0.5f);    // eye height
    put_f32(0x82064494, 0.25f);   // a above this shifts toward the last row
    put_f32(0x821CD7CC, -0.25f);  // a below this toward row 0
    put_f32(0x820BD90C, 0.5f);    // K
  }
  // The rider at course (x, s), standing on the course point there.
  void place_rider(float x, float s) {
    put_f32(kState + 0x30, s);
    put_f32(kState + 0x34, x);
    put_f32(kRider + 12, x);
    put_f32(kRider + 16, 0);
    put_f32(kRider + 20, s);
  }
  uint32_t camera() {
    ctx.r3 = kEye;
    ctx.r4 = kTarget;
    sub_826A9B60(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void expect_near(uint32_t at, const Vec4& want, const char* what) {
    const Vec4 got = engine::load_vec4(base, at);
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(got[l], want[l], 1e-5f) << what << " lane " << l;
  }
};

TEST_F(SlideCameraTest, NoCameraUpToTheStartThreshold) {
  place_rider(1, 1.0f);
  engine::store_vec4(base, kEye, {7, 7, 7, 7});
  engine::store_vec4(base, kTarget, {8, 8, 8, 8});
  EXPECT_EQ(camera(), 0u);
  EXPECT_EQ(engine::load_vec4(base, kEye), (Vec4{7, 7, 7, 7}));
  EXPECT_EQ(engine::load_vec4(base, kTarget), (Vec4{8, 8, 8, 8}));
}

TEST_F(SlideCameraTest, EyeBehindAndAboveTheRiderAndTargetTowardTheStartRow) {
  struct Case {
    const char* name;
    float x, a, b;
    Vec4 eye;
  };
  const float d = 2.0f / std::sqrt(2.0f);  // 2 along (-0.5, 0, -0.5) normalised
  for (const Case& c : {
           Case{"dead zone", 1, 0.25f, 0, {1, 0.5f, 2, 0}},
           Case{"second axis raises the eye", 1, 0, 2, {1, 1.5f, 2, 0}},
           Case{"toward the last row", 1, 0.5f, 0, {1 - d, 0.5f, 4 - d, 0}},
           Case{"at the last row already", 3, 0.5f, 0, {3, 0.5f, 2, 0}},
           Case{"toward row 0",
                1,
                -0.5f,
                0,
                {1 + 2 * 0.25f / std::sqrt(0.3125f), 0.5f, 4 - 2 * 0.5f / std::sqrt(0.3125f), 0}},
           Case{"at row 0 already", 0, -0.5f, 0, {0, 0.5f, 2, 0}},
       }) {
    place_rider(c.x, 4.0f);
    put_f32(kPad + 28, c.a);
    put_f32(kPad + 32, c.b);
    EXPECT_EQ(camera(), 1u) << c.name;
    expect_near(kEye, c.eye, c.name);
    // The start row 1.5 two stations ahead, at distance 3 from the rider.
    const float dx = 1.5f - c.x, length = std::sqrt(dx * dx + 4.0f);
    expect_near(kTarget, {c.x + 3 * dx / length, 0, 4 + 3 * 2 / length, 0}, c.name);
  }
}

TEST_F(SlideCameraTest, RiderOnTheEyeSampleGetsOnlyTheHeight) {
  place_rider(2, 4.0f);
  put_f32(kRider + 20, 3.5f);  // the sample K = 0.5 stations back
  EXPECT_EQ(camera(), 1u);
  expect_near(kEye, {2, 0.5f, 3.5f, 0}, "eye");
}

}  // namespace
}  // namespace velra::test
