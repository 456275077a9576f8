// The drops off the water slide: the failure drop's variants, tumble, camera
// jolt and looping fall motions; the success drop's free fall, submerged
// fraction, buoyancy, capped drag, righting turn and the results bob.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kPhase = 0x8395794C;
constexpr uint32_t kFrame = 0x83957D80, kDisplay = 0x83957E00;
constexpr uint32_t kPos = 0x00, kVel = 0x10, kAcc = 0x20, kTurn = 0x30, kUp = 0x40, kAtt = 0x60;
constexpr uint32_t kLateral = 0x83957D34;
constexpr uint32_t kCharacter0 = 0x833B8520;
constexpr uint32_t kFrameInterval = 0x82B85498;
constexpr uint32_t kGravity = 0x82E71810;
constexpr uint32_t kJitterActive = 0x834BD654, kJitter = 0x834BD640;

struct V4 {
  float x, y, z, w;
};

class SlideDropTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_vec(kGravity, {0.5f, -12.0f, 0.25f, 0.0f});
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
  }
  void put_vec(uint32_t a, V4 v) {
    put_f32(a, v.x);
    put_f32(a + 4, v.y);
    put_f32(a + 8, v.z);
    put_f32(a + 12, v.w);
  }
  V4 vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  // The next integer draw of the engine's generator from 0..99 gives r.
  void draw_gives(uint32_t r) { set_engine_draws(base, {engine_draw_of(r, 100)}); }
  void failure_drop(int32_t variant) {
    put_u32(kPhase + 4, static_cast<uint32_t>(variant));
    ctx.r3 = kPhase;
    sub_826A3550(ctx, base);
  }
  void success_drop(uint32_t mode) {
    ctx.r3 = mode;
    sub_826A39D8(ctx, base);
  }
};

