// Part instance access of the PackedModel: how many instances a part has,
// setting one instance's local matrix, reading one instance's world matrix
// (computed lazily as local x placement and cached with the instance's flag),
// and the three bounds-tested element lookups every such access goes through.
#include "render/packed_models/instance_access.h"

#include "velra_pch.h"

namespace velra::game::packed_models {

namespace {

float flushed(float v) { return guest::flush_denormal(v); }

// Element r4 of the dynamic array whose header is at `array` (+4 first, +8
// last): an index at or beyond the count (or any index into an array without
// storage) is reported as out of range, then the container's iterator tests
// raise trap 22. The address is computed either way, as the guest does.
uint32_t element(PPCContext& ctx, uint8_t* base, uint32_t array, uint32_t index, uint32_t size) {
  const uint32_t first = guest::load_u32(base, array + 4);
  const uint32_t last = guest::load_u32(base, array + 8);
  const uint32_t count = static_cast<uint32_t>(
      guest::divw(static_cast<int32_t>(last - first), static_cast<int32_t>(size)));
  if (first == 0 || count <= index) sub_825CC370(ctx, base);
  if (first > last) guest::trap(ctx, 22);
  const uint32_t e = first + index * size;
  if (e > last || e < first) guest::trap(ctx, 22);
  if (e >= guest::load_u32(base, array + 8)) guest::trap(ctx, 22);
  return e;
}

// Whether element `index` lies inside the array at `array`: the test the
// lookups report on. The instance routines write nothing through an element
// that fails it, since the address the lookup hands back lies outside the
// array's storage.
bool holds(uint8_t* base, uint32_t array, uint32_t index, uint32_t size) {
  const uint32_t first = guest::load_u32(base, array + 4);
  const uint32_t last = guest::load_u32(base, array + 8);
  const int32_t count = guest::divw(static_cast<int32_t>(last - first), static_cast<int32_t>(size));
  return first != 0 && static_cast<uint32_t>(count) > index;
}

}  // namespace

void multiply_matrices_pairwise(uint8_t* base, uint32_t a, uint32_t b, uint32_t out) {
  float left[4][4], right[4][4];
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      left[i][j] = flushed(guest::load_f32(base, a + 16 * i + 4 * j));
      right[i][j] = flushed(guest::load_f32(base, b + 16 * i + 4 * j));
    }
  }
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      const float xy =
          flushed(flushed(left[i][0] * right[0][j]) + flushed(left[i][1] * right[1][j]));
      const float zw =
          flushed(flushed(left[i][2] * right[2][j]) + flushed(left[i][3] * right[3][j]));
      guest::store_f32(base, out + 16 * i + 4 * j, flushed(xy + zw));
    }
  }
}

}  // namespace velra::game::packed_models

using namespace velra::game::packed_models;
using guest::r32;

// Instance list lookup: r3 = the array of instance lists (PackedModel + 80),
// r4 = part number (unsigned) -> r3 = address of that 16-byte instance list.
PPC_FUNC_IMPL(__imp__sub_82758A68) { ctx.r3 = element(ctx, base, r32(ctx.r3), r32(ctx.r4), 16); }

// PartInstance lookup: r3 = an instance list, r4 = instance number ->
// r3 = address of that 144-byte PartInstance.
PPC_FUNC_IMPL(__imp__sub_82758DF0) {
  ctx.r3 = element(ctx, base, r32(ctx.r3), r32(ctx.r4), kPartInstanceBytes);
}

// Node-matrix lookup: r3 = PackedModel (the array lies at +96), r4 = entry ->
// r3 = address of that 64-byte node matrix.
PPC_FUNC_IMPL(__imp__sub_82758490) {
  ctx.r3 = element(ctx, base, r32(ctx.r3) + kModelNodeMatrices, r32(ctx.r4), 64);
}

