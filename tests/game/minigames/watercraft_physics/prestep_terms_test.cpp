// The stages of the craft pre-step pass: drive value and the clamp's order of
// fallbacks, trim, drive and lean torques, eased values and the frame
// countdown; gravity, countdown, velocity, lift and drift terms; the frame
// spin and the clip end; heading alignment, random oscillators and slopes.
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "prestep_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndex = 2;
constexpr uint32_t kRecord = 1;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PrestepTermsTest : public PrestepFixture {
 protected:
  void SetUp() override {
    PrestepFixture::SetUp();
    activate(kRecord, kIndex);
    put_f32(0x823EB96C, 1.0f);  // L = the rotation triple
  }
  CraftPhysics& c() { return record(kRecord); }
  JetRig& s() { return state(kRecord); }
  JetRacer& j() { return racer(base, kIndex); }
  uint32_t r() const { return craft_at(kRecord); }
};

TEST_F(PrestepTermsTest, ANegativeOrNaNDriveInputTakesTheLowFallbackBeforeTheUpperBound) {
  put_f64(0x823EB800, 1.5);  // the low fallback lies above the bound
  put_f32(0x821CE610, 2.0f);
  j().drive_strength = 3.0f;
  struct Case {
    int32_t delay;
    float scale, u;
    uint32_t w1832, w1828;
  };
  for (const Case& k :
       {Case{-4, 0.25f, 0.875f, 0, 0}, Case{2, kNaN, 0.875f, 0, 0}, Case{2, 0.25f, 0.5f, 0, 0},
        Case{8, 0.25f, 0.875f, 0, 0}, Case{0, 0.25f, 0.0f, 0, 0}, Case{2, 0.25f, 0.5f, 1, 1},
        Case{2, 0.25f, -1.0f, 1, 0}}) {
    SCOPED_TRACE(k.delay);
    put_f32(0x82064494, k.scale);
    j().boost_timer = k.delay;
    s().contact_bits_40 = k.w1832;
    s().contact_bits_36 = k.w1828;
    run();
    // u = -1 marks the contact case: Z whatever the delay.
    EXPECT_EQ(c().thrust_bias, k.u < 0 ? 0.0f : 2.0f * (k.u * 3.0f));
  }
}

TEST_F(PrestepTermsTest, TrimTorqueNeedsAllFourConditions) {
  put_f32(0x823E9434, 0.0625f);  // Z in the y and w lanes; the off case is true zeros
  put_f32(0x820BD90C, 0.75f);
  put_f32(0x8228B9D8, 2.0f);
  put_f32(0x821E2840, 0.5f);
  s().angles.z = -1.0f;  // sz = -0.75
  struct Case {
    uint32_t hull_word, contact;
    float pitch;
    int32_t hold;
    bool on;
  };
  for (const Case& k :
       {Case{1, 0, 0.5f, 1, true}, Case{0, 0, 0.5f, 1, false}, Case{1, 1, 0.5f, 1, false},
        Case{1, 0, -0.75f, 1, false}, Case{1, 0, 0.5f, 0, false}}) {
    vec(r() + 336, {9, 9, 9, 9});
    s().word_720 = k.hull_word;
    s().word_24 = k.contact;
    s().angles.x = k.pitch;
    j().hold_trick_flag = k.hold;
    run();
    const Vec4 v = vec(r() + 336);
    if (k.on) {
      expect_vec(v, {0.75f, 0.0625f, -1.5f, 0.0625f}, 0);
    } else {
      for (int n = 0; n < 4; ++n) EXPECT_EQ(std::bit_cast<uint32_t>(v[n]), 0u);
    }
  }
}

TEST_F(PrestepTermsTest, EasedSteeringValueFollowsItsClampedTarget) {
  put_f32(0x8228B9B0, 0.25f);
  put_f32(0x823EC318, 4.0f);
  put_f32(0x821CE85C, 0.5f);
  j().steer_angle = 0.25f;
  // a = +1700 + e: kept from 0.25 on, else the negative double; 1 and above
  // the high double. Target 4 * that, eased by half from 1.
  for (const auto& [offset, expected] :
       {std::pair{0.25f, 1.5f}, {-0.5f, -1.0f}, {1.0f, 2.25f}, {kNaN, -1.0f}}) {
    put_f32(r() + 1700, offset);
    s().eased_value = 1.0f;
    run();
    EXPECT_EQ(s().eased_value, expected) << offset;
  }
}

