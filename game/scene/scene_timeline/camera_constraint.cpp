// The camera constraint step of a track slot: run first by the recurrence step
// of every update, it measures the scene around the live camera (whether the
// guide camera jumped, the ground under the eye) and steers the camera through
// the slot's steering channels, freely around its target or, in the game mode
// with collision, clear of the floor, the ceiling, the characters and the
// location's obstacles.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using Lanes = std::array<float, 4>;
using guest::load_f32;
using guest::load_f64;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

// Floats of the game image (f64 where marked).
constexpr uint32_t kRestValue = 0x823E9434;
constexpr uint32_t kUnitValue = 0x82063DE0;
constexpr uint32_t kHalfValue = 0x820BD90C;
constexpr uint32_t kProbeArg = 0x82064494;
constexpr uint32_t kFloorMargin = 0x821CE85C;
constexpr uint32_t kCeilingMargin = 0x821CD7A8;
constexpr uint32_t kOrbitDeadZone = 0x822414CC;
constexpr uint32_t kPitchRate = 0x8228BD50;
constexpr uint32_t kYawRate = 0x821CE5A0;
constexpr uint32_t kFloorBand = 0x821CE554;
constexpr uint32_t kNear = 0x821CE4A4;
constexpr uint32_t kFar = 0x821CE10C;
constexpr uint32_t kStartDistance = 0x823EB8BC;
constexpr uint32_t kFallback = 0x823EB800;  // f64
constexpr uint32_t kSteerDeadZone = 0x8228A57C;
constexpr uint32_t kSteerRate = 0x821CB16C;
constexpr uint32_t kLiftRate = 0x821CE354;
constexpr uint32_t kLiftDeadZone = 0x822414CC;
constexpr uint32_t kNudgeDeadZone = 0x823EC228;  // f64
constexpr uint32_t kNudgeRate = 0x823EC230;      // f64

// Guest globals.
constexpr uint32_t kSceneQuery = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;  // byte 44 of the query's class table
constexpr uint32_t kCollisionList = 0x82E2DBD0;
constexpr uint32_t kCollisionMode = 0x833B4C68;  // u8: 1 = collision-aware steering
constexpr uint32_t kViewMode = 0x833B7454;       // s32, 0 to 6
constexpr uint32_t kGainRows = 0x82E55248;       // 8 x {pitch gain, yaw gain}
constexpr uint32_t kGateWord = 0x834204BC;
constexpr uint32_t kYawAccumulatorGain = 0x82E20590;
constexpr uint32_t kFieldOfViewLow = 0x82E2058C;
constexpr uint32_t kFieldOfViewHigh = 0x82E20588;
constexpr uint32_t kLocation = 0x833B745F;       // u8
constexpr uint32_t kObstacleSetOf = 0x833B851C;  // u8 per location
constexpr uint32_t kObstacleSets = 0x82E203F8;   // 8 bytes per set: {pointer, s32 count}
constexpr uint32_t kObstacleSize = 32;

// Per-slot tables indexed by slotIndex: the last field-of-view and roll
// targets and the yaw accumulator of view mode 0.
constexpr uint32_t kFieldOfViewTargets = 0x83983E14;
constexpr uint32_t kRollTargets = 0x83983E34;
constexpr uint32_t kYawAccumulators = 0x83983E54;

// The two characters: their joint blocks (two body points and the point of
// the collision test) and their presence bytes.
constexpr uint32_t kJointBlocks = 0x833B5310;
constexpr uint32_t kJointBlockSize = 2048;
constexpr uint32_t kBodyPoints[2] = {48, 112};
constexpr uint32_t kCollisionPoint = 176;
constexpr uint32_t kCharacters = 0x833B8520;
constexpr uint32_t kCharacterSize = 152;
constexpr uint32_t kPresent = 10;
constexpr float kCharacterRadius = 1.5f;

// View mode to gain row; any other mode takes row 0.
constexpr uint32_t kGainRowOfViewMode[7] = {1, 2, 3, 5, 6, 4, 7};

// Steering channel words beyond the record's named members.
constexpr uint32_t kMaxStep = 8;
constexpr uint32_t kGain = 12;
constexpr int kChannelCount = 9;

// Channels: 2 and 3 nudge pitch and yaw, 4 lifts the eye (and turns pitch on
// the free path), 5 turns yaw, 7 drives the field of view, 8 the roll.
constexpr int kPitchNudge = 2, kYawNudge = 3, kLift = 4, kYawTurn = 5, kFieldOfView = 7, kRoll = 8;

