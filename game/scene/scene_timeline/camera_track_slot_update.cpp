// The camera track update of a scripted slot: moves the guide camera's
// target and eye along their camera tracks and its roll and field of view
// along their motion tracks, raises evaluated points by the ground under the
// slot's character, carries idle points along with a rebuilt follow frame,
// and steers an automatic field of view toward a target chosen by the
// distance from eye to target.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::load_vec4;
using engine::store_vec4;
using engine::Vec4;
using guest::r32;

// Floats of the game image.
constexpr uint32_t kGroundQueryArgument = 0x82064494;
constexpr uint32_t kTrackScale = 0x823EB96C;     // camera units to motion-track units
constexpr uint32_t kTrackUnscale = 0x823EB8DC;   // and back; also the approach's step limit
constexpr uint32_t kNearDistance = 0x821CE610;   // closer than this: the lower floor
constexpr uint32_t kCloseDistance = 0x821CE4A4;  // closer than this: the upper floor
constexpr uint32_t kViewFloor = 0x823EC220;      // field-of-view floor very close in
constexpr uint32_t kFastDivisor = 0x821CE354;
constexpr uint32_t kSlowDivisor = 0x821CE4C8;
// Guest variable: the field-of-view floor close in.
constexpr uint32_t kNearViewFloor = 0x82E71D60;

// The scene query object and its ground height (byte 44 of its class table).
constexpr uint32_t kSceneQuery = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterX = 0x0C, kCharacterZ = 0x14;

// Slot fields, and the guide camera's fields in the slot's camera blocks.
constexpr uint32_t kSlotCharacter = 0xE0C;
constexpr uint32_t kEye = 0x00, kTarget = 0x10, kFieldOfView = 0x30, kRoll = 0x34;
constexpr uint32_t kGuidePrevious = offsetof(SceneTrackSlot, guideCameraPrevious);
constexpr uint32_t kGuideDelta = offsetof(SceneTrackSlot, guideCameraDelta);

// Motion-track fields of the automatic field of view: the distance
// thresholds and the near, middle and far targets.
constexpr uint32_t kAutoNear = offsetof(MotionTrack, wait_values);
constexpr uint32_t kAutoFar = kAutoNear + 4;
constexpr uint32_t kAutoTargets = kAutoNear + 8;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// One camera track driving the guide camera's point at slot + `field`: the
// track runs its commands; a point it evaluated goes through the point
// transform (raised by the ground offset when the slot follows the ground),
// and an idle point rides along with the follow frame when that was rebuilt
// in this update (from the frame at the update's start into the new one,
// keeping its w).
void run_point_track(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track, uint32_t field,
                     uint32_t scratch, float ground) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  CameraTrack& tr = camera_track(base, track);
  guest::copy_guest(base, track + offsetof(CameraTrack, value), slot + field, 16);
  tr.live_refs[0] = slot + field;
  tr.live_refs[1] = slot + kGuidePrevious + field;
  tr.live_refs[2] = slot + kGuideDelta + field;
  ctx.r3 = slot;
  ctx.r4 = track;
  sub_82421CF8(ctx, base);
  const uint32_t point = tr.live_refs[0];
  if (r32(ctx.r3) != 0) {
    ctx.r3 = scratch;
    ctx.r4 = slot;
    ctx.r5 = track;
    ctx.r6 = guest::sign_extend(static_cast<int8_t>(s.sideByte));
    engine::set_vreg(ctx, 1, load_vec4(base, track + offsetof(CameraTrack, value)));
    sub_82420C50(ctx, base);
    guest::copy_guest(base, point, r32(ctx.r3), 16);
    if (s.groundFollow != 0) guest::store_f32(base, point + 4, f32(base, point + 4) + ground);
  } else if (s.frameRebuilt != 0) {
    const engine::Mat4 previous =
        engine::load_mat4(base, slot + offsetof(SceneTrackSlot, followFramePrevious));
    const engine::Mat4 inverse = engine::scene_inverse(ctx, base, previous);
    const Vec4 p = load_vec4(base, point);
    const Vec4 local = point_through_rows(inverse, p[0], p[1], p[2]);
    const engine::Mat4 rebuilt =
        engine::load_mat4(base, slot + offsetof(SceneTrackSlot, followFrame));
    const Vec4 u = point_through_rows(rebuilt, local[0], local[1], local[2]);
    store_vec4(base, point, {u[0], u[1], u[2], p[3]});
  }
}

// Prepares a motion track on the guide camera's float at slot + `field`: its
// three driven values are that float, its previous value and their
// difference in track units, the first also its output, and the track runs.
// r3 of the track's run.
uint32_t run_motion_track(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track,
                          uint32_t field, uint32_t number) {
  MotionTrack& tr = motion_track(base, track);
  const float k = f32(base, kTrackScale);
  tr.live_cells[0] = k * f32(base, slot + field);
  tr.live_refs[0] = track + offsetof(MotionTrack, live_cells);
  tr.live_cells[1] = f32(base, slot + kGuidePrevious + field) * k;
  tr.live_refs[1] = track + offsetof(MotionTrack, live_cells) + 4;
  tr.live_cells[2] = f32(base, slot + kGuideDelta + field) * k;
  tr.live_refs[2] = track + offsetof(MotionTrack, live_cells) + 8;
  guest::store_u32(base, track + offsetof(MotionTrack, value),
                   guest::load_u32(base, track + offsetof(MotionTrack, live_cells)));
  ctx.r3 = slot;
  ctx.r4 = track;
  ctx.r5 = number;
  sub_82423B48(ctx, base);
  return r32(ctx.r3);
}