TEST_F(PrestepTermsTest, FrameCountdownOnlyWhenTheModeWordTurnsOne) {
  put_f32(0x82064494, 0.25f);
  put_f32(0x8228BBA8, 0.5f);
  put_f32(0x82200B4C, 2.0f);
  put_f32(0x823EBF68, 0.5f);
  put_f32(0x821CE4A4, 10.0f);
  put_f32(0x822895F4, 1.25f);
  put_f32(0x821CE020, 1.0f);
  put_f32(0x821CE8EC, 0.25f);
  put_f32(0x821CD504, 0.5f);
  s().horizontal_speed = 3.0f;
  struct Case {
    int32_t mode, previous, delay;
    float slope;  // c(0x821CE354)
    uint32_t expected;
  };
  for (const Case& k : {Case{1, 0, 3, 20.0f, 9},   // u = 0.75: 0.5 * 10 - 1.25 = 3.75
                        Case{1, 0, 0, 20.0f, 27},  // u = 0: 0.5 * 20 - 0.5 = 9.5
                        Case{1, 0, 0, -14.0f, static_cast<uint32_t>(-21)},
                        Case{1, 0, 0, 1e10f, 2147483645u},  // 3 * 0x7FFFFFFF, wrapped
                        Case{1, 0, 0, kNaN, 0x80000000u},   // 3 * 0x80000000, wrapped
                        Case{1, 1, 0, 20.0f, 5}, Case{0, 0, 0, 20.0f, 5}}) {
    SCOPED_TRACE(k.expected);
    put_f32(0x821CE354, k.slope);
    j().jump_flag = k.mode;
    j().previous_jump_flag = k.previous;
    j().boost_timer = k.delay;
    c().frame_countdown = 5;
    run();
    EXPECT_EQ(static_cast<uint32_t>(c().frame_countdown.get()), k.expected);
  }
}

TEST_F(PrestepTermsTest, DriveTorqueLeanTorqueAndTheEasedRollValue) {
  put_f32(0x821CE85C, 0.5f);  // F
  put_f32(0x823EBB64, 2.0f);
  put_f32(0x821D1990, 0.25f);
  put_f32(0x82064494, 0.5f);
  put_f32(0x821CE3C4, 4.0f);
  put_f32(0x821CE8EC, 0.5f);  // w
  put_f32(0x82063E7C, 2.0f);
  put_f32(0x821CE020, 2.0f);
  put_f32(0x821CE7D4, 1.0f);
  put_f32(0x821E28D0, 1.0f);
  put_f32(0x821E277C, 2.0f);
  put_f32(0x823EB8F8, 4.0f);
  j().stick_x_copy = -2.0f;  // against sz: s7 = 0.125
  j().drive_torque[0] = 3.0f;
  j().drive_torque[1] = 4.0f;  // r = 2 * 0.25 + 1.5 = 2
  j().turn_bias = -0.5f;       // g = 2
  j().target_scaled = 0.5f;
  s().hull_value = 0.75f;            // B = 0.5
  s().angles = {-0.5f, 0, 1.0f, 0};  // sz = 0.875, C = 0.25; sx = -0.75, |L.x| = 0.5
  s().horizontal_speed = 2.0f;
  c().base_angles.x = 1.0f;
  struct Case {
    int32_t mode;
    uint32_t w1828;
    float lean, eased;
  };
  // Mode 1: the lean c * (sx * 0.25) and the roll value halves toward Z.
  // Otherwise no lean and the target -(((((2 * 4) * 0.5) * 0.5) * 0.5) * 0.5).
  for (const Case& k :
       {Case{1, 0, -0.75f, 1.0f}, Case{1, 1, 0.0f, 1.0f}, Case{0, 0, 0.0f, 0.75f}}) {
    SCOPED_TRACE(k.mode);
    j().jump_flag = k.mode;
    s().contact_bits_36 = k.w1828;
    c().angle_offset.z = 2.0f;
    c().lean_torque = {9, 9, 9, 9};
    run();
    expect_vec(vec(r() + 352), {0, 0, -0.21875f, 0}, 0);
    EXPECT_EQ(c().lean_torque.x, k.lean);
    EXPECT_EQ(c().lean_torque.y, 9.0f);  // only x is written
    EXPECT_EQ(c().angle_offset.z, k.eased);
  }
}

