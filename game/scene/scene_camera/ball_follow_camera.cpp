// The volleyball match camera (slot mode 4). Every update it keeps the ball
// and the point the ball flies to inside a box of the court, publishes the
// ball, and either frames the ball itself (look-at on the ball with the rig's
// offsets, a pan that keeps the ball inside a band of the screen) or shows one
// of the sixteen data-driven match shots that the shot director chose,
// placed by the shot placement routine. It writes the slot's goal record and
// its approach divisors and leaves the approach to the player; it never ends
// its slot or changes the mode.
#include "core/engine/shader_state.h"
#include "scene/scene_camera/volleyball_cameras.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

namespace vc = velra::game::scene_camera;
namespace st = velra::game::scene_timeline;
namespace engine = velra::game::engine;

// Floats of the game image.
constexpr uint32_t kRest = st::kK0;             // K: fourth lanes, extra_b, the bonus
constexpr uint32_t kEyeDivisor = 0x821CD504;    // P: eye and angle divisors
constexpr uint32_t kWideDivisor = 0x821CE5A0;   // C1: look-at x, z and distance; pan gain
constexpr uint32_t kSlowDivisor = 0x821CE354;   // C2: look-at y and field of view; pan slope
constexpr uint32_t kFramingScale = 0x821CD7A8;  // S
constexpr uint32_t kCourtLowX = 0x82200274, kCourtHighX = 0x821CB16C;
constexpr uint32_t kCourtLowZ = 0x823EC1C0, kCourtHighZ = 0x821E31B4;
constexpr uint32_t kFieldOfView = 0x823EB8FC;   // A0
constexpr uint32_t kShiftOffset = 0x821CD7D4;   // G
constexpr uint32_t kHighBand = 0x820BD90C;      // F: high screen threshold and shift factor
constexpr uint32_t kLowBand = 0x821CE398;       // H
constexpr uint32_t kFactorStart = 0x821CE10C;   // Z0
constexpr uint32_t kNearNetStart = 0x82200B4C;  // L72
constexpr uint32_t kMirror = st::kK2;
constexpr uint32_t kFactorDecay = 0x82064494;
constexpr uint32_t kPanFactorFloor = 0x823EBA68, kFactorFloor = 0x823EC1BC;
constexpr uint32_t kNearNetPull = 0x823EC1B8;
constexpr uint32_t kNearNetStep = st::kK1;
// Doubles of the game image.
constexpr uint32_t kCourtLowXValue = 0x823EBA60, kCourtHighXValue = 0x823EBA58;
constexpr uint32_t kCourtLowZValue = 0x823EC1D0, kCourtHighZValue = 0x823EC1C8;
constexpr uint32_t kPanOffsetUp = 0x823EB7F8, kPanOffsetDown = 0x823EB7D8;
constexpr uint32_t kFactorReset = 0x823EB7D8;
constexpr uint32_t kNearNetFallback = 0x823EBB78;

// Match words read here.
constexpr uint32_t kBaseSide = vc::kBallCameraSide + vc::kSideBase;
constexpr uint32_t kOnlineMatch = 0x83985094;
constexpr uint32_t kSnapFlag = 0x8342D6CF;
constexpr int32_t kModeShots = 2, kModeRally = 3;
constexpr uint32_t kSceneMatrix = 0x839BC250;

constexpr uint32_t kFrameSize = 160;
constexpr uint32_t kPlacementOffset = 80;  // 48-byte output of the shot placement

// The distance divisor's place in the divisor block (the record's +44).
constexpr int kDistance = 11;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
float f64(const uint8_t* base, uint32_t a) { return static_cast<float>(guest::load_f64(base, a)); }
int32_t s32(const uint8_t* base, uint32_t a) {
  return static_cast<int32_t>(guest::load_u32(base, a));
}

// A ball point with x and z kept inside the court box; y as it is.
std::array<float, 4> court_point(const uint8_t* base, uint32_t at) {
  std::array<float, 4> p{f32(base, at), f32(base, at + 4), f32(base, at + 8), f32(base, kRest)};
  if (p[0] - f32(base, kCourtLowX) < 0.0f) p[0] = f64(base, kCourtLowXValue);
  if (p[0] - f32(base, kCourtHighX) >= 0.0f) p[0] = f64(base, kCourtHighXValue);
  if (p[2] - f32(base, kCourtLowZ) < 0.0f) p[2] = f64(base, kCourtLowZValue);
  if (p[2] - f32(base, kCourtHighZ) >= 0.0f) p[2] = f64(base, kCourtHighZValue);
  return p;
}

