// Framing of a slot's camera: the working pose `guideCamera` moves toward the goal
// pose that the mode behaviour wrote, component by component, each with its
// own dead zone, divisor and step limit; a cut copies the goal instead. The
// selector names the two of eye, target and orbit that are driven; the third
// is derived from them at the end.
#include <cmath>
#include <cstddef>

#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::scene_timeline;

namespace {

// Component indices of the framing parameter arrays.
enum Component : int {
  kEyeGround = 0,
  kEyeHeight = 1,
  kTargetGround = 4,
  kTargetHeight = 5,
  kPitch = 8,
  kYaw = 9,
  kOrbitC = 10,
  kDistance = 11,
  kFieldOfView = 12,
  kRoll = 13,
};

// Factor of the pitch step limit when eye and orbit are driven.
constexpr uint32_t kEyeOrbitPitchLimit = 0x821CE7D4;

class Framing {
 public:
  Framing(PPCContext& ctx, uint8_t* base, uint32_t slot)
      : ctx_(ctx), base_(base), slot_(guest::at<SceneTrackSlot>(base, slot)) {}

  // Moves one scalar or angle field of `guideCamera` toward the goal's field.
  void follow(be<float>& value, const be<float>& goal, int i, bool angle, bool scaled = false) {
    float limit = slot_.cameraDefaultsC[i];
    if (scaled) limit = limit * guest::load_f32(base_, kEyeOrbitPitchLimit);
    value = approach(ctx_, base_, angle, value, goal, slot_.cameraDefaultsB[i],
                     slot_.cameraDefaultsA[i], limit);
  }

  // Closes the horizontal distance of a point of `guideCamera` to the goal's point
  // along the line between them; the height is left to its own component.
  void ground(Vec4Be& p, const Vec4Be& g, int i) {
    const float dx = p.x - g.x, dz = p.z - g.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float zero = guest::load_f32(base_, kZero);
    if (d == zero) return;
    const float a = static_cast<float>(std::atan2(g.z - p.z, p.x - g.x));
    const float moved = approach(ctx_, base_, false, d, zero, slot_.cameraDefaultsB[i],
                                 slot_.cameraDefaultsA[i], slot_.cameraDefaultsC[i]);
    p.x = g.x + static_cast<float>(std::cos(a)) * moved;
    p.z = g.z - static_cast<float>(std::sin(a)) * moved;
  }

  // Pitch, yaw, third angle and distance; `scaled` scales the pitch limit.
  void orbit(bool scaled) {
    CameraView& s = slot_.guideCamera;
    const CameraView& g = slot_.secondCamera;
    follow(s.pitch, g.pitch, kPitch, true, scaled);
    follow(s.yaw, g.yaw, kYaw, true);
    follow(s.orbit_c, g.orbit_c, kOrbitC, true);
    follow(s.distance, g.distance, kDistance, false);
  }

  void lens() {
    follow(slot_.guideCamera.fieldOfView, slot_.secondCamera.fieldOfView, kFieldOfView, false);
    follow(slot_.guideCamera.roll, slot_.secondCamera.roll, kRoll, false);
  }

  SceneTrackSlot& slot() { return slot_; }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  SceneTrackSlot& slot_;
};

}  // namespace

// ---- Framing step: r3 = slot. Does nothing while the framing enable +3632 is
// 0. Wraps both rolls into one turn, makes goal and `guideCamera` consistent with
// the orbit direction +3572, then copies (cut +3636) or moves the components
// the selector +3576 drives: 0 target and orbit, 1 eye and target, 2 or more
// eye and orbit (with the pitch limit scaled); field of view and roll always.
// Last, the undriven quantity is derived with the selector as direction.
PPC_FUNC_IMPL(__imp__sub_8241B748) {
  const uint32_t address = guest::r32(ctx.r3);
  Framing framing(ctx, base, address);
  SceneTrackSlot& slot = framing.slot();
  if (slot.moveTriggerEnable == 0) return;
  slot.secondCamera.roll = wrap_turn(base, slot.secondCamera.roll);
  slot.guideCamera.roll = wrap_turn(base, slot.guideCamera.roll);
  const int32_t direction = slot.orbit_direction;
  orbit_pose(ctx, base, address + offsetof(SceneTrackSlot, secondCamera), direction);
  orbit_pose(ctx, base, address + offsetof(SceneTrackSlot, guideCamera), direction);

  const int32_t selector = slot.framing_selector;
  CameraView& s = slot.guideCamera;
  const CameraView& g = slot.secondCamera;
  constexpr uint32_t kEye = offsetof(CameraView, eye);
  constexpr uint32_t kTarget = offsetof(CameraView, target);
  constexpr uint32_t kOrbit = offsetof(CameraView, pitch);
  if (slot.moveTriggerBlock != 0) {
    s.fieldOfView = g.fieldOfView;
    s.roll = g.roll;
    const uint32_t source = address + offsetof(SceneTrackSlot, guideCamera);
    const uint32_t goal = address + offsetof(SceneTrackSlot, secondCamera);
    const auto copy = [&](uint32_t field) {
      guest::copy_guest(base, source + field, goal + field, 16);
    };
    if (selector == 0) {
      copy(kTarget), copy(kOrbit);
    } else if (selector == 1) {
      copy(kEye), copy(kTarget);
    } else {
      copy(kEye), copy(kOrbit);
    }
  } else if (selector == 0) {
    framing.ground(s.target, g.target, kTargetGround);
    framing.follow(s.target.y, g.target.y, kTargetHeight, false);
    framing.orbit(false);
    framing.lens();
  } else if (selector == 1) {
    framing.ground(s.eye, g.eye, kEyeGround);
    framing.follow(s.eye.y, g.eye.y, kEyeHeight, false);
    framing.ground(s.target, g.target, kTargetGround);
    framing.follow(s.target.y, g.target.y, kTargetHeight, false);
    framing.lens();
  } else {
    framing.ground(s.eye, g.eye, kEyeGround);
    framing.follow(s.eye.y, g.eye.y, kEyeHeight, false);
    framing.orbit(true);
    framing.lens();
  }
  orbit_pose(ctx, base, address + offsetof(SceneTrackSlot, guideCamera), selector);
}
