// Transforms of a PackedModel: the node matrices computed once at load by a
// walk of the bundle's node hierarchy, the placement matrix that scene code
// sets, and the lazy refresh of the part instances' world matrices
// (local x placement) that the draw routines run before drawing.
#include "render/packed_models/instance_access.h"
#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::packed_models;

namespace {

constexpr uint32_t kAssertionTrap = 22;
constexpr uint32_t kMatrixSize = 64;

// ModelNode: +0 local matrix, +64 u16 matrix slot, +66 u16 parent, +68 s16
// child count, +70 s16 child indices.
constexpr uint32_t kNodeSlot = 64;
constexpr uint32_t kNodeChildCount = 68;
constexpr uint32_t kNodeChildren = 70;

// Node `index` of a hierarchy, 0 when the index is -1 or not below the count.
uint32_t node_at(uint8_t* base, uint32_t hierarchy, uint32_t index) {
  if (index == 0xFFFFFFFFu || index >= block_count(base, hierarchy)) return 0;
  return block_entry(base, hierarchy, index);
}

// Walks node `index` and its descendants; `depth` counts the nodes above it.
// A chain longer than the hierarchy's node count can only come from child
// lists that lead back to an ancestor, and is not followed further.
void walk(PPCContext& ctx, uint8_t* base, uint32_t hierarchy, uint32_t nodes, uint32_t index,
          uint32_t parent, uint32_t callback, uint32_t depth) {
  const uint32_t node = node_at(base, hierarchy, index);
  if (node == 0) return;
  const uint32_t count = block_count(base, hierarchy);
  if (depth >= count) return;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t world = frame.local(0x60);
  const uint32_t slot = guest::load_u16(base, node + kNodeSlot);
  ctx.r3 = node;
  ctx.r4 = slot;
  guest::call_indirect(ctx, base, callback);
  multiply_matrices_pairwise(base, node, parent, world);
  const int32_t children = static_cast<int16_t>(guest::load_u16(base, node + kNodeChildCount));
  for (int32_t k = 0; k < children; ++k) {
    const int32_t child = static_cast<int16_t>(guest::load_u16(base, node + kNodeChildren + 2 * k));
    const uint32_t c = static_cast<uint32_t>(child);
    if (child == -1 || c >= count || block_entry(base, hierarchy, c) == 0) break;
    walk(ctx, base, hierarchy, nodes, c, world, callback, depth + 1);
  }
  const uint32_t first = guest::load_u32(base, nodes + 4);
  const uint32_t last = guest::load_u32(base, nodes + 8);
  if (first == 0 || slot >= (last - first) / kMatrixSize) {
    guest::trap(ctx, kAssertionTrap);
    return;
  }
  guest::copy_guest(base, first + kMatrixSize * slot, world, kMatrixSize);
}

// Calls `visit` with every PartInstance of a model, list by list; an array
// whose range is inverted raises the assertion trap and is skipped.
template <typename Visit>
void for_each_instance(PPCContext& ctx, uint8_t* base, uint32_t model, Visit visit) {
  const uint32_t lists = model + kModelInstanceLists;
  const uint32_t first = guest::load_u32(base, lists + 4), last = guest::load_u32(base, lists + 8);
  if (first > last) {
    guest::trap(ctx, kAssertionTrap);
    return;
  }
  for (uint32_t list = first; list < last; list += 16) {
    const uint32_t begin = guest::load_u32(base, list + 4), end = guest::load_u32(base, list + 8);
    if (begin > end) {
      guest::trap(ctx, kAssertionTrap);
      continue;
    }
    for (uint32_t record = begin; record + kPartInstanceBytes <= end;
         record += kPartInstanceBytes) {
      visit(record);
    }
  }
}

}  // namespace

// ---- Hierarchy walk: r3 = NodeHierarchy, r4 = the node-matrix array, r5 =
// node index (s32), r6 = parent matrix, r7 = per-node callback. An index of
// -1 or beyond the hierarchy does nothing. Otherwise the callback gets r3 =
// node and r4 = its matrix slot, W = local x parent is computed, the children
// are walked depth first in list order with W as parent (the list ends early
// at -1, at an index not below the node count or at an empty table entry),
// and W is stored into the node-matrix entry of the node's slot; a slot
// beyond the array raises the assertion trap and stores nothing.
PPC_FUNC_IMPL(__imp__sub_8275A188) {
  walk(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7), 0);
}

// ---- Set the placement: r3 = PackedModel, the matrix by value (bytes 0..55
// in r4..r10, eight per register in memory order, bytes 56..63 in the
// caller's doubleword at r1 + 88). Stores it at +16 and marks every
// PartInstance out of date.
PPC_FUNC_IMPL(__imp__sub_827580E0) {
  const uint32_t model = r32(ctx.r3);
  for (uint32_t k = 0; k < 7; ++k) {
    guest::store_u64(base, model + kModelPlacement + 8 * k, (&ctx.r4)[k]);
  }
  guest::store_u64(base, model + kModelPlacement + 56, guest::stack_arg(ctx, base, 9));
  for_each_instance(ctx, base, model,
                    [&](uint32_t record) { guest::store_u8(base, record + kInstanceFlag, 0); });
}

// ---- Refresh the instances: r3 = PackedModel. Every PartInstance that is
// out of date gets world = local x placement and is marked up to date; the
// others are left as they are.
PPC_FUNC_IMPL(__imp__sub_82758218) {
  const uint32_t model = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t world = frame.local(0x60);
  for_each_instance(ctx, base, model, [&](uint32_t record) {
    if (guest::load_u8(base, record + kInstanceFlag) != 0) return;
    multiply_matrices_pairwise(base, record, model + kModelPlacement, world);
    guest::copy_guest(base, record + kInstanceWorld, world, kMatrixSize);
    guest::store_u8(base, record + kInstanceFlag, 1);
  });
}
