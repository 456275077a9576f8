// The cloth grid's meshes: binding every vertex of up to two meshes to its
// nearest node, moving the vertices with their nodes into the current buffer
// copy, the rest shape, restart, frame step and draw. All are reached
// through the grid's class table (0x823BFA78).
#include "core/engine/shader_state.h"
#include "scene/animation_sampling/cloth_grid.h"
#include "scene/animation_sampling/mesh_streams.h"
#include "velra_pch.h"

namespace velra::game::animation_sampling {

namespace {

using guest::load_u32;
using guest::r32;
using model_slots::flush;
using model_slots::length3;
using model_slots::splat;
using model_slots::sub;

constexpr uint32_t kSearchStart = 0x821CE7D4;  // the nearest-node search's first best distance
constexpr uint32_t kDrawFactor = 0x82063DE0;

// Class-table slots of the grid.
constexpr uint32_t kSlotSetUp = 1, kSlotSimulateA = 2, kSlotSimulateB = 3;
constexpr uint32_t kSlotFill = 13, kSlotRest = 14, kSlotSwap = 15;

// Index of the node nearest to (x, y, z); the lower index on a tie, 0 when
// no node is nearer than the search's start distance.
int32_t nearest_node(const uint8_t* base, uint32_t nodes, uint32_t count, float best,
                     const Vec4& vertex) {
  int32_t index = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const Vec4 node = engine::load_vec4(base, nodes + 112 * k);
    const float d = length3(sub(vertex, node));
    if (d < best) best = d, index = static_cast<int32_t>(k);
  }
  return index;
}

}  // namespace

}  // namespace velra::game::animation_sampling

using namespace velra::game::animation_sampling;
namespace engine = velra::game::engine;

// Bind the cloth grid r3 to meshes r4 (A) and r5 (B) of the model in asset
// slot r8: r6 = scene object array, r7 = the nearest-node table to fill, r9
// = description, r10 = node array, ninth and tenth arguments kept in +64 and
// +68. Every vertex of every part of A, then of B, gets the index of its
// nearest node appended to the table. r3 = the table's length in bytes,
// raised so that the table ends on a 16-byte boundary.
PPC_FUNC_IMPL(__imp__sub_825A8DA8) {
  const uint32_t grid = r32(ctx.r3);
  auto& sheet = guest::at<ClothGrid>(base, grid);
  const uint32_t table = r32(ctx.r7);
  sheet.mesh_a = r32(ctx.r4);
  sheet.mesh_b = r32(ctx.r5);
  sheet.scene_objects = r32(ctx.r6);
  sheet.nearest_nodes = table;
  sheet.asset_slot = r32(ctx.r8);
  sheet.desc = r32(ctx.r9);
  sheet.nodes = r32(ctx.r10);
  sheet.word64 = guest::stack_arg<uint32_t>(ctx, base, 8);
  sheet.word68 = guest::stack_arg<uint32_t>(ctx, base, 9);
  sheet.word56 = 0;
  sheet.word60 = 0;
  sheet.swapped = 0;
  const uint32_t slot = sheet.asset_slot, nodes = sheet.nodes;
  const uint32_t count = guest::at<ClothGridDesc>(base, sheet.desc).node_count;
  const float start = guest::load_f32(base, kSearchStart);
  guest::Frame frame(ctx, base, 128);
  const uint32_t record = frame.local(80);
  uint32_t written = table;
  for (const uint32_t mesh : bound_meshes(base, grid, kClothPolicy)) {
    for (const uint32_t part : mesh_parts(base, slot, mesh)) {
      const uint32_t stream = load_u32(base, part);
      lock_vertex_buffer(ctx, base, record, stream_buffer_header(base, slot, stream, -1),
                         kLockReadOnly);
      const uint32_t data = guest::at<VertexBufferLock>(base, record).data;
      const uint32_t vertices = load_u32(base, part + 20), stride = load_u32(base, stream + 4);
      for (uint32_t i = 0; i < vertices; ++i) {
        const uint32_t at = data + i * stride;
        const Vec4 vertex{guest::load_f32(base, at), guest::load_f32(base, at + 4),
                          guest::load_f32(base, at + 8), 0.0f};
        guest::store_u32(base, written,
                         static_cast<uint32_t>(nearest_node(base, nodes, count, start, vertex)));
        written += 4;
      }
      release_vertex_buffer(ctx, base, record);
    }
  }
  ctx.r3 = ((written + 15) & ~15u) - table;
}

