// The craft substep: thrust point, force and torque from the steered nozzle,
// its depth and the nose angle; the nozzle frame; the rider pose frames with
// the fixed or airtime step, the clamped sampling frame, the blend-in and the
// root move.
#include <cmath>

#include "craft_fixture.h"
#include "trig_constants.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndex = 1;
constexpr uint32_t kPatch = 3;
constexpr uint32_t kMotion = 40;

// A quarter turn about y, (x, y, z) -> (z, y, -x), then a move.
constexpr Mat4 kBody{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};

class CraftSubstepTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82E71D60, 0.5f);   // steer scale
    put_f32(0x821CE654, 0.25f);  // thrust point y
    put_f32(0x823EC2D4, -2.0f);  // thrust point z
    put_f32(0x821CE558, 0.25f);  // nozzle depth offset
    put_f32(0x823EC2D0, 0.5f);   // depth factor
    put_f32(0x821CD6E8, 0.25f);  // depth bias
    put_f32(0x823EB96C, 1.0f);   // pitch factor
    put_f32(0x821CD504, 0.5f);   // nose offset; the sampling ends this far before the end
    put_f32(0x823EC0C4, 1.0f);
    put_f32(0x821CE4A4, 1.5f);       // thrust factor
    put_f32(0x823EC2C4, 2.0f);       // force factor
    put_f64(0x823EC2C8, 3.0);        // vertical force factor
    put_f32(0x821CB094, 0.5f);       // thrust penalty
    put_f32(0x823E9438, 2.0f);       // speed bound of the torque
    put_f64(0x823EB978, 1.75);       // the speed factor at or above it
    put_f32(0x821CE868 + 12, 4.0f);  // class 1
    put_f32(0x821CE868 + 16, 40.0f);
    put_f32(0x821CE678, 1.0f);
    put_f32(0x821CE680, 2.0f);
    put_f32(0x820BD90C, 0.75f);  // torque of the posed states; rounding of the frame step
    put_f32(0x821CB16C, 2.0f);   // frame step factor
    put_f32(0x833B84CC, 1.5f);   // the fixed step: trunc(1.5 * 2 + 0.75) = 3
    put_f32(0x823EB960, 1.0f);   // time of a frame
    put_f32(0x823EC2C0, 0.5f);   // root move factor
    put_f32(0x821CE340, 4.0f);   // blend-in time (and the limit)
    put_f32(0x82064494, 2.0f);   // key vector scale
    put_f32(0x834F7ED0 + 160 * kPatch + 44, 20.5f);  // water height
    put_u32(0x834F7EA8, 0);
    CraftPhysics& c = record();
    c.index = kIndex;
    c.state_copy = 2;
    c.thrust_scale = 1.25f;
    c.torque_scale = 0.5f;
    c.thrust_bias = 1.0f;
    c.base_angles.x = -1.0f;  // q = 0.5: nose factor 0.5
    c.anim_id = -1;
    state().water_patch = kPatch;
    state().horizontal_speed = 0.5f;
    mat(craft_at(kIndex) + 1472, kBody);
    vec(body_at(kIndex) + 224, {1, 2, 3, 1});
    vec(body_at(kIndex) + 32, {5, 6, 7, 8});
    vec(body_at(kIndex) + 48, {-1, -2, -3, -4});
    JetRacer& j = racer(base, kIndex);
    j.steer_angle = 1.0f;
    j.thrust = 2.0f;  // T = 2 * 1.5 + 1 = 4
    j.craft_kind = 1;
    j.state = 2;
    j.trick_index = -1;
    // The word in front of the trick table points to a kind-0 trick: a
    // signed trick index -1 would take it.
    put_u32(kTrickTable - 4, 0x83E70000);
    put_u32(kTrickTable + 8, 0x83E70040);
    put_u32(0x83E70040, 1);
    place_sine_cosine_constants(base);  // the rotation blend's sine
  }
  CraftPhysics& record() { return guest::at<CraftPhysics>(base, craft_at(kIndex)); }
  JetRig& state() { return guest::at<JetRig>(base, state_at(kIndex)); }
  void substep() {
    seen.clear();
    ctx.r3 = craft_at(kIndex);
    ctx.r4 = body_at(kIndex);
    ctx.r5 = 2;
    sub_82633FE0(ctx, base);
  }
  static Vec4 cross(const Vec4& a, const Vec4& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0};
  }

  // A key track of 40 keys for the rider's root: key i = (i, 10 i, 100 i);
  // and the rotation track 1 of the same motion: key 0 the start pose, key 9
  // the pose, every other key a turn about z.
  void put_root_track() {
    constexpr uint32_t kChunk = 0x83E00000, kKeys = 0x83E00100, kTable = 0x83E80000;
    constexpr uint32_t kRotationKeys = 0x83E00400;
    put_f32(0x823EB8F8, 1.0f);  // key value to angle
    put_u32(kChunk + 8, kRotationKeys);
    // The half angle of the key is 0.75 times its value (0x820BD90C).
    const float angle = static_cast<float>(std::asin(0.6) / 0.75);
    for (uint32_t i = 0; i < 40; ++i) {
      const uint32_t axis = i == 0 ? 1 : i == 9 ? 0 : 2;
      for (uint32_t lane = 0; lane < 3; ++lane)
        put_f32(kRotationKeys + 12 * i + 4 * lane, lane == axis ? angle : 0.0f);
    }
    const uint32_t asset = kIndex;
    put_u8(0x833B8520 + 152 * kIndex + 4, static_cast<uint8_t>(asset));
    put_u8(0x839473A0 + 16 * asset, 0xFF);
    put_u32(0x833B87BC + 64 * asset, kTable);
    put_u32(kTable + 4 * kMotion, kChunk);
    put_u32(kChunk, 0x0E000000u | (1u << 16) | 40u);
    put_u32(kChunk + 4, kKeys);
    for (uint32_t i = 0; i < 40; ++i) {
      put_f32(kKeys + 12 * i, static_cast<float>(i));
      put_f32(kKeys + 12 * i + 4, 10.0f * i);
      put_f32(kKeys + 12 * i + 8, 100.0f * i);
    }
  }
  void pose_mode(int32_t blend_phase, float pole_frame) {
    CraftPhysics& c = record();
    c.anim_id = kMotion;
    c.anim_mode = 1;
    c.blend_phase = blend_phase;
    c.pole_frame = pole_frame;
    c.frame_step = 99.0f;
    c.anim_frame = -5.0f;
    c.anim_frame_count = 10;  // sampled up to 9.5
    c.pose_flags = 0x10;
    vec(craft_at(kIndex) + 1424, {0, 0, 0.6f, 0.8f});  // base rotation
    vec(craft_at(kIndex) + 1440, {0.25f, 0, 0, 1});    // blend start
    vec(craft_at(kIndex) + 192, {7, 7, 7, 7});
  }

  static constexpr Vec4 kPose{0.6f, 0, 0, 0.8f};
  static constexpr Vec4 kStartPose{0, 0.6f, 0, 0.8f};
};