TEST_F(PrestepTermsTest, GravityUsesTheLastMassAndTheCountdownForceKeepsItsYInABand) {
  guest::at<PhysicsParams>(base, kPhysicsParams).gravity = 9.5f;
  put_f32(0x821CB16C, 1.5f);
  put_f32(0x821E2840, 1.0f);
  put_f32(0x821CD504, 2.0f);
  put_f32(0x821CE7D4, 0.25f);
  put_f64(0x823EC5E0, -1.0);
  put_f64(0x823EC5E8, 7.0);
  c().mass = 7.0f;
  c().first_inertia[10] = 0.5f;  // s = clamp((2 - 1) * 0.5)
  s().horizontal_speed = 2.0f;
  vec(r() + 208, {1, 1, 3, 0.5f});  // w = 0.5 * (2, 2 * 0.25, 6, 1)
  struct Case {
    int32_t countdown;
    float low, high;  // c(0x8228B9D8), c(0x82063E7C)
    Vec4 force;
    float value;  // `PhysicsParams` +168
  };
  for (const Case& k :
       {Case{3, 0.125f, 1.0f, {1, 0.25f, 3, 0.5f}, 0.0f},
        Case{3, 0.5f, 1.0f, {1, -1.0f, 3, 0.5f}, 0.0f},
        Case{3, 0.125f, 0.25f, {1, 7.0f, 3, 0.5f}, 0.0f}, Case{0, 0.125f, 1.0f, {0, 0, 0, 0}, 1.5f},
        Case{-3, 0.125f, 1.0f, {0, 0, 0, 0}, 1.5f}}) {
    SCOPED_TRACE(k.countdown);
    put_f32(0x8228B9D8, k.low);
    put_f32(0x82063E7C, k.high);
    c().frame_countdown = k.countdown;
    body(kRecord).mass = 2.0f;
    guest::at<PhysicsParams>(base, kPhysicsParams).countdown_value = 5.0f;
    run();
    expect_vec(vec(r() + 288), {0, -19.0f, 0, 0}, 0);
    EXPECT_EQ(body(kRecord).mass, 7.0f);  // for the next update's gravity
    expect_vec(vec(r() + 128), k.force, 0);
    EXPECT_EQ(guest::at<PhysicsParams>(base, kPhysicsParams).countdown_value, k.value);
  }
}

