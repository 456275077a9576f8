// Vertex normal rebuild of a CPU-deformed mesh: the normals are summed from
// the face normals of the mesh's triangle strips (on top of optional seed
// normals), normalised and written into every place of the working vertex
// data that takes them, as three floats or one packed word, and optionally
// negated into further places. Positions and sums live in a CPU scratch
// area: 16 bytes per vertex each, so a mesh of more than 3,072 vertices is
// left as it is.
#include <array>
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "fused_inline.h"
#include "render/model_slots/mesh_walk.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

namespace lanes = velra::game::engine::lanes;
using lanes::Lanes;

// NormalRebuildRecord.
constexpr uint32_t kVertexCount = 0, kPositions = 4, kSeeds = 8, kStrips = 12;
constexpr uint32_t kDestinations = 16, kNegatedDestinations = 20;
constexpr uint32_t kSeedBytes = 20;
constexpr uint16_t kSeedEnd = 0xFFFF;
constexpr uint32_t kContinueStrip = 0xFFFFFFFF;

// ModelSlot fields.
constexpr uint32_t kSlotModelData = 55288, kSlotBufferWord = 55296;

// The CPU scratch areas: positions in the first half, sums in the second.
constexpr uint32_t kScratch = 0x83358C60, kScratchBytes = 0x18000, kScratchHalf = 0xC000;
constexpr uint32_t kScratchCursors = 0x833A0C60;
constexpr uint32_t kMaxVertices = kScratchHalf / 16;  // 3,072

constexpr uint32_t kPacking = 0x822A7880;  // four words; the first and last also scales
constexpr uint32_t kFrameBytes = 0x3A0, kLocalRecords = 0x80;

// A float lane to a signed word, rounded to nearest even, saturated, NaN 0.
int32_t round_to_s32(float v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(static_cast<double>(v));
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// The packed normal word: x, y and z scaled, rounded, shifted into their
// fields and merged through the masks of the packing words.
uint32_t pack_normal(const uint8_t* base, const Vec4& n) {
  std::array<uint32_t, 4> c;
  for (uint32_t i = 0; i < 4; ++i) c[i] = guest::load_u32(base, kPacking + 4 * i);
  const float s0 = std::bit_cast<float>(c[0]), s3 = std::bit_cast<float>(c[3]);
  const uint32_t i0 = static_cast<uint32_t>(round_to_s32(flush(s0 * n[0])));
  const uint32_t i1 = static_cast<uint32_t>(round_to_s32(flush(s0 * n[1])));
  const uint32_t i2 = static_cast<uint32_t>(round_to_s32(flush(s3 * n[2])));
  const uint32_t w0 = i0 << (c[0] & 31), w1 = i1 << (c[1] & 31), w2 = i2 << (c[2] & 31);
  const uint32_t m1 = c[1] >> 8, m2 = c[2] >> 8;
  return (((w0 & m1) | (w1 & ~m1)) & m2) | (w2 & ~m2);
}

// Writes v (negated when asked) to every destination of every vertex that
// the lists at `list` name; the first pass normalises each written sum. A
// destination in a record the builder did not write (of the `built` records)
// is passed over: its data word is an old stack word.
void write_normals(uint8_t* base, uint32_t list, uint32_t vertices, uint32_t sums, uint32_t records,
                   uint32_t built, bool negated) {
  for (uint32_t i = 0; i < vertices; ++i) {
    const uint32_t count = guest::load_u32(base, list);
    list += 4;
    if (count == 0) continue;
    const uint32_t sum = sums + 16 * i;
    Vec4 n = load_vec4(base, sum);
    if (negated) {
      n = negate(n);
    } else {
      n = normalize3(n);
      store_vec4(base, sum, n);
    }
    for (uint32_t d = 0; d < count; ++d, list += 4) {
      const uint32_t e = guest::load_u32(base, list);
      if (!names_built_record(e, built)) continue;
      const uint32_t record = records + kMeshWorkRecordBytes * ((e >> 24) & 0x7F);
      if (guest::load_u32(base, record + 32) == 0) continue;  // no normal element
      const uint32_t place = work_record_place(base, records, e);
      if (guest::load_u32(base, record + 36) == 0) {
        for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, place + 4 * l, n[l]);
      } else {
        guest::store_u32(base, place & ~3u, pack_normal(base, n));
      }
    }
  }
}