TEST_F(CraftSubstepTest, ForceAndTorqueFollowTheSteeredNozzleItsDepthAndTheNose) {
  const float a = 0.5f;
  const float c = static_cast<float>(std::cos(-0.5)), s = static_cast<float>(std::sin(-0.5));
  // Steered thrust point (0, 0.25, -2) as a direction, through the body's turn.
  const Vec4 d0{-2 * s, 0.25f, -2 * c, 0};
  const Vec4 direction{d0[2], d0[1], -d0[0], 0};
  struct Case {
    float water;
    int32_t state_copy, penalty, racer_state;
    float base_pitch;
    float immersion, nose;
  } cases[] = {
      {20.5f, 2, 0, 2, -1.0f, 0.5f, 0.5f},    // g = 0.5 * 0.5 + 0.25
      {10.0f, 2, 0, 2, -1.0f, 0.125f, 0.5f},  // above the surface
      {30.0f, 2, 0, 2, -1.0f, 0.875f, 0.5f},  // deep
      {21.5f, 2, 0, 2, -1.0f, 0.875f, 0.5f},  // g exactly 1
      {20.5f, 2, 1, 6, -1.0f, 0.5f, 0.5f},    // penalty; a posed racer state
      {20.5f, 2, 0, 2, 0.0f, 0.5f, 0.875f},   // nose down: q < 0
      {20.5f, 2, 0, 2, -3.0f, 0.5f, 0.125f},  // nose far up: t > 0
      {20.5f, 1, 0, 2, -1.0f, 0.5f, 0.5f},    // state copy 1: no force
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.water << " " << k.state_copy << " " << k.penalty << " "
                                    << k.racer_state << " " << k.base_pitch);
    // The water stands at k.water only on the craft's surface, under the
    // thrust point (8, 30), in the buffer the workers are not writing.
    place_water_point(base, kPatch, 1, 8.0f, 30.0f, k.water, -1000.0f);
    record().state_copy = k.state_copy;
    record().base_angles.x = k.base_pitch;
    state().thrust_penalty = k.penalty;
    racer(base, kIndex).state = k.racer_state;
    substep();

    expect_vec(vec(craft_at(kIndex) + 16), {8, 20.25f, 30, 1});
    expect_vec(vec(craft_at(kIndex) + 32), {13, 22, 29, 1});
    EXPECT_EQ(vec(craft_at(kIndex) + 1056), (Vec4{5, 6, 7, 8}));
    EXPECT_EQ(vec(craft_at(kIndex) + 1072), (Vec4{-1, -2, -3, -4}));
    EXPECT_FLOAT_EQ(record().immersion, k.immersion);

    Vec4 force{};
    if (k.state_copy != 1) {
      const float e = 2.0f * (k.nose * 4.0f * k.immersion);
      for (int i = 0; i < 4; ++i) force[i] = direction[i] * e * 1.25f;
      force[1] *= 3.0f;
      if (k.penalty)
        for (float& f : force) f *= 0.5f;
    }
    // Force and torque leave through the length limit 4: a longer one comes
    // out at unit length.
    const auto limited = [](Vec4 v) {
      const float n2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      if (n2 > 16.0f)
        for (int i = 0; i < 3; ++i) v[i] /= std::sqrt(n2);
      return v;
    };
    expect_vec(vec(craft_at(kIndex) + 64), limited(force));
    // Torque: arm (-5, -1.75, 1) across the unit force times speed 0.5 and
    // class value 4.
    Vec4 torque{};
    const float n = std::sqrt(force[0] * force[0] + force[1] * force[1] + force[2] * force[2]);
    if (n > 0) {
      const Vec4 push{force[0] / n * 2, force[1] / n * 2, force[2] / n * 2, 0};
      torque = cross({-5, -1.75f, 1, 0}, push);
      const float posed = k.racer_state == 6 ? 0.75f : 1.0f;
      const Vec4 axes{1, 2, 1, 0};
      for (int i = 0; i < 4; ++i) torque[i] *= posed * axes[i] * 0.5f;
    }
    expect_vec(vec(craft_at(kIndex) + 80), limited(torque), 1e-4f);

    // The nozzle frame: the steering turn of the part at the thrust point.
    PPCContext probe{};
    probe.r1 = ctx.r1;
    probe.r3 = 0x83E60000;
    probe.f1 = -a;
    sub_82417A58(probe, base);
    const Mat4 at_nozzle{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0.25f, -2, 1}}};
    const Mat4 nozzle = engine::multiply(mat(0x83E60000), engine::multiply(at_nozzle, kBody));
    const Mat4 got = mat(craft_at(kIndex) + 1536);
    for (int i = 0; i < 4; ++i)
      expect_vec({got.m[i][0], got.m[i][1], got.m[i][2], got.m[i][3]},
                 {nozzle.m[i][0], nozzle.m[i][1], nozzle.m[i][2], nozzle.m[i][3]});
    EXPECT_EQ(state().negated_steer, -a);
  }
}

