// Scripted shots of the venue camera (venue mode 2, scene sub-state 0): the
// venue's step word picks a preset camera with the pad pan, a rail preset, a
// follow shot on a focus point, a timed sequence of blends around that point,
// or a parked second camera.
#include <cstddef>

#include "scene/scene_camera/venue_camera.h"
#include "velra_pch.h"

namespace velra::game::scene_camera::venue {
namespace {

using scene_timeline::CameraView;
using scene_timeline::lane_add;
using scene_timeline::lane_mul;
using scene_timeline::SceneTrackSlot;

constexpr uint32_t kGuide = offsetof(SceneTrackSlot, guideCamera);
constexpr uint32_t kSecond = offsetof(SceneTrackSlot, secondCamera);
constexpr uint32_t kTarget = offsetof(CameraView, target);
constexpr uint32_t kEye = offsetof(CameraView, eye);

// Focus entries: a count in records of 2,028 bytes and a base point.
constexpr uint32_t kFocusRecords = 0x832D4820;
constexpr uint32_t kFocusRecordSize = 2028;
constexpr uint32_t kFocusCount = 2004;
constexpr uint32_t kFocusBases = 0x82D6B110;
constexpr uint32_t kCountScale = 0x82289970;
constexpr uint32_t kLift = 0x821CB0B4;
constexpr uint32_t kLiftBase = 0x821CE348;
constexpr uint32_t kLiftSlope = 0x823EC210;
constexpr uint32_t kLiftOffset = 0x821CD6D4;

// Offsets from the focus point: targets T0, T1, T2 and eyes E0, E1, E2.
constexpr uint32_t kT0 = 0x8228BB40, kT1 = 0x8228BB50, kE0 = 0x8228BB60, kE1 = 0x8228BB70,
                   kT2 = 0x8228BB80, kE2 = 0x8228BB90;

constexpr uint32_t kFollowFieldOfView = 0x823EC20C;

// The timed sequence: blend steps, ease coefficients, field-of-view factor,
// the venue words of its advance test and the end value of its wait.
constexpr int32_t kFirstBlendUpdates = 70;
constexpr int32_t kLastBlendUpdates = 5;
constexpr uint32_t kFirstBlendStep = 0x823EC208;
constexpr uint32_t kLastBlendStep = 0x8228A5C0;
constexpr uint32_t kEaseA = 0x821CB16C;
constexpr uint32_t kEaseB = 0x821CE4A4;
constexpr uint32_t kFieldOfViewFactor = 0x8228BB34;
constexpr uint32_t kAdvanceWord = 0x82E22714;
constexpr uint32_t kAdvanceGate = 0x83323BA0;
constexpr uint8_t kAdvanceGateOpen = 2;
constexpr uint32_t kWaitEnd = 0x823EBE18;

// The parked second camera.
constexpr uint32_t kParkedDefault = 0x821CE354;
constexpr uint32_t kParkedFieldOfView = 0x823EC214;
constexpr uint32_t kParkedPitch = 0x823EC218;
constexpr uint32_t kParkedYaw = 0x823EC21C;
constexpr uint32_t kParkedDistance = 0x821CE5A8;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// u a + w b, lane by lane.
Vec4 blend(float u, const Vec4& a, float w, const Vec4& b) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r[i] = lane_add(lane_mul(u, a[i]), lane_mul(w, b[i]));
  return r;
}

// The focus point of the venue's focus entry: its base point raised by its
// count and shaped.
Vec4 focus_point(const Update& u) {
  const uint8_t* base = u.base;
  const uint32_t m = guest::load_u8(base, kFocusEntry);
  const uint16_t h = guest::load_u16(base, kFocusRecords + kFocusRecordSize * m + kFocusCount);
  const uint32_t point = kFocusBases + 16 * m;
  const float y1 = guest::fma(static_cast<float>(h), f32(base, kCountScale), f32(base, point + 4));
  const float a = f32(base, kLift) + y1;
  const float b = a - f32(base, kLiftBase);
  const float r = guest::fma(b, f32(base, kLiftSlope), -f32(base, kLiftOffset));
  return {f32(base, point), a - r, f32(base, point + 8), u.k.rest};
}

void place(const Update& u, const Vec4& target, const Vec4& eye) {
  store_vec4(u.base, u.slot + kGuide + kTarget, target);
  store_vec4(u.base, u.slot + kGuide + kEye, eye);
}

// Shot 3: both cameras on fixed offsets from the focus point.
void follow(const Update& u) {
  uint8_t* base = u.base;
  const Vec4 p = focus_point(u);
  place(u, add(p, load_vec4(base, kT0)), add(p, load_vec4(base, kE0)));
  guest::copy_guest(base, u.slot + kSecond, u.slot + kGuide, sizeof(CameraView));
  u.record().secondCamera.fieldOfView = f32(base, kFollowFieldOfView);
  orbit_pose(u.ctx, base, u.slot + kSecond, 0);
  orbit_pose(u.ctx, base, u.slot, 1);
}

// Whether the timed sequence may leave its first blend: the venue's word, or
// one of its three entries with a positive value that is not excluded.
bool may_advance(const uint8_t* base) {
  bool go = static_cast<int32_t>(guest::load_u32(base, kAdvanceWord)) > 0;
  for (uint32_t j = 0; j < kAdvanceEntries; ++j) {
    const uint32_t entry = kAdvanceEntrySize * j;
    if (guest::load_u8(base, kAdvanceExclusions + entry) == 0 &&
        static_cast<int16_t>(guest::load_u16(base, kAdvanceValues + entry)) > 0)
      go = true;
  }
  return go && guest::load_u8(base, kAdvanceGate) == kAdvanceGateOpen;
}

// Shot 6: an eased blend from the first to the second offsets over 70
// updates, a wait for the venue object to drop, and a linear blend to the
// third offsets over 5 updates; the field of view shrinks by a factor every
// update of the three phases.
void timed_sequence(const Update& u) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  int32_t count = 0;
  uint32_t phase = 0;
  if (guest::load_u8(base, kShotReset) != 0) {
    guest::store_u32(base, kTimedShotPhase, 0);
  } else {
    count = static_cast<int32_t>(guest::load_u32(base, kTimedShotCounter));
    phase = guest::load_u32(base, kTimedShotPhase);
  }
  const int32_t n = count + 1;
  guest::store_u32(base, kTimedShotCounter, static_cast<uint32_t>(n));
  const Vec4 p = focus_point(u);
  const float unit = f32(base, kUnit);