// normalize3(cross3(a, b)) four lanes at a time, step for step the same
// roundings and flushes.
template <int order>
Lanes turn(Lanes v) {
  return _mm_shuffle_ps(v, v, order);
}
Lanes face_normal(Lanes a, Lanes b) {
  constexpr int k120 = _MM_SHUFFLE(3, 0, 2, 1), k201 = _MM_SHUFFLE(3, 1, 0, 2);
  const Lanes product = lanes::mul(turn<k120>(a), turn<k201>(b));
  const Lanes cross =
      lanes::flush(guest::fma_inline(lanes::negated(turn<k201>(a)), turn<k120>(b), product));
  const Vec4 c = lanes::vec(cross);
  const float s = dot3_with<guest::InlineFma>(c, c);
  if (s == 0.0f) return lanes::splat(s);
  return lanes::mul(cross, lanes::splat(refined_rsqrt_with<guest::InlineFma>(s)));
}

// Sums the face normal of every strip triangle into its three vertices. A
// ring of three slots holds the newest vertices; the two edges alternate by
// parity, so each triangle's normal keeps the strip's winding. A strip index
// not below the vertex count names no vertex: its slot reads as the zero
// position, and a triangle with such a corner adds to no sum, so every sum
// written is one of the mesh's own.
void sum_face_normals(uint8_t* base, uint32_t list, uint32_t vertices, uint32_t positions,
                      uint32_t sums) {
  Lanes q[3] = {};
  std::array<uint32_t, 3> acc{sums, sums, sums};
  std::array<bool, 3> real{true, true, true};
  Lanes edge[2] = {};
  uint32_t p = 0, r = 1, o = 0;
  auto next = [&] {
    const uint32_t w = guest::load_u32(base, list);
    list += 4;
    return w;
  };
  auto take = [&](uint32_t slot, uint32_t i) {
    real[slot] = i < vertices;
    q[slot] = real[slot] ? lanes::load_vec(base, positions + 16 * i) : lanes::splat(0.0f);
    acc[slot] = real[slot] ? sums + 16 * i : sums;
  };
  for (uint32_t k = next(); k != 0; k = next()) {
    const uint32_t winding = next();
    if (winding != kContinueStrip) {
      take(0, next());
      take(1, next());
      edge[p] = lanes::sub(q[1], q[0]);
      p = (winding ^ 1) & 1;  // a winding word is 0 or 1
      r = 1;
    } else {
      const uint32_t slot = (r + 1) % 3;
      q[slot] = q[o];
      acc[slot] = acc[o];
      real[slot] = real[o];
      edge[p] = lanes::sub(q[o], q[o]);
      p ^= 1;
      r = slot;
    }
    for (uint32_t t = 0; t < k; ++t) {
      o = r;
      r = (o + 1) % 3;
      take(r, next());
      edge[p] = lanes::sub(q[r], q[o]);
      p ^= 1;
      const Lanes n = face_normal(edge[0], edge[1]);
      if (!real[0] || !real[1] || !real[2]) continue;
      // Each sum read after the one before it is written: two slots may
      // name one vertex.
      for (uint32_t s = 0; s < 3; ++s) {
        lanes::store_vec(base, acc[s], lanes::add(lanes::load_vec(base, acc[s]), n));
      }
    }
  }
}

}  // namespace