TEST_F(CraftSubstepTest, WithoutPoseModeOnlyTheAnimationFrameMoves) {
  CraftPhysics& c = record();
  for (const int32_t id : {-1, 12}) {
    SCOPED_TRACE(id);
    c.anim_id = id;
    c.anim_mode = 0;
    c.anim_frame = 2.0f;
    c.pole_frame = 5.0f;
    c.frame_step = 0.25f;
    vec(craft_at(kIndex) + 192, {7, 7, 7, 7});
    vec(craft_at(kIndex) + 1104, {9, 9, 9, 9});
    substep();
    EXPECT_EQ(vec(craft_at(kIndex) + 192), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(c.anim_frame, id == -1 ? 2.0f : 5.0f);  // the whole fixed step 3
    EXPECT_EQ(c.pole_frame, 5.0f);
    EXPECT_EQ(c.frame_step, 0.25f);
    EXPECT_EQ(vec(craft_at(kIndex) + 1104), (Vec4{9, 9, 9, 9}));  // no rotation sampled
  }
}

TEST_F(CraftSubstepTest, PoseFollowingSamplesUpToTheEndWhileThePoleFrameRunsOn) {
  put_root_track();
  pose_mode(1, 9.0f);
  mat(craft_at(kIndex) + 1360, {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {100, 200, 300, 1}}});
  substep();
  CraftPhysics& c = record();
  EXPECT_EQ(c.frame_step, 3.0f);   // trick -1: the fixed step
  EXPECT_EQ(c.pole_frame, 12.0f);  // past the last frame
  EXPECT_EQ(c.anim_frame, 12.0f);
  EXPECT_EQ(c.pose_flags, 0x11u);
  EXPECT_EQ(c.blend_phase, 1);
  // Root 2 * (9.5, 95, 950) at the clamped 9.5 less 2 * (9, 90, 900), times
  // 0.5, through the pose base matrix; lane w the rest value.
  expect_vec(vec(craft_at(kIndex) + 192), {150, 205, 299.5f, 0}, 1e-3f);
  // The rotation track sampled at the pole frame 9 itself (weight 0: the
  // pose there), not at the clamped 9.5; no blend:
  // (0, 0, 0.6, 0.8) (x) (0.6, 0, 0, 0.8).
  expect_vec(vec(craft_at(kIndex) + 1104), {0.48f, 0.36f, 0.48f, 0.64f});
}

