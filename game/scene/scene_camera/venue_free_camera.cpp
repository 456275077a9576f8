// Free camera of the venue camera (venue mode 4): the second camera glides
// toward the goal point the venue picks, and the pad moves the guide camera's
// target in the plane of the view at a fixed speed, every move also added to
// the pan. Variant 0 of the venue's control record takes its view and speed
// from one preset and glides; the other variants take them from the preset
// of the goal and do not glide.
#include <cstddef>

#include "scene/scene_camera/venue_camera.h"
#include "velra_pch.h"

namespace velra::game::scene_camera::venue {
namespace {

using scene_timeline::approach;
using scene_timeline::CameraView;
using scene_timeline::lane_dot3;
using scene_timeline::lane_mul;
using scene_timeline::lane_refined_rsqrt;
using scene_timeline::lane_sub;
using scene_timeline::SceneTrackSlot;

constexpr uint32_t kGuide = offsetof(SceneTrackSlot, guideCamera);
constexpr uint32_t kSecond = offsetof(SceneTrackSlot, secondCamera);
constexpr uint32_t kTarget = offsetof(CameraView, target);
constexpr uint32_t kAngles = offsetof(CameraView, pitch);

// Blocks of the slot's default blocks the free camera uses: the glide
// divisors (target slot of the first block) and the glide dead zones (target
// slot of the second), and the slots of the second block it rewrites.
constexpr uint32_t kDefaultsA = offsetof(SceneTrackSlot, cameraDefaultsA);
constexpr uint32_t kDefaultsB = offsetof(SceneTrackSlot, cameraDefaultsB);
constexpr uint32_t kGlideDivisors = kDefaultsA + 16;
constexpr uint32_t kGlideDeadZones = kDefaultsB + 16;

constexpr uint32_t kFirstYaw = 0x823EBFAC;
constexpr uint32_t kViewDistance = 0x8228BBA4;
constexpr uint32_t kLargestGlideStep = 0x82064468;
constexpr uint32_t kDivisorGlide = 0x821CE354;  // variant 0
constexpr uint32_t kDivisorFixed = 0x821CE5A0;  // other variants

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

uint32_t goal_index(const uint8_t* base) { return guest::load_u8(base, kFreeCamGoalIndexByte); }
uint32_t goal_point(const uint8_t* base) { return kGoalTable + 16 * goal_index(base); }
uint32_t goal_preset(const uint8_t* base) { return kPresetTable + kPresetSize * goal_index(base); }

// The default values of the second default block (eye and target slots, the
// angle slot, field of view and roll); the set-up also raises the words
// +3572 and +3576 between them.
void write_view_defaults(const Update& u, bool raise_words) {
  uint8_t* base = u.base;
  SceneTrackSlot& s = u.record();
  const Constants& k = u.k;
  store_vec4(base, u.slot + kDefaultsB, {k.c30, k.c29, k.c30, k.rest});
  store_vec4(base, u.slot + kDefaultsB + 16, {k.c30, k.c29, k.c30, k.rest});
  if (raise_words) s.orbit_direction = 1;
  s.cameraDefaultsB[12] = k.rest;
  s.cameraDefaultsB[13] = k.rest;
  if (raise_words) s.framing_selector = 1;
  store_vec4(base, u.slot + kDefaultsB + 32, {k.c27, k.c28, k.rest, k.c30});
}

// The target, eye and angle slots of the second default block times c25.
void scale_view_defaults(const Update& u) {
  for (const uint32_t block : {16u, 0u, 32u}) {
    const uint32_t a = u.slot + kDefaultsB + block;
    Vec4 v = load_vec4(u.base, a);
    for (float& e : v) e = lane_mul(e, u.k.c25);
    store_vec4(u.base, a, v);
  }
}

// The second camera's target one glide step toward the goal; the dead zones
// scaled by c29 on the update that takes a new goal.
void glide(const Update& u, bool new_goal) {
  uint8_t* base = u.base;
  for (uint32_t c = 0; c < 3; ++c) {
    const uint32_t target = u.slot + kSecond + kTarget + 4 * c;
    float dead_zone = f32(base, u.slot + kGlideDeadZones + 4 * c);
    if (new_goal) dead_zone = dead_zone * u.k.c29;
    guest::store_f32(
        base, target,
        approach(u.ctx, base, false, f32(base, target), f32(base, kFreeCamGoal + 4 * c), dead_zone,
                 f32(base, u.slot + kGlideDivisors + 4 * c), f32(base, kLargestGlideStep)));
  }
}

Vec4 cross(const Vec4& a, const Vec4& b) {
  return {lane_sub(lane_mul(a[1], b[2]), lane_mul(a[2], b[1])),
          lane_sub(lane_mul(a[2], b[0]), lane_mul(a[0], b[2])),
          lane_sub(lane_mul(a[0], b[1]), lane_mul(a[1], b[0])), 0.0f};
}

// v times the refined reciprocal of its length; zero for a zero vector.
Vec4 norm(const Vec4& v) {
  const float n = lane_dot3(v, v);
  if (n == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float r = lane_refined_rsqrt(n);
  return {lane_mul(v[0], r), lane_mul(v[1], r), lane_mul(v[2], r), lane_mul(v[3], r)};
}

// Moves the guide camera's target (and the pan) along the view's up and
// sideways axes by the pad at `speed`; both axes together still move at
// `speed`.
void steer(const Update& u, float speed, bool glide_variant) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  const uint32_t target = u.slot + kGuide + kTarget;
  const Vec4 eye = load_vec4(base, u.slot + kGuide);
  const Vec4 g = load_vec4(base, target);
  const Vec4 f = norm(sub(g, eye));
  const Vec4 s = cross(f, {u.k.rest, f32(base, kUnit), u.k.rest, 0.0f});
  Vec4 side, up;
  if (glide_variant) {
    side = s;
    up = cross(s, f);
  } else {
    side = norm(s);
    up = norm(cross(side, f));
  }

  Vec4 m{0.0f, 0.0f, 0.0f, 0.0f};
  sub_82429C50(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    m = add(m, up);
  } else {
    sub_82429BF8(ctx, base);
    if (guest::r32(ctx.r3) != 0) m = sub(m, up);
  }
  sub_82429BA0(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    m = add(m, side);
  } else {
    sub_82429B48(ctx, base);
    if (guest::r32(ctx.r3) != 0) m = sub(m, side);
  }

  const Vec4 unit_move = norm(m);
  Vec4 step;
  for (int i = 0; i < 4; ++i) step[i] = lane_mul(unit_move[i], speed);
  store_vec4(base, kPanOffset, add(load_vec4(base, kPanOffset), step));
  store_vec4(base, target, add(g, step));
}

// The speed of the preset at `preset`, read from its copy in the frame.
float preset_speed(const Update& u, uint32_t preset) {
  const uint32_t copy = u.local(kFrameScratch);
  guest::copy_guest(u.base, copy, preset, kPresetSize);
  return f32(u.base, copy + kPresetSpeed);
}

}  // namespace

void set_up_free_camera(const Update& u) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  SceneTrackSlot& s = u.record();
  reset_pan(ctx, base);
  s.moveTriggerEnable = 0;
  guest::store_u32(base, kFreeCamGoalIndex, 0xFFFFFFFFu);
  write_view_defaults(u, true);
  guest::copy_guest(base, kFreeCamGoal, goal_point(base), 16);

