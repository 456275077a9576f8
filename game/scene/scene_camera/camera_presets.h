// Stored camera presets of the scene cameras: the 96-byte records in the
// game's data that a camera view is loaded from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_camera {

using guest::be;
using scene_timeline::Vec4Be;

struct OrbitPreset {
  Vec4Be target;            // +0 point looked at
  Vec4Be angles;            // +16 pitch, yaw, the +40 word and distance of a CameraView
  be<float> fieldOfView;    // +32
  uint8_t reserved_36[44];  // +36 not read by the preset load
  be<float> panDecay;       // +80 decay factor of the pan of the steered cameras
  be<float> speed;          // +84 pan or steering speed
  uint8_t reserved_88[8];   // +88
};
static_assert(offsetof(OrbitPreset, angles) == 16);
static_assert(offsetof(OrbitPreset, fieldOfView) == 32);
static_assert(offsetof(OrbitPreset, panDecay) == 80);
static_assert(sizeof(OrbitPreset) == 96);

}  // namespace velra::game::scene_camera