// Instance count: r3 = PackedModel, r4 = part number -> r3 = number of
// PartInstances of that part, 0 when its list has no storage.
PPC_FUNC_IMPL(__imp__sub_82757EB8) {
  const uint32_t lists = r32(ctx.r3) + kModelInstanceLists;
  const bool listed = holds(base, lists, r32(ctx.r4), 16);
  ctx.r3 = lists;
  sub_82758A68(ctx, base);
  const uint32_t list = r32(ctx.r3);
  const uint32_t first = listed ? guest::load_u32(base, list + 4) : 0;
  if (first == 0) {
    ctx.r3 = 0;
    return;
  }
  const int32_t span = static_cast<int32_t>(guest::load_u32(base, list + 8) - first);
  ctx.r3 = guest::sign_extend(guest::divw(span, static_cast<int32_t>(kPartInstanceBytes)));
}

// Set an instance's local matrix: r3 = cell holding a PackedModel, the matrix
// by value (bytes 0..55 in r4..r10, bytes 56..63 in the caller's doubleword at
// r1 + 88), the part number in the low word of r1 + 96 and the instance number
// in that of r1 + 104. An instance that is not there (reported by the
// lookups) is left unwritten. Marks the world matrix out of date and leaves its bytes
// as they were until the next read or refresh. No result.
PPC_FUNC_IMPL(__imp__sub_82758940) {
  const uint32_t sp = r32(ctx.r1);
  uint64_t matrix[8];
  for (int k = 0; k < 7; ++k) matrix[k] = (&ctx.r4)[k];
  matrix[7] = guest::load_u64(base, sp + 88);
  const uint32_t part = guest::load_u32(base, sp + 100);
  const uint32_t instance = guest::load_u32(base, sp + 108);
  const uint32_t model = guest::load_u32(base, r32(ctx.r3));
  const uint32_t lists = model + kModelInstanceLists;
  const bool listed = holds(base, lists, part, 16);
  ctx.r3 = lists;
  ctx.r4 = part;
  sub_82758A68(ctx, base);
  const bool held = listed && holds(base, r32(ctx.r3), instance, kPartInstanceBytes);
  ctx.r4 = instance;
  sub_82758DF0(ctx, base);
  const uint32_t record = r32(ctx.r3);
  if (!held) return;
  guest::store_u8(base, record + kInstanceFlag, 0);
  for (uint32_t k = 0; k < 8; ++k) guest::store_u64(base, record + 8 * k, matrix[k]);
}

// World matrix of one instance: r3 = PackedModel, r4 = part number, r5 =
// instance number -> r3 = address of the instance's world matrix, computed as
// local x placement first when the instance's flag says it is out of date.
// For an instance that is not there nothing is computed or stored.
PPC_FUNC_IMPL(__imp__sub_82757F20) {
  const uint32_t model = r32(ctx.r3);
  const uint32_t instance = r32(ctx.r5);
  const uint32_t lists = model + kModelInstanceLists;
  const bool listed = holds(base, lists, r32(ctx.r4), 16);
  ctx.r3 = lists;
  sub_82758A68(ctx, base);
  const bool held = listed && holds(base, r32(ctx.r3), instance, kPartInstanceBytes);
  ctx.r4 = instance;
  sub_82758DF0(ctx, base);
  const uint32_t record = r32(ctx.r3);
  ctx.r3 = record + kInstanceWorld;
  if (!held || guest::load_u8(base, record + kInstanceFlag) != 0) return;
  guest::Frame frame(ctx, base, 0x1A0);
  const uint32_t placement = frame.local(0x60), local = frame.local(0xA0),
                 world = frame.local(0xE0);
  guest::copy_guest(base, placement, model + kModelPlacement, 64);
  guest::copy_guest(base, local, record, 64);
  multiply_matrices_pairwise(base, local, placement, world);
  guest::copy_guest(base, record + kInstanceWorld, world, 64);
  guest::store_u8(base, record + kInstanceFlag, 1);
  ctx.r3 = record + kInstanceWorld;
}
