// The grid sheets' initial values and their set-up: the node array and the
// two per-vertex arrays carved from the scene's work area, and every vertex
// of the model part bound to its nearest node.
#include <cmath>

#include "scene/animation_evaluators/grid_sheets.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

using engine::Vec4;

namespace {

constexpr uint32_t kBindLimit = 0x823EBEBC;  // largest x, |y| and z a vertex binds by
constexpr uint32_t kBindHalf = 0x820BD90C;   // half a spacing: binds to the nearest node

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t align16(uint32_t address) { return (address + 15) & ~15u; }

// Node index of a vertex: its x, |y| and z clamped to [0, M] (w to c0), then
// the strand from x and the node from |y|, each clamped to the last one.
uint32_t nearest_node(const uint8_t* base, const GridSheet& sheet, const GridSheetParams& params,
                      float x, float y) {
  const float limit = image(base, kBindLimit), half = image(base, kBindHalf);
  const auto clamp = [&](float v) { return std::fmin(std::fmax(v, 0.0f), limit); };
  const float cx = clamp(x), cy = clamp(std::fabs(y));
  const float s0 = params.node_spacing, s1 = params.strand_spacing;
  uint32_t i = static_cast<uint32_t>(guest::to_s32(guest::fma(s0, half, cy) * (1.0f / s0)));
  uint32_t j = static_cast<uint32_t>(guest::to_s32(guest::fma(s1, half, cx) * (1.0f / s1)));
  if (i > sheet.width - 1) i = sheet.width - 1;
  if (j > sheet.height - 1) j = sheet.height - 1;
  return j * sheet.width + i;
}

}  // namespace

Vec4 sheet_rest_position(const uint8_t* base, const GridSheet& sheet, uint32_t strand,
                         uint32_t index) {
  const float s0 = image(base, sheet.params + offsetof(GridSheetParams, node_spacing));
  const float s1 = image(base, sheet.params + offsetof(GridSheetParams, strand_spacing));
  const float zero = image(base, kSheetZero);
  return {static_cast<float>(strand) * s1, -(static_cast<float>(index) * s0), zero, zero};
}

}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Initial values of a grid sheet: r3 = the sheet, r10 = part index, f1 and
// f3 = position x and z, f5 = the angle about Y before scaling, ninth
// argument = W (nodes per strand), eleventh = its GridSheetParams. The sheet
// is active at once, with two strands and no arrays until its set-up.
PPC_FUNC_IMPL(__imp__sub_825B5B60) {
  auto& sheet = guest::at<GridSheet>(base, guest::r32(ctx.r3));
  const float zero = guest::load_f32(base, kSheetZero);
  engine::put(sheet.position, {static_cast<float>(ctx.f1), guest::load_f32(base, kSheetRestHeight),
                               static_cast<float>(ctx.f3), zero});
  const float scale = guest::load_f32(base, kSheetAngleScale);
  engine::put(sheet.angles, {zero, scale * static_cast<float>(ctx.f5), zero, zero});
  sheet.part = guest::r32(ctx.r10);
  sheet.slot = 0;
  sheet.active = 1;
  sheet.flip_mark = 0;
  sheet.toggle = 0;
  sheet.params = guest::stack_arg<uint32_t>(ctx, base, 10);
  sheet.nodes = 0;
  sheet.node_of = 0;
  sheet.offsets = 0;
  sheet.width = guest::stack_arg<uint32_t>(ctx, base, 8);
  sheet.height = 2;
}

// Set-up of a grid sheet: r3 = the sheet, r4 = the first free byte of the
// scene's work area, r5 = the asset slot of the loaded model. Lays out from
// r4 the W * H nodes at rest, then (16-aligned) one node index per vertex of
// the sheet's part and (16-aligned) one offset vector per vertex: the
// vertex's position minus its node's rest position. r3 = bytes used, so the
// next free byte r4 + r3 is 16-aligned again. The vertices are only read.
// With no model in the slot or no such part the sheet gets its nodes and
// empty vertex arrays.
PPC_FUNC_IMPL(__imp__sub_825B5C58) {
  const uint32_t sheet_address = guest::r32(ctx.r3), start = guest::r32(ctx.r4);
  auto& sheet = guest::at<GridSheet>(base, sheet_address);
  sheet.slot = guest::r32(ctx.r5);
  sheet.nodes = start;
  const float zero = guest::load_f32(base, kSheetZero);
  for (uint32_t j = 0; j < sheet.height; ++j) {
    for (uint32_t i = 0; i < sheet.width; ++i) {
      const uint32_t address = sheet_node(sheet, j, i);
      auto& node = guest::at<GridSheetNode>(base, address);
      guest::fill_guest(base, address, 0, offsetof(GridSheetNode, displacement));
      engine::put(node.displacement, {zero, zero, zero, guest::load_f32(base, kSheetNodeW)});
      node.word80 = 0;
      node.tilt = zero;
      engine::put(node.position, sheet_rest_position(base, sheet, j, i));
    }
  }
  uint32_t cursor = align16(start + 96 * sheet.width * sheet.height);
  sheet.node_of = cursor;
  const ModelPart part = find_model_part(base, sheet.slot, sheet.part);
  if (!part.found) {
    sheet.offsets = cursor;
    ctx.r3 = cursor - start;
    return;
  }
  const auto& params = guest::at<GridSheetParams>(base, sheet.params);
  for_each_part_vertex(ctx, base, part, sheet.toggle, [&](uint32_t vertex, uint32_t, uint32_t) {
    const float x = guest::load_f32(base, vertex), y = guest::load_f32(base, vertex + 4);
    guest::store_u32(base, cursor, nearest_node(base, sheet, params, x, y));
    cursor += 4;
  });
  cursor = align16(cursor);
  sheet.offsets = cursor;
  for_each_part_vertex(ctx, base, part, sheet.toggle, [&](uint32_t vertex, uint32_t n, uint32_t) {
    const uint32_t node = sheet.nodes + 96 * guest::load_u32(base, sheet.node_of + 4 * n);
    const Vec4 p{guest::load_f32(base, vertex), guest::load_f32(base, vertex + 4),
                 guest::load_f32(base, vertex + 8), zero};
    const Vec4 rest = engine::load_vec4(base, node);
    Vec4 offset;
    for (int l = 0; l < 4; ++l) offset[l] = guest::flush_denormal(p[l] - rest[l]);
    engine::store_vec4(base, cursor, offset);
    cursor += 16;
  });
  ctx.r3 = cursor - start;
}
