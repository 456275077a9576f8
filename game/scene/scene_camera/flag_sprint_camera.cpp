// Flag sprint camera (slot kind 13): follows the sprinter down the straight
// course. While the race runs, the look-at point rides along the course at the
// sprinter's distance plus a look-ahead, and five eased curves turn the
// sprinter's progress into the eye's azimuth, elevation and distance, the
// angle of view and the look-ahead. When the race closes the eye stays where
// the camera was and the look-at point glides to the course's end point.
#include <array>

#include "scene/scene_camera/minigame_cameras.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using namespace velra::game::scene_camera::minigame;
using Vec = std::array<float, 4>;
using Rows = std::array<Vec, 4>;

// The minigame's camera state.
constexpr uint32_t kSprint = 0x8398A4A0;
constexpr uint32_t kPhase = 0, kPreviousPhase = 8, kClock = 16, kFollowed = 32, kCourse = 36;
constexpr uint32_t kHeading = 40, kSide = 44;
constexpr uint32_t kObjectPosition = 32;  // vector of the followed object
constexpr uint32_t kStartPhase = 2, kClosingPhase = 3, kRunningPhase = 4;
constexpr uint32_t kMirrored = 1;

// Course tables by course index.
constexpr uint32_t kCourseStart = 0x82194E80;  // vectors
constexpr uint32_t kCourseEnd = 0x82194EB0;    // vectors
constexpr uint32_t kCourseFloor = 0x82194F10;  // floats

// The five eased curves {start, end, ease mode}: azimuth, elevation,
// distance, angle of view, look-ahead.
constexpr uint32_t kCurves = 0x82D79C88;
constexpr uint32_t kCurveSize = 12;
constexpr int kCurveCount = 5;
enum Curve { kAzimuth, kElevation, kDistance, kView, kLookAhead };

// Further data: the body point of character 0 (its height is the look-at
// height), the end point of the closing glide and the lift over the floor.
constexpr uint32_t kBodyPoint = 0x833B53C0;
constexpr uint32_t kGlideEnd = 0x839F1920;
constexpr uint32_t kFloorLift = 0x82D79E38;

// Constants of the game image.
constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kAngleUnit = 0x823EB8DC;
constexpr uint32_t kDivisorScale = 0x820BD90C;
constexpr uint32_t kRise = 0x82064494;
constexpr uint32_t kGlideRate = 0x823EC3A8;
constexpr uint32_t kGlideView = 0x823EC3A4;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kQuarter = 0x8228B9A4;  // the easing's angle factor

// Ease modes.
constexpr uint32_t kEaseInCosine = 1, kEaseInSquare = 2, kEaseInCube = 3, kEaseOutSine = 4;
constexpr uint32_t kEaseOutSquare = 5, kEaseOutCube = 6;

constexpr uint32_t kGoal = offsetof(SceneTrackSlot, secondCamera);
constexpr uint32_t kFrameSize = 256;
constexpr uint32_t kMatrices = 96;  // two 64-byte matrices in the frame

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
uint32_t word(const uint8_t* base, uint32_t field) {
  return guest::load_u32(base, kSprint + field);
}

Vec load_vec(const uint8_t* base, uint32_t a) {
  return {f32(base, a), f32(base, a + 4), f32(base, a + 8), f32(base, a + 12)};
}
void store_vec(uint8_t* base, uint32_t a, const Vec& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, a + 4 * i, v[i]);
}

float ease(PPCContext& ctx, uint8_t* base, uint32_t mode, float t) {
  ctx.r4 = mode;
  ctx.f1 = t;
  sub_82427318(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A rotation matrix from one of the builders, read back from the frame.
Rows rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t at, float angle) {
  ctx.r3 = at;
  ctx.f1 = angle;
  builder(ctx, base);
  Rows m;
  for (uint32_t r = 0; r < 4; ++r) m[r] = load_vec(base, at + 16 * r);
  return m;
}

// p.x row0 + p.y row1 + p.z row2, plus `offset` (row 3 and the origin).
Vec transform(const Rows& m, const Vec& p, const Vec& offset) {
  Vec out;
  for (int i = 0; i < 4; ++i) out[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i] + offset[i];
  return out;
}
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }

Rows product(const Rows& a, const Rows& b) {
  Rows m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    }
  }
  return m;
}

// A course point into the world: rotated by the course heading about Y, then
// moved by the course's start point.
struct Course {
  uint32_t index;
  Rows heading;
  Vec start;
  float floor;

  Vec world(const Vec& p) const { return transform(heading, p, add(heading[3], start)); }
};

// Keeps a look-at point at least the lift above the course floor (a height
// that is not a number takes the floor too).
void lift(const uint8_t* base, const Course& course, Vec& point) {
  const float floor = course.floor + f32(base, kFloorLift);
  if (!(point[1] - floor >= 0.0f)) point[1] = floor;
}

float curve_word(const uint8_t* base, int c, uint32_t field) {
  return f32(base, kCurves + kCurveSize * c + field);
}

// Distance of the followed object from the course origin.
float followed_distance(const uint8_t* base) {
  const Vec position = load_vec(base, word(base, kFollowed) + kObjectPosition);
  return lane_length3(position);
}

void running_camera(PPCContext& ctx, uint8_t* base, uint32_t slot, const Course& course,
                    uint32_t matrices) {
  const float c0 = f32(base, kC0), k = f32(base, kAngleUnit);
  const Vec start = course.start;
  const Vec end = load_vec(base, kCourseEnd + 16 * course.index);
  const float span = lane_length3({end[0] - start[0], end[1] - start[1], end[2] - start[2], 0});
  const float d = followed_distance(base);
  // A course whose ends coincide has no progress to ease: t stays 0.
  const float t = span == 0.0f ? 0.0f : d / span;

  float val[kCurveCount];
  for (int c = 0; c < kCurveCount; ++c) {
    const float e = ease(ctx, base, guest::load_u32(base, kCurves + kCurveSize * c + 8), t);
    const float from = curve_word(base, c, 0);
    val[c] = guest::fma(curve_word(base, c, 4) - from, e, from);
  }

  const float height = guest::fma(f32(base, kRise), t, f32(base, kBodyPoint + 4));
  Vec look_at = course.world({d + val[kLookAhead], height, c0, c0});
  lift(base, course, look_at);

  if (word(base, kSide) == kMirrored) val[kAzimuth] = -val[kAzimuth];
  const float heading = f32(base, kSprint + kHeading);
  const Rows tilt = rotation(ctx, base, sub_82417B28, matrices, k * val[kElevation]);
  const Rows turn = rotation(ctx, base, sub_82417A58, matrices + 64, heading + k * val[kAzimuth]);
  const Rows r = product(tilt, turn);
  const Vec eye = transform(r, {val[kDistance], c0, c0, c0}, look_at);

  CameraView& goal = guest::at<SceneTrackSlot>(base, slot).secondCamera;
  store_vec(base, slot + kGoal + offsetof(CameraView, eye), eye);
  store_vec(base, slot + kGoal + offsetof(CameraView, target), look_at);
  goal.fieldOfView = val[kView] * k;
  goal.roll = c0;
  orbit_pose(ctx, base, slot + kGoal, 1);
}

