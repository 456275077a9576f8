// The casino's animated pictures: the scale of each mode, the switch from
// spring to shrink, the shrink's floor, the wobble's settling and the drawn
// sprite description.
#include "minigames/casino_games/animated_pictures.h"

#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

constexpr uint32_t kPicture = 0x83A20350;
constexpr uint32_t kSprings = 0x83C0ED30;

class AnimatedPictureTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);    // rest scale
    put_f32(0x82064494, 0.25f);   // time step and shrink rate
    put_f32(0x82C0AB54, 3.0f);    // spring stiffness
    put_f32(0x82C0AB50, 0.5f);    // spring damping
    put_f32(0x8228A5C0, 0.125f);  // wobble amplitude
    put_f32(0x822414CC, 0.75f);   // wobble settling threshold
    put_f32(0x823E9434, 0.3f);    // shrink floor
    put_f32(0x82200B40, 64.0f);   // base size
  }
  AnimatedPicture& picture() { return guest::at<AnimatedPicture>(base, kPicture); }
  void update() {
    ctx.r3 = kPicture;
    sub_824451A0(ctx, base);
  }
  void put_spring(uint32_t slot, float a, float v, float value, float target) {
    const uint32_t s = kSprings + 16 * slot;
    put_f32(s, a);
    put_f32(s + 4, v);
    put_f32(s + 8, value);
    put_f32(s + 12, target);
  }
};

TEST_F(AnimatedPictureTest, ModesWithoutMotionOnlyCountOrReset) {
  const struct {
    uint32_t mode, tick_after;
    float scale_after;
  } cases[] = {
      {kPictureReset, 0, 1.0f},  // rest scale, tick back to 0
      {kPictureHold, 6, 0.625f},
      {6, 6, 0.625f},
      {7, 6, 0.625f},
  };
  for (const auto& c : cases) {
    picture().mode = c.mode;
    picture().tick = 5;
    picture().scale = 0.625f;
    update();
    EXPECT_EQ(picture().tick, c.tick_after) << c.mode;
    EXPECT_EQ(picture().scale, c.scale_after) << c.mode;
    EXPECT_EQ(picture().mode, c.mode);
  }
}

TEST_F(AnimatedPictureTest, SpringStepsTheSlotOfTheIdVelocityFirst) {
  picture().id = 3;
  picture().mode = kPictureSpring;
  put_spring(2, 0, 0, 7.0f, 7.0f);
  put_spring(3, 0, 2.0f, 0.5f, 1.5f);
  update();
  // a = (1.5 - 0.5) * 3 - 0.5 * 2 = 2; v = 2 + 2 * 0.25; value = 0.5 + 2.5 * 0.25.
  const uint32_t s = kSprings + 48;
  EXPECT_EQ(f32(s), 2.0f);
  EXPECT_EQ(f32(s + 4), 2.5f);
  EXPECT_EQ(f32(s + 8), 1.125f);
  EXPECT_EQ(f32(s + 12), 1.5f);
  EXPECT_EQ(picture().scale, 1.125f);
  EXPECT_EQ(picture().tick, 1u);
  EXPECT_EQ(f32(kSprings + 32 + 8), 7.0f);  // the neighbouring slot is left alone
}

TEST_F(AnimatedPictureTest, AnIdPastTheSpringSlotsKeepsItsScale) {
  picture().id = 18;
  picture().mode = kPictureSpring;
  picture().scale = 0.625f;
  put_spring(18, 0, 2.0f, 0.5f, 1.5f);
  update();
  EXPECT_EQ(picture().scale, 0.625f);
  EXPECT_EQ(f32(kSprings + 16 * 18 + 8), 0.5f);
  EXPECT_EQ(f32(kSprings + 16 * 18 + 4), 2.0f);
}