// The player index the camera is for: from the two side bytes offline
// (-1 when they name neither player), from the first used cast slot online.
int32_t player_index(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kOnlineMatch) != 0) {
    sub_824FFC08(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  const uint32_t first = guest::load_u8(base, vc::kSideRecords);
  const uint32_t second = guest::load_u8(base, vc::kSideRecords + vc::kSideRecordSize);
  if (first == 1 && second == 0) return 0;
  if (first == 0 && second == 1) return 1;
  return -1;
}

// The divisor rows of eye, look-at and angles (pitch, yaw, roll, distance)
// and the two extra divisors, the rows scaled lane by lane.
void set_divisors(uint8_t* base, st::SceneTrackSlot& s, float eye_scale, float look_scale,
                  float angle_scale) {
  const float p = f32(base, kEyeDivisor), c1 = f32(base, kWideDivisor);
  const float c2 = f32(base, kSlowDivisor), k = f32(base, kRest);
  const float rows[3][4] = {{p, p, p, k}, {c1, c2, c1, k}, {p, p, p, c1}};
  const float scales[3] = {eye_scale, look_scale, angle_scale};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 4; ++i) {
      s.cameraDefaultsA[4 * r + i] = st::lane_mul(rows[r][i], scales[r]);
    }
  }
  s.cameraDefaultsA[12] = c2;
  s.cameraDefaultsA[13] = p;
}

// The look-at and eye moved apart along z by the ball's x: toward +z for the
// look-at of team 0, the eye the other way.
void shift_by_ball(const uint8_t* base, st::CameraView& goal, float ball_x, int32_t side,
                   int32_t team) {
  const float g = f32(base, kShiftOffset), f = f32(base, kHighBand);
  const float d = (side == 0 ? ball_x + g : g - ball_x) * f;
  if (team == 0) {
    goal.target.z = goal.target.z + d;
    goal.eye.z = goal.eye.z - d;
  } else {
    goal.target.z = goal.target.z - d;
    goal.eye.z = goal.eye.z + d;
  }
}

// The eye from the rig, with the factors on the eye's and the look-at's z.
void place_eye(st::CameraView& goal, const vc::BallCameraRig& rig) {
  goal.eye = {rig.eye[0], rig.eye[1], rig.eye[2], rig.eye[3]};
  goal.eye.z = goal.eye.z * rig.eye_z_factor;
  goal.target.z = goal.target.z * rig.look_z_factor;
}

// The pan that keeps the ball's screen x inside the band [H, F]: the amount
// by which look-at and eye move along z.
void pan(const uint8_t* base, st::CameraView& goal, const std::array<float, 4>& ball, int32_t side,
         int32_t team) {
  const engine::Mat4 m = engine::load_mat4(base, kSceneMatrix);
  const engine::Vec4 q =
      engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                              engine::row(m, 3), ball[0], ball[1], ball[2]);
  const float u = q[0] / q[3];
  const float low = f32(base, kLowBand), high = f32(base, kHighBand);
  const float gain = f32(base, kWideDivisor), slope = f32(base, kSlowDivisor);
  float amount;
  if (side != 0) {
    if (u < low) {
      amount = (u + high) * gain;
    } else if (u > high) {
      amount = (u - high) * gain;
    } else if (u > low && u < high) {
      const double offset = guest::load_f64(base, u >= 0.0f ? kPanOffsetUp : kPanOffsetDown);
      amount = static_cast<float>(guest::fma(static_cast<double>(u), double{slope}, offset));
    } else {
      return;  // exactly at a threshold, or not a number
    }
    goal.eye.z = goal.eye.z - amount;
    goal.target.z = goal.target.z - amount;
    return;
  }
  if (team == 0) {
    amount = u < low ? (u + high) * gain : guest::fma(u, slope, gain);
  } else {
    amount = u > high ? (u - high) * gain : guest::fma(u, slope, -gain);
  }
  goal.eye.z = goal.eye.z + amount;
  goal.target.z = goal.target.z + amount;
}

