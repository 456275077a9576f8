// Free-view camera (kind 17): a camera of track slot 1 that the player steers
// with the pad while the scene's mode byte is 1. While slot 1 is displayed the
// pad moves the eye over the ground, turns the view, raises and lowers the
// eye, changes roll and angle of view and, while the aim input is held, aims
// at a character; while it is not displayed the slot mirrors slot 0's camera,
// so that a switch starts from the same picture. Either way the eye is kept
// out of the wall segments, the two characters and the elliptic obstacles,
// and the goal record is clamped to the limits and written in full.
#include <array>
#include <cmath>
#include <cstddef>

#include "scene/scene_camera/free_view.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace {

namespace fv = velra::game::scene_camera::free_view;
namespace st = velra::game::scene_timeline;
using st::CameraView;
using st::lane_add;
using st::lane_mul;
using st::math_unary;
using st::SceneTrackSlot;

using Vec = std::array<float, 4>;

constexpr uint32_t kRest = st::kK0;
constexpr uint32_t kUnit = st::kK1;
constexpr uint32_t kModeByte = 0x833B4C68;
constexpr uint32_t kFreeViewSlot = 1;

// Slot records and blocks.
constexpr uint32_t kSource = offsetof(SceneTrackSlot, guideCamera);
constexpr uint32_t kGoal = offsetof(SceneTrackSlot, secondCamera);
constexpr uint32_t kEvaluated = offsetof(SceneTrackSlot, camera);
constexpr uint32_t kDivisors = offsetof(SceneTrackSlot, cameraDefaultsA);
constexpr uint32_t kDeadZones = offsetof(SceneTrackSlot, cameraDefaultsB);
constexpr uint32_t kEye = offsetof(CameraView, eye);
constexpr uint32_t kTarget = offsetof(CameraView, target);
constexpr uint32_t kPitch = offsetof(CameraView, pitch);
constexpr uint32_t kYaw = offsetof(CameraView, yaw);
constexpr uint32_t kOrbit = offsetof(CameraView, orbit_c);
constexpr uint32_t kDistance = offsetof(CameraView, distance);
constexpr uint32_t kView = offsetof(CameraView, fieldOfView);
constexpr uint32_t kRoll = offsetof(CameraView, roll);
constexpr uint32_t kSlotCopyAll = 7;  // source, goal and evaluated

// Restart scaling of the parameter blocks.
constexpr uint32_t kSmallScale = 0x82064494;
constexpr uint32_t kAngleDeadScale = 0x821CB0B8;
constexpr uint32_t kEyeDivisorScale = 0x8228A5C0;
constexpr uint32_t kAngleDivisorScale = 0x8228BBA8;
constexpr uint32_t kStartPitchDivisor = 0x821CE10C;

// Steering.
constexpr uint32_t kForwardScale = 0x821CE554;
constexpr uint32_t kSideScale = 0x8228A5C0;
constexpr uint32_t kStrongPress = 0x820BD90C;
constexpr uint32_t kTurnHoldA = 0x83984904, kTurnHoldB = 0x82E25E74, kTurnHoldC = 0x82E25E1C,
                   kTurnHoldCounter = 0x82E25E80;
constexpr uint32_t kTurnHoldBelow = 60;
constexpr uint32_t kFixedViewWord = 0x834A36A4, kFixedView = 0x839F1B44;

// Characters.
constexpr uint32_t kCharacters = 0x833B8520, kCharacterSize = 152, kPresent = 10;
constexpr uint32_t kBodyPoints = 0x833B53C0, kPoseSize = 2048;
constexpr uint32_t kCharacterRadiusBits = 0x3FC00000;  // 1.5

// Keeping the eye free.
constexpr uint32_t kWallSet = 0x82E2DBD0;
constexpr uint32_t kLocationByte = 0x833B745F, kLocationGroups = 0x833B851C;
constexpr uint32_t kObstacleLists = 0x82E205C8;
constexpr uint32_t kObstacleSize = 32;
constexpr uint32_t kScene = 0x82E2DB50, kGroundHeightSlot = 11;

