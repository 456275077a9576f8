// Tug-contest camera (slot kind 12): frames the rope from a look-at point and
// an angle vector that the contest's phase and the first contestant's state
// pick, lets the first cast slot's stick turn and tilt it, shakes a shared
// vector while the contest asks for it, and in modes 1 and 7 hands the slot
// to the scripted camera (kind 3) with a script of the contest. Mode 4 plays
// a shot of eight that the two contestants' states select, the current
// camera's angle of view following the shot's timer.
#include <array>

#include "scene/scene_camera/minigame_cameras.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using namespace velra::game::scene_camera::minigame;

// The game's play mode byte: 1, 3, 4 and 7 drive this camera.
constexpr uint32_t kPlayMode = 0x833B745D;

// The contest's state.
constexpr uint32_t kEvent = 0x83957911;
constexpr uint32_t kOutcome = 0x83957913;  // signed, passed on to the scripted camera
constexpr uint32_t kScoreA = 0x83957920;
constexpr uint32_t kScoreB = 0x83957924;
constexpr uint32_t kFirstContestant = 0x83957C80;  // record addresses
constexpr uint32_t kSecondContestant = 0x83957CC0;
constexpr uint32_t kContestantState = 62;  // byte of a contestant record
constexpr uint32_t kPhase = 0x83957C84;
constexpr uint32_t kShake = 0x83957CA0;

// The shake vector the camera draws for the scene, and mode 4's shot state.
constexpr uint32_t kShakeVector = 0x832BDEF0;
constexpr uint32_t kShotState = 0x83983EA8;
constexpr uint32_t kShotTimer = 0x83983EAC;

// Input values x and y of a cast record.
constexpr uint32_t kInputX = 28, kInputY = 32;

// Constants of the game image.
constexpr uint32_t kK = 0x823E9434;
constexpr uint32_t kBaseView = 0x823EC3A0;
constexpr uint32_t kDeadZoneFactor = 0x821CB0B8;
constexpr uint32_t kShakeRange = 0x821CE4A4;
constexpr uint32_t kShakeCentre = 0x82063DE0;
constexpr uint32_t kAbove = 0x82064494;  // input thresholds
constexpr uint32_t kBelow = 0x821CD7CC;
constexpr uint32_t kAngleScale = 0x823EB8DC;
constexpr uint32_t kOpeningYaw = 0x8228B9CC;
constexpr uint32_t kPullYaw = 0x823EBDC8;
constexpr uint32_t kYawRight = 0x821E2840;
constexpr uint32_t kYawLeft = 0x823EBE00;
constexpr uint32_t kPitch = 0x823EBE7C;
constexpr uint32_t kPitchUp = 0x823EC318;
constexpr uint32_t kPitchDown = 0x823EBE50;
constexpr uint32_t kDistance = 0x8228B9B8;
constexpr uint32_t kDivisorP = 0x821CD504;
constexpr uint32_t kDivisorC1 = 0x821CE5A0;
constexpr uint32_t kDivisorC2 = 0x821CE354;
constexpr uint32_t kEvenShotScale = 0x82200B40;
constexpr uint32_t kOddShotScale = 0x82064468;
constexpr uint32_t kNoShotScale = 0x82063DE0;
constexpr uint32_t kShotPitchUp = 0x821CE6A4;
constexpr uint32_t kNoShotPitchUp = 0x821E277C;
constexpr uint32_t kNoShotPitchDown = 0x821CE4A4;
constexpr uint32_t kTimerStep = 0x823EC39C;

// Look-at points of modes 1 and 3.
constexpr uint32_t kLookAt = 0x82D79080;
constexpr uint32_t kOpeningLookAt = 0x82D79090;
constexpr uint32_t kPullLookAt = 0x82D790A0;

// Mode 4's shots: look-at vector, angle vector and lower pitch limit.
struct Shot {
  uint32_t look_at, angles, pitch_down;
};
constexpr std::array<Shot, 8> kShots = {{
    {0x82D790B0, 0x82D790C0, 0x82200960},
    {0x82D790D0, 0x82D790E0, 0x83983E94},
    {0x82D79130, 0x82D79140, 0x83983E9C},
    {0x82D79100, 0x82D79110, 0x83983E98},
    {0x82D790B0, 0x82D790C0, 0x82200960},
    {0x82D79190, 0x82D791A0, 0x83983EA4},
    {0x82D79130, 0x82D79140, 0x83983E9C},
    {0x82D79160, 0x82D79170, 0x83983EA0},
}};

// The scripts of the scripted camera that take the slot over.
constexpr uint32_t kStartScript = 791;
constexpr uint32_t kEndScript = 852;

constexpr uint32_t kGoal = offsetof(SceneTrackSlot, secondCamera);

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

uint8_t contestant_state(const uint8_t* base, uint32_t record_word) {
  return guest::load_u8(base, guest::load_u32(base, record_word) + kContestantState);
}