  if (phase == 0) {
    float t = unit;
    if (n > kFirstBlendUpdates) {
      if (may_advance(base)) {
        guest::store_u32(base, kTimedShotPhase, 1);
        guest::store_u32(base, kTimedShotCounter, 0);
      }
    } else {
      t = static_cast<float>(n) * f32(base, kFirstBlendStep);
    }
    const float t2 = t * t, t3 = t2 * t;
    const float w = f32(base, kEaseA) * t2 - f32(base, kEaseB) * t3;
    const float rest = unit - w;
    place(u, blend(rest, add(p, load_vec4(base, kT0)), w, add(p, load_vec4(base, kT1))),
          blend(rest, add(p, load_vec4(base, kE0)), w, add(p, load_vec4(base, kE1))));
    orbit_pose(ctx, base, u.slot, 1);
  } else if (phase == 1) {
    ctx.r3 = u.local(kFrameResult);
    ctx.r4 = kVenueObject;
    ctx.r5 = 0;
    sub_82446508(ctx, base);
    if (f32(base, kWaitEnd) > f32(base, guest::r32(ctx.r3) + 4)) {
      guest::store_u32(base, kTimedShotPhase, 2);
      guest::store_u32(base, kTimedShotCounter, 0);
    }
  } else if (phase == 2) {
    const float t =
        n > kLastBlendUpdates ? unit : static_cast<float>(n) * f32(base, kLastBlendStep);
    const float rest = unit - t;
    place(u, blend(rest, add(p, load_vec4(base, kT1)), t, add(p, load_vec4(base, kT2))),
          blend(rest, add(p, load_vec4(base, kE1)), t, add(p, load_vec4(base, kE2))));
    orbit_pose(ctx, base, u.slot, 1);
  } else {
    return;
  }
  CameraView& guide = u.record().guideCamera;
  guide.fieldOfView = f32(base, kFieldOfViewFactor) * guide.fieldOfView;
}

// Shot 7: the second camera parked at fixed angles around the guide camera's
// target, with fixed default blocks.
void parked(const Update& u) {
  uint8_t* base = u.base;
  SceneTrackSlot& s = u.record();
  const float e = f32(base, kParkedDefault);
  s.moveTriggerEnable = 1;
  store_vec4(base, u.slot + offsetof(SceneTrackSlot, cameraDefaultsA) + 16, {e, e, e, u.k.rest});
  s.cameraDefaultsA[12] = e;
  store_vec4(base, u.slot + offsetof(SceneTrackSlot, cameraDefaultsA), {e, e, e, u.k.rest});
  s.secondCamera.fieldOfView = f32(base, kParkedFieldOfView);
  guest::copy_guest(base, u.slot + kSecond + kTarget, u.slot + kGuide + kTarget, 16);
  store_vec4(
      base, u.slot + kSecond + offsetof(CameraView, pitch),
      {f32(base, kParkedPitch), f32(base, kParkedYaw), u.k.rest, f32(base, kParkedDistance)});
  orbit_pose(u.ctx, base, u.slot + kSecond, 0);
}

}  // namespace

void play_shot(const Update& u) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  switch (guest::load_u32(base, kShotStep)) {
    case 0: {
      const uint32_t preset = guest::load_u32(base, guest::load_u32(base, kRenderWordA) != 0
                                                        ? u.local(kFrameOverview)
                                                        : u.local(kFrameOverviewOwn));
      load_preset(ctx, base, u.slot, preset);
      ctx.r3 = u.slot;
      ctx.r4 = preset;
      sub_824297D8(ctx, base);
      return;
    }
    case 1: u.record().moveTriggerEnable = 0; [[fallthrough]];
    case 2: load_preset(ctx, base, u.slot, kPresetRail); return;
    case 3: follow(u); return;
    case 6: timed_sequence(u); return;
    case 7: parked(u); return;
    default: return;
  }
}

}  // namespace velra::game::scene_camera::venue
