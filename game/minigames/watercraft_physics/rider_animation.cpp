// Start of a rider motion on a racer's craft. Besides the motion number the
// start records how the motion is placed on the craft: the motion's root
// position and heading at its first frame are related to the craft's
// position and heading now, as a re-anchoring matrix, the heading difference
// as a rotation matrix and as a quaternion, the playback counters and the
// craft's orientation at the start. The craft's pose step and the rider code
// read these fields while the motion plays.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/update_ticks.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;
using engine::Mat4;
using engine::Vec4;

constexpr uint32_t kStartFrame = 0x821CD504;  // float: frame position of a new motion
constexpr uint32_t kHalf = 0x820BD90C;        // float: half-angle factor of the quaternion
constexpr uint32_t kNoMotion = 0xFFFFFFFFu;
constexpr int32_t kFramesPerKey = 12;

// Frame layout: the count word, the sampled orientation and the three
// rotation matrices (16-byte aligned, above the argument area).
constexpr uint32_t kFrameSize = 0x160;
constexpr uint32_t kCountWord = 0x60;
constexpr uint32_t kOrientation = 0x70;
constexpr uint32_t kRotation = 0x80;  // three 64-byte matrices

float call_unary(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), float x) {
  ctx.f1 = x;
  routine(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The heading of a quaternion: the arc tangent of the x and z of its forward
// row (x in f1, z in f2).
float heading(PPCContext& ctx, uint8_t* base, const Vec4& q) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float forward_x = 2.0f * (x * z + y * w);
  const float forward_z = 1.0f - 2.0f * (x * x + y * y);
  ctx.f1 = forward_x;
  ctx.f2 = forward_z;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Rotation about the vertical axis by `angle`, built in the frame at `at`.
Mat4 vertical_rotation(PPCContext& ctx, uint8_t* base, uint32_t at, float angle) {
  ctx.r3 = at;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  return engine::load_mat4(base, at);
}

// The identity moved to p (row 3 = (p.x, p.y, p.z, 1)).
Mat4 translation(const Vec4& p) {
  return Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p[0], p[1], p[2], 1}}};
}

void store_matrix(race::be<float> (&to)[16], const Mat4& m) {
  for (int i = 0; i < 16; ++i) to[i] = m.m[i / 4][i % 4];
}

}  // namespace

// r3 = motion number m (-1 none), r4 = racer k, r5 = start flag (0: only the
// motion number is recorded), r6 = the racer's `CraftPhysics` record.
PPC_FUNC_IMPL(__imp__sub_82636B00) {
  const uint32_t motion = guest::r32(ctx.r3), k = guest::r32(ctx.r4);
  const uint32_t flag = guest::r32(ctx.r5), record = guest::r32(ctx.r6);
  race::CraftPhysics& c = race::craft(base, record);
  race::RigidBody& body = race::craft_body(base, record);
  c.anim_id = static_cast<int32_t>(motion);
  if (flag == 0) return;

  const float zero = cm::k(base, cm::kZero);
  c.blend_phase = 0;
  c.pole_frame = cm::k(base, kStartFrame);
  c.frame_step = static_cast<float>(race::update_ticks(base));

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t count_word = frame.local(kCountWord);
  guest::store_u32(base, count_word, 1);
  ctx.r3 = motion;
  ctx.r4 = k;
  ctx.r5 = 0;
  ctx.r6 = count_word;
  sub_825A4C50(ctx, base);
  c.anim_frame_count = kFramesPerKey * static_cast<int32_t>(guest::load_u32(base, count_word));
  c.trick_time = zero;
  c.airtime_left = zero;

  // The craft's orientation now, and the motion's at its start.
  c.blend_start = body.orientation;
  const Vec4 q{body.orientation.x, body.orientation.y, body.orientation.z, body.orientation.w};
  const uint32_t sample = frame.local(kOrientation);
  ctx.r3 = sample;
  ctx.r4 = motion;
  ctx.r5 = k;
  ctx.f1 = zero;
  sub_82638390(ctx, base);
  const Vec4 s = engine::load_vec4(base, sample);

  // The motion's root position at its start (the craft's own without one).
  const Vec4 craft_position{body.position.x, body.position.y, body.position.z, body.position.w};
  Vec4 root = craft_position;
  if (motion != kNoMotion) {
    ctx.r3 = motion;
    ctx.r4 = k;
    ctx.r5 = 0;
    ctx.f1 = zero;
    sub_825A4CB8(ctx, base);
    root = engine::vreg(ctx, 1);
  }

  const float motion_heading = heading(ctx, base, s);
  const float craft_heading = heading(ctx, base, q);
  const float turn = craft_heading - motion_heading;

  const uint32_t rotations = frame.local(kRotation);
  const Mat4 motion_turn = vertical_rotation(ctx, base, rotations, motion_heading);
  const Mat4 craft_turn = vertical_rotation(ctx, base, rotations + 64, craft_heading);
  const Mat4 difference = vertical_rotation(ctx, base, rotations + 128, turn);

  // Undo the motion's own start placement, then put it where the craft is.
  const Mat4 motion_start = engine::multiply(motion_turn, translation(root));
  const Mat4 undo = engine::scene_inverse(ctx, base, motion_start);
  Vec4 anchor = craft_position;
  anchor[3] = 1.0f;
  store_matrix(c.anchor_matrix,
               engine::multiply(engine::multiply(undo, craft_turn), translation(anchor)));
  store_matrix(c.pose_base_matrix, difference);

  // The same turn as a quaternion: qz (x) qy (x) qx of the angles (Z, turn, Z).
  const float h = cm::k(base, kHalf);
  const float roll = h * zero, yaw = h * turn, pitch = h * zero;
  const Vec4 qz{zero, zero, call_unary(ctx, base, sub_829ECE48, roll),
                call_unary(ctx, base, sub_829ECF20, roll)};
  const Vec4 qy{zero, call_unary(ctx, base, sub_829ECE48, yaw), zero,
                call_unary(ctx, base, sub_829ECF20, yaw)};
  const Vec4 qx{call_unary(ctx, base, sub_829ECE48, pitch), zero, zero,
                call_unary(ctx, base, sub_829ECF20, pitch)};
  const Vec4 turn_q = cm::quaternion_product(cm::quaternion_product(qz, qy), qx);
  c.base_rotation = race::RaceVec4{turn_q[0], turn_q[1], turn_q[2], turn_q[3]};
}