// The low-eye pitch limit and the approach divisors of the angles.
constexpr uint32_t kLowEye = 0x821CD7C0, kLowEyeBase = 0x821CE85C, kLowEyeGain = 0x823EBE2C;
constexpr uint32_t kAngleDivisor = 0x821CD504, kDistanceDivisor = 0x821CE5A0;
constexpr uint32_t kAimPitchDivisor = 0x821CD7A8;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
void set_f32(uint8_t* base, uint32_t address, float v) { guest::store_f32(base, address, v); }

Vec load_vec(const uint8_t* base, uint32_t address) {
  return {f32(base, address), f32(base, address + 4), f32(base, address + 8),
          f32(base, address + 12)};
}
void store_vec(uint8_t* base, uint32_t address, const Vec& v) {
  for (uint32_t i = 0; i < 4; ++i) set_f32(base, address + 4 * i, v[i]);
}
guest::v128 to_v128(const Vec& v) {
  guest::v128 r{};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(r, i, v[i]);
  return r;
}

// Scales `count` floats of a parameter block by the image float at `scale`.
void scale(uint8_t* base, uint32_t address, uint32_t count, uint32_t scale) {
  const float k = f32(base, scale);
  for (uint32_t i = 0; i < count; ++i)
    set_f32(base, address + 4 * i, lane_mul(f32(base, address + 4 * i), k));
}

float pad_input(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t input) {
  ctx.r3 = record;
  ctx.r5 = input;
  ctx.f1 = f32(base, kRest);
  sub_8242A680(ctx, base);
  return static_cast<float>(ctx.f1);
}
float axis(PPCContext& ctx, uint8_t* base, uint32_t i) {
  ctx.r3 = i;
  ctx.f1 = f32(base, fv::kAxisDeadZones + 4 * i);
  sub_8242C458(ctx, base);
  return static_cast<float>(ctx.f1);
}
float ground_height(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = f32(base, kSmallScale);
  ctx.r6 = 1;
  guest::call_virtual(ctx, base, kScene, kGroundHeightSlot);
  return static_cast<float>(ctx.f1);
}
bool present(const uint8_t* base, uint32_t character) {
  return guest::load_u8(base, kCharacters + kCharacterSize * character + kPresent) != 0;
}

struct FreeView {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t slot;
  guest::Frame& frame;
  uint32_t record = 0;  // the pad record index of the first cast slot
  bool aiming = false;
  bool switching = false;

  SceneTrackSlot& s() { return guest::at<SceneTrackSlot>(base, slot); }
  uint32_t goal(uint32_t field) const { return slot + kGoal + field; }
  float k0() const { return f32(base, kRest); }

  void restart() {
    ctx.r3 = slot;
    sub_8241ABD8(ctx, base);
    s().autoShot = 0;
    s().mode_word = 0;
    s().moveTriggerBlock = 1;
    s().scriptOffsetOn = 1;
    s().moveTriggerEnable = 1;
    scale(base, slot + kDeadZones + kEye, 4, kSmallScale);
    scale(base, slot + kDeadZones + kTarget, 4, kAngleDeadScale);
    scale(base, slot + kDeadZones + kPitch, 4, kAngleDeadScale);
    scale(base, slot + kDeadZones + kView, 2, kSmallScale);
    scale(base, slot + kDivisors + kEye, 4, kEyeDivisorScale);
    scale(base, slot + kDivisors + kPitch, 4, kAngleDivisorScale);
    guest::store_u32(base, slot + kDivisors + kPitch, guest::load_u32(base, kStartPitchDivisor));
    scale(base, slot + kDivisors + kView, 2, kSmallScale);
    set_f32(base, fv::kAimOffset, k0());
    set_f32(base, fv::kAimOffset + 4, k0());
    guest::store_u32(base, fv::kAimToggle, 0);
    take_slot_zero();
  }

  // Slot 0's three records into this slot, when both slots are active.
  void take_slot_zero() {
    ctx.r3 = st::kTimelinePlayerAddress(base);
    ctx.r4 = 0;
    ctx.r5 = guest::sign_extend(s().slotIndex);
    ctx.r6 = kSlotCopyAll;
    sub_82418F70(ctx, base);
  }

