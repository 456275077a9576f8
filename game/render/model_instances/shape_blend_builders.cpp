// The shape-blend builders: for one job, the vertex positions of a model
// part as a weighted combination of a shape set's shapes, written through
// the set's scatter list straight into the part's vertex buffers of the
// current buffer set. Six members of one engine, which differ in the shapes
// and weights they take, which indices they test, and whether they blend
// from the position the other buffer set holds at the same place (the
// target builders).
//
// A scatter word: bit 31 moves every source to its next vector first; bits
// 24-30 the mesh work record that receives the vector; bits 0-23 the byte
// offset in its buffer. 0xFFFFFFFF ends the list. A word that names a record
// beyond those built, a record without a buffer or a place outside the
// buffer is skipped; a part with more records than the builder holds (32)
// is not built at all.
#include "render/model_instances/shape_blend.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::shape_blend;

namespace {

constexpr uint32_t kMaxRecords = 32;
constexpr uint32_t kMaxShapes = 32;
constexpr uint32_t kRecordBytes = 40;
constexpr uint32_t kRecordBuffer = 0, kRecordData = 4, kRecordSize = 8;
constexpr uint32_t kScatterEnd = 0xFFFFFFFFu;

// How a member reads its arguments and forms its value.
struct Member {
  uint32_t shapes;            // shape arguments in r5, r7, r9 (list: from r6)
  uint32_t tested_from_zero;  // bit k: shape k must not be negative either
  bool copy;                  // the one shape's floats are copied
  bool list;                  // r5 = count, r6 = indices, r7 = weights; sum from (0, 0, 0)
  bool target;                // blends from the other set's position P
};
constexpr Member kMembers[6] = {
    {1, 0b000, true, false, false},   // A
    {2, 0b010, false, false, false},  // A * wa + wb * B
    {3, 0b110, false, false, false},  // (A * wa + wb * B) + wc * C
    {0, 0, false, true, false},       // sum of w_k * S_k from (0, 0, 0)
    {1, 0b000, false, false, true},   // P * (C1 - w) + w * B
    {2, 0b010, false, false, true},   // (P * (C1 - (wb + wc)) + wb * B) + wc * C
};
constexpr uint64_t PPCContext::*kShapeRegs[3] = {&PPCContext::r5, &PPCContext::r7, &PPCContext::r9};
constexpr double PPCContext::*kWeightRegs[3] = {&PPCContext::f1, &PPCContext::f2, &PPCContext::f3};

// Mesh work records of a model part, counted the way the record build walks
// the model data: the sum of the binding counts of its meshes.
uint64_t part_records(const uint8_t* base, uint32_t model, uint32_t part_index) {
  const uint32_t h = guest::load_u32(base, guest::load_u32(base, model));
  const uint32_t directory = h + guest::load_u32(base, h + 0x24);
  if (part_index >= guest::load_u32(base, directory + 0x20)) return 0;
  const uint32_t part =
      guest::load_u32(base, guest::load_u32(base, directory + 0x2C) + 4 * part_index);
  const uint32_t list = guest::load_u32(base, part + 0x28);
  const uint32_t meshes = guest::load_u32(base, list + 0x14);
  const uint32_t mesh_array = guest::load_u32(base, list + 0x20);
  uint64_t total = 0;
  for (uint32_t i = 0; i < meshes && total <= kMaxRecords; ++i)
    total += guest::load_u32(base, guest::load_u32(base, mesh_array + 4 * i) + 4);
  return total;
}

uint32_t build_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t model,
                       uint32_t part, uint32_t current_set) {
  ctx.r3 = records;
  ctx.r4 = model;
  ctx.r5 = part;
  ctx.r6 = kBufferParity;
  ctx.r7 = current_set;
  sub_824B5608(ctx, base);
  return r32(ctx.r3);
}

void release_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t count) {
  ctx.r3 = records;
  ctx.r4 = count;
  sub_824B5A40(ctx, base);
}

// The place a scatter word names in a record array of n records, or 0 when
// the word is to be skipped.
uint32_t scatter_place(const uint8_t* base, uint32_t records, uint32_t n, uint32_t word) {
  const uint32_t r = (word >> 24) & 0x7F, offset = word & 0x00FFFFFF;
  if (r >= n) return 0;
  const uint32_t record = records + kRecordBytes * r;
  if (guest::load_u32(base, record + kRecordBuffer) == 0) return 0;
  if (uint64_t{offset} + 12 > guest::load_u32(base, record + kRecordSize)) return 0;
  return guest::load_u32(base, record + kRecordData) + offset;
}

float load_lane(const uint8_t* base, uint32_t v, uint32_t lane) {
  return guest::load_f32(base, v + 4 * lane);
}

