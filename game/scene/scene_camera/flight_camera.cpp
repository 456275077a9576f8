// Scripted flight camera (slot mode 7): the eye flies along a cubic curve
// through four stored points while the look-at point slides on the line
// between two stored points, both driven by one progress value of the scene's
// clock. Each restart draws one of four variants of the path: as stored,
// turned about the vertical axis, mirrored, or both. The goal is copied to
// the camera at once on every update.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::Vec4;

// The flight path, filled at start-up: eye points E0 (progress 0), E3
// (progress 1), E1 and E2, and the look-at line from L0 to L1.
constexpr uint32_t kEye0 = 0x839F1CD0;
constexpr uint32_t kEye3 = 0x839F1CE0;
constexpr uint32_t kEye1 = 0x839F1CF0;
constexpr uint32_t kLookEnd = 0x839F1D00;
constexpr uint32_t kEye2 = 0x839F1D10;
constexpr uint32_t kLookStart = 0x839F1D20;

// The scene clock: the time now, the flight's start time, and the end value
// (a signed word; 0 or less counts as 1).
constexpr uint32_t kTimeNow = 0x833B8DBC;
constexpr uint32_t kTimeStart = 0x83984914;
constexpr uint32_t kTimeEnd = 0x834205F4;

// The variant 0..3 drawn at the last restart (bit 0 turn, bit 1 mirror),
// shared by every slot in this mode.
constexpr uint32_t kVariant = 0x83983EBC;
constexpr uint32_t kVariantTurn = 1;
constexpr uint32_t kVariantMirror = 2;

// Constants of the game image.
constexpr uint32_t kInnerKnotA = 0x823EB984;
constexpr uint32_t kInnerKnotB = 0x823EB9C8;
constexpr uint32_t kDeadZoneScale = 0x82064494;
constexpr uint32_t kDivisorScale = 0x8228A5C0;
constexpr uint32_t kTurnAngle = 0x82064320;
constexpr uint32_t kMirror = 0x8228B9B0;

// The entries of a parameter block that the framing uses: the eye, target and
// angle rows and the field-of-view and roll words.
constexpr uint32_t kBlockRowLanes = 12;
constexpr uint32_t kBlockEntries = 14;

// The stack frame: the curve record (four points, the result at +64, the
// knots and t at +80) and the rotation matrix.
constexpr uint32_t kFrameSize = 256;
constexpr uint32_t kCurveRecord = 80;
constexpr uint32_t kCurveResult = 64;
constexpr uint32_t kCurveKnots = 80;
constexpr uint32_t kRotation = 192;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Entries 0..13 of a parameter block times a factor: the three rows in the
// vector unit, the two single words after them in the float unit.
void scale_block(be<float>* block, float factor) {
  for (uint32_t i = 0; i < kBlockEntries; ++i) {
    block[i] = i < kBlockRowLanes ? lane_mul(block[i], factor) : block[i] * factor;
  }
}

// The progress (T - T0) / (n - T0). A clock whose end equals its start has no
// progress to show: the flight stands at its start.
float progress(const uint8_t* base) {
  const int32_t end = static_cast<int32_t>(guest::load_u32(base, kTimeEnd));
  const float n = static_cast<float>(end > 0 ? end : 1);
  const float start = f32(base, kTimeStart);
  const float span = n - start;
  if (span == 0.0f) return f32(base, kK0);
  return (f32(base, kTimeNow) - start) / span;
}

}  // namespace

// ---- Scripted flight camera: r3 = the slot; no result. A restart resets the
// slot, asks for the goal applied and copied at once with the angles derived
// from eye and target (orbit mode 1), keeps the automatic shot choice off,
// scales the dead zones and divisors by the flight's factors, and draws the
// variant. Every update places the goal's eye on the curve and its target on
// the line at the progress, turned and mirrored by the variant, and derives
// the goal's angles.
PPC_FUNC_IMPL(__imp__sub_82430208) {
  const uint32_t address = guest::r32(ctx.r3);
  SceneTrackSlot& slot = guest::at<SceneTrackSlot>(base, address);
  guest::Frame frame(ctx, base, kFrameSize);

  uint32_t variant;
  if (slot.restartRequest != 0) {
    ctx.r3 = address;
    sub_8241ABD8(ctx, base);
    slot.framing_selector = 1;
    slot.orbit_direction = 1;
    slot.moveTriggerEnable = 1;
    slot.moveTriggerBlock = 1;
    slot.autoShot = 0;
    scale_block(slot.cameraDefaultsB, f32(base, kDeadZoneScale));
    scale_block(slot.cameraDefaultsA, f32(base, kDivisorScale));
    sub_8273FA10(ctx, base);
    variant = guest::r32(ctx.r3) & 3;
    guest::store_u32(base, kVariant, variant);
  } else {
    variant = guest::load_u32(base, kVariant);
  }
  slot.moveTriggerBlock = 1;

  const float u = progress(base);

  // The eye on the cubic through E0, E1, E2 and E3 at the knots K0, a, b, K1.
  const uint32_t curve = frame.local(kCurveRecord);
  const uint32_t points[] = {kEye0, kEye1, kEye2, kEye3};
  for (uint32_t i = 0; i < 4; ++i) guest::copy_guest(base, curve + 16 * i, points[i], 16);
  guest::store_f32(base, curve + kCurveKnots, f32(base, kInnerKnotA));
  guest::store_f32(base, curve + kCurveKnots + 4, f32(base, kInnerKnotB));
  guest::store_f32(base, curve + kCurveKnots + 8, u);
  ctx.r3 = curve;
  sub_82417638(ctx, base);
  Vec4 eye = engine::load_vec4(base, curve + kCurveResult);

  // The target on the line from L0 to L1, all four lanes.
  const float rest = f32(base, kK1) - u;
  const Vec4 l0 = engine::load_vec4(base, kLookStart), l1 = engine::load_vec4(base, kLookEnd);
  Vec4 target;
  for (int i = 0; i < 4; ++i) target[i] = lane_fma(l1[i], u, lane_mul(l0[i], rest));

  if ((variant & kVariantTurn) != 0) {
    const uint32_t rotation = frame.local(kRotation);
    ctx.r3 = rotation;
    ctx.f1 = f32(base, kTurnAngle);
    sub_82417A58(ctx, base);
    const engine::Mat4 m = engine::load_mat4(base, rotation);
    const auto turn = [&](const Vec4& p) {
      return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                     engine::row(m, 3), p[0], p[1], p[2]);
    };
    eye = turn(eye);
    target = turn(target);
  }
  if ((variant & kVariantMirror) != 0) {
    const float mirror = f32(base, kMirror);
    eye[2] = eye[2] * mirror;
    target[2] = target[2] * mirror;
  }

  CameraView& goal = slot.secondCamera;
  goal.eye.x = eye[0];  // the eye's fourth lane is not the camera's
  goal.eye.y = eye[1];
  goal.eye.z = eye[2];
  goal.target = {target[0], target[1], target[2], target[3]};
  ctx.r3 = address + offsetof(SceneTrackSlot, secondCamera);
  ctx.r4 = 1;
  sub_8241D278(ctx, base);
}