// The stack frame and the areas the calls receive in it.
constexpr uint32_t kFrameSize = 432;
constexpr uint32_t kGuideEyeCopy = 0x50;
constexpr uint32_t kPreviousEyeCopy = 0x60;
constexpr uint32_t kLinePoints = 0x70;
constexpr uint32_t kEyeCopy = 0x80;
constexpr uint32_t kCharacterPoints = 0x90;
constexpr uint32_t kRadii = 0xB0;
constexpr uint32_t kPresence = 0xB8;

// x >= 0 ? a : b, a NaN selecting b.
float select(float x, float a, float b) { return x >= 0.0f ? a : b; }

Lanes load_lanes(const uint8_t* base, uint32_t address) {
  return {load_f32(base, address), load_f32(base, address + 4), load_f32(base, address + 8),
          load_f32(base, address + 12)};
}
void store_lanes(uint8_t* base, uint32_t address, const Lanes& v) {
  for (uint32_t i = 0; i < 4; ++i) store_f32(base, address + 4 * i, v[i]);
}
float distance3(const Lanes& a, const Lanes& b) {
  Lanes d;
  for (int i = 0; i < 4; ++i) d[i] = lane_sub(a[i], b[i]);
  return lane_length3(d);
}

struct Constraint {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t slot;
  SceneTrackSlot& record;
  uint32_t index;  // slotIndex, for the per-slot tables
  uint32_t sp;     // the step's stack frame

  uint32_t frame_area(uint32_t offset) const { return sp + offset; }
  float runtime(void (*fn)(PPCContext&, uint8_t*), float x) {
    ctx.f1 = x;
    fn(ctx, base);
    return static_cast<float>(ctx.f1);
  }

  float f(uint32_t address) const { return load_f32(base, address); }
  SteerChannel& channel(int k) { return record.steer[k]; }
  uint32_t channel_at(int k) const {
    return slot + offsetof(SceneTrackSlot, steer) + sizeof(SteerChannel) * k;
  }
  float max_step(int k) const { return f(channel_at(k) + kMaxStep); }
  float gain(int k) const { return f(channel_at(k) + kGain); }
  uint32_t camera() const { return slot + offsetof(SceneTrackSlot, camera); }
  float fallback() const { return static_cast<float>(load_f64(base, kFallback)); }

  float ground(float x, float z) {
    ctx.r6 = 1;
    ctx.f1 = x;
    ctx.f2 = z;
    ctx.f3 = f(kProbeArg);
    guest::call_virtual(ctx, base, kSceneQuery, kGroundHeightSlot);
    return static_cast<float>(ctx.f1);
  }
  float glide(int k, uint32_t dead_zone, uint32_t rate) {
    return approach(ctx, base, false, channel(k).smoothed, channel(k).input, f(dead_zone), f(rate),
                    max_step(k));
  }

  void free_orbit(float floor);
  void collision_aware(bool jumped, float floor, float ceiling, float b0);

  void set_fov_target(float t) {
    channel(kFieldOfView).input = t;
    store_f32(base, kFieldOfViewTargets + 4 * index, t);
  }
  void set_roll_target(float t) {
    channel(kRoll).input = t;
    store_f32(base, kRollTargets + 4 * index, t);
  }
  void set_lift_target(float t) {
    channel(kLift).input = t;
    channel(kLift).word20 = 0;
  }
  void set_pitch_nudge_target(float t) {
    channel(kPitchNudge).input = t;
    channel(kPitchNudge).word20 = 0;
    channel(kYawNudge).word20 = 0;
  }
  bool obstacle_blocked();
  void nudge(int k, bool jumped);
};