// Builder `number`: r3 = model object, r4 = ShapeSet, the rest by member.
void run_builder(PPCContext& ctx, uint8_t* base, uint32_t number) {
  const Member& m = kMembers[number];
  const uint32_t model = r32(ctx.r3), set = r32(ctx.r4);
  const int32_t shape_count = static_cast<int32_t>(guest::load_u32(base, set + 20));

  uint32_t n = m.shapes, weights_at = 0;
  int32_t index[kMaxShapes];
  float weight[kMaxShapes] = {};
  uint32_t tested_from_zero = m.tested_from_zero;
  if (m.list) {
    n = r32(ctx.r5);
    if (n > kMaxShapes) return;
    for (uint32_t k = 0; k < n; ++k)
      index[k] = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r6) + 4 * k));
    weights_at = r32(ctx.r7);
    tested_from_zero = ~0u;
  } else {
    for (uint32_t k = 0; k < n; ++k) {
      index[k] = static_cast<int32_t>(r32(ctx.*kShapeRegs[k]));
      weight[k] = static_cast<float>(ctx.*kWeightRegs[k]);
    }
  }
  uint32_t source[kMaxShapes];
  for (uint32_t k = 0; k < n; ++k) {
    if (index[k] >= shape_count || ((tested_from_zero >> k) & 1 && index[k] < 0)) return;
    source[k] = guest::load_u32(base, set + 28 + 4 * static_cast<uint32_t>(index[k]));
  }
  const uint32_t part = guest::load_u32(base, set + 12);
  if (part_records(base, model, part) > kMaxRecords) return;

  float keep = 0.0f;  // factor of the other set's position
  if (m.target) {
    float sum = weight[0];
    for (uint32_t k = 1; k < n; ++k) sum = sum + weight[k];
    keep = guest::load_f32(base, kK1) - sum;
  }

  guest::Frame frame(ctx, base, 0x60 + 2 * kMaxRecords * kRecordBytes);
  const uint32_t current = frame.local(0x60);
  const uint32_t other = current + kMaxRecords * kRecordBytes;
  // The other set first, so that the binding entries of double-buffered
  // meshes name the current set's buffers afterwards.
  const uint32_t other_count = m.target ? build_records(ctx, base, other, model, part, 0) : 0;
  const uint32_t count = build_records(ctx, base, current, model, part, 1);

  const uint32_t layout = guest::load_u32(base, set + 16);
  const uint32_t step = layout == 0 ? 12 : 24;
  if (layout == 0 || layout == 2) {
    for (uint32_t e = guest::load_u32(base, set + 24);; e += 4) {
      const uint32_t word = guest::load_u32(base, e);
      if (word == kScatterEnd) break;
      if (word & 0x80000000u)
        for (uint32_t k = 0; k < n; ++k) source[k] += step;
      const uint32_t dest = scatter_place(base, current, count, word);
      if (dest == 0) continue;
      uint32_t previous = 0;
      if (m.target) {
        previous = scatter_place(base, other, other_count, word);
        if (previous == 0) continue;
      }
      if (weights_at != 0)
        for (uint32_t k = 0; k < n; ++k) weight[k] = guest::load_f32(base, weights_at + 4 * k);
      for (uint32_t lane = 0; lane < 3; ++lane) {
        float acc;
        uint32_t k = 0;
        if (m.copy) {
          acc = load_lane(base, source[0], lane);
          k = n;
        } else if (m.list) {
          acc = 0.0f;
        } else if (m.target) {
          acc = load_lane(base, previous, lane) * keep;
        } else {
          acc = load_lane(base, source[0], lane) * weight[0];
          k = 1;
        }
        for (; k < n; ++k) acc = weight[k] * load_lane(base, source[k], lane) + acc;
        guest::store_f32(base, dest + 4 * lane, acc);
      }
    }
  }

  if (m.target) release_records(ctx, base, other, other_count);
  release_records(ctx, base, current, count);
}

}  // namespace

// Copies shape A: r3 = model object, r4 = ShapeSet, r5 = A.
PPC_FUNC_IMPL(__imp__sub_824B4128) { run_builder(ctx, base, 0); }

// Blends two shapes: r5 = A, r7 = B, f1 and f2 = their weights.
PPC_FUNC_IMPL(__imp__sub_824B42A8) { run_builder(ctx, base, 1); }

// Blends three shapes: r5 = A, r7 = B, r9 = C, f1 to f3 = their weights.
PPC_FUNC_IMPL(__imp__sub_824B45D8) { run_builder(ctx, base, 2); }

// Blends a list: r5 = count (1 to 32), r6 = the shape indices, r7 = their
// weights, read again for every scatter word.
PPC_FUNC_IMPL(__imp__sub_824B4A00) { run_builder(ctx, base, 3); }

// Blends from the other set's position toward shape B: r5 = B, f1 = its weight.
PPC_FUNC_IMPL(__imp__sub_824B4E00) { run_builder(ctx, base, 4); }

// Blends from the other set's position toward B and C: r5 = B, r7 = C, f1
// and f2 = their weights.
PPC_FUNC_IMPL(__imp__sub_824B5180) { run_builder(ctx, base, 5); }
