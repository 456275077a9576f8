// The course collision triangles that the craft physics gathers around a
// craft: the 64-byte output entry, the stage's wall-mesh data and the view of
// one wall group that sub_8263AFB0 fills.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::watercraft {

using guest::be;

// One gathered triangle (128 of them per craft).
struct CollisionTriangle {
  be<float> a[4];     // +0: vertices, world space
  be<float> b[4];     // +16
  be<float> c[4];     // +32
  be<uint32_t> kind;  // +48: kFloorFacing or kWallFacing
  be<uint32_t> mask;  // +52: one surface bit, or 0
  uint8_t unused_56[8];
};
static_assert(sizeof(CollisionTriangle) == 64 && offsetof(CollisionTriangle, kind) == 48);

constexpr uint32_t kFloorFacing = 1;
constexpr uint32_t kWallFacing = 2;
constexpr int32_t kCollisionCapacity = 128;

// The view of one wall group, filled by sub_8263AFB0 (all zero for a group
// that is not there).
struct WallGroupView {
  be<uint32_t> vertices;  // +0: first vertex, 12 bytes each (x, y, z)
  be<uint32_t> indices;   // +4: first triple of vertex indices (u32 each)
  be<int32_t> count;      // +8: triangles
  be<uint32_t> mask;      // +12: surface mask of the group
  be<float> sphere[4];    // +16: bounding sphere, the radius enlarged by one
};
static_assert(sizeof(WallGroupView) == 32);

constexpr uint32_t kWallGroupCount = 34;

// The stage's wall-mesh directory of the current scene slot, or 0 when the
// slot holds no stage data.
inline uint32_t wall_directory(const uint8_t* base) {
  const uint32_t slot = guest::load_u8(base, 0x833B745F);
  const uint32_t stage = guest::load_u32(base, 0x833B88B8 + 12 * slot);
  return stage == 0 ? 0 : stage + guest::load_u32(base, stage + 4);
}

// The mask of a surface class: none for the classes with bit 5 set.
inline uint32_t surface_mask(uint8_t surface) {
  return (surface & 32) != 0 ? 0 : 1u << (surface & 31);
}

}  // namespace velra::game::watercraft
