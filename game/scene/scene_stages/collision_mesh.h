// The collision mesh and its triangle shape: the fields of the guest records
// that the mesh's ground probes read and write.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::scene::collision {

// CollisionMesh: a guest object with a virtual table over two triangle sets,
// the first filed in a uniform x-z grid.
namespace mesh {
constexpr uint32_t kSwitchMask = 16;  // address of the scene switch mask word
constexpr uint32_t kVertices = 20, kTriangles = 24;
constexpr uint32_t kCellTable = 28, kIndexPool = 32;
constexpr uint32_t kIndexBase = 44;  // added to a second-list position to form its index
constexpr uint32_t kOrigin = 48, kCellSize = 80, kCellsX = 88, kCellsZ = 92;
constexpr uint32_t kSecondVertices = 96, kSecondTriangles = 100, kSecondEnabled = 104;
constexpr uint32_t kSecondCount = 108;
constexpr uint32_t kOverrideTest = 112, kOverride = 116;
// Virtual slots (byte offsets into the class table).
constexpr uint32_t kFallbackHeightSlot = 28, kUnavailableSlot = 24;
constexpr uint32_t kCandidatesSlot = 36, kWinnerSlot = 40;
}  // namespace mesh

// MeshVertexRecord (16 bytes) and MeshTriangleRecord (8 bytes).
constexpr uint32_t kVertexSize = 16, kVertexSwitch = 12;
constexpr uint32_t kTriangleSize = 8, kTriangleSurface = 6, kTriangleAttribute = 7;

// CollisionTriangle: three corners and the normal, centre and bounding
// radius derived from them; 16-byte aligned.
namespace triangle {
constexpr uint32_t kClassTable = 0x823BFD78;
constexpr uint32_t kKind = 16;       // always 3
constexpr uint32_t kShapeData = 32;  // 80 bytes copied by the assignment only
constexpr uint32_t kCornerA = 112, kCornerB = 128, kCornerC = 144;
constexpr uint32_t kNormal = 160, kCentre = 176, kRadius = 192;
}  // namespace triangle

// The cell word of the grid cell that holds (x, z); false outside the grid.
bool grid_cell_word(const uint8_t* base, uint32_t object, float x, float z, uint32_t& word);

// The grid cell of the point vector at `point`, looked up as the mesh's
// probes do (the count first, then the list): its u16 triangle indices.
struct CellList {
  int32_t count;  // signed, as the probes compare it
  uint32_t list;  // 0 outside the grid
};
CellList cell_list(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t point);

}  // namespace velra::game::scene::collision