  // The eye moves over the ground in the evaluated camera's heading, the
  // height, roll and angle of view follow their inputs, and the view turns
  // unless it aims or a turn hold is on.
  void steer() {
    const float forward = axis(ctx, base, 3) * f32(base, kForwardScale);
    const float side = axis(ctx, base, 2) * f32(base, kSideScale);
    const float heading = f32(base, slot + kEvaluated + kYaw);
    const float c = math_unary(ctx, base, sub_829ECF20, heading);
    const float sn = math_unary(ctx, base, sub_829ECE48, heading);
    const Vec move{guest::fma(c, side, -(sn * forward)), k0(), -guest::fma(sn, side, c * forward),
                   k0()};

    const float raise = pad_input(ctx, base, record, fv::kRaise);
    const float lower = pad_input(ctx, base, record, fv::kLower);
    set_f32(base, fv::kHeight, f32(base, fv::kHeight) + (raise + lower));

    const float turn_pitch = axis(ctx, base, 1) * f32(base, fv::kPitchRate);
    const float turn_yaw = axis(ctx, base, 0) * f32(base, fv::kYawRate);
    if (!aiming && !turn_held()) {
      const Vec angles = load_vec(base, goal(kPitch));
      store_vec(base, goal(kPitch),
                {lane_add(angles[0], -turn_pitch), lane_add(angles[1], -turn_yaw),
                 lane_add(angles[2], k0()), lane_add(angles[3], k0())});
    }

    const Vec eye = load_vec(base, goal(kEye));
    store_vec(base, goal(kEye),
              {lane_add(eye[0], move[0]), lane_add(eye[1], move[1]), lane_add(eye[2], move[2]),
               lane_add(eye[3], move[3])});
    const float roll_up = pad_input(ctx, base, record, fv::kRollUp);
    const float roll_down = pad_input(ctx, base, record, fv::kRollDown);
    set_f32(base, goal(kRoll), f32(base, goal(kRoll)) + (roll_up + roll_down));
    const float view_up = pad_input(ctx, base, record, fv::kViewUp);
    const float view_down = pad_input(ctx, base, record, fv::kViewDown);
    set_f32(base, goal(kView), f32(base, goal(kView)) + (view_up + view_down));
    if (guest::load_u32(base, kFixedViewWord) == 1)
      guest::store_u32(base, goal(kView), guest::load_u32(base, kFixedView));

    if (!aiming) {
      set_f32(base, fv::kAimOffset, k0());
      set_f32(base, fv::kAimOffset + 4, k0());
      guest::store_u32(base, fv::kAimToggle, 0);
      guest::store_u32(base, fv::kLensReset, 0);
      return;
    }
    aim();
  }

  bool turn_held() const {
    return guest::load_u32(base, kTurnHoldA) != 0 && guest::load_u32(base, kTurnHoldB) != 0 &&
           guest::load_u32(base, kTurnHoldC) == 0 &&
           guest::load_u32(base, kTurnHoldCounter) < kTurnHoldBelow;
  }

  // A strong press moves the aim to the next present character (four tries at
  // most, so with nobody present it comes back where it was); the goal then
  // looks from its eye at the aim point.
  void aim() {
    uint32_t k = guest::load_u32(base, fv::kAimCharacter);
    if (switching) {
      for (int tries = 0; tries < 4; ++tries) {
        k = (k + 1) & 3;
        if (present(base, k)) break;
      }
      guest::store_u32(base, fv::kAimCharacter, k);
    }
    if (present(base, k)) {
      ctx.r3 = k;
      ctx.r4 = fv::kPreviousGoal;
      ctx.r5 = 1;
      ctx.f1 = f32(base, fv::kPreviousGoal + kYaw);
      sub_8242ABC0(ctx, base);
      // Yaw, pitch (a zero horizontal length taken as K1) and distance from
      // the eye to the aim point, both angles in one turn: the measuring mode
      // of the record conversion on a scratch record.
      const uint32_t scratch = frame.local(96);
      guest::copy_guest(base, scratch, goal(kEye), 16);
      guest::store_v128(base, scratch + kTarget, ctx.v[1]);
      set_f32(base, scratch + kDistance, k0());
      ctx.r3 = scratch;
      ctx.r4 = 1;
      sub_8241D278(ctx, base);
      for (const uint32_t field : {kPitch, kYaw, kDistance})
        guest::copy_guest(base, goal(field), scratch + field, 4);
    }
    guest::store_u32(base, fv::kLensReset, 0);
  }