// The distance from eye to target: the refined reciprocal square root of the
// squared distance times that squared distance, 0 when they coincide.
float eye_distance(const uint8_t* base, uint32_t slot) {
  const Vec4 eye = load_vec4(base, slot + kEye), target = load_vec4(base, slot + kTarget);
  float d[3];
  for (int l = 0; l < 3; ++l) d[l] = lane_sub(target[l], eye[l]);
  const float s = lane_add(lane_add(lane_mul(d[2], d[2]), 0.0f),
                           lane_add(lane_mul(d[1], d[1]), lane_mul(d[0], d[0])));
  if (s == 0.0f) return 0.0f;
  return lane_mul(lane_refined_rsqrt(s), s);
}

// The automatic field of view: the near, middle or far target by the eye's
// distance (strict thresholds; a NaN distance takes the far one), held at or
// above the close-in floors, approached fast while the value is under the
// floor that applies, slowly otherwise.
float automatic_view(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track, float current) {
  const float distance = eye_distance(base, slot);
  uint32_t index = 2;
  if (distance < f32(base, track + kAutoNear)) {
    index = 0;
  } else if (distance < f32(base, track + kAutoFar)) {
    index = 1;
  }
  float goal = f32(base, track + kAutoTargets + 4 * index);
  bool fast = false;
  if (distance < f32(base, kNearDistance)) {
    const float floor = f32(base, kNearViewFloor);
    if (floor > goal) goal = floor;
    fast = current < floor;
  }
  if (distance < f32(base, kCloseDistance)) {
    const float floor = f32(base, kViewFloor);
    if (floor > goal) goal = floor;
    if (current < floor) fast = true;
  }
  const float divisor = f32(base, fast ? kFastDivisor : kSlowDivisor);
  return approach(ctx, base, false, current, goal, f32(base, kK0), divisor,
                  f32(base, kTrackUnscale));
}

}  // namespace

// ---- Camera track update of a scripted slot: r3 = SceneTrackSlot. Runs the
// target track (slot +832) and the eye track (+1024) on the guide camera's
// target and eye, then the roll track (+1216) and the field-of-view track
// (+1356). An evaluated point is raised by the ground height under the
// slot's character minus `groundHeight` while `groundFollow` is set. The
// roll changes only when its track produced a value (negated on a slot whose
// side byte is exactly 1); the field of view is rewritten every call, from
// its track or, in the track's automatic mode, by the approach toward the
// distance-chosen target. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82421680) {
  const uint32_t slot = r32(ctx.r3);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  guest::Frame frame(ctx, base, 336);
  const uint32_t scratch = frame.local(96);
  float ground = f32(base, kK0);
  if (s.groundFollow != 0) {
    const uint32_t c = guest::load_u32(base, slot + kSlotCharacter);
    const uint32_t state = kCharacterStates + kCharacterStateSize * c;
    ctx.f1 = f32(base, state + kCharacterX);
    ctx.f2 = f32(base, state + kCharacterZ);
    ctx.f3 = f32(base, kGroundQueryArgument);
    ctx.r6 = 0;
    guest::call_virtual(ctx, base, kSceneQuery, kGroundHeightSlot);
    ground = static_cast<float>(ctx.f1) - static_cast<float>(s.groundHeight);
  }
  run_point_track(ctx, base, slot, slot + kSlotCameraTrack0, kTarget, scratch, ground);
  run_point_track(ctx, base, slot, slot + kSlotCameraTrack1, kEye, scratch, ground);

  const uint32_t roll = slot + offsetof(SceneTrackSlot, motion_tracks);
  if (run_motion_track(ctx, base, slot, roll, kRoll, 0) != 0) {
    MotionTrack& tr = motion_track(base, roll);
    float v = tr.value;
    if (s.sideByte == 1) v = -v;
    guest::store_f32(base, tr.live_refs[0], v);
    s.guideCamera.roll = f32(base, tr.live_refs[0]) * f32(base, kTrackUnscale);
  }

  const uint32_t view = roll + sizeof(MotionTrack);
  run_motion_track(ctx, base, slot, view, kFieldOfView, 1);
  MotionTrack& tr = motion_track(base, view);
  if (tr.waiting == 0) {
    guest::store_f32(base, tr.live_refs[0], tr.value);
  } else {
    const float current = f32(base, tr.live_refs[0]);
    guest::store_f32(base, tr.live_refs[0], automatic_view(ctx, base, slot, view, current));
  }
  s.guideCamera.fieldOfView = f32(base, tr.live_refs[0]) * f32(base, kTrackUnscale);
  ctx.r3 = 1;
}