// Lowers the divisor factor by one decay step while it is at or above
// `floor`, then divides the distance divisor by it.
void decay_factor(const uint8_t* base, st::SceneTrackSlot& s, vc::BallCameraRig& rig,
                  uint32_t floor) {
  if (rig.divisor_factor - f32(base, floor) >= 0.0f) {
    rig.divisor_factor = rig.divisor_factor - f32(base, kFactorDecay);
  }
  s.cameraDefaultsA[kDistance] = s.cameraDefaultsA[kDistance] / rig.divisor_factor;
}

struct Sides {
  int32_t side, team, player;
};

// Framing: the goal on the ball (shots 0 and 8) or its target.
void frame_ball(PPCContext& ctx, uint8_t* base, uint32_t slot, int32_t n,
                const std::array<float, 4>& ball, const std::array<float, 4>& target,
                const Sides& at) {
  auto& s = guest::at<st::SceneTrackSlot>(base, slot);
  auto& rig = guest::at<vc::BallCameraRig>(base, vc::kBallCameraRig);
  st::CameraView& goal = s.secondCamera;
  const float scale = f32(base, kFramingScale);
  set_divisors(base, s, scale, scale, scale);
  const bool ball_shot = n == 0 || n == vc::kBankSize;
  const std::array<float, 4>& b = ball_shot ? ball : target;

  if (n == 5 || n == vc::kBankSize + 5) {
    const float z = goal.target.z;
    goal.target.z = guest::fma(-z, f32(base, kNearNetPull), z);
    const float stepped = rig.near_net + f32(base, kNearNetStep);
    rig.near_net =
        stepped - f32(base, kNearNetStart) >= 0.0f ? stepped : f64(base, kNearNetFallback);
  } else {
    const float z = at.team == 0 ? b[2] + rig.look_offset_z : b[2] - rig.look_offset_z;
    goal.target.x = b[0] + rig.look_offset_x;
    goal.target.y = rig.look_height;
    goal.target.z = z;
    goal.fieldOfView = f32(base, kFieldOfView);
    s.guideCamera.fieldOfView = f32(base, kFieldOfView);
    const bool pan_shot = n == 2 || n == 3 || n == vc::kBankSize + 2 || n == vc::kBankSize + 3;
    if (pan_shot) {
      s.cameraDefaultsA[kDistance] = s.cameraDefaultsA[kDistance] * f32(base, kHighBand);
      decay_factor(base, s, rig, kPanFactorFloor);
      place_eye(goal, rig);
      shift_by_ball(base, goal, ball[0], at.side, at.team);
      pan(base, goal, ball, at.side, at.team);
      guest::store_u32(base, vc::kBallCameraSide + vc::kSidePanned, 1);
    } else {
      if (rig.last_team != at.team && rig.divisor_factor - f32(base, kCourtHighX) < 0.0f) {
        rig.divisor_factor = f64(base, kFactorReset);
      }
      decay_factor(base, s, rig, kFactorFloor);
      place_eye(goal, rig);
      guest::store_u32(base, vc::kBallCameraSide + vc::kSidePanned, 0);
    }
    goal.roll = f32(base, kRest);
  }

  if (ball_shot) {
    shift_by_ball(base, goal, ball[0], at.side, at.team);
    if (guest::load_u8(base, kSnapFlag) != 0 && guest::load_u8(base, vc::kPlayMode) != kModeRally) {
      s.moveTriggerBlock = 1;
    }
  }
  st::orbit_pose(ctx, base, slot + offsetof(st::SceneTrackSlot, secondCamera), 1);
}

// A match shot: the divisors scaled by the shot, its two points from the shot
// placement and the record mode it names.
void show_shot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t entry, const Sides& at) {
  auto& s = guest::at<st::SceneTrackSlot>(base, slot);
  const auto& shot = guest::at<vc::BallCameraShot>(base, entry);
  set_divisors(base, s, shot.eye_scale, shot.look_scale, shot.angle_scale);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t out = frame.local(kPlacementOffset);
  ctx.r3 = out;
  ctx.r4 = entry;
  ctx.r5 = guest::sign_extend(at.player);
  ctx.r6 = guest::sign_extend(at.side);
  sub_8242F250(ctx, base);
  const uint32_t goal = slot + offsetof(st::SceneTrackSlot, secondCamera);
  guest::copy_guest(base, goal + offsetof(st::CameraView, target), out, 16);
  guest::copy_guest(base, goal + offsetof(st::CameraView, eye), out + 16, 16);
  if (shot.snap != 0 ||
      (guest::load_u8(base, kSnapFlag) != 0 && guest::load_u8(base, vc::kPlayMode) == kModeShots)) {
    s.moveTriggerBlock = 1;
  }
  st::orbit_pose(ctx, base, goal, s32(base, out + 32));
}

}  // namespace