// Turns pitch and yaw by channels 4 and 5 with the gains of the view mode (in
// view mode 0 with the gate word set, yaw by the wrapped accumulator), places
// the eye on the orbit, keeps it above the floor and re-derives the angles.
void Constraint::free_orbit(float floor) {
  const uint32_t view_mode = load_u32(base, kViewMode);
  const uint32_t row = view_mode < 7 ? kGainRowOfViewMode[view_mode] : 0;
  const float pitch_gain = f(kGainRows + 8 * row), yaw_gain = f(kGainRows + 8 * row + 4);
  if (channel(kLift).word20 == 0) {
    channel(kLift).smoothed = glide(kLift, kOrbitDeadZone, kPitchRate);
  }
  if (channel(kYawTurn).word20 == 0) {
    channel(kYawTurn).smoothed = glide(kYawTurn, kOrbitDeadZone, kYawRate);
  }
  const float a = pitch_gain * channel(kLift).smoothed;
  float b = yaw_gain * channel(kYawTurn).smoothed;
  if (load_u32(base, kGateWord) != 0 && view_mode == 0) {
    const uint32_t entry = kYawAccumulators + 4 * index;
    const float y = static_cast<float>(
        guest::fma(channel(kYawTurn).smoothed, f(kYawAccumulatorGain), f(entry)));
    b = wrap_turn_vector(base, y);
    store_f32(base, entry, b);
  }
  CameraView& view = record.camera;
  const float rest = f(kRestValue);
  view.pitch = lane_add(view.pitch, a);
  view.yaw = lane_add(view.yaw, b);
  view.orbit_c = lane_add(view.orbit_c, rest);
  view.distance = lane_add(view.distance, rest);

  orbit_pose(ctx, base, camera(), 0);
  const float y = view.eye.y;
  view.eye.y = select(y - floor, y, floor);
  orbit_pose(ctx, base, camera(), 1);
  ctx.r3 = slot + offsetof(SceneTrackSlot, steer);
  sub_8241D4A8(ctx, base);
}

// The obstacle tests of the current location's set: every record is tested,
// the results ORed. A missing set (null pointer, count 0) tests nothing; a
// negative count is taken as empty.
bool Constraint::obstacle_blocked() {
  const uint32_t set = guest::load_u8(base, kObstacleSetOf + guest::load_u8(base, kLocation));
  const uint32_t records = load_u32(base, kObstacleSets + 8 * set);
  const auto count = static_cast<int32_t>(load_u32(base, kObstacleSets + 8 * set + 4));
  if (records == 0 || count == 0) return false;
  uint32_t any = 0;
  const Lanes eye = load_lanes(base, camera());
  for (int32_t k = 0; k < count; ++k) {
    ctx.r3 = records + kObstacleSize * static_cast<uint32_t>(k);
    ctx.r4 = 0;
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, eye[i]);
    sub_8242C0A0(ctx, base);
    any |= guest::r32(ctx.r3);
  }
  return any != 0;
}

// One nudge channel's glide towards its target, without a call: the excess
// over the dead zone scaled by the rate, kept on the target's side and within
// the step limit.
void Constraint::nudge(int k, bool jumped) {
  SteerChannel& c = channel(k);
  if (c.word20 == 0) {
    float value = c.smoothed;
    const float target = c.input;
    if (value != target) {
      const float d = target - value;
      const double z = std::fabs(load_f64(base, kNudgeDeadZone));
      const float rate = static_cast<float>(1.0 / load_f64(base, kNudgeRate));
      const float limit = max_step(k);
      if (d > z) {
        float s = static_cast<float>(static_cast<float>(d - z) * rate);
        s = select(s, s, fallback());
        s = select(s - limit, limit, s);
        value = value + s;
      } else if (d < -z) {
        const float e = static_cast<float>(static_cast<float>(d + z) * rate);
        float s = select(limit + e, e, -limit);
        s = select(s, fallback(), s);
        value = value + s;
      }
    }
    c.smoothed = value;
  }
  if (jumped) {
    c.word20 = 0;
    c.smoothed = c.input;
  }
}

