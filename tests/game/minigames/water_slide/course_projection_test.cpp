// The projection of a world position into course coordinates: the guess
// that lies on the position, the coarse search over the grid's control
// points and its window, the Newton steps with their shortened retry, the
// step limit and a singular step matrix.
#include <cmath>
#include <cstdint>

#include "game_test.h"
#include "minigames/water_slide/course_fixture.h"

namespace velra::test {
namespace {

using game::engine::Vec4;
using namespace slide_course;

constexpr uint32_t kOut = 0x40100000;

class SlideProjectionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_course_constants(base);
  }
  Vec4 vec(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)}; }
  Vec4 project(const Vec4& guess, const Vec4& world) {
    return ws::course_project(ctx, base, guess, world);
  }
  // A curved course: 5 rows across, 13 stations along, the height bending
  // with both parameters.
  void put_curved_course() {
    put_course_grid(base, 5, 13, [](int32_t r, int32_t k) {
      const float x = static_cast<float>(r), s = static_cast<float>(k);
      return Vec4{2.0f * x, 0.25f * x * x - 0.125f * s * s + 0.5f * x * s, 3.0f * s, 0};
    });
  }
  // The flat course (x, 0, s) with every segment-kind routine wrapped: each
  // call is counted and its result multiplied by `factor`.
  void put_wrapped_flat_course(float factor) {
    put_course_grid(base, 4, 13, [](int32_t r, int32_t k) {
      return Vec4{static_cast<float>(r), 0, static_cast<float>(k), 0};
    });
    const uint32_t wrapped[3] = {kFirstKindRoutine, kMiddleKindRoutine, kLastKindRoutine};
    for (uint32_t kind = 0; kind < 3; ++kind) {
      const uint32_t at = 0x82500000 + 16 * kind, real = wrapped[kind];
      put_u32(ws::kSlideSegmentKindRoutines + 4 * kind, at);
      fake(at, [this, real, factor](PPCContext& c, uint8_t* b) {
        ++derivative_calls;
        guest::call_indirect(c, b, real);
        Vec4 v = game::engine::vreg(c, 1);
        for (float& lane : v) lane *= factor;
        game::engine::set_vreg(c, 1, v);
      });
    }
  }
  int derivative_calls = 0;
};

TEST_F(SlideProjectionTest, GuessOnThePositionReturnsAtOnceAtHeightZero) {
  put_curved_course();
  const Vec4 world = ws::course_point(ctx, base, 1.5f, 3.25f);
  EXPECT_EQ(project({1.5f, 7, 3.25f, 9}, world), (Vec4{1.5f, 0, 3.25f, 9}));
}

TEST_F(SlideProjectionTest, SearchFindsAControlPointInTheWindowAroundTheGuessesLateralValue) {
  put_curved_course();
  // The window is columns 0..5 (around x = 0), not around s = 9: column 2
  // is scanned and, being exactly the position, ends the solve.
  const Vec4 world = vec(kRows + kRowStride * 1 + 16 * 2);
  EXPECT_EQ(project({0.25f, 5, 9, 0}, world), (Vec4{1, 0, 2, 0}));
}

TEST_F(SlideProjectionTest, NewtonStepsFindPositionAboveACurvedCourse) {
  put_curved_course();
  const float x = 1.3f, s = 4.6f, y = 0.0625f;
  const Vec4 p = ws::course_point(ctx, base, x, s), n = ws::course_normal(ctx, base, x, s);
  Vec4 world;
  for (int l = 0; l < 4; ++l) world[l] = p[l] + y * n[l];
  const Vec4 got = project({1.0f, 0, 5.0f, 0}, world);
  EXPECT_NEAR(got[0], x, 2e-3);
  EXPECT_NEAR(got[1], y, 2e-3);
  EXPECT_NEAR(got[2], s, 2e-3);
  // Within the tolerance of the position.
  const Vec4 q = ws::course_point(ctx, base, got[0], got[2]);
  const Vec4 m = ws::course_normal(ctx, base, got[0], got[2]);
  float d = 0;
  for (int l = 0; l < 3; ++l) d += std::pow(world[l] - q[l] - got[1] * m[l], 2.0f);
  EXPECT_LE(std::sqrt(d), 1.0f / 1024);
}

TEST_F(SlideProjectionTest, StepsThatNeverImproveEndAfterAHundredWithTheBestEstimate) {
  // Tangents of the wrong sign: every step leads away, its shortened retry
  // too, so the guess stays the best; each step evaluates six derivatives
  // (two tangents for its matrix, two for each step's normal).
  put_wrapped_flat_course(-1.0f);
  EXPECT_EQ(project({0.5f, 3, 0.5f, 0}, {0.75f, 0.125f, 0.5f, 0}), (Vec4{0.5f, 0, 0.5f, 0}));
  EXPECT_EQ(derivative_calls, 100 * 6);
}

TEST_F(SlideProjectionTest, SingularStepMatrixStopsWithTheBestEstimate) {
  // Zero tangents make the step matrix singular: the first step is not a
  // number and the solve ends after its two tangents.
  put_wrapped_flat_course(0.0f);
  EXPECT_EQ(project({0.5f, 3, 0.5f, 0}, {0.75f, 0.125f, 0.5f, 0}), (Vec4{0.5f, 0, 0.5f, 0}));
  EXPECT_EQ(derivative_calls, 2);
}

TEST_F(SlideProjectionTest, StepRoutineGivesCoordinatesOffsetAndHeightResidual) {
  put_wrapped_flat_course(1.0f);
  game::engine::set_vreg(ctx, 1, {0.75f, 0.125f, 0.5f, 0});   // world
  game::engine::set_vreg(ctx, 2, {0.25f, 0.0625f, 1.0f, 0});  // step
  game::engine::set_vreg(ctx, 3, {0.5f, 0, 0.5f, 2});         // base
  ctx.r4 = kOut;
  ctx.r5 = kOut + 16;
  ctx.r6 = kOut + 32;
  sub_826A8908(ctx, base);
  EXPECT_EQ(vec(kOut), (Vec4{0.75f, 0.0625f, 1.5f, 2}));
  EXPECT_EQ(vec(kOut + 16), (Vec4{0, 0.125f, -1, 0}));
  // |(0, 0.125, -1) - 0.0625 (0, 1, 0)|
  EXPECT_FLOAT_EQ(f32(kOut + 32), std::sqrt(0.0625f * 0.0625f + 1.0f));
}

}  // namespace
}  // namespace velra::test