void closing_camera(PPCContext& ctx, uint8_t* base, uint32_t slot, const Course& course) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  if (word(base, kPreviousPhase) != kClosingPhase) {
    // The eye stays where the camera was when the race closed.
    guest::copy_guest(base, slot + kGoal, slot + offsetof(SceneTrackSlot, camera), 16);
    guest::copy_guest(base, slot, slot + offsetof(SceneTrackSlot, camera), 16);
  }
  s.moveTriggerBlock = 0;

  const float c0 = f32(base, kC0), k = f32(base, kAngleUnit);
  const float glide = f32(base, kGlideRate) * f32(base, kSprint + kClock);
  const float e = ease(ctx, base, kEaseOutSine, glide);
  const float d = followed_distance(base);
  const Vec from = course.world(
      {d + curve_word(base, kLookAhead, 0), f32(base, kBodyPoint + 4) + f32(base, kRise), c0, c0});
  const Vec w = load_vec(base, kGlideEnd);
  const Vec to = course.world({w[0], w[1] + course.floor, w[2], c0});
  Vec look_at;
  for (int i = 0; i < 4; ++i) look_at[i] = guest::fma(to[i] - from[i], e, from[i]);
  lift(base, course, look_at);
  store_vec(base, slot + kGoal + offsetof(CameraView, target), look_at);
  orbit_pose(ctx, base, slot + kGoal, 1);
  s.secondCamera.fieldOfView = guest::fma(ease(ctx, base, kEaseOutSine, glide),
                                          f32(base, kGlideView), k * curve_word(base, kView, 0));
}

}  // namespace

// ---- Easing of the sprint camera's curves: r4 = mode, f1 = t; result f1.
// 1: one - cos(q t); 2: t^2; 3: t^3; 4: sin(q t); 5: one - (one - t)^2;
// 6: one - (one - t)^3; any other mode returns t.
PPC_FUNC_IMPL(__imp__sub_82427318) {
  const uint32_t mode = guest::r32(ctx.r4);
  const float t = static_cast<float>(ctx.f1);
  const float one = f32(base, kOne);
  const float q = f32(base, kQuarter);
  float result = t;
  switch (mode) {
    case kEaseInCosine: result = one - math_unary(ctx, base, sub_829ECF20, q * t); break;
    case kEaseInSquare: result = t * t; break;
    case kEaseInCube: result = t * t * t; break;
    case kEaseOutSine: result = math_unary(ctx, base, sub_829ECE48, q * t); break;
    case kEaseOutSquare: {
      const float u = one - t;
      result = one - u * u;
      break;
    }
    case kEaseOutCube: {
      const float u = one - t;
      result = one - u * u * u;
      break;
    }
    default: break;
  }
  ctx.f1 = result;
}

// ---- Flag sprint camera: r3 = the slot; no result. A restart resets the
// slot, applies the goal by eye and look-at in record mode 1 and speeds the
// approach of eye, look-at and angles; every call then cuts on a phase change
// and places the goal by the minigame's camera phase (2 and 4 running, 2
// always cut; 3 closing, never cut; other phases leave the goal).
PPC_FUNC_IMPL(__imp__sub_82427430) {
  const uint32_t slot = guest::r32(ctx.r3);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  guest::Frame frame(ctx, base, kFrameSize);
  if (s.restartRequest != 0) {
    restart_in_record_mode_one(ctx, base, slot, 1, offsetof(SceneTrackSlot, cameraDefaultsA),
                               f32(base, kDivisorScale));
    s.defaultShotKind = 13;
  }

  const uint32_t phase = word(base, kPhase);
  s.moveTriggerBlock = phase != word(base, kPreviousPhase) ? 1 : 0;
  if (phase != kStartPhase && phase != kRunningPhase && phase != kClosingPhase) return;

  Course course;
  course.index = word(base, kCourse);
  course.start = load_vec(base, kCourseStart + 16 * course.index);
  course.floor = f32(base, kCourseFloor + 4 * course.index);
  const uint32_t matrices = frame.local(kMatrices);
  course.heading = rotation(ctx, base, sub_82417A58, matrices, f32(base, kSprint + kHeading));

  if (phase == kClosingPhase) {
    closing_camera(ctx, base, slot, course);
    return;
  }
  if (phase == kStartPhase) s.moveTriggerBlock = 1;
  running_camera(ctx, base, slot, course, matrices);
}