TEST_F(CraftSubstepTest, BlendInWeighsByTimeAndItsEndRestartsThePoleFrame) {
  put_root_track();
  struct Case {
    float pole_frame;
    float weight, pole_after;
    int32_t phase_after;
  } cases[] = {
      {2.0f, 2.0f, 5.0f, 0}, {9.0f, 0.875f, 3.0f, 1},  // the blend-in ends: 0 + 3
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pole_frame);
    pose_mode(0, k.pole_frame);
    substep();
    CraftPhysics& c = record();
    EXPECT_EQ(c.pole_frame, k.pole_after);
    EXPECT_EQ(c.anim_frame, k.pole_after);
    EXPECT_EQ(c.blend_phase, k.phase_after);
    EXPECT_EQ(vec(craft_at(kIndex) + 192), (Vec4{7, 7, 7, 7}));
    // The rotation track at the pole frame (0.25, 0, 0, 1), blended by the
    // weight towards the start pose at frame 0, (0, 0, 0.6, 0.8) (x) (0, 0.6,
    // 0, 0.8): the game's blend of the two.
    PPCContext blend = ctx;
    engine::set_vreg(blend, 1, {0.25f, 0, 0, 1});
    engine::set_vreg(blend, 2, {-0.36f, 0.48f, 0.48f, 0.64f});
    engine::set_vreg(blend, 3, {k.weight, k.weight, k.weight, k.weight});
    sub_8256A560(blend, base);
    expect_vec(vec(craft_at(kIndex) + 1104), engine::vreg(blend, 1), 1e-5f);
  }
}

TEST_F(CraftSubstepTest, AStoppedAirtimeTrickKeepsTheFramesOfTheSubstep) {
  racer(base, kIndex).trick_index = 2;
  put_u32(0x83E70040, 0);  // kind 0
  pose_mode(1, 6.0f);
  // Falling with a high hull value: the airtime step stops the animation.
  put_f32(0x823EBF10, -0.5f);
  state().hull_value = 9.0f;
  state().velocity.y = -0.25f;
  record().airtime_left = 1.0f;
  vec(craft_at(kIndex) + 1104, {9, 9, 9, 9});
  substep();
  CraftPhysics& c = record();
  EXPECT_EQ(c.anim_id, -1);
  EXPECT_EQ(c.pole_frame, 6.0f);
  EXPECT_EQ(c.anim_frame, -5.0f);
  EXPECT_EQ(c.pose_flags, 0x10u);
  EXPECT_EQ(vec(craft_at(kIndex) + 192), (Vec4{7, 7, 7, 7}));
  EXPECT_EQ(vec(craft_at(kIndex) + 1104), (Vec4{9, 9, 9, 9}));  // no rotation sampled
}

}  // namespace
}  // namespace velra::test