void set_shake(uint8_t* base, float x, float y, float z, float w) {
  guest::store_f32(base, kShakeVector + 0, x);
  guest::store_f32(base, kShakeVector + 4, y);
  guest::store_f32(base, kShakeVector + 8, z);
  guest::store_f32(base, kShakeVector + 12, w);
}
void rest_shake(uint8_t* base) {
  const float k = f32(base, kK);
  set_shake(base, k, k, k, k);
}

// The angle of view and the further angle of the player's current camera.
void set_current_view(uint8_t* base, float view) {
  const uint32_t current = current_camera_slot(base);
  if (current == 0) return;
  CameraView& source = guest::at<SceneTrackSlot>(base, current).guideCamera;
  source.fieldOfView = view;
  source.roll = f32(base, kK);
}

// The first cast slot's input values x and y.
std::array<float, 2> input(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824FFF20(ctx, base);
  const uint32_t record = guest::r32(ctx.r3);
  return {f32(base, record + kInputX), f32(base, record + kInputY)};
}

// The divisors of the contest's approach: eye (P, P, P, K), look-at
// (C1, C2, C1, K), angles (P, P, P, C1), angle of view C2, further angle P.
void set_divisors(uint8_t* base, SceneTrackSlot& s) {
  const float p = f32(base, kDivisorP), c1 = f32(base, kDivisorC1), c2 = f32(base, kDivisorC2);
  const float k = f32(base, kK);
  const float rows[3][4] = {{p, p, p, k}, {c1, c2, c1, k}, {p, p, p, c1}};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 4; ++i) s.cameraDefaultsA[4 * r + i] = rows[r][i];
  }
  s.cameraDefaultsA[12] = c2;
  s.cameraDefaultsA[13] = p;
}

void set_angles(CameraView& goal, float pitch, float yaw, float roll, float distance) {
  goal.pitch = pitch;
  goal.yaw = yaw;
  goal.orbit_c = roll;
  goal.distance = distance;
}

void hand_over(uint8_t* base, uint32_t slot, uint32_t flags, uint32_t argument, uint32_t script) {
  request_kind(base, slot, kHandOverKind, {0, 1, flags, 0, argument, script, 0, 0, 0, 0, 0, 0});
}

// Modes 1 and 3: the rope seen from the side, steered by the stick. In mode 1
// an event before any score hands the slot to the start script, and an event
// after one cuts to the goal with the contest's divisors and a rested shake.
void rope_camera(PPCContext& ctx, uint8_t* base, uint32_t slot, bool mode_one) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  const bool event = guest::load_u8(base, kEvent) != 0;
  const bool scored = guest::load_u32(base, kScoreA) + guest::load_u32(base, kScoreB) != 0;
  if (mode_one && event && !scored) {
    hand_over(base, slot, 2, 0, kStartScript);
    return;
  }
  const float k = f32(base, kK);
  const float view = f32(base, kBaseView);
  set_current_view(base, view);

  const uint32_t phase = guest::load_u32(base, kPhase);
  float factor = k;
  uint32_t look_at = kLookAt;
  if (phase == 0 || contestant_state(base, kFirstContestant) == 5) {
    factor = f32(base, kOpeningYaw);
    look_at = kOpeningLookAt;
  } else if (phase == 2) {
    factor = f32(base, kPullYaw);
    look_at = kPullLookAt;
  }
  const float a = f32(base, kAngleScale);
  float pitch = f32(base, kPitch);
  const float neutral_yaw = a * factor;
  float yaw = neutral_yaw;

  if (guest::load_u32(base, kShake) != 0) {
    float r[3];
    for (float& v : r) {
      ctx.r3 = kShakeRange;
      sub_8273F890(ctx, base);
      v = static_cast<float>(ctx.f1);
    }
    const float c = f32(base, kShakeCentre);
    set_shake(base, r[2] - c, r[1] - c, k, r[0] - c);
  }

  const auto [x, y] = input(ctx, base);
  if (x > f32(base, kAbove)) {
    yaw = a * guest::fma(x, f32(base, kYawRight) - factor, factor);
  } else if (x < f32(base, kBelow)) {
    yaw = guest::fma(x, f32(base, kYawLeft) + neutral_yaw, neutral_yaw);
  }
  if (y > f32(base, kAbove)) {
    pitch = guest::fma(y, f32(base, kPitchUp), -a);
  } else if (y < f32(base, kBelow)) {
    pitch = guest::fma(y, f32(base, kPitchDown), -a);
  }

  CameraView& goal = s.secondCamera;
  guest::copy_guest(base, slot + kGoal + offsetof(CameraView, target), look_at, 16);
  set_angles(goal, pitch, yaw, k, f32(base, kDistance));
  goal.fieldOfView = view;
  goal.roll = k;
  s.framing_selector = 0;
  s.orbit_direction = 0;
  orbit_pose(ctx, base, slot + kGoal, 0);
  s.moveTriggerBlock = 0;
  s.moveTriggerEnable = 1;

  if (mode_one && event) {
    set_divisors(base, s);
    s.moveTriggerBlock = 1;
    rest_shake(base);
  }
  if (s.restartRequest != 0) s.moveTriggerBlock = 1;
}