  if (guest::load_u32(base, kFreeCamVariant) == 0) {
    load_preset(ctx, base, u.slot, kPresetFreeView);
    guest::copy_guest(base, u.slot + kGuide + kTarget, goal_point(base), 16);
    store_vec4(base, u.slot + kGuide + kAngles,
               {u.k.rest, f32(base, kFirstYaw), u.k.rest, u.k.rest});
    s.guideCamera.distance = f32(base, kViewDistance);
    orbit_pose(ctx, base, u.slot, 0);
    guest::copy_guest(base, u.slot + kSecond, u.slot + kGuide, sizeof(CameraView));
    reset_pan(ctx, base);
  } else {
    s.moveTriggerBlock = 1;
    s.moveTriggerEnable = 0;
    const uint32_t preset = goal_preset(base);
    load_preset(ctx, base, u.slot, preset);
    load_preset(ctx, base, u.slot + kSecond, preset);
    scale_view_defaults(u);
    reset_pan(ctx, base);
  }
}

void update_free_camera(const Update& u) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  SceneTrackSlot& s = u.record();
  s.moveTriggerEnable = 1;
  s.moveTriggerBlock = 0;
  const bool reaim = guest::load_u8(base, kFreeCamReaim) != 0;

  if (guest::load_u32(base, kFreeCamVariant) == 0) {
    const uint32_t second = u.slot + kSecond;
    if (reaim) {
      load_preset(ctx, base, second, kPresetFreeView);
      s.secondCamera.distance = f32(base, kViewDistance);
      guest::copy_guest(base, second + kTarget, goal_point(base), 16);
      orbit_pose(ctx, base, second, 0);
      write_view_defaults(u, false);
      reset_pan(ctx, base);
    }
    const uint32_t k = goal_index(base);
    if (static_cast<int32_t>(guest::load_u32(base, kFreeCamGoalIndex)) != static_cast<int32_t>(k)) {
      guest::store_u32(base, kFreeCamGoalIndex, k);
      guest::copy_guest(base, kFreeCamGoal, goal_point(base), 16);
      glide(u, true);
      s.secondCamera.distance = f32(base, kViewDistance);
      orbit_pose(ctx, base, second, 0);
      return;
    }
    glide(u, false);
    orbit_pose(ctx, base, second, 0);
    const float speed = preset_speed(u, kPresetFreeView);
    s.cameraDefaultsA[4] = f32(base, kDivisorGlide);
    steer(u, speed, true);
    return;
  }

  s.cameraDefaultsA[4] = f32(base, kDivisorFixed);
  if (reaim) {
    load_preset(ctx, base, u.slot + kSecond, goal_preset(base));
    scale_view_defaults(u);
    reset_pan(ctx, base);
  }
  steer(u, preset_speed(u, goal_preset(base)), false);
}

}  // namespace velra::game::scene_camera::venue