// Bind the cloth grid r3 to the one mesh r4 (passed to the grid's attach as
// both meshes): r5 = scene object array, r6 = nearest-node table, r7 = asset
// slot, r8 = description, r9 = node array, r10 and the ninth argument the
// attach's ninth and tenth. r3 = the attach's result.
PPC_FUNC_IMPL(__imp__sub_825A7D50) {
  const uint32_t grid = r32(ctx.r3);
  const uint64_t ninth = ctx.r10, tenth = guest::stack_arg(ctx, base, 8);
  guest::Frame frame(ctx, base, 112);
  guest::set_stack_arg(base, frame.sp(), 8, ninth);
  guest::set_stack_arg(base, frame.sp(), 9, tenth);
  ctx.r10 = ctx.r9, ctx.r9 = ctx.r8, ctx.r8 = ctx.r7, ctx.r7 = ctx.r6, ctx.r6 = ctx.r5;
  ctx.r5 = ctx.r4;
  guest::call_virtual(ctx, base, grid, 9);
}

// Fill of the cloth grid r3 (class-table slot +52): every bound vertex is
// its base position moved by its node's displacement from the node's
// initial position, written into the current buffer copy. A grid without
// nodes writes the base positions.
PPC_FUNC_IMPL(__imp__sub_825A9578) {
  const uint32_t grid = r32(ctx.r3);
  const auto& sheet = guest::at<ClothGrid>(base, grid);
  const auto& desc = guest::at<ClothGridDesc>(base, sheet.desc);
  const uint32_t count = desc.node_count, initial = desc.initial, nodes = sheet.nodes;
  uint32_t entry = sheet.nearest_nodes;
  fill_streams(ctx, base, grid, kClothPolicy, [&](const float in[3], float out[3]) {
    const uint32_t k = load_u32(base, entry);
    entry += 4;
    if (count == 0) return;
    const Vec4 moved =
        sub(engine::load_vec4(base, nodes + 112 * k), engine::load_vec4(base, initial + 16 * k));
    for (int l = 0; l < 3; ++l) out[l] = flush(in[l] + moved[l]);
  });
}

// Rest shape of the cloth grid r3 (class-table slot +56): every node at its
// initial position without velocity, pinned ones at their anchors; then
// swap, fill, swap, fill, so that both buffer copies hold the rest shape.
PPC_FUNC_IMPL(__imp__sub_825A9CC0) {
  const uint32_t grid = r32(ctx.r3);
  const auto& sheet = guest::at<ClothGrid>(base, grid);
  const auto& desc = guest::at<ClothGridDesc>(base, sheet.desc);
  const uint32_t count = desc.node_count, initial = desc.initial, nodes = sheet.nodes;
  for (uint32_t i = 0; i < count; ++i) {
    auto& node = guest::at<ClothNode>(base, nodes + 112 * i);
    node.position = guest::at<GuestVec4>(base, initial + 16 * i);
    put(node.velocity, splat(0.0f));
    node.initial = node.position;
    node.cleared48 = node.velocity;
    if (node.pinned != 0) {
      node.position = node.anchor;
      put(node.velocity, splat(0.0f));
    }
  }
  for (const uint32_t slot : {kSlotSwap, kSlotFill, kSlotSwap, kSlotFill}) {
    guest::call_virtual(ctx, base, grid, slot);
  }
}

// Restart of the cloth grid r3: its set-up (class-table slot +4) with r4 to
// r10 as given, then its rest shape (slot +56).
PPC_FUNC_IMPL(__imp__sub_825A9388) {
  const uint32_t grid = r32(ctx.r3);
  guest::call_virtual(ctx, base, grid, kSlotSetUp);
  guest::call_virtual(ctx, base, grid, kSlotRest);
}

// Frame step of the cloth grid r3: unless the frame is paused, its two
// simulation operations (class-table slots +8 and +12); then its fill
// (slot +52), paused or not.
PPC_FUNC_IMPL(__imp__sub_825A93D8) {
  const uint32_t grid = r32(ctx.r3);
  if (load_u32(base, kFramePaused) == 0) {
    guest::call_virtual(ctx, base, grid, kSlotSimulateA);
    guest::call_virtual(ctx, base, grid, kSlotSimulateB);
  }
  guest::call_virtual(ctx, base, grid, kSlotFill);
}

// Draw of the cloth grid r3: its scene object (record +84 of the array +80)
// gets the translation to the grid position (+16) as its world matrix
// (virtual slot +32) and is drawn.
PPC_FUNC_IMPL(__imp__sub_825A9450) {
  const uint32_t grid = r32(ctx.r3);
  const auto& sheet = guest::at<ClothGrid>(base, grid);
  const uint32_t object = sheet.scene_objects + 40 * sheet.mesh_a;
  engine::Mat4 matrix{};
  for (int i = 0; i < 4; ++i) matrix.m[i][i] = 1.0f;
  for (int i = 0; i < 3; ++i) matrix.m[3][i] = sheet.position.v[i];
  guest::Frame frame(ctx, base, 144);
  engine::pass_matrix(ctx, base, matrix, 1);
  guest::store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, object, 8);
  ctx.r3 = object;
  ctx.r5 = 0;
  ctx.r10 = 0;
  ctx.f1 = guest::load_f32(base, kDrawFactor);
  sub_825B4458(ctx, base);
}
