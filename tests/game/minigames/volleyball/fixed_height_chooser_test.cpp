// The fixed-height action chooser: the option checks in order (height time,
// distance window, turn, contact frames), the quarter around the player and
// the wrapper's receive classes.
#include <cmath>
#include <functional>
#include <numbers>

#include "ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kA4 = 0x823EB94C;
constexpr uint64_t kNone = ~uint64_t{0};

class FixedHeightChooserTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kA4, static_cast<float>(32768.0 / std::numbers::pi));
    // y(τ) = 20τ − τ², x(τ) = τ: the ground at τ = 20, height 36 at τ = 18.
    flight(0, 0, 0, 1.0f, 20.0f, 0, 2.0f, 0);
    b().ball_t = 2.0f;
    place(0, 0, 0);
    place(2, 100.0f, 0);
  }
  void place(uint32_t p, float x, float z) {
    character(base, p).position.x = x;
    character(base, p).position.z = z;
  }
  void option(uint32_t k, float height, float lo, float hi, uint16_t first) {
    auto& o = guest::at<VolleyHeightOption>(base, 0x82B1D798 + 24 * k);
    o.height = height;
    o.min_distance = lo;
    o.max_distance = hi;
    for (uint16_t q = 0; q < 4; ++q) o.actions[q] = first + q;
  }
  void action(uint16_t a, uint32_t wait_mode, uint16_t contact_frames) {
    guest::at<VolleyActionTable>(base, 0x82B11F68 + 32 * a).wait_mode = wait_mode;
    guest::at<VolleyActionTiming>(base, 0x83948C10 + 24 * a).contact_frames = contact_frames;
  }
  VolleyAiScript& script(uint32_t p) {
    return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p);
  }
  uint64_t choose(uint32_t p) {
    ctx.r3 = p;
    sub_82678688(ctx, base);
    return ctx.r3;
  }
  // The other options never pass.
  void only_option_zero() {
    for (uint32_t k = 1; k < 4; ++k) option(k, 500.0f, 0, 0, 900);
  }
};

TEST_F(FixedHeightChooserTest, DistanceWindowAndContactFrames) {
  struct Case {
    float ball_t, px, pz, lo, hi;
    uint16_t contact;
    uint64_t expected;
  };
  only_option_zero();
  // ball_t 2: 18 frames left, point (19, 19, 0) at τ = 19. ball_t 2.25: 17.75
  // left rounds to 18 frames, point at τ = 19.25.
  for (const Case& c : {
           Case{2.0f, 0, 0, 19.0f, 19.0f, 17, 600},     // both edges pass
           Case{2.0f, 0, 0, 19.25f, 30.0f, 17, kNone},  // nearer than the window
           Case{2.0f, 0, 0, 0.0f, 18.75f, 17, kNone},   // farther
           Case{2.0f, 0, 0, 0.0f, 30.0f, 18, kNone},    // contact frames equal to the frames left
           Case{2.25f, 0, 0, 19.25f, 19.25f, 17, 600}, Case{2.25f, 0, 0, 0.0f, 30.0f, 18, kNone},
           Case{2.0f, 16.0f, 4.0f, 5.0f, 5.0f, 17, 603},  // (3, −4) away: quarter 3
       }) {
    b().ball_t = c.ball_t;
    place(0, c.px, c.pz);
    place(2, 100.0f, c.pz);
    option(0, 0.0f, c.lo, c.hi, 600);
    action(600, 3, c.contact);
    EXPECT_EQ(choose(0), c.expected) << c.ball_t << " " << c.lo << " " << c.hi << " " << c.contact;
  }
}

TEST_F(FixedHeightChooserTest, OptionsAreTriedInOrder) {
  // Option 0 is never reached (KN), option 1 has exactly Z0 frames left.
  put_f32(kK0, 1.0f);
  b().ball_t = 17.0f;
  option(0, 101.0f, 0, 30.0f, 500);
  option(1, 36.0f, 0, 30.0f, 520);
  option(2, 0.0f, 0, 30.0f, 540);
  option(3, 0.0f, 0, 30.0f, 560);
  for (uint16_t a : {500, 520, 540, 560}) action(a, 3, 0);
  EXPECT_EQ(choose(0), 540u);
  action(540, 3, 3);  // 3 frames left at option 2: fails, option 3 has the same
  action(560, 3, 2);
  EXPECT_EQ(choose(0), 560u);
  action(560, 3, 3);
  EXPECT_EQ(choose(0), kNone);
}

