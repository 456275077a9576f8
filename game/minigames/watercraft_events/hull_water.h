// The records of the hull water forces: the hull geometry in body space, the
// 128-byte result a racer's physics step integrates, and the one global work
// record the water handlers fill while they clip a hull against the water.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

// Hull geometry in body space (`RigidBody` +12 holds its address).
struct HullShape {
  be<float> dims[4];       // +0: d0..d3 (a box hull uses d0..d2)
  RaceVec4 corners[8];     // +16
  RaceVec4 normals[6];     // +144: face normals
  be<float> face_drag[6];  // +240: drag factor of each face
  be<float> density;       // +264: mass per unit volume
  be<float> surface_area;  // +268: written for the shared hull shape
};
static_assert(sizeof(HullShape) == 272 && offsetof(HullShape, corners) == 16 &&
              offsetof(HullShape, normals) == 144 && offsetof(HullShape, face_drag) == 240 &&
              offsetof(HullShape, density) == 264);

// What the water does to one hull in one step (`CraftPhysics` +2400).
struct HullWaterResult {
  RaceVec4 total_force;         // +0: buoyancy + linear drag, after the limits
  RaceVec4 total_torque;        // +16: buoyancy moment + angular drag, after the limits
  RaceVec4 buoyancy;            // +32
  RaceVec4 buoyancy_moment;     // +48: about the body's reference point
  RaceVec4 linear_drag;         // +64
  RaceVec4 angular_drag;        // +80
  be<float> linear_drag_coef;   // +96
  be<float> wetted_area;        // +100
  be<float> angular_drag_coef;  // +104
  be<float> submerged;          // +108: fraction 0..1
  be<uint32_t> in_water;        // +112
  uint8_t unused_116[12];
};
static_assert(sizeof(HullWaterResult) == 128 && offsetof(HullWaterResult, in_water) == 112);

// The handlers' scratch at `kHullWaterWork`, shared by every hull.
struct HullWaterWork {
  RaceVec4 corners[8];  // +0: world space
  RaceVec4 normals[6];  // +128: world space
  RaceVec4 reference;   // +224: world reference point, w = one
  be<float> speed;      // +240: length of the linear velocity
  be<float> spin_rate;  // +244: length of the angular velocity
  uint8_t unused_248[8];
  RaceVec4 direction;       // +256: unit linear velocity or zero
  RaceVec4 spin_axis;       // +272: unit angular velocity or zero
  be<float> depth[8];       // +288: water height minus corner y
  RaceVec4 crossing[12];    // +320: where edge e meets the surface
  uint8_t crosses[12];      // +512
  uint8_t wet_count[6];     // +524
  uint8_t start_corner[6];  // +530
  int8_t face_sign[6];      // +536: -1 for a face pointing down
  uint8_t unused_542[2];
  be<float> submerged;  // +544
  be<int32_t> racer;    // +548: selects the water patch
};
static_assert(offsetof(HullWaterWork, speed) == 240 && offsetof(HullWaterWork, direction) == 256 &&
              offsetof(HullWaterWork, depth) == 288 && offsetof(HullWaterWork, crossing) == 320 &&
              offsetof(HullWaterWork, crosses) == 512 &&
              offsetof(HullWaterWork, wet_count) == 524 &&
              offsetof(HullWaterWork, start_corner) == 530 &&
              offsetof(HullWaterWork, face_sign) == 536 &&
              offsetof(HullWaterWork, submerged) == 544 && offsetof(HullWaterWork, racer) == 548);

constexpr uint32_t kHullWaterWork = 0x834F06A0;
// Three rows of six handler addresses; word 0 of row (water class mod 3) is
// the body's water handler.
constexpr uint32_t kBodyHandlerTable = 0x821CD590;
constexpr uint32_t kBodyHandlerRow = 24;
constexpr uint32_t kHullFaceCorners = 0x821CD5D8;  // 6 x 4 corner bytes, cyclic
constexpr uint32_t kHullFaceEdges = 0x821CD5F0;    // 6 x 4 edge bytes: corner i to i + 1

// Words of `PhysicsParams` the water forces read.
constexpr uint32_t kLinearDragScale = kPhysicsParams + 4;
constexpr uint32_t kAngularDragScale = kPhysicsParams + 8;
constexpr uint32_t kBuoyancyScaleA = kPhysicsParams + 12;
constexpr uint32_t kBuoyancyScaleB = kPhysicsParams + 16;
constexpr uint32_t kMomentScale = kPhysicsParams + 20;
constexpr uint32_t kTorqueLimit = kPhysicsParams + 224;

}  // namespace velra::game::watercraft