TEST_F(AnimatedPictureTest, SpringThenShrinkSwitchesAtTick26AndStopsAtTheFloor) {
  // A spring at rest at value 0.875 keeps that scale until the switch.
  picture().id = 0;
  picture().mode = kPictureSpringThenShrink;
  picture().tick = 24;
  put_spring(0, 0, 0, 0.875f, 0.875f);
  const struct {
    uint32_t tick, mode;
    float scale;
  } steps[] = {
      {25, kPictureSpringThenShrink, 0.875f},
      {26, kPictureShrink, 0.875f},  // the spring's scale, then the switch
      {27, kPictureShrink, 0.5f},    // 1 - (27 - 25) * 0.25
      {28, kPictureShrink, 0.3f},    // 0.25 is below the floor
      {29, kPictureShrink, 0.3f},
  };
  for (const auto& s : steps) {
    update();
    EXPECT_EQ(picture().tick, s.tick);
    EXPECT_EQ(picture().mode, s.mode) << s.tick;
    EXPECT_EQ(picture().scale, s.scale) << s.tick;
  }
}

TEST_F(AnimatedPictureTest, WobbleMovesByTheNewVelocityAndSettlesBelowTheThreshold) {
  const struct {
    float k, c, w, u;
    float a, u_after, w_after, scale;  // scale from the old w
    uint32_t mode_after;
  } cases[] = {
      // a = -(0.25 * 1 + 0.5 * 2): the new velocity -0.25 is below 0.75.
      {0.5f, 0.25f, 2.0f, 1.0f, -1.25f, -0.25f, 1.75f, 1.25f, kPictureReset},
      // No stiffness or damping: w keeps moving by u until |u| settles.
      {0, 0, 2.0f, 1.0f, 0, 1.0f, 3.0f, 1.25f, kPictureWobble},
      {0, 0, 2.0f, -0.5f, 0, -0.5f, 1.5f, 1.25f, kPictureReset},
      // |u| equal to the threshold is not below it.
      {0, 0, -4.0f, 0.75f, 0, 0.75f, -3.25f, 0.5f, kPictureWobble},
  };
  for (const auto& c : cases) {
    auto& p = picture();
    p.mode = kPictureWobble;
    p.wobble_stiffness = c.k;
    p.wobble_damping = c.c;
    p.wobble_value = c.w;
    p.wobble_velocity = c.u;
    p.wobble_acceleration = 9.0f;
    update();
    EXPECT_EQ(std::fabs(float{p.wobble_acceleration}), std::fabs(c.a)) << c.w << " " << c.u;
    EXPECT_EQ(p.wobble_velocity, c.u_after);
    EXPECT_EQ(p.wobble_value, c.w_after);
    EXPECT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.mode, c.mode_after) << c.w << " " << c.u;
  }
}

TEST_F(AnimatedPictureTest, DrawHandsATruncatedSpriteDescriptionToThe2DLayer) {
  const struct {
    float x, y;
    uint16_t sx, sy;
  } cases[] = {
      {-30.75f, 70000.5f, 0xFFE2, 0x1170},  // towards zero, low 16 bits
      {std::numeric_limits<float>::quiet_NaN(), 3e9f, 0x0000, 0xFFFF},
  };
  const uint32_t item = guest::r32(ctx.r1) - 112 + 80;
  for (const auto& c : cases) {
    auto& p = picture();
    p.id = 0x1234;
    p.x = c.x;
    p.y = c.y;
    p.scale = 1.5f;
    p.visible = 1;
    guest::fill_guest(base, item, 0xAA, 16);
    ctx.r3 = kPicture;
    sub_82445390(ctx, base);
    EXPECT_EQ(u16(item), c.sx) << c.x;
    EXPECT_EQ(u16(item + 2), c.sy) << c.y;
    EXPECT_EQ(bytes(item + 4, 8), (std::vector<uint8_t>{0x34, 0, 255, 4, 0, 1, 0xAA, 0xAA}));
    EXPECT_EQ(f32(item + 12), 96.0f);
  }
}

TEST_F(AnimatedPictureTest, AHiddenPictureIsUpdatedButNotDrawn) {
  auto& p = picture();
  p.visible = 0;
  p.mode = kPictureReset;
  p.tick = 3;
  const uint32_t item = guest::r32(ctx.r1) - 112 + 80;
  guest::fill_guest(base, item, 0xAA, 16);
  update();
  ctx.r3 = kPicture;
  sub_82445390(ctx, base);
  EXPECT_EQ(p.scale, 1.0f);
  EXPECT_EQ(bytes(item, 16), std::vector<uint8_t>(16, 0xAA));
}

}  // namespace
}  // namespace velra::test