// Match camera of slot mode 4: r3 = the slot; no result. Reads the ball, the
// court side, the player's side and the shot the director requested (+988 of
// the player whose address is at 0x82E203F0); keeps its state in the rig
// record at 0x82E55900 and publishes the clamped ball, the slot and its goal
// record at 0x82E558D0.
PPC_FUNC_IMPL(__imp__sub_8242F530) {
  const uint32_t slot = guest::r32(ctx.r3);
  auto& s = guest::at<st::SceneTrackSlot>(base, slot);
  auto& rig = guest::at<vc::BallCameraRig>(base, vc::kBallCameraRig);

  const uint32_t court = guest::load_u32(base, vc::kCourtSide);
  int32_t side_base = s32(base, kBaseSide) & 1;
  if (court != 0) side_base ^= 1;
  Sides at{};
  at.team = static_cast<int32_t>(guest::load_u8(base, vc::kPlayerSide) ^ court);
  at.player = player_index(ctx, base);
  at.side = at.player >= 0 ? side_base ^ at.player : side_base;

  const std::array<float, 4> ball = court_point(base, vc::kBallPosition);
  const std::array<float, 4> target = court_point(base, vc::kBallTarget);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_f32(base, vc::kBallCameraOutput + vc::kOutputBall + 4 * i, ball[i]);
  }
  for (int i = 0; i < 4; ++i) rig.eye[i] = rig.eye_placement[i];
  if (at.side != 0) rig.eye[0] = rig.eye[0] * f32(base, kMirror);
  const float offset = rig.eye_placement[2];
  rig.eye[2] = at.team == 0 ? ball[2] + offset : ball[2] - offset;

  if (s.restartRequest != 0) {
    ctx.r3 = slot;
    sub_8241ABD8(ctx, base);
    s.secondCamera.fieldOfView = f32(base, kFieldOfView);
    s.guideCamera.fieldOfView = f32(base, kFieldOfView);
    s.framing_selector = 0;
    s.moveTriggerEnable = 1;
    s.mode_state[0] = 0;
    s.defaultShotKind = 4;
    s.mode_state[2] = 1;
    s.moveTriggerBlock = 1;
    rig.divisor_factor = f32(base, kFactorStart);
    rig.near_net = f32(base, kNearNetStart);
    guest::store_u32(base, vc::kBallCameraOutput + vc::kOutputSlot, slot);
    guest::store_u32(base, vc::kBallCameraOutput + vc::kOutputGoal, slot + 64);
  } else {
    s.moveTriggerBlock = 0;
  }

  // The shot slot: numbers past the sixteen shots take slot 0, and player 1
  // sees the other bank.
  const uint32_t player = guest::load_u32(base, st::kTimelinePlayerAddress.address);
  const int32_t n = guest::at<st::SceneTimelinePlayer>(base, player).word_988;
  int32_t shot_slot = static_cast<uint32_t>(n) >= static_cast<uint32_t>(vc::kShotCount) ? 0 : n;
  if (at.player == 1) {
    shot_slot = shot_slot >= vc::kBankSize ? shot_slot - vc::kBankSize : shot_slot + vc::kBankSize;
  }
  const uint32_t entry =
      vc::kBallCameraShots +
      sizeof(vc::BallCameraShot) * guest::load_u32(base, vc::kShotEntryOfSlot + 4 * shot_slot);
  const auto& shot = guest::at<vc::BallCameraShot>(base, entry);

  const bool ball_shot = n == 0 || n == vc::kBankSize;
  const bool frames = at.player < 0 || shot.usable == 0 ||
                      (ball_shot && ((shot.frame_if_own != 0 && at.player == at.team) ||
                                     (shot.frame_if_other != 0 && at.player != at.team)));
  if (frames) {
    frame_ball(ctx, base, slot, n, ball, target, at);
  } else {
    show_shot(ctx, base, slot, entry, at);
  }

  if (guest::load_u8(base, vc::kBallByte7379) == 2) {
    s.cameraDefaultsA[kDistance] = rig.divisor_bonus + rig.saved_divisor;
  } else {
    rig.divisor_bonus = f32(base, kRest);
    rig.last_team = at.team;
    rig.saved_divisor = s.cameraDefaultsA[kDistance];
  }
  s.framing_selector = 1;
}
