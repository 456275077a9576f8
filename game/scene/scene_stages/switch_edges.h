// The scene switch list read as horizontal boundary edges: the words of its
// entries that name an edge and of the query record the edge queries share.
#pragma once

#include <cstdint>

#include "scene/scene_stages/location_scene_objects.h"

namespace velra::game::scene {

// Switch list: +16 the object whose method +44 answers a ground height.
constexpr uint32_t kSwitchListHeightObject = 16;
constexpr uint32_t kSwitchVertexBytes = 12;  // x, y, z floats

// Switch entry as an edge: the vertex indices of V0 and V1 and the facing
// angle (u16 each, the angle in scene angle units).
constexpr uint32_t kSwitchEntryVertex0 = 0;
constexpr uint32_t kSwitchEntryVertex1 = 2;
constexpr uint32_t kSwitchEntryFacing = 4;

// Edge query record: the point (x, z), the ray angle (s32), the query kind
// (s32) and the entry under test.
constexpr uint32_t kEdgeQueryX = 0;
constexpr uint32_t kEdgeQueryZ = 4;
constexpr uint32_t kEdgeQueryRayAngle = 16;
constexpr uint32_t kEdgeQueryKind = 20;
constexpr uint32_t kEdgeQueryEntry = 28;

}  // namespace velra::game::scene
