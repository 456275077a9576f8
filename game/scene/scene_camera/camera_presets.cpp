// Loading a stored camera preset into a camera view, so that the preset
// becomes a complete camera at once.
#include <cstddef>

#include "scene/scene_camera/camera_presets.h"
#include "velra_pch.h"

using velra::game::scene_camera::OrbitPreset;
using velra::game::scene_timeline::CameraView;
using velra::game::scene_timeline::kK0;

// ---- Preset load: r3 = the CameraView, r4 = the OrbitPreset. Takes the
// preset's target and its angle vector (pitch, yaw, the +40 word, distance),
// places the eye on that orbit (orbit evaluation mode 0), then takes the
// preset's field of view and sets the roll to K0. No result; leaves r4 = 0.
PPC_FUNC_IMPL(__imp__sub_82429AD8) {
  const uint32_t view = guest::r32(ctx.r3);
  const uint32_t preset = guest::r32(ctx.r4);
  guest::copy_guest(base, view + offsetof(CameraView, target),
                    preset + offsetof(OrbitPreset, target), 16);
  guest::copy_guest(base, view + offsetof(CameraView, pitch),
                    preset + offsetof(OrbitPreset, angles), 16);
  ctx.r3 = view;
  ctx.r4 = 0;
  sub_8241D278(ctx, base);
  auto& v = guest::at<CameraView>(base, view);
  v.fieldOfView = guest::at<OrbitPreset>(base, preset).fieldOfView;
  v.roll = guest::load_f32(base, kK0);
  ctx.r4 = 0;
}