  // Mirrors slot 0: source, goal and evaluated come from it and the player
  // leaves source as written; the height is measured from the ground.
  void follow() {
    if (s().current_slot != 0) return;
    s().moveTriggerEnable = 0;
    take_slot_zero();
    guest::copy_guest(base, slot + kSource, slot + kEvaluated, 64);
    guest::copy_guest(base, slot + kGoal, slot + kEvaluated, 64);
    const Vec eye = load_vec(base, goal(kEye));
    set_f32(base, fv::kHeight, eye[1] - ground_height(ctx, base, eye[0], eye[2]));
    if (guest::load_u32(base, fv::kLensReset) != 0) {
      const float view = math_unary(ctx, base, sub_8242A608, f32(base, fv::kLensValue));
      set_f32(base, goal(kView), view);
      set_f32(base, slot + kSource + kView, view);
      set_f32(base, slot + kEvaluated + kView, view);
    }
  }

  void keep_clear_of_walls() {
    const uint32_t query = frame.local(112), out = frame.local(144), cells = frame.local(160);
    const Vec eye = load_vec(base, goal(kEye));
    const Vec previous = load_vec(base, fv::kPreviousGoal + kEye);
    guest::fill_guest(base, query, 0, 32);
    guest::fill_guest(base, cells, 0, 8);
    set_f32(base, query, eye[0]);
    set_f32(base, query + 4, eye[2]);
    set_f32(base, query + 8, previous[0]);
    set_f32(base, query + 12, previous[2]);
    store_vec(base, out,
              {st::lane_sub(previous[0], eye[0]), st::lane_sub(previous[1], eye[1]),
               st::lane_sub(previous[2], eye[2]), st::lane_sub(previous[3], eye[3])});
    ctx.r3 = kWallSet;
    ctx.r4 = cells;
    ctx.r5 = cells + 4;
    ctx.r6 = query;
    ctx.r7 = out;
    sub_825BF5F0(ctx, base);
    if (guest::r32(ctx.r3) == 0) return;
    store_vec(base, goal(kEye), {f32(base, out), eye[1], f32(base, out + 8), f32(base, kUnit)});
  }

  void keep_clear_of_characters() {
    const uint32_t point = frame.local(112), centres = frame.local(128);
    const uint32_t radii = frame.local(160), presence = frame.local(168);
    guest::copy_guest(base, point, goal(kEye), 16);
    for (uint32_t i = 0; i < 2; ++i) {
      guest::copy_guest(base, centres + 16 * i, kBodyPoints + kPoseSize * i, 16);
      guest::store_u32(base, radii + 4 * i, kCharacterRadiusBits);
      guest::store_u32(base, presence + 4 * i,
                       guest::load_u8(base, kCharacters + kCharacterSize * i + kPresent));
    }
    ctx.r3 = point;
    ctx.r4 = centres;
    ctx.r5 = radii;
    ctx.r6 = presence;
    sub_8242B920(ctx, base);
    if (guest::r32(ctx.r3) != 0) guest::copy_guest(base, goal(kEye), point, 16);
  }

  // The obstacles of a {array, count} list; a list without either is empty.
  void keep_clear_of(uint32_t list) {
    const uint32_t array = guest::load_u32(base, list), count = guest::load_u32(base, list + 4);
    if (array == 0) return;
    const uint32_t out = frame.local(112);
    for (uint32_t i = 0; i < count; ++i) {
      const Vec eye = load_vec(base, goal(kEye));
      ctx.r3 = array + kObstacleSize * i;
      ctx.r4 = out;
      ctx.v[1] = to_v128(eye);
      sub_8242C0A0(ctx, base);
      if (guest::r32(ctx.r3) == 0) continue;
      store_vec(base, goal(kEye),
                {f32(base, out), eye[1], f32(base, out + 8), f32(base, out + 12)});
    }
  }

