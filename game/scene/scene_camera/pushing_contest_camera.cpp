// Pushing-contest camera (slot kind 11): frames the two contestants from the
// camera angle set the contest provides (the pair's midpoint or one of them),
// follows the pushing pair from the side so that the view turns with the line
// between their front points, and at the contest's opening and closing hands
// the slot to the scripted camera (kind 3). It also switches the constraint
// word of the player's current camera slot as the contest goes on.
#include <array>

#include "scene/scene_camera/minigame_cameras.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using namespace velra::game::scene_camera::minigame;

// The contest's camera fields.
constexpr uint32_t kContest = 0x83CAF200;
constexpr uint32_t kPhase = 4, kOpponentWon = 24, kAngleSet = 544, kResetA = 560, kResetB = 564;
constexpr uint32_t kLookHeight = 568, kResetC = 572, kResetD = 576, kHandOverRequest = 580;
constexpr uint32_t kCutMode = 584, kDivisorFactor = 588, kLookAtSource = 592;

// The two contestants' CharacterState records: x, z and facing word.
constexpr uint32_t kFirstContestant = 0x833B8520;
constexpr uint32_t kSecondContestant = 0x833B85B8;
constexpr uint32_t kX = 12, kZ = 20, kFacing = 24;

// Constants of the game image.
constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kHalf = 0x820BD90C;  // midpoint factor and the side camera's look height
constexpr uint32_t kViewAngle = 0x823EC204;
constexpr uint32_t kDeadZoneFactor = 0x821CB0B8;
constexpr uint32_t kD1 = 0x821CD504, kD2 = 0x821CE354, kD3 = 0x821CE5A0;
constexpr uint32_t kFacingUnit = 0x823EB9AC, kFacingOffset = 0x8228B9A4;
constexpr uint32_t kFrontDistance = 0x821CB16C;
constexpr uint32_t kSidePitch = 0x823EBE50, kSideDistance = 0x821CB128;

// The scripts of the scripted camera at the opening and the closing.
constexpr uint32_t kOpeningScript = 795;
constexpr uint32_t kClosingScript = 873;

constexpr uint32_t kGoal = offsetof(SceneTrackSlot, secondCamera);

// The forms of the switch of the current camera slot's constraint word
// (+4132): set it to `value` always, or only when its marked state (-1)
// is `when_marked`.
struct SlotSwitch {
  bool always;
  bool when_marked;
  int32_t value;
};
constexpr int32_t kMarked = -1;
constexpr SlotSwitch kClearSwitch = {false, true, 0};
constexpr SlotSwitch kResetSwitch = {true, false, 0};
constexpr SlotSwitch kMarkSwitch = {false, false, kMarked};

void switch_current_slot(uint8_t* base, const SlotSwitch& form) {
  const uint32_t current = current_camera_slot(base);
  if (current == 0) return;
  auto& word = guest::at<SceneTrackSlot>(base, current).constraintMode;
  if (form.always || (word == kMarked) == form.when_marked) word = form.value;
}

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
float contest_f32(const uint8_t* base, uint32_t field) { return f32(base, kContest + field); }
uint32_t contest_word(const uint8_t* base, uint32_t field) {
  return guest::load_u32(base, kContest + field);
}

struct Contestant {
  float x, z;
  uint16_t facing;
};
Contestant contestant(const uint8_t* base, uint32_t record) {
  return {f32(base, record + kX), f32(base, record + kZ),
          static_cast<uint16_t>(guest::load_u32(base, record + kFacing))};
}

// The goal's view angle and further angle, then its eye from look-at and
// angles.
void complete_goal(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  CameraView& goal = guest::at<SceneTrackSlot>(base, slot).secondCamera;
  goal.fieldOfView = f32(base, kViewAngle);
  goal.roll = f32(base, kC0);
  orbit_pose(ctx, base, slot + kGoal, 0);
}

void framing_camera(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  switch (contest_word(base, kCutMode)) {
    case 0: return;
    case 1:
      s.moveTriggerBlock = 1;
      s.moveTriggerEnable = 1;
      break;
    case 2:
      s.moveTriggerBlock = 0;
      s.moveTriggerEnable = 1;
      break;
    default: break;
  }
  const float c0 = f32(base, kC0);
  const Contestant a = contestant(base, kFirstContestant);
  const Contestant b = contestant(base, kSecondContestant);
  std::array<float, 4> p = {c0, c0, c0, c0};
  switch (contest_word(base, kLookAtSource)) {
    case 0: {
      const float half = f32(base, kHalf);
      p[0] = (a.x + b.x) * half;
      p[2] = (a.z + b.z) * half;
      break;
    }
    case 1: p[0] = a.x, p[2] = a.z; break;
    case 2: p[0] = b.x, p[2] = b.z; break;
    default: break;
  }
  p[1] = contest_f32(base, kLookHeight);
  const uint32_t target = slot + kGoal + offsetof(CameraView, target);
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, target + 4 * i, p[i]);
  guest::copy_guest(base, slot + kGoal + offsetof(CameraView, pitch), kContest + kAngleSet, 16);
  complete_goal(ctx, base, slot);

  const float d1 = f32(base, kD1), d2 = f32(base, kD2), d3 = f32(base, kD3);
  const float rows[12] = {d1, d1, d1, c0, d3, d2, d3, c0, d1, d1, d1, d3};
  const float factor = contest_f32(base, kDivisorFactor);
  for (int i = 0; i < 12; ++i) s.cameraDefaultsA[i] = rows[i] * factor;
  s.cameraDefaultsA[12] = d2;
  s.cameraDefaultsA[13] = d1;
}

