// Surface ripples of the poolside scene's event 3: a pending ripple at the
// event prop's placement, or per character with a current pose one ripple at
// its bone-2 point: a fixed one when the point has just gone under the water
// level, one as strong as the pose moved and turned while it is above it.
#include <cmath>

#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

// Adds ripples to a guest ripple table while event 3 is active. In one prop state the entry point
// only serves a pending request at the prop's placement; otherwise it handles two characters,
// comparing each one's pose and bone point with the copies saved on the previous update. Those
// copies are refreshed last, because the height test and motion_strength both need the old values.
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kBonePoints = 0x833B53C0;  // bone 2's position, + 2048 per character
constexpr uint32_t kPlacement = 0x839578D0;
constexpr uint32_t kPendingRipple = 0x839578F8;
constexpr uint32_t kPendingStrength = 0x839578FC;
constexpr uint32_t kPropState = 0x83957910;
constexpr uint32_t kPropEnable = 0x83957912;
constexpr uint32_t kEffectWanted = 0x83957928;
constexpr uint32_t kPoseHistory = 0x839856B0;   // 32 bytes per character
constexpr uint32_t kPointHistory = 0x83C6D290;  // 16 bytes per character

constexpr uint32_t kWaterLevel = 0x821E083C;
constexpr uint32_t kEntryStrength = 0x823EC618;
constexpr uint32_t kMotionScale = 0x821CE7D4;
constexpr uint32_t kStrengthLimit = 0x82289490;
constexpr uint32_t kSubstituteStrength = 0x823EBB58;  // a double
constexpr uint32_t kPositionReference[3] = {0x823EC7E0, 0x823EC7E4, 0x823EC7E8};
constexpr uint32_t kAngleReference[3] = {0x823EC7F4, 0x823EC7F0, 0x823EC7EC};
constexpr uint32_t kDegreeFactor = 0x823EB8DC;

constexpr uint32_t kEffectStep = 0x825E8CD8;
constexpr uint32_t kAddRipple = 0x8262AEB0;
constexpr uint32_t kRippleTable = 0x83C653D0;

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

float reference_length(const uint8_t* base, const uint32_t (&at)[3]) {
  return length3(load_f32(base, at[0]), load_f32(base, at[1]), load_f32(base, at[2]));
}

// |a[k..k+2] - b[k..k+2]|
float distance(const uint8_t* base, uint32_t a, uint32_t b) {
  // Only three lanes are compared; the fourth word of each vector is ignored, although the history
  // copies carry it.
  float d[3];
  for (uint32_t k = 0; k < 3; ++k) d[k] = load_f32(base, a + 4 * k) - load_f32(base, b + 4 * k);
  return length3(d[0], d[1], d[2]);
}

void add_ripple(PPCContext& ctx, uint8_t* base, double strength, uint32_t point) {
  ctx.r3 = kRippleTable;
  ctx.f1 = strength;
  // The whole 16-byte vector is loaded, so point must address four words, not just three
  // coordinates.
  ctx.v[1] = guest::load_v128(base, point);
  guest::call_indirect(ctx, base, kAddRipple);
}

double motion_strength(const uint8_t* base, uint32_t pose, uint32_t history) {
  const float k = load_f32(base, kMotionScale);
  const float moved = distance(base, pose, history) / reference_length(base, kPositionReference);
  // The pose holds its position at +0 and its angles at +16, and the history has the same layout.
  // Each distance becomes a fraction of a reference length.
  const float turned = distance(base, pose + 16, history + 16) /
                       (reference_length(base, kAngleReference) * load_f32(base, kDegreeFactor));
  // Moving by half the position reference and turning by a quarter of the angle reference gives
  // 0.75·k.
  const float s = moved * k + turned * k;
  // Reaching the limit selects a separate stored value, which need not equal the limit. A NaN
  // fails this test and is returned as it is.
  if (s - load_f32(base, kStrengthLimit) >= 0.0f) return guest::load_f64(base, kSubstituteStrength);
  return s;
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825F0298) {
  if (load_u32(base, kEventActive) == 0 || load_u32(base, kEventId) != 3) return;
  const uint32_t object = r32(ctx.r3);
  if (load_u8(base, kPropState) == 7 && load_u8(base, kPropEnable) != 0) {
    if (load_u32(base, kPendingRipple) != 0) {
      add_ripple(ctx, base, load_f32(base, kPendingStrength), kPlacement);
      // Clearing the word makes each request yield a single ripple.
      guest::store_u32(base, kPendingRipple, 0);
    }
    // The return applies even with nothing pending, so the characters add no ripples and their
    // histories stay as they were.
    return;
  }
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t pose = current_attach_pose(base, i);
    // A character without a pose keeps its old history, so its next comparison spans the whole
    // gap.
    if (pose == 0) continue;
    if (load_u8(base, kPropState) == 1 && load_u8(base, kPropEnable) == 1 &&
        load_u32(base, kEffectWanted) != 0) {
      // This sits inside the loop, so the step can run once for each character that has a pose.
      ctx.r3 = object;
      guest::call_indirect(ctx, base, kEffectStep);
    }
    const float level = load_f32(base, kWaterLevel);
    const uint32_t point = kBonePoints + 2048 * i;
    const uint32_t history = kPoseHistory + 32 * i;
    const uint32_t old_point = kPointHistory + 16 * i;
    const float y = load_f32(base, point + 4);
    const float y0 = load_f32(base, old_point + 4);
    // With a level of 1.0, heights of 1.2 then 0.9 give the fixed entry ripple, 1.2 then 1.1 a
    // motion ripple, and 0.9 then 0.8 none. A point exactly at the level adds nothing.
    if (y0 > level && y < level) {
      add_ripple(ctx, base, load_f32(base, kEntryStrength), point);
    } else if (y > level) {
      add_ripple(ctx, base, motion_strength(base, pose, history), point);
    }
    // The 32 bytes cover both the position and the angle vector that motion_strength reads.
    guest::copy_guest(base, history, pose, 32);
    guest::copy_guest(base, old_point, point, 16);
  }
}