namespace velra::game::model_slots {

uint32_t build_mesh_work_records(PPCContext& ctx, uint8_t* base, uint32_t records,
                                 uint32_t model_data, uint32_t mesh, uint32_t slot) {
  ctx.r3 = records;
  ctx.r4 = model_data;
  ctx.r5 = mesh;
  ctx.r6 = guest::load_u32(base, slot + kSlotBufferWord);
  ctx.r7 = 1;
  sub_824B5608(ctx, base);
  return r32(ctx.r3);
}

void release_mesh_work_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t count) {
  ctx.r3 = records;
  ctx.r4 = count;
  sub_824B5A40(ctx, base);
}

}  // namespace velra::game::model_slots

// Normal rebuild: r3 = mesh number (low 11 bits), r4 = the
// NormalRebuildRecord or 0, r5 = the owning ModelSlot, r6 = the scratch area
// c (0 to 2), r7 = the index of the model data word. Sets the area's cursor
// word 0x833A0C60 + 4c to the area's end. A mesh with more work records than
// the local array holds, or more vertices than a scratch half, is skipped; so
// is a seed normal whose vertex index is not below the vertex count. A vertex
// reference naming a record the builder did not write gives the zero
// position (a destination naming one is passed over).
PPC_FUNC_IMPL(__imp__sub_82479820) {
  const uint32_t mesh = r32(ctx.r3) & 0x7FF, record = r32(ctx.r4), slot = r32(ctx.r5);
  const uint32_t area = r32(ctx.r6), word = r32(ctx.r7);
  if (record == 0) return;
  const uint32_t vertices = guest::load_u16(base, record + kVertexCount);
  if (vertices == 0 || vertices > kMaxVertices) return;
  const uint32_t model_data = guest::load_u32(base, slot + kSlotModelData + 4 * word);
  if (!mesh_fits_work_records(base, model_data, mesh)) return;

  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t records = frame.local(kLocalRecords);
  const uint32_t count = build_mesh_work_records(ctx, base, records, model_data, mesh, slot);

  const uint32_t positions = kScratch + kScratchBytes * area, sums = positions + kScratchHalf;
  guest::store_u32(base, kScratchCursors + 4 * area, positions + kScratchBytes);
  ctx.r3 = sums;
  ctx.r4 = 0;
  ctx.r5 = vertices * 16;
  sub_82782250(ctx, base);

  const float k0 = image_float(base, kK0);
  if (uint32_t seed = guest::load_u32(base, record + kSeeds); seed != 0) {
    for (; guest::load_u16(base, seed) != kSeedEnd; seed += kSeedBytes) {
      const uint32_t i = guest::load_u16(base, seed);
      if (i >= vertices) continue;  // no such vertex: its sum would lie past the mesh's
      store_vec4(base, sums + 16 * i,
                 {guest::load_f32(base, seed + 4), guest::load_f32(base, seed + 8),
                  guest::load_f32(base, seed + 12), k0});
    }
  }
  const uint32_t references = guest::load_u32(base, record + kPositions);
  const uint32_t built = built_work_records(count);
  for (uint32_t i = 0; i < vertices; ++i) {
    const uint32_t e = guest::load_u32(base, references + 4 * i);
    if (!names_built_record(e, built)) {
      store_vec4(base, positions + 16 * i, {0.0f, 0.0f, 0.0f, k0});
      continue;
    }
    const uint32_t a = work_record_place(base, records, e);
    store_vec4(
        base, positions + 16 * i,
        {guest::load_f32(base, a), guest::load_f32(base, a + 4), guest::load_f32(base, a + 8), k0});
  }
  sum_face_normals(base, guest::load_u32(base, record + kStrips), vertices, positions, sums);
  write_normals(base, guest::load_u32(base, record + kDestinations), vertices, sums, records, built,
                false);
  if (const uint32_t negated = guest::load_u32(base, record + kNegatedDestinations); negated)
    write_normals(base, negated, vertices, sums, records, built, true);
  release_mesh_work_records(ctx, base, records, count);
}