// The point a contestant pushes toward: K ahead along its facing.
std::array<float, 2> front_point(PPCContext& ctx, uint8_t* base, const Contestant& c) {
  const float angle =
      static_cast<float>(c.facing) * f32(base, kFacingUnit) + f32(base, kFacingOffset);
  const float k = f32(base, kFrontDistance);
  const float cosine = math_unary(ctx, base, sub_829ECF20, angle);
  const float sine = math_unary(ctx, base, sub_829ECE48, angle);
  return {c.x + k * cosine, c.z - k * sine};
}

void side_camera(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  const Contestant a = contestant(base, kFirstContestant);
  const Contestant b = contestant(base, kSecondContestant);
  const auto f0 = front_point(ctx, base, a);
  const auto f1 = front_point(ctx, base, b);
  ctx.f1 = f0[0] - f1[0];
  ctx.f2 = f0[1] - f1[1];
  sub_829ECD18(ctx, base);
  const float turn = static_cast<float>(ctx.f1);

  const float half = f32(base, kHalf);
  CameraView& goal = s.secondCamera;
  goal.target.x = (a.x + b.x) * half;
  goal.target.y = half;
  goal.target.z = (a.z + b.z) * half;
  goal.pitch = contest_f32(base, kAngleSet + 0) - f32(base, kSidePitch);
  goal.yaw = contest_f32(base, kAngleSet + 4) + turn;
  goal.orbit_c = f32(base, kC0);
  goal.distance = contest_f32(base, kAngleSet + 12) + f32(base, kSideDistance);
  complete_goal(ctx, base, slot);
  s.moveTriggerEnable = 1;
  s.moveTriggerBlock = 0;
}

// Consumes the contest's hand-over request and asks for the scripted camera.
bool hand_over(uint8_t* base, uint32_t slot, uint32_t argument, uint32_t script) {
  if (contest_word(base, kHandOverRequest) == 0) return false;
  guest::store_u32(base, kContest + kHandOverRequest, 0);
  request_kind(base, slot, kHandOverKind, {0, 1, 3, 0, argument, script, 0, 0, 0, 0, 0, 0});
  return true;
}

void restart(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  restart_in_record_mode_one(ctx, base, slot, 0, offsetof(SceneTrackSlot, cameraDefaultsB),
                             f32(base, kDeadZoneFactor));
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  const float c0 = f32(base, kC0);
  guest::store_u32(base, kContest + kResetD, 0);
  guest::store_f32(base, kContest + kResetA, c0);
  guest::store_f32(base, kContest + kResetB, c0);
  guest::store_u32(base, kContest + kResetC, 0);

  // The current camera starts on the first contestant, as written.
  const Contestant a = contestant(base, kFirstContestant);
  CameraView& source = s.guideCamera;
  source.target.x = a.x;
  source.target.y = f32(base, kHalf);
  source.target.z = a.z;
  guest::copy_guest(base, slot + offsetof(CameraView, pitch), kContest + kAngleSet, 16);
  source.fieldOfView = f32(base, kViewAngle);
  source.roll = c0;
  orbit_pose(ctx, base, slot, 0);
  s.defaultShotKind = 11;
}

}  // namespace

// ---- Pushing-contest camera: r3 = the slot; no result. The contest's
// phase picks the behaviour: 1 and 5 hand the slot to the opening or closing
// script once per request of the contest, 2, 4 (and phases above 6) frame the
// pair, 3 follows the pushing pair from the side; 0 and 6 do nothing.
PPC_FUNC_IMPL(__imp__sub_82429CA8) {
  const uint32_t slot = guest::r32(ctx.r3);
  if (guest::at<SceneTrackSlot>(base, slot).restartRequest != 0) restart(ctx, base, slot);

  switch (contest_word(base, kPhase)) {
    case 0:
    case 6: break;
    case 1:
      if (hand_over(base, slot, 0, kOpeningScript)) switch_current_slot(base, kMarkSwitch);
      break;
    case 3:
      switch_current_slot(base, kClearSwitch);
      side_camera(ctx, base, slot);
      break;
    case 5: {
      const uint32_t won = contest_word(base, kOpponentWon) == 1 ? 1 : 0;
      if (hand_over(base, slot, won, kClosingScript)) switch_current_slot(base, kResetSwitch);
      break;
    }
    default:  // 2, 4 and every phase above 6
      switch_current_slot(base, kClearSwitch);
      framing_camera(ctx, base, slot);
      break;
  }
}
