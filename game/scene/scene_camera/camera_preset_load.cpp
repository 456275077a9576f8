// Preset load of the scene cameras: an orbit preset becomes a complete camera
// view.
#include <cstddef>

#include "guest.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using velra::game::scene_timeline::CameraView;

// The preset's target, angle vector (pitch, yaw, +40, distance) and field of
// view.
constexpr uint32_t kPresetTarget = 0;
constexpr uint32_t kPresetAngles = 16;
constexpr uint32_t kPresetFieldOfView = 32;
constexpr uint32_t kRest = 0x823E9434;

}  // namespace

// ---- Loads an orbit preset into a camera view: r3 = view, r4 = preset. The
// target and the angle vector (+32..+47) come from the preset, the eye is
// placed on the orbit around the target (orbit evaluation, mode 0), then the
// field of view comes from the preset and the roll is kRest. No result;
// leaves r4 = 0.
PPC_FUNC_IMPL(__imp__sub_82429AD8) {
  const uint32_t view = guest::r32(ctx.r3), preset = guest::r32(ctx.r4);
  guest::copy_guest(base, view + offsetof(CameraView, target), preset + kPresetTarget, 16);
  guest::copy_guest(base, view + offsetof(CameraView, pitch), preset + kPresetAngles, 16);
  ctx.r3 = view;
  ctx.r4 = 0;
  sub_8241D278(ctx, base);
  auto& v = guest::at<CameraView>(base, view);
  v.fieldOfView = guest::load_f32(base, preset + kPresetFieldOfView);
  v.roll = guest::load_f32(base, kRest);
  ctx.r4 = 0;
}
