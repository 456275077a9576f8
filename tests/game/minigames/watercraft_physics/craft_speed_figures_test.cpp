// The speed figures of a craft: unit direction, vertical speed and the
// horizontal speed per frame step.
#include "craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndex = 2;

class CraftSpeedFiguresTest : public CraftFixture {
 protected:
  void figures(const Vec4& velocity, float frame_step) {
    vec(state_at(kIndex) + 96, velocity);
    put_f32(0x833B84CC, frame_step);
    ctx.r3 = craft_at(kIndex);
    sub_82637B98(ctx, base);
  }
  Vec4 direction() const { return vec(craft_at(kIndex) + 1456); }
  const JetRig& state() const { return guest::at<JetRig>(base, state_at(kIndex)); }
};

TEST_F(CraftSpeedFiguresTest, DirectionAndSpeedsOfAVelocity) {
  put_f32(0x821CB128, 2.0f);  // speed unit
  struct Case {
    Vec4 velocity;
    float frame_step;
    Vec4 direction;
    float vertical, horizontal;
  } cases[] = {
      // |v| = 5, horizontal 4; the w lane is scaled with the rest.
      {{0.0f, -3.0f, 4.0f, 10.0f}, 4.0f, {0.0f, -0.6f, 0.8f, 2.0f}, 6.0f, 2.0f},
      // A frame step at or below the rest value leaves the horizontal figure whole.
      {{0.0f, -3.0f, 4.0f, 10.0f}, 0.0f, {0.0f, -0.6f, 0.8f, 2.0f}, 6.0f, 8.0f},
      {{0.0f, 3.0f, -4.0f, 0.0f}, -1.0f, {0.0f, 0.6f, -0.8f, 0.0f}, 6.0f, 8.0f},
      // Purely vertical: no horizontal speed.
      {{0.0f, -2.0f, 0.0f, 0.0f}, 4.0f, {0.0f, -1.0f, 0.0f, 0.0f}, 4.0f, 0.0f},
      // Zero velocity: zero direction and speeds, no division by zero.
      {{0.0f, 0.0f, 0.0f, 0.0f}, 4.0f, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity[1] << " " << c.frame_step);
    vec(craft_at(kIndex) + 1456, {9.0f, 9.0f, 9.0f, 9.0f});
    figures(c.velocity, c.frame_step);
    expect_vec(direction(), c.direction);
    EXPECT_FLOAT_EQ(state().vertical_speed, c.vertical);
    EXPECT_NEAR(state().horizontal_speed, c.horizontal, 1e-5);
  }
}

}  // namespace
}  // namespace velra::test