  void keep_eye_free() {
    keep_clear_of_walls();
    keep_clear_of_characters();
    const uint8_t group =
        guest::load_u8(base, kLocationGroups + guest::load_u8(base, kLocationByte));
    keep_clear_of(kObstacleLists + 8 * group);
    const uint32_t extra = guest::load_u32(base, fv::kExtraObstacles);
    if (extra != 0) keep_clear_of(extra);
  }

  // Limits, the low-eye pitch cap, the goal's completion in the branch's
  // record mode and the approach divisors of the angles.
  void finish(int32_t mode) {
    for (uint32_t c = 0; c < 4; ++c) {
      ctx.r3 = c;
      ctx.r4 = fv::kLimits;
      ctx.r5 = slot + kGoal;
      sub_8242AA08(ctx, base);
    }
    const float height = f32(base, fv::kHeight);
    if (height < f32(base, kLowEye)) {
      const float cap =
          f32(base, kLowEyeGain) * (height - f32(base, kLowEyeBase)) * f32(base, fv::kLimits + 12);
      const float pitch = f32(base, goal(kPitch));
      set_f32(base, goal(kPitch), pitch - cap >= 0.0f ? cap : pitch);
    }
    guest::copy_guest(base, goal(kOrbit), goal(kRoll), 4);
    s().framing_selector = mode;
    s().orbit_direction = mode;
    ctx.r3 = slot + kGoal;
    ctx.r4 = guest::sign_extend(mode);
    sub_8241D278(ctx, base);

    const float k = f32(base, kAngleDivisorScale);
    const float angle = k * f32(base, kAngleDivisor);
    for (const uint32_t field : {kPitch, kYaw, kOrbit})
      set_f32(base, slot + kDivisors + field, angle);
    set_f32(base, slot + kDivisors + kDistance, k * f32(base, kDistanceDivisor));

    if (!aiming) return;
    float v = pad_input(ctx, base, record, fv::kRaise);
    if (!(std::fabs(v) > k0())) v = pad_input(ctx, base, record, fv::kLower);
    if (std::fabs(v) > k0())
      guest::store_u32(base, slot + kDivisors + kPitch, guest::load_u32(base, kAimPitchDivisor));
  }
};

}  // namespace

// ---- Kind 17, the free-view camera: r3 = the slot; no result. Runs only in
// slot 1 while the mode byte at 0x833B4C68 is 1; otherwise it ends the slot
// (kind argument, active and current-slot words cleared). A restart snaps
// source to the first goal, scales the parameter blocks and takes over slot
// 0's records. Every update copies the goal to 0x839F1BF0 first, reads the
// aim and switch flags from the aim speed input, then steers (slot displayed,
// record mode 2) or follows slot 0 (record mode 1), keeps the eye free and
// completes the goal.
PPC_FUNC_IMPL(__imp__sub_8242AD90) {
  const uint32_t slot = guest::r32(ctx.r3);
  auto& s = guest::at<SceneTrackSlot>(base, slot);
  if (s.slotIndex != static_cast<int32_t>(kFreeViewSlot) || guest::load_u8(base, kModeByte) != 1) {
    s.mode_argument = 0;
    s.active = 0;
    s.current_slot = 0;
    return;
  }
  guest::Frame frame(ctx, base, 272);
  FreeView view{ctx, base, slot, frame};
  if (s.restartRequest == 0) {
    s.moveTriggerEnable = 1;
    s.moveTriggerBlock = 0;
  } else {
    view.restart();
  }
  guest::copy_guest(base, fv::kPreviousGoal, slot + kGoal, 64);

  view.record = guest::load_u32(base, fv::kCastIndex);
  view.aiming = pad_input(ctx, base, view.record, fv::kAimSpeed) > view.k0();
  view.switching = pad_input(ctx, base, view.record, fv::kAimSpeed) > f32(base, kStrongPress);

  const uint32_t player = st::kTimelinePlayerAddress(base);
  const bool displayed =
      guest::load_u32(base, player + offsetof(st::SceneTimelinePlayer, currentSlot)) ==
      static_cast<uint32_t>(s.slotIndex);
  if (displayed) {
    view.steer();
  } else {
    view.follow();
  }
  view.keep_eye_free();
  view.finish(displayed ? 2 : 1);
}