// Soft limits on the field of view (floor, characters, its own range), the
// roll, the eye's lift (blocked, floor, ceiling) and the pitch nudge; the
// glides of the five channels; the target rebuilt around the eye and the eye
// lifted; the angles re-derived and every latch cleared.
void Constraint::collision_aware(bool jumped, float floor, float ceiling, float b0) {
  const float rest = f(kRestValue), half = f(kHalfValue), near = f(kNear);
  const float floor_band = f(kFloorBand);
  const Lanes p = load_lanes(base, camera());
  const float y = p[1];
  const float band = floor - floor_band;
  bool forced = false;

  // Field of view near the floor.
  float t7 = channel(kFieldOfView).input;
  if (band > y) {
    forced = true;
    set_fov_target(t7 = select(t7, fallback(), t7));
  } else if (floor + floor_band > y) {
    const float r = ((y - floor) + floor_band) * near;
    set_fov_target(t7 = select(t7 - r, r, t7));
  }

  // Field of view near a character's body point.
  float m = f(kStartDistance);
  for (uint32_t i = 0; i < 2; ++i) {
    if (guest::load_u8(base, kCharacters + kCharacterSize * i + kPresent) == 0) continue;
    for (const uint32_t point : kBodyPoints) {
      const float l = distance3(load_lanes(base, kJointBlocks + kJointBlockSize * i + point), p);
      if (l < m) m = l;
    }
  }
  if (m < near) {
    forced = true;
    set_fov_target(t7 = select(t7, t7, fallback()));
  } else if (f(kFar) > m) {
    const float r = (m - near) * near;
    set_fov_target(t7 = select(t7 + r, t7, -r));
  }

  // The field of view's own range.
  const float g7 = gain(kFieldOfView);
  const float lo = f(kFieldOfViewLow);
  if (lo > b0) {
    forced = true;
    set_fov_target(t7 = select(t7, t7, fallback()));
  } else if (b0 < g7 + lo) {
    const float u = (b0 - lo) / g7;
    set_fov_target(t7 = select(t7 + u, t7, -u));
  }
  const float hi = f(kFieldOfViewHigh);
  if (hi < b0) {
    forced = true;
    set_fov_target(t7 = select(t7, fallback(), t7));
  } else if (b0 > hi - g7) {
    const float u = (hi - b0) / g7;
    set_fov_target(t7 = select(t7 - u, u, t7));
  }

  SteerChannel& fov = channel(kFieldOfView);
  fov.smoothed = glide(kFieldOfView, kSteerDeadZone, kSteerRate);
  if (jumped) fov.smoothed = fov.input;
  if (forced) fov.smoothed = fov.input;
  record.camera.fieldOfView = record.camera.fieldOfView + g7 * fov.smoothed;

  // Roll towards a floor-dependent target.
  SteerChannel& roll = channel(kRoll);
  if (band > y) {
    set_roll_target(rest);
  } else if (y < floor + floor_band) {
    const float r = ((y - floor) + floor_band) * near;
    float t8 = roll.input;
    t8 = select(t8 + r, t8, -r);
    t8 = select(t8 - r, r, t8);
    set_roll_target(t8);
  }
  roll.smoothed = glide(kRoll, kSteerDeadZone, kSteerRate);
  if (jumped) roll.smoothed = roll.input;
  if (band > y) roll.smoothed = rest;
  record.camera.roll = record.camera.roll + gain(kRoll) * roll.smoothed;

  // Blocking tests, all of them called.
  const uint32_t guide_eye = frame_area(kGuideEyeCopy), previous_eye = frame_area(kPreviousEyeCopy);
  guest::copy_guest(base, guide_eye, slot + offsetof(SceneTrackSlot, guideCamera), 16);
  guest::copy_guest(base, previous_eye, slot + offsetof(SceneTrackSlot, guideCameraPrevious), 16);
  const uint32_t line = frame_area(kLinePoints);
  store_f32(base, line, f(guide_eye));
  store_f32(base, line + 4, f(guide_eye + 8));
  store_f32(base, line + 8, f(previous_eye));
  store_f32(base, line + 12, f(previous_eye + 8));
  ctx.r3 = kCollisionList;
  ctx.r4 = guide_eye;
  ctx.r5 = previous_eye;
  ctx.r6 = line;
  ctx.r7 = 0;
  guest::call_indirect(ctx, base, 0x825BF5F0);  // the nearest switch edge
  uint32_t blocked = guest::r32(ctx.r3);

  const uint32_t eye_copy = frame_area(kEyeCopy), points = frame_area(kCharacterPoints);
  const uint32_t radii = frame_area(kRadii), presence = frame_area(kPresence);
  guest::copy_guest(base, eye_copy, camera(), 16);
  for (uint32_t i = 0; i < 2; ++i) {
    guest::copy_guest(base, points + 16 * i, kJointBlocks + kJointBlockSize * i + kCollisionPoint,
                      16);
    store_f32(base, radii + 4 * i, kCharacterRadius);
    store_u32(base, presence + 4 * i,
              guest::load_u8(base, kCharacters + kCharacterSize * i + kPresent));
  }
  ctx.r3 = eye_copy;
  ctx.r4 = points;
  ctx.r5 = radii;
  ctx.r6 = presence;
  sub_8242B920(ctx, base);
  blocked |= guest::r32(ctx.r3);
  if (obstacle_blocked()) blocked = 1;

  // Lift of the eye: none while blocked, up from the floor, down from the
  // ceiling.
  SteerChannel& lift = channel(kLift);
  const float g4 = gain(kLift);
  if (blocked != 0) set_lift_target(rest);
  if (floor > y) {
    if (lift.input < rest) set_lift_target(rest);
  } else if (y < floor + g4) {
    const float c = -((y - floor) / g4);
    if (lift.input < c) set_lift_target(c);
  }
  if (ceiling < y) {
    if (lift.input > rest) set_lift_target(rest);
  } else if (y > ceiling - g4) {
    const float c = (ceiling - y) / g4;
    if (lift.input > c) set_lift_target(c);
  }
  if (lift.word20 == 0) lift.smoothed = glide(kLift, kLiftDeadZone, kLiftRate);
  if (jumped) {
    lift.word20 = 0;
    lift.smoothed = lift.input;
  }
  const float raise = lift.smoothed * g4;

  // Pitch nudge away from the floor.
  const float y2 = raise + y;
  if (y2 < floor) {
    if (channel(kPitchNudge).input < rest) set_pitch_nudge_target(rest);
  } else if (y2 < floor + half) {
    const float c = -(near * (y2 - floor));
    if (channel(kPitchNudge).input < c) set_pitch_nudge_target(c);
  }
  nudge(kPitchNudge, jumped);
  nudge(kYawNudge, jumped);
  const float q2 = channel(kPitchNudge).smoothed * gain(kPitchNudge);
  const float q3 = channel(kYawNudge).smoothed * gain(kYawNudge);

  // The target rebuilt around the eye with the nudged angles.
  const CameraView copy = record.camera;
  const float pitch = copy.pitch - q2, yaw = copy.yaw - q3;
  const float d = copy.distance + rest;
  const float h = d * runtime(sub_829ECF20, pitch);
  const float x = copy.eye.x - h * runtime(sub_829ECE48, yaw);
  const float ty = copy.eye.y - d * runtime(sub_829ECE48, pitch);
  const float tz = copy.eye.z - h * runtime(sub_829ECF20, yaw);
  const Lanes rebuilt{x, ty, tz, copy.target.w};
  const uint32_t target = camera() + offsetof(CameraView, target);
  const Lanes old = load_lanes(base, target);
  Lanes moved;
  for (int i = 0; i < 4; ++i) moved[i] = lane_add(lane_sub(rebuilt[i], old[i]), old[i]);
  store_lanes(base, target, moved);
  Lanes eye = load_lanes(base, camera());
  const Lanes raise_by{rest, raise, rest, rest};
  for (int i = 0; i < 4; ++i) eye[i] = lane_add(eye[i], raise_by[i]);
  store_lanes(base, camera(), eye);

  orbit_pose(ctx, base, camera(), 1);
  for (int k = 0; k < kChannelCount; ++k) channel(k).word16 = 0;
  record.steerLatch14 = 0;
}

}  // namespace