TEST_F(PrestepTermsTest, VelocityForceLiftSpinAndDrift) {
  put_f32(0x821CE5A8, 1.0f);
  put_f32(0x82064494, 1.0f);
  put_f32(0x821CB190, 0.5f);
  put_f32(0x821CE7D4, 0.25f);
  put_f32(0x823EC5F0, 2.0f);
  put_f32(0x8228A5C0, 0.125f);
  put_f32(0x821E2778, 1.5f);
  put_f32(0x823EC5F4, 3.0f);
  put_f32(0x823EC5F8, 0.25f);
  s().hull_value = 0.5f;
  vec(state_at(kRecord) + 96, {1, 2, 3, 4});  // velocity estimate
  vec(r() + 1504, {2, 4, 6, 8});
  j().turn_bias = -2.0f;
  j().steer_angle = 2.0f;
  j().thrust = 2.0f;
  struct Case {
    uint32_t contact;
    float speed;
    Vec4 velocity, lift, drift;
  };
  // speed 2: a = 0.5, b = 0.875, s = -(0.4375 * 2 + 0.125); h = 1 - 0.5.
  // speed 0.125: b = clamp(-0.0625) = 0.125, s = -(0.0625 * 2 + 0.125);
  // h = 1 - (-1.375) saturates.
  for (const Case& k :
       {Case{1, 2.0f, {-1, -2, -3, -4}, {0, 4.5f, 0, 0}, {0, 0, 0, 0}},
        Case{0, 2.0f, {0, 0, 0, 0}, {0, 4.5f, 0, 0}, {0, 0, 0, 0}},
        Case{1, 0.125f, {-0.25f, -0.5f, -0.75f, -1}, {0, 6.75f, 0, 0}, {1, 2, 3, 4}},
        Case{3, 0.125f, {-0.25f, -0.5f, -0.75f, -1}, {0, 6.75f, 0, 0}, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(k.speed);
    s().contact_word = k.contact;
    s().horizontal_speed = k.speed;
    run();
    expect_vec(vec(r() + 144), k.velocity, 0);
    expect_vec(vec(r() + 224), k.lift, 0);
    expect_vec(vec(r() + 240), k.drift, 0);
  }
  // A speed that is not a number counts as slow for the drift.
  s().contact_word = 1;
  s().horizontal_speed = kNaN;
  run();
  expect_vec(vec(r() + 240), {1, 2, 3, 4}, 0);
}

TEST_F(PrestepTermsTest, FrameSpinIsBuiltInTheCraftFrameOnLevelWaterOnly) {
  // Body quaternion (0, 0.5, 0, 0.5): rows x (0.5, 0, -0.5), y (0, 1, 0),
  // z (0.5, 0, 0.5), so every lane shows which row it went through.
  put_f32(0x821CE868 + 12 + 8, 3.0f);  // craft kind 1
  put_f32(0x821E0810, 4.0f);
  put_f32(0x823EC5FC, 0.5f);
  put_f32(0x821CE7D4, 0.5f);
  put_f32(0x821CE4BC, 0.5f);
  put_f32(0x82200B40, 2.0f);
  put_f32(0x821CE85C, 0.25f);
  j().craft_kind = 1;
  j().stick_x_copy = 2.0f;
  j().control_768 = std::bit_cast<uint32_t>(0.5f);
  struct Case {
    float hull;
    uint32_t contact;
    float lean, gate;  // angles.z, c(0x823EB93C)
    int32_t mode;
    Vec4 spin;
  };
  // Same signs: z = 0.125 * (1.25 * 1), y = 6 * 0.125; opposed: z = 0.875 *
  // (0.5 * 1), and mode 1 holds y.
  for (const Case& k :
       {Case{0.0f, 0, 1.5f, -1.0f, 0, {1.078125f, 0.75f, -0.921875f, 0}},
        Case{0.0f, 0, -1.5f, 1.0f, 1, {1.21875f, 0, -0.78125f, 0}},
        Case{0.5f, 0, 1.5f, -1.0f, 0, {0, 0, 0, 0}}, Case{kNaN, 0, 1.5f, -1.0f, 0, {0, 0, 0, 0}},
        Case{0.0f, 1, 1.5f, -1.0f, 0, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(k.lean);
    vec(body_at(kRecord) + 64, {0, 0.5f, 0, 0.5f});
    s().hull_value = k.hull;
    s().word_24 = k.contact;
    s().angles.z = k.lean;
    put_f32(0x823EB93C, k.gate);
    j().jump_flag = k.mode;
    run();
    expect_vec(vec(r() + 256), k.spin, 0);
  }
}

TEST_F(PrestepTermsTest, RiderClipEndsAtItsEndFrameOrWhenTheRiderIsReady) {
  struct Case {
    int32_t id, mode, ready;
    float position;
    bool ends;
  };
  for (const Case& k :
       {Case{4, 1, 0, 10.0f, true}, Case{4, 1, 0, 9.0f, false}, Case{4, 1, 0, 11.0f, true},
        Case{4, 0, 1, 0.0f, true}, Case{4, 0, 0, 20.0f, false}, Case{4, 2, 1, 20.0f, false},
        Case{-1, 1, 1, 10.0f, false}}) {
    SCOPED_TRACE(k.position);
    c().anim_id = k.id;
    c().anim_mode = k.mode;
    c().anim_frame_count = 10;
    c().pole_frame = k.position;
    j().motion_ready = k.ready;
    run();
    EXPECT_EQ(c().anim_id, k.ends ? -1 : k.id);
    EXPECT_EQ(c().anim_mode, k.ends ? 0 : k.mode);
  }
}

TEST_F(PrestepTermsTest, HeadingAlignmentTakesTheSlerpUntilAligned) {
  put_f32(0x823EC384, 0.99f);
  put_f32(0x82064494, 0.25f);
  // The target of a heading h about y: (0, sin(h/2), 0, cos(h/2)) by the
  // game's sine and cosine routine.
  const float heading = 1.5f;
  engine::set_vreg(ctx, 1, {0, heading / 2, 0, 0});
  ctx.r3 = 0x83E00000;
  ctx.r4 = 0x83E00010;
  sub_8243FEC0(ctx, base);
  const Vec4 target{0, f32(0x83E00004), 0, f32(0x83E00010 + 4)};
  // Not aligned: the body is far from it.
  vec(body_at(kRecord) + 64, {0.5f, 0, 0, 0});
  c().align_request = 1;
  c().pose_flags = 0x10;
  c().base_angles.y = heading;
  run();
  // The pose rotation is the game's blend from the body's orientation to the
  // target at the rate 0.25.
  PPCContext blend = ctx;
  engine::set_vreg(blend, 1, {0.5f, 0, 0, 0});
  engine::set_vreg(blend, 2, target);
  engine::set_vreg(blend, 3, {0.25f, 0.25f, 0.25f, 0.25f});
  sub_8256A560(blend, base);
  const Vec4 blended = engine::vreg(blend, 1);
  EXPECT_NE(blended, (Vec4{0.5f, 0, 0, 0}));
  expect_vec(vec(r() + 1104), blended, 0);
  EXPECT_EQ(c().pose_flags, 0x11u);
  EXPECT_EQ(c().align_request, 1);
  // The antipode of the target counts as aligned: the request ends, the
  // orientation stays the body's own.
  c().pose_flags = 0x10;
  c().base_angles.y = 0.0f;
  vec(body_at(kRecord) + 64, {0, 0, 0, -1});
  run();
  EXPECT_EQ(c().align_request, 0);
  EXPECT_EQ(c().pose_flags, 0x10u);
  expect_vec(vec(r() + 1104), {0, 0, 0, -1}, 0);
  // No request: no blend, whatever the heading.
  c().base_angles.y = 1.0f;
  run();
  EXPECT_EQ(c().align_request, 0);
  EXPECT_EQ(c().pose_flags, 0x10u);
}

uint32_t tempered(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

TEST_F(PrestepTermsTest, OscillatorsRedrawFromTheRaceGeneratorWhenTheirPhaseRunsOut) {
  constexpr uint32_t kRandom = 0x83CA45E8;
  const uint32_t words[4] = {0x80000000u, 1, 0x12345678u, 0xCAFEF00Du};
  for (uint32_t n = 0; n < 4; ++n) put_u32(kRandom + 4 * n, words[n]);
  put_u32(kRandom + 2496, kRandom);
  put_u32(kRandom + 2500, 10);
  const float scale = 0x1p-32f;
  put_f32(0x823EC090, scale);
  float u[4];
  for (int n = 0; n < 4; ++n) u[n] = scale * static_cast<float>(tempered(words[n]));
  put_f32(0x821E2790, 1.0f);
  put_f32(0x823EBD58, 0.25f);  // A = 0.5 at speed 3
  put_f32(0x821CE7D4, 0.5f);
  put_f32(0x821CE4BC, 0.5f);  // Q = 0.5 at |z| 1.5
  put_f32(0x821CB16C, 2.0f);
  put_f32(0x821E0854, 10.0f);                       // phase end
  const float k1[4] = {3.0f, 0.25f, 0.5f, 0.125f};  // amplitude scale, base, rate scale, base
  const float k2[4] = {5.0f, 0.75f, 1.5f, 0.375f};
  put_f32(0x823EC600, k1[0]);
  put_f32(0x821CE788, k1[1]);
  put_f32(0x823EB9DC, k1[2]);
  put_f32(0x821CE348, k1[3]);
  put_f32(0x821CE4D0, k2[0]);
  put_f32(0x821CB190, k2[1]);
  put_f32(0x823EC604, k2[2]);
  put_f32(0x821CD7D4, k2[3]);
  s().horizontal_speed = 3.0f;
  s().angles.z = -1.5f;
  const float half_pi = std::numbers::pi_v<float> / 2;
  c().oscillator_phase_1 = half_pi;
  c().oscillator_amplitude_1 = 8.0f;
  c().oscillator_rate_1 = 5.0f;  // half_pi + 10: wraps
  c().oscillator_phase_2 = 9.5f;
  c().oscillator_amplitude_2 = 4.0f;
  c().oscillator_rate_2 = 1.0f;  // 11.5: wraps
  vec(r() + 304, {9, 9, 9, 9});
  run();
  expect_vec(vec(r() + 304), {0, 8.0f * (0.5f * 0.5f), 0, 0}, 0);
  const float s2 = static_cast<float>(std::sin(9.5));
  expect_vec(vec(r() + 320), {0, 0, 4.0f * ((s2 * 0.5f) * 0.5f), 0}, 1e-6f);
  // Amplitude before rate, oscillator 1 before oscillator 2.
  EXPECT_EQ(c().oscillator_phase_1, 0.0f);
  EXPECT_EQ(c().oscillator_amplitude_1, std::fma(u[0] * u[0], k1[0], k1[1]));
  EXPECT_EQ(c().oscillator_rate_1, std::fma(u[1], k1[2], k1[3]));
  EXPECT_EQ(c().oscillator_phase_2, 0.0f);
  EXPECT_EQ(c().oscillator_amplitude_2, std::fma(u[2] * u[2], k2[0], k2[1]));
  EXPECT_EQ(c().oscillator_rate_2, std::fma(u[3], k2[2], k2[3]));
  EXPECT_EQ(u32(kRandom + 2500), 6u);

  // A rate of zero keeps the phase and draws nothing; a phase that is not a
  // number redraws at once.
  c().oscillator_phase_1 = 2.0f;
  c().oscillator_rate_1 = 0.0f;
  c().oscillator_phase_2 = kNaN;
  run();
  EXPECT_EQ(c().oscillator_phase_1, 2.0f);
  EXPECT_EQ(c().oscillator_phase_2, 0.0f);
  EXPECT_EQ(u32(kRandom + 2500), 4u);
}

TEST_F(PrestepTermsTest, SlopeDirectionsRunDownhillInTheContactPlanes) {
  put_f32(0x823E9434, 0.5f);  // Z scales the y lane of the slope force
  put_f32(0x8228B9B0, 5.0f);
  put_f64(0x823EC608, 2.0);
  put_f64(0x823EC5C8, 3.0);
  vec(r() + 768, {0, 0.6f, 0.8f, 0});
  vec(r() + 736, {0, 0.6f, 0.8f, 0});
  c().slope_contact = 1;
  c().slope_force_contact = 1;
  run();
  expect_vec(vec(r() + 208), {0, -0.8f, 0.6f, 0}, 1e-6f);
  expect_vec(vec(r() + 160), {0, -2.4f * 0.5f, 1.8f, 0}, 1e-5f);
  // A normal along y gives no direction; without contact +208 stays and +160
  // is zero.
  vec(r() + 768, {0, 2, 0, 0});
  run();
  expect_vec(vec(r() + 208), {0, 0, 0, 0}, 0);
  vec(r() + 208, {7, 7, 7, 7});
  c().slope_contact = 0;
  c().slope_force_contact = 0;
  run();
  expect_vec(vec(r() + 208), {7, 7, 7, 7}, 0);
  expect_vec(vec(r() + 160), {0, 0, 0, 0}, 0);
}

}  // namespace
}  // namespace velra::test