// The shot that the contestants' states select, or -1 to keep the stored one.
int32_t next_shot(const uint8_t* base) {
  const bool first_phase = guest::load_u32(base, kPhase) == 0;
  const uint8_t m = contestant_state(base, kFirstContestant);
  const uint8_t l = contestant_state(base, kSecondContestant);
  const int32_t offset = first_phase ? 0 : 4;
  if (m == 6) {
    if (l == 1) return offset;
    if (!first_phase) return 5;
    return l == 2 ? 1 : -1;
  }
  if (l == 6) {
    if (m == 1) return offset + 2;
    if (m == 2) return offset + 3;
  }
  return -1;
}

// Mode 4: the shots of the contest's end, steered by the stick.
void shot_camera(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  const float k = f32(base, kK);
  if (guest::load_u8(base, kEvent) != 0) {
    const int32_t shot = next_shot(base);
    if (shot >= 0) guest::store_u32(base, kShotState, static_cast<uint32_t>(shot));
    guest::store_f32(base, kShotTimer, k);
  }
  const float view = f32(base, kBaseView);
  set_current_view(base, view + f32(base, kShotTimer));

  const uint32_t state = guest::load_u32(base, kShotState);
  const bool shot = state < kShots.size();
  float pitch_up = f32(base, kNoShotPitchUp);
  float scale = f32(base, kNoShotScale);
  float pitch_down = f32(base, kNoShotPitchDown);
  CameraView& goal = s.secondCamera;
  if (shot) {
    const Shot& entry = kShots[state];
    guest::copy_guest(base, slot + kGoal + offsetof(CameraView, target), entry.look_at, 16);
    guest::copy_guest(base, slot + kGoal + offsetof(CameraView, pitch), entry.angles, 16);
    pitch_up = f32(base, kShotPitchUp);
    scale = f32(base, state % 2 == 0 ? kEvenShotScale : kOddShotScale);
    pitch_down = f32(base, entry.pitch_down);
  }

  const auto [x, y] = input(ctx, base);
  const float above = f32(base, kAbove), below = f32(base, kBelow);
  const float a = f32(base, kAngleScale);
  const float side = f32(base, kYawLeft);
  bool steered = false;
  if (x > above) {
    goal.yaw = guest::fma(x, side - goal.yaw, goal.yaw);
    steered = true;
  } else if (x < below) {
    goal.yaw = guest::fma(x, side + goal.yaw, goal.yaw);
    steered = true;
  }
  if (y > above) {
    goal.pitch = guest::fma(y, pitch_up * a - goal.pitch, goal.pitch);
    steered = true;
  } else if (y < below) {
    goal.pitch = guest::fma(y, pitch_down * a + goal.pitch, goal.pitch);
    steered = true;
  }

  if (shot || steered) {
    set_divisors(base, s);
    for (int i = 0; i < 12; ++i) s.cameraDefaultsA[i] = s.cameraDefaultsA[i] * scale;
    goal.fieldOfView = view;
    goal.roll = k;
    orbit_pose(ctx, base, slot + kGoal, 0);
    s.moveTriggerEnable = 1;
    s.moveTriggerBlock = 0;
  }
  guest::store_f32(base, kShotTimer, f32(base, kShotTimer) - f32(base, kTimerStep));
}

}  // namespace

// ---- Tug-contest camera: r3 = the slot; no result. A restart resets the
// slot, makes the contest camera the one a finished script returns to,
// widens the dead zones of eye, look-at and angles and rests the shake
// vector; then the play mode byte picks the behaviour (1 and 3 the rope
// camera, 4 the end shots, 7 the hand-over to the end script; any other
// value nothing).
PPC_FUNC_IMPL(__imp__sub_8242E3F8) {
  const uint32_t slot = guest::r32(ctx.r3);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  if (s.restartRequest != 0) {
    ctx.r3 = slot;
    sub_8241ABD8(ctx, base);
    s.defaultShotKind = 12;
    const float factor = f32(base, kDeadZoneFactor);
    for (int i = 0; i < 12; ++i) s.cameraDefaultsB[i] = s.cameraDefaultsB[i] * factor;
    rest_shake(base);
  }
  switch (guest::load_u8(base, kPlayMode)) {
    case 1: rope_camera(ctx, base, slot, true); break;
    case 3: rope_camera(ctx, base, slot, false); break;
    case 4: shot_camera(ctx, base, slot); break;
    case 7:
      if (guest::load_u8(base, kEvent) != 0) {
        const int32_t outcome = static_cast<int8_t>(guest::load_u8(base, kOutcome));
        hand_over(base, slot, 3, static_cast<uint32_t>(outcome), kEndScript);
      }
      break;
    default: break;
  }
}