// ---- Camera constraint step: r3 = slot. A constraint mode outside 0..3
// resets the steering block and clears the slot's three table entries.
// Otherwise the guide camera counts as jumped when its target moved by more
// than kUnit or its eye by more than kHalf since the previous update, the
// ground is probed twice under the live eye (floor and ceiling heights with
// their margins), and the camera is steered by the collision-aware path when
// the game-mode byte 0x833B4C68 is 1, else by the free orbit path. No result.
PPC_FUNC_IMPL(__imp__sub_8241D600) {
  const uint32_t slot = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  auto& record = guest::at<SceneTrackSlot>(base, slot);
  Constraint step{ctx,       base, slot, record, static_cast<uint32_t>(record.slotIndex.get()),
                  frame.sp()};

  const int32_t mode = record.constraintMode;
  if (mode < 0 || mode > 3) {
    ctx.r3 = slot + offsetof(SceneTrackSlot, steer);
    sub_82417E28(ctx, base);
    const uint32_t rest = load_u32(base, kRestValue);
    for (const uint32_t table : {kYawAccumulators, kFieldOfViewTargets, kRollTargets}) {
      store_u32(base, table + 4 * step.index, rest);
    }
    return;
  }

  const uint32_t guide = slot + offsetof(SceneTrackSlot, guideCamera);
  const uint32_t previous = slot + offsetof(SceneTrackSlot, guideCameraPrevious);
  constexpr uint32_t kTarget = offsetof(CameraView, target);
  bool jumped = distance3(load_lanes(base, previous + kTarget), load_lanes(base, guide + kTarget)) >
                load_f32(base, kUnitValue);
  if (!jumped) {
    jumped =
        distance3(load_lanes(base, previous), load_lanes(base, guide)) > load_f32(base, kHalfValue);
  }

  const float x = record.camera.eye.x, z = record.camera.eye.z;
  const float floor = step.ground(x, z) + load_f32(base, kFloorMargin);
  const float ceiling = step.ground(x, z) + load_f32(base, kCeilingMargin);
  const float b0 = record.camera.fieldOfView;
  if (guest::load_u8(base, kCollisionMode) == 1) {
    step.collision_aware(jumped, floor, ceiling, b0);
  } else {
    step.free_orbit(floor);
  }
}
