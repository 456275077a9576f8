// The cloth grid: a sheet of point masses on a rectangular grid (the static
// object at 0x82E2D9F0, class table 0x823BFA78), simulated with springs
// between neighbours, gravity, pinned nodes and a stretch limiter, and bound
// to up to two meshes whose vertices follow their nearest node.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "render/model_slots/model_slot_math.h"

namespace velra::game::animation_sampling {

using engine::get;
using engine::GuestVec4;
using engine::put;
using guest::be;
using model_slots::Vec4;

constexpr uint32_t kClothGridTable = 0x823BFA78;

struct ClothGrid {
  be<uint32_t> table;
  uint8_t pad4[12];
  GuestVec4 position;  // +16 where the draw places the meshes
  GuestVec4 placed;    // +32 the position of the last placement
  be<uint32_t> desc;   // +48 ClothGridDesc
  be<uint32_t> nodes;  // +52 ClothNode array
  be<uint32_t> word56, word60, word64, word68;
  uint8_t pad72[8];
  be<uint32_t> scene_objects;  // +80 array of 40-byte scene object records
  be<uint32_t> mesh_a;         // +84
  be<uint32_t> mesh_b;         // +88
  be<uint32_t> asset_slot;     // +92
  be<uint32_t> nearest_nodes;  // +96 one node index per bound vertex
  be<uint32_t> swapped;        // +100
  be<uint32_t> toggle;         // +104
};
static_assert(offsetof(ClothGrid, desc) == 48);
static_assert(offsetof(ClothGrid, scene_objects) == 80);
static_assert(offsetof(ClothGrid, toggle) == 104);

struct ClothGridDesc {
  be<float> row_spacing;     // +0 unit of pairs that join rows
  be<float> column_spacing;  // +4 unit of pairs within a row
  be<float> gravity;         // +8 added to a free node's velocity y each step
  be<float> published;       // +12
  be<float> stiffness;       // +16
  be<uint32_t> rows;         // +20
  be<uint32_t> columns;      // +24
  be<uint32_t> node_count;   // +28
  uint8_t pad32[8];
  be<uint32_t> initial;  // +40 one 16-byte position per node
  uint8_t pad44[1628];
  be<float> rest_factor;  // +1672 spring rest length per spacing
};
static_assert(offsetof(ClothGridDesc, initial) == 40);
static_assert(offsetof(ClothGridDesc, rest_factor) == 1672);

struct ClothNode {
  GuestVec4 position;  // +0
  GuestVec4 initial;   // +16 (the anchor of a pinned node after each step)
  GuestVec4 velocity;  // +32
  GuestVec4 cleared48;
  GuestVec4 cleared64;
  GuestVec4 anchor;     // +80
  be<uint32_t> pinned;  // +96
  uint8_t pad100[12];
};
static_assert(sizeof(ClothNode) == 112);

// The stretch limiter of one step over the grid's nodes: the number of passes
// it ran (1 to 10).
int limit_cloth_lengths(uint8_t* base, uint32_t grid);

}  // namespace velra::game::animation_sampling