TEST_F(FixedHeightChooserTest, TurnFramesComeOffTheFramesLeft) {
  struct Case {
    uint32_t facing, target;
    uint16_t turn_frames;
  };
  only_option_zero();
  option(0, 0.0f, 0, 30.0f, 600);
  // In the serve phase player 0 faces the net at 0x4000 (side word 1); its
  // partner's team would face 0xFFFFC000.
  kMatchPhase(base) = 2;
  kSideWord(base) = 1;
  for (const Case& c : {Case{0x1233C000, 0x4000, 15}, Case{0xBFFF, 0x4000, 15},
                        Case{0x5000, 0x4000, 1}, Case{12016, 0x4000, 2}, Case{12017, 0x4000, 1}}) {
    character(base, 0).facing = c.facing;
    // 18 frames left: the action needs fewer than 18 minus the turn.
    action(600, 0, static_cast<uint16_t>(17 - c.turn_frames));
    EXPECT_EQ(choose(0), 600u) << c.target;
    EXPECT_EQ(script(0).target_facing.get(), c.target);
    EXPECT_EQ(script(0).turning.get(), 471);
    EXPECT_EQ(script(0).turn_frames.get(), c.turn_frames);
    // One frame more fails the option; the turn stays written.
    action(600, 0, static_cast<uint16_t>(18 - c.turn_frames));
    script(0).turning = 0;
    EXPECT_EQ(choose(0), kNone) << c.target;
    EXPECT_EQ(script(0).turning.get(), 471);
    EXPECT_EQ(script(0).turn_frames.get(), c.turn_frames);
  }
}

TEST_F(FixedHeightChooserTest, NoTurnWaitModeKeepsTheScript) {
  only_option_zero();
  option(0, 0.0f, 0, 30.0f, 600);
  action(600, 3, 17);
  script(0).target_facing = 0xABCD;
  script(0).turning = 12;
  script(0).turn_frames = 34;
  EXPECT_EQ(choose(0), 600u);
  EXPECT_EQ(script(0).target_facing.get(), 0xABCDu);
  EXPECT_EQ(script(0).turning.get(), 12);
  EXPECT_EQ(script(0).turn_frames.get(), 34);
}

TEST_F(FixedHeightChooserTest, QuarterIsCountedFromThePartner) {
  // Player 1 at (10, 20), its partner 3 straight along +z (90 degrees).
  place(1, 10.0f, 20.0f);
  place(3, 10.0f, 30.0f);
  constexpr uint32_t kPoint = 0x40002000;
  struct Case {
    double degrees;
    uint32_t quarter;
  };
  for (const Case c : {Case{130, 0}, Case{50, 0}, Case{140, 1}, Case{220, 1}, Case{230, 2},
                       Case{-90, 2}, Case{-50, 2}, Case{-40, 3}, Case{40, 3}}) {
    const double r = c.degrees * std::numbers::pi / 180.0;
    put_f32(kPoint, static_cast<float>(10.0 + 5.0 * std::cos(r)));
    put_f32(kPoint + 4, 1e9f);
    put_f32(kPoint + 8, static_cast<float>(20.0 + 5.0 * std::sin(r)));
    ctx.r3 = 1;
    ctx.r4 = kPoint;
    sub_826784D8(ctx, base);
    EXPECT_EQ(ctx.r3, c.quarter) << c.degrees;
  }
}

TEST_F(FixedHeightChooserTest, WrapperRecordsTheReceiveClass) {
  struct Case {
    uint16_t action;
    uint8_t receive_class;
  };
  only_option_zero();
  auto& record = guest::at<VolleyPlayerRecord>(base, kPlayerRecords);
  for (const Case c : {Case{497, 3}, Case{498, 0}, Case{500, 0}, Case{501, 1}, Case{502, 2},
                       Case{503, 4}, Case{496, 0}, Case{504, 0}}) {
    option(0, 0.0f, 0, 30.0f, c.action);
    action(c.action, 3, 0);
    record.receive_class = 77;
    ctx.r3 = 0;
    sub_82678898(ctx, base);
    EXPECT_EQ(ctx.r3, c.action);
    EXPECT_EQ(record.receive_class, c.receive_class) << c.action;
  }
  option(0, 0.0f, 0, 1.0f, 600);
  script(0).turn_frames = 9;
  ctx.r3 = 0;
  sub_82678898(ctx, base);
  EXPECT_EQ(ctx.r3, 500u);
  EXPECT_EQ(record.receive_class, 255);
  EXPECT_EQ(script(0).turn_frames.get(), 0);
}

}  // namespace
}  // namespace velra::test
