// Hanging grid sheets: H vertical strands of W nodes each, bound to one part
// of a loaded model whose vertex positions they rewrite every frame. The top
// node of every strand is fixed; the others swing in the sheet's local y-z
// plane, and every vertex of the part follows the node it is bound to,
// rotated by that node's tilt about X. Eight sheets lie in static storage
// from 0x83C6D010, 80 bytes apart.
//
// A sheet writes one of the part's two vertex buffers and draws from it; the
// toggle then points the next write at the other one, which the GPU is not
// reading. The flip that only switches buffers is shared by the mesh-driving
// families: it is one engine over the offsets of an object's binding words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/animation_evaluators/part_buffers.h"

namespace velra::game::animation_evaluators {

namespace engine = ::velra::game::engine;
using engine::GuestVec4;
using guest::be;

constexpr uint32_t kGridSheets = 0x83C6D010;
constexpr uint32_t kGridSheetCount = 8;

// Floats of the game image (read at every use).
constexpr uint32_t kSheetZero = 0x823E9434;        // starts a value afresh
constexpr uint32_t kSheetRestHeight = 0x823EBE04;  // y of a sheet's initial position
constexpr uint32_t kSheetAngleScale = 0x823EB8DC;  // scale of the initial Y angle
constexpr uint32_t kSheetNodeW = 0x8228B9B0;       // w lane of a fresh node's accumulator

struct GridSheet {
  GuestVec4 position;      // +0 in the model's frame
  GuestVec4 angles;        // +16 about X, Y and Z (radians)
  be<uint32_t> part;       // +32 index into the model's first part directory
  be<uint32_t> slot;       // +36 asset slot
  be<uint32_t> active;     // +40 non-zero while the sheet moves
  be<uint32_t> flip_mark;  // +44 set by the flip, cleared by the vertex write
  be<uint32_t> toggle;     // +48 which of the part's two write buffers, 0 or 1
  be<uint32_t> params;     // +52 GridSheetParams
  be<uint32_t> nodes;      // +56 W * H GridSheetNode, strand by strand
  be<uint32_t> node_of;    // +60 one u32 node index per vertex
  be<uint32_t> offsets;    // +64 one vector per vertex: its offset from its node
  be<uint32_t> steps;      // +68 active steps since the sheet last came to rest
  be<uint32_t> width;      // +72 W, nodes per strand
  be<uint32_t> height;     // +76 H, strands
};
static_assert(sizeof(GridSheet) == 80);
static_assert(offsetof(GridSheet, part) == 32);
static_assert(offsetof(GridSheet, params) == 52);
static_assert(offsetof(GridSheet, width) == 72);

struct GridSheetNode {
  GuestVec4 position;        // +0
  GuestVec4 velocity;        // +16
  GuestVec4 start_position;  // +32 at the start of the sub-step
  GuestVec4 start_velocity;  // +48
  GuestVec4 displacement;    // +64 summed over one step (x, y, z)
  be<uint32_t> word80;       // +80
  be<float> tilt;            // +84 about X (radians)
  uint8_t pad88[8];
};
static_assert(sizeof(GridSheetNode) == 96);
static_assert(offsetof(GridSheetNode, tilt) == 84);

struct GridSheetParams {
  be<float> node_spacing;    // +0 s0, down a strand
  be<float> strand_spacing;  // +4 s1, between strands along x
  be<float> z_coupling;      // +8
  be<float> z_stiffness;     // +12
  be<float> z_damping;       // +16
  be<float> y_coupling;      // +20
  be<float> y_stiffness;     // +24
  be<float> y_damping;       // +28
  uint8_t pad32[12];
  be<uint32_t> sub_steps;    // +44
  be<float> rest_threshold;  // +48
};
static_assert(offsetof(GridSheetParams, sub_steps) == 44);
static_assert(offsetof(GridSheetParams, rest_threshold) == 48);

inline uint32_t sheet_node(const GridSheet& sheet, uint32_t strand, uint32_t index) {
  return sheet.nodes + 96 * (strand * sheet.width + index);
}

// Rest position of node (j, i): strands stand s1 apart along x, nodes hang s0
// apart down y.
engine::Vec4 sheet_rest_position(const uint8_t* base, const GridSheet& sheet, uint32_t strand,
                                 uint32_t index);

// ---- The part's vertex buffers ----

// Every vertex of the part in element order, each element's write buffer of
// `toggle` selected, locked for writing and released after its vertices:
// visit(vertex address, running vertex number, scratch), where scratch is 64
// bytes of the walk's guest frame.
template <typename Visit>
void for_each_part_vertex(PPCContext& ctx, uint8_t* base, const ModelPart& part, uint32_t toggle,
                          Visit&& visit) {
  guest::Frame frame(ctx, base, 176);
  const uint32_t record = frame.local(80), scratch = frame.local(96);
  uint32_t n = 0;
  for (const uint32_t element : part.elements) {
    const uint32_t header = select_write_buffer(base, part.data, element, toggle);
    const uint32_t data = lock_part_buffer(ctx, base, record, header, kPartBufferWrite);
    const uint32_t stride = element_stride(base, element),
                   count = element_vertex_count(base, element);
    for (uint32_t v = 0; v < count; ++v) visit(data + v * stride, n++, scratch);
    release_part_buffer(ctx, base, record);
  }
}

// The sheet's binding words for the shared buffer flip.
constexpr PartFlipOffsets kGridSheetFlip{offsetof(GridSheet, part), offsetof(GridSheet, slot),
                                         offsetof(GridSheet, flip_mark),
                                         offsetof(GridSheet, toggle)};

}  // namespace velra::game::animation_evaluators