// One frame at 30 updates a second (interval word 1): both frames take the
// variant's acceleration, the velocity first and the position with the new
// velocity.
TEST_F(SlideDropTest, FailureDropIntegratesBothFramesWithTheVariantsAcceleration) {
  put_f32(0x821CD6DC, 0.25f);
  struct Case {
    int32_t variant;
    V4 a;
  };
  const std::vector<Case> cases{{0, {0.5f, -12.0f, 0.25f, 0.0f}},
                                {2, {0.125f, -3.0f, 0.0625f, 0.0f}},
                                {3, {0.5f, -12.0f, 0.25f, 0.0f}},
                                {4, {0.0f, 0.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    put_u32(kFrameInterval, 1);
    for (const uint32_t f : {kFrame, kDisplay}) {
      put_vec(f + kPos, {1.0f, 2.0f, 3.0f, 0.0f});
      put_vec(f + kVel, {3.0f, 6.0f, -3.0f, 0.0f});
    }
    draw_gives(50);
    failure_drop(c.variant);
    const float dt = static_cast<float>(1.0 / 30);
    for (const uint32_t f : {kFrame, kDisplay}) {
      const V4 a = vec(f + kAcc), v = vec(f + kVel), p = vec(f + kPos);
      EXPECT_EQ(a.y, c.a.y);
      EXPECT_FLOAT_EQ(v.y, 6.0f + dt * c.a.y);
      EXPECT_FLOAT_EQ(v.x, 3.0f + dt * c.a.x);
      EXPECT_FLOAT_EQ(p.y, 2.0f + dt * (6.0f + dt * c.a.y));
    }
  }
}

// A stray interval word cannot divide by zero: 0xFFFFFFFF and 200 run at one
// update a second.
TEST_F(SlideDropTest, AnIntervalWordOutsideItsRangeIsClamped) {
  for (const auto& [word, dt] :
       std::vector<std::pair<uint32_t, float>>{{0xFFFFFFFFu, 1.0f}, {200u, 1.0f}}) {
    put_u32(kFrameInterval, word);
    put_vec(kFrame + kVel, {0.0f, 0.0f, 0.0f, 0.0f});
    draw_gives(50);
    failure_drop(0);
    EXPECT_FLOAT_EQ(vec(kFrame + kVel).y, -12.0f * dt) << word;
  }
}

// The camera jolt is the display velocity, zero on draws below 30, never in
// variant 4.
TEST_F(SlideDropTest, FailureDropJoltsTheCameraWithTheDisplayVelocity) {
  put_u32(kFrameInterval, 59);  // one update a second: dt = 1
  for (const auto& [draw, zero] : std::vector<std::pair<uint32_t, bool>>{{29, true}, {30, false}}) {
    put_vec(kDisplay + kVel, {1.0f, 12.0f, 2.0f, 0.0f});
    put_vec(kJitter, {9.0f, 9.0f, 9.0f, 9.0f});
    draw_gives(draw);
    failure_drop(0);
    EXPECT_EQ(u32(kJitterActive), 1u);
    const V4 j = vec(kJitter);
    EXPECT_EQ(j.x, zero ? 0.0f : 1.5f) << draw;
    EXPECT_EQ(j.y, zero ? 0.0f : 0.0f) << draw;
    EXPECT_EQ(j.z, zero ? 0.0f : 2.25f) << draw;
  }
  put_u32(kJitterActive, 0);
  put_vec(kJitter, {9.0f, 9.0f, 9.0f, 9.0f});
  draw_gives(30);
  failure_drop(4);
  EXPECT_EQ(u32(kJitterActive), 0u);
  EXPECT_EQ(vec(kJitter).x, 9.0f);
  EXPECT_EQ(engine_draws_made(base), 0u);
}

// Variant 1: the up vector turns about Y by the velocity's y share times the
// gain (a still rider does not turn it), and the attitude spins by the step,
// its direction set by the lateral value against its start value only.
TEST_F(SlideDropTest, TumbleTurnsTheUpVectorAndSpinsTheAttitude) {
  put_u32(kFrameInterval, 0);
  put_f32(0x8228A5C0, 0.5f);   // spin gain
  put_f32(0x82064494, 0.5f);   // attitude step
  put_f32(0x8228B9B0, 0.25f);  // spin direction above the start value
  put_u32(0x82E53AFC, 8);      // last row index
  put_f32(0x820BD90C, 0.5f);   // start value = 8 x 0.5

  struct Case {
    V4 velocity;
    float lateral;
    V4 up;
    float z;
  };
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  const std::vector<Case> cases{
      {{0.0f, 0.0f, 0.0f, 0.0f}, 4.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 2.5f},
      {{0.0f, 0.0f, 0.0f, 0.0f}, 4.5f, {1.0f, 0.0f, 0.0f, 1.0f}, 2.125f},
      {{0.0f, 3.0f, 0.0f, 0.0f}, 3.0f, {c, 0.0f, -s, 1.0f}, 2.5f},
  };
  for (const Case& k : cases) {
    put_vec(kFrame + kVel, k.velocity);
    put_vec(kFrame + kUp, {1.0f, 0.0f, 0.0f, 0.0f});
    put_vec(kDisplay + kAtt, {1.0f, 7.0f, 2.0f, 3.0f});
    put_f32(kLateral, k.lateral);
    draw_gives(50);
    failure_drop(1);
    const V4 up = vec(kFrame + kUp), att = vec(kDisplay + kAtt);
    EXPECT_NEAR(up.x, k.up.x, 1e-5f);
    EXPECT_NEAR(up.y, k.up.y, 1e-5f);
    EXPECT_NEAR(up.z, k.up.z, 1e-5f);
    EXPECT_EQ(up.w, 1.0f);
    EXPECT_EQ(att.x, 1.5f);
    EXPECT_EQ(att.y, 7.0f);
    EXPECT_EQ(att.z, k.z) << k.lateral;
    EXPECT_EQ(att.w, 3.0f);
  }
}

// Ended fall motions loop: 11312 and 11322 go on as 11322, 11342 and 11343
// as 11343; a running motion or another id requests nothing.
TEST_F(SlideDropTest, EndedFallMotionsAreRequestedAgain) {
  put_u32(kFrameInterval, 0);
  struct Case {
    uint16_t id;
    uint8_t ended;
    uint16_t requested;  // 0: no request
  };
  for (const Case& c : std::vector<Case>{{11312, 1, 11322},
                                         {11322, 1, 11322},
                                         {11342, 1, 11343},
                                         {11343, 1, 11343},
                                         {11312, 0, 0},
                                         {11313, 1, 0},
                                         {11341, 1, 0}}) {
    put_u16(kCharacter0 + 52, c.id);
    put_u8(kCharacter0 + 60, c.ended);
    put_u8(kCharacter0 + 56, 0);
    put_u16(kCharacter0 + 54, 7);
    put_f32(kCharacter0 + 124, 5.0f);
    draw_gives(50);
    failure_drop(0);
    SCOPED_TRACE(c.id);
    if (c.requested == 0) {
      EXPECT_EQ(u16(kCharacter0 + 52), c.id);
      EXPECT_EQ(u8(kCharacter0 + 56), 0);
      EXPECT_EQ(u16(kCharacter0 + 54), 7);
    } else {
      EXPECT_EQ(u16(kCharacter0 + 52), c.requested);
      EXPECT_EQ(u8(kCharacter0 + 56), 1);
      EXPECT_EQ(u16(kCharacter0 + 54), 0xFFFF);
      EXPECT_EQ(f32(kCharacter0 + 124), 0.0f);
    }
  }
}

// The success drop over a small pool: an upright rider (up = y), reference
// point one unit along the up vector, water level term 0, so the clearance
// is minus the frame's height; full depth 2; girl weight 2 giving buoyancy
// 3 f per unit of gravity; four updates a second (dt = 0.25).
class SlideSuccessDropTest : public SlideDropTest {
 protected:
  void SetUp() override {
    SlideDropTest::SetUp();
    put_u32(kFrameInterval, 14);
    put_vec(kGravity, {0.0f, -10.0f, 0.0f, 0.0f});
    put_u32(0x83CAF644, 0xFFFFFFFFu);  // the clearing mask: y and w
    put_u32(0x83CAF64C, 0xFFFFFFFFu);
    put_f32(0x8219AB34, 1.0f);  // h
    put_f32(0x820BD90C, 0.0f);  // w0
    put_f32(0x823EC288, 0.2f);  // k
    put_f32(0x823EC284, 3.0f);  // k1
    put_f32(0x823EC280, 2.0f);  // k2
    put_f64(0x823EB870, 0.75);  // fmax
    put_f32(0x823EC27C, 0.0f);  // kd
    put_f32(0x823EC278, 1.0f);  // ba
    put_f32(0x823EC274, 2.0f);  // bb
    put_f32(0x821CE61C, 2.0f);  // bc
    put_f32(0x8219AA8C, 3.0f);  // bs
    put_f32(0x823EC270, 0.5f);  // ki
    put_vec(0x8219AAA0, {1.0f, 0.0f, 0.0f, 0.0f});
    put_u8(kCharacter0 + 1, 3);
    put_u8(0x82BE4B58 + 3, 2);
    put_f32(0x82E71778 + 32 + 12, 2.0f);
    put_vec(kFrame + kUp, {0.0f, 1.0f, 0.0f, 0.0f});
    put_vec(kFrame + kVel, {0.0f, 0.0f, 0.0f, 0.0f});
    put_vec(kFrame + kTurn, {0.0f, 0.0f, 0.0f, 0.0f});
  }
  void at_height(float y) { put_vec(kFrame + kPos, {1.0f, y, 2.0f, 0.0f}); }
};

TEST_F(SlideSuccessDropTest, AboveTheWaterIsPlainFreeFall) {
  at_height(0.0f);  // clearance 0: not in the water
  put_vec(kFrame + kVel, {1.0f, 2.0f, 0.0f, 0.0f});
  put_f32(0x823EC27C, 100.0f);
  success_drop(0);
  EXPECT_EQ(vec(kFrame + kAcc).y, -10.0f);
  EXPECT_EQ(vec(kFrame + kVel).y, -0.5f);
  EXPECT_EQ(vec(kFrame + kVel).x, 1.0f);
  EXPECT_EQ(vec(kFrame + kPos).y, -0.125f);
  EXPECT_EQ(vec(kFrame + kTurn).z, 0.0f);
  EXPECT_EQ(vec(kFrame + kUp).x, 0.0f);
  EXPECT_EQ(vec(kFrame + kUp).y, 1.0f);
}

// Clearance 0.5 is a quarter under; 2 (the full depth) and more take fmax.
TEST_F(SlideSuccessDropTest, BuoyancyFollowsTheSubmergedFraction) {
  for (const auto& [height, fraction] :
       std::vector<std::pair<float, float>>{{-0.5f, 0.25f}, {-2.0f, 0.75f}, {-3.0f, 0.75f}}) {
    at_height(height);
    put_vec(kFrame + kVel, {0.0f, 0.0f, 0.0f, 0.0f});
    put_vec(kFrame + kTurn, {0.0f, 0.0f, 0.0f, 0.0f});
    put_vec(kFrame + kUp, {0.0f, 1.0f, 0.0f, 0.0f});
    success_drop(0);
    const float a = 30.0f * fraction - 10.0f;
    EXPECT_FLOAT_EQ(vec(kFrame + kAcc).y, a) << height;
    EXPECT_FLOAT_EQ(vec(kFrame + kVel).y, 0.25f * a) << height;
  }
}

// Speed 4 at four updates a second: a drag of 8 slows to 2; a drag of 20,
// more than the speed within the step, stops the rider instead of reversing
// her. The w lane always takes -R v.w.
TEST_F(SlideSuccessDropTest, DragIsCappedAtStoppingTheRider) {
  for (const auto& [kd, vz] : std::vector<std::pair<float, float>>{{2.0f, 2.0f}, {5.0f, 0.0f}}) {
    at_height(-0.5f);  // f = 0.25: drag = 16 f kd
    put_vec(kFrame + kVel, {0.0f, 0.0f, 4.0f, 1.0f});
    put_f32(0x823EC27C, kd);
    success_drop(0);
    EXPECT_FLOAT_EQ(vec(kFrame + kVel).z, vz) << kd;
    EXPECT_FLOAT_EQ(vec(kFrame + kVel).w, 0.0f) << kd;
  }
}

// Upright (no horizontal up share) the lever arm is -(1 - f) h K = (-0.75,
// 0, 0); buoyancy (0, 7.5, 0) gives the torque (0, 0, -5.625), over the
// inertia 2: the turn vector gains dt of it and the up vector turns about z.
TEST_F(SlideSuccessDropTest, AnUprightRiderStillTurnsUnderBuoyancy) {
  at_height(-0.5f);
  success_drop(0);
  const V4 t = vec(kFrame + kTurn);
  EXPECT_FLOAT_EQ(t.z, 0.25f * -2.8125f);
  EXPECT_EQ(t.x, 0.0f);
  const float angle = 0.25f * 0.703125f;
  const V4 up = vec(kFrame + kUp);
  EXPECT_NEAR(up.x, std::sin(angle), 1e-5f);
  EXPECT_NEAR(up.y, std::cos(angle), 1e-5f);
}

// A zero turn vector leaves the up vector alone: a rider exactly balanced
// (buoyancy along the lever, here no gravity) keeps her up vector.
TEST_F(SlideSuccessDropTest, AZeroTurnLeavesTheUpVector) {
  put_vec(kGravity, {0.0f, 0.0f, 0.0f, 0.0f});
  put_vec(kFrame + kUp, {0.0f, 2.0f, 0.0f, 0.0f});
  at_height(-0.5f);
  success_drop(0);
  EXPECT_EQ(vec(kFrame + kUp).y, 2.0f);
}

// In the results the height is the bob, whatever the velocity; x and z move.
TEST_F(SlideSuccessDropTest, TheResultsBobSetsTheHeight) {
  put_f32(0x821CD504, 0.1f);
  put_f32(0x823EB8F8, 0.5f);
  put_f32(0x823EC26C, 2.0f);
  put_f32(0x823EC268, 0.75f);
  put_u32(0x834271F0, 30);
  at_height(-0.5f);
  put_vec(kFrame + kVel, {4.0f, 40.0f, 0.0f, 0.0f});
  for (const uint32_t offset : {32u, 36u, 40u}) put_f32(kCharacter0 + offset, 7.0f);
  success_drop(1);
  const float angle = 30.0f * 0.1f * 0.5f;
  EXPECT_FLOAT_EQ(vec(kFrame + kPos).y, std::sin(angle) * 2.0f - 0.75f);
  EXPECT_GT(vec(kFrame + kPos).x, 1.5f);
  for (const uint32_t offset : {32u, 36u, 40u}) EXPECT_EQ(f32(kCharacter0 + offset), 0.0f);
}

}  // namespace
}  // namespace velra::test
