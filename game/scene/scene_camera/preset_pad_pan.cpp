// The pad pan of a camera standing on an orbit preset: the pad's up and down
// directions move the pan along the world's up axis, left and right move it
// across the view; the pan decays every update by the preset's factor, and
// the camera looks at the preset's target plus the pan from where it stands.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

using velra::game::scene_timeline::lane_add;
using velra::game::scene_timeline::lane_dot3;
using velra::game::scene_timeline::lane_mul;
using velra::game::scene_timeline::lane_refined_rsqrt;
using velra::game::scene_timeline::lane_sub;
using Vec = velra::game::engine::Vec4;
using velra::game::engine::load_vec4;
using velra::game::engine::store_vec4;

// Floats of the game image, and the left-hand factor, which lies in guest
// data.
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kRightFactor = 0x82194838;
constexpr uint32_t kLeftFactor = 0x82C09C4C;

// The pan vectors the steered cameras keep.
constexpr uint32_t kPanOffset = 0x832BD5E0;
constexpr uint32_t kPanAux = 0x832BD5F0;

// OrbitPreset fields: the target, the pan's decay factor and speed.
constexpr uint32_t kPresetTarget = 0;
constexpr uint32_t kPresetDecay = 80;
constexpr uint32_t kPresetSpeed = 84;

// CameraView fields.
constexpr uint32_t kViewEye = 0;
constexpr uint32_t kViewTarget = 16;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// v scaled to unit length by the refined reciprocal square root of its
// squared length; the zero vector for a zero length.
Vec unit_vector(const Vec& v) {
  const float s = lane_dot3(v, v);
  if (s == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float r = lane_refined_rsqrt(s);
  return {lane_mul(v[0], r), lane_mul(v[1], r), lane_mul(v[2], r), lane_mul(v[3], r)};
}

// One of the pad's direction tests: true when it returns 1.
bool pad_direction(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  test(ctx, base);
  return guest::r32(ctx.r3) == 1;
}

}  // namespace

// ---- Preset camera pad pan: r3 = CameraView, r4 = OrbitPreset. Moves
// `panOffset` by the pad (up or down by speed x up axis; right by KR x speed
// or left by KL x speed along the unit vector across the view, the cross
// product of the unit view direction with the up axis), decays `panAux` and
// `panOffset` by the preset's factor D (the pan's y by D twice), aims the
// view at the preset's target plus the pan and re-derives its angles and
// distance from the eye. No result.
PPC_FUNC_IMPL(__imp__sub_824297D8) {
  const uint32_t view = guest::r32(ctx.r3), preset = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  const Vec eye = load_vec4(base, view + kViewEye), target = load_vec4(base, view + kViewTarget);
  Vec d;
  for (int l = 0; l < 4; ++l) d[l] = lane_sub(target[l], eye[l]);
  const Vec f = unit_vector(d);
  const float rest = f32(base, kRest), unit = f32(base, kUnit);
  const Vec up{rest, unit, rest, rest};
  const Vec across = unit_vector({lane_sub(lane_mul(f[1], up[2]), lane_mul(f[2], up[1])),
                                  lane_sub(lane_mul(f[2], up[0]), lane_mul(f[0], up[2])),
                                  lane_sub(lane_mul(f[0], up[1]), lane_mul(f[1], up[0])), 0.0f});
  const float speed = f32(base, preset + kPresetSpeed);
  Vec m{rest, rest, rest, rest};
  if (pad_direction(ctx, base, sub_82429C50)) {
    for (int l = 0; l < 4; ++l) m[l] = lane_add(m[l], lane_mul(speed, up[l]));
  } else if (pad_direction(ctx, base, sub_82429BF8)) {
    for (int l = 0; l < 4; ++l) m[l] = lane_sub(m[l], lane_mul(speed, up[l]));
  }
  if (pad_direction(ctx, base, sub_82429BA0)) {
    const float k = f32(base, kRightFactor) * speed;
    for (int l = 0; l < 3; ++l) m[l] = lane_add(m[l], lane_mul(k, across[l]));
  } else if (pad_direction(ctx, base, sub_82429B48)) {
    const float k = f32(base, kLeftFactor) * speed;
    for (int l = 0; l < 3; ++l) m[l] = lane_sub(m[l], lane_mul(k, across[l]));
  }
  const float decay = f32(base, preset + kPresetDecay);
  Vec pan = load_vec4(base, kPanOffset);
  for (int l = 0; l < 4; ++l) pan[l] = lane_add(pan[l], m[l]);
  store_vec4(base, kPanOffset, pan);
  Vec aux = load_vec4(base, kPanAux);
  for (float& lane : aux) lane = lane_mul(decay, lane);
  store_vec4(base, kPanAux, aux);
  for (float& lane : pan) lane = lane_mul(decay, lane);
  store_vec4(base, kPanOffset, pan);
  pan[1] = pan[1] * decay;
  guest::store_f32(base, kPanOffset + 4, pan[1]);
  const Vec anchor = load_vec4(base, preset + kPresetTarget);
  Vec aim;
  for (int l = 0; l < 4; ++l) aim[l] = lane_add(pan[l], anchor[l]);
  store_vec4(base, view + kViewTarget, aim);
  velra::game::scene_timeline::orbit_pose(ctx, base, view, 1);
}
