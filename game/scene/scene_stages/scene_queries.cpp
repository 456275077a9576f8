// Queries over a scene switch list read as a mesh of faces in the horizontal
// x-z plane: the distance measure of a point to a face's first edge (with the
// edge's nearest point), and the search for the nearest face, filtered by
// its surface kind, that the per-face test accepts.
#include "platform/crt/crt.h"
#include "render/render_helpers/positional_math.h"
#include "velra_pch.h"

using guest::r32;
using velra::game::audio::load_vec3;
using velra::game::audio::store_vec3;
using Point = velra::game::audio::Vec3;

namespace {

constexpr uint32_t kK = 0x823E9434;
constexpr uint32_t kEndFactor = 0x822414CC;
constexpr uint32_t kFaceTest = 0x825BFE90;

// SceneSwitchList: +4 s32 entry count, +8 vertex array (12-byte x, y, z),
// +12 entry array (12-byte SceneSwitchEntry records).
constexpr uint32_t kListCount = 4, kListVertices = 8, kListEntries = 12;
constexpr uint32_t kEntrySize = 12, kVertexSize = 12;
// SceneSwitchEntry: +0 s16 vertex A, +2 u16 vertex B, +11 u8 surface kind.
constexpr uint32_t kEntryVertexA = 0, kEntryVertexB = 2, kEntryKind = 11;
// EdgeQueryRecord: +0 x, +4 z, +20 kind filter mode, +28 the entry under test.
constexpr uint32_t kQueryX = 0, kQueryZ = 4, kQueryMode = 20, kQueryEntry = 28;

float sum_of_squares(float x, float z) { return (x * x) + (z * z); }

// Whether the search skips an entry of this surface kind in this mode.
bool kind_filtered(uint32_t mode, uint32_t kind) {
  if (mode == 0) return kind < 15 || kind == 254;
  if (mode != 1) return false;
  if (kind < 15) return true;
  if (kind <= 26) return ((0x4D50000u >> kind) & 1) != 0;  // 16, 18, 20, 22, 23, 26
  return kind == 28 || kind == 31 || (kind >= 33 && kind <= 39);
}

}  // namespace

// r3 = SceneSwitchList, r4 = EdgeQueryRecord (the entry at +28), r5 = out
// point (x, y, z) or 0. f1 = the point's distance measure to the entry's edge
// A-B in the x-z plane: before A the squared distance to A less the end
// factor times the projection, beyond B the squared distance to B plus it,
// between them the squared perpendicular distance; the nearest point of the
// edge goes to r5.
PPC_FUNC_IMPL(__imp__sub_825BF830) {
  const uint32_t list = r32(ctx.r3), query = r32(ctx.r4), out = r32(ctx.r5);
  const uint32_t entry = guest::load_u32(base, query + kQueryEntry);
  const uint32_t vertices = guest::load_u32(base, list + kListVertices);
  const int32_t index_a = static_cast<int16_t>(guest::load_u16(base, entry + kEntryVertexA));
  const uint32_t index_b = guest::load_u16(base, entry + kEntryVertexB);
  const Point a = load_vec3(base, vertices + static_cast<uint32_t>(index_a) * kVertexSize);
  const Point b = load_vec3(base, vertices + index_b * kVertexSize);
  const float px = guest::load_f32(base, query + kQueryX);
  const float pz = guest::load_f32(base, query + kQueryZ);
  const float k = guest::load_f32(base, kK);
  const float end_factor = guest::load_f32(base, kEndFactor);

  const float abx = b.x - a.x, abz = b.z - a.z;
  const float apx = px - a.x, apz = pz - a.z;
  const float d1 = guest::fma(abx, apx, abz * apz);
  float measure;
  if (!(d1 > k)) {
    if (out != 0) store_vec3(base, out, a);
    measure = sum_of_squares(apx, apz) - end_factor * d1;
  } else {
    const float bpx = px - b.x, bpz = pz - b.z;
    const float d2 = guest::fma(bpx, abx, abz * bpz);
    if (!(k > d2)) {
      if (out != 0) store_vec3(base, out, b);
      measure = sum_of_squares(bpx, bpz) + end_factor * d2;
    } else {
      if (out != 0) {
        const float t = d1 / (d1 - d2);
        store_vec3(
            base, out,
            {guest::fma(t, abx, a.x), guest::fma(t, b.y - a.y, a.y), guest::fma(t, abz, a.z)});
      }
      const float angle = velra::crt::math_atan2(ctx, base, abx, abz);
      const float sine = velra::crt::math_sin(ctx, base, angle);
      const float cosine = velra::crt::math_cos(ctx, base, angle);
      const float e = cosine * bpx - sine * bpz;
      measure = e * e;
    }
  }
  ctx.f1 = measure;
}

// r3 = SceneSwitchList, r4 = f32 out (distance), r5 = u32 out (value),
// r6 = EdgeQueryRecord. Tests every entry that the query's kind filter lets
// through with the per-face test and keeps the accepted one of the smallest
// distance above K (the earlier one on a tie). r3 = its surface kind, with
// its distance and value written; 0 when none is accepted (the distance
// then holds K and the value is not written).
PPC_FUNC_IMPL(__imp__sub_825BFCE0) {
  const uint32_t list = r32(ctx.r3), distance_out = r32(ctx.r4);
  const uint32_t value_out = r32(ctx.r5), query = r32(ctx.r6);
  const float k = guest::load_f32(base, kK);
  guest::store_f32(base, distance_out, k);
  const uint32_t vertices = guest::load_u32(base, list + kListVertices);
  const uint32_t entries = guest::load_u32(base, list + kListEntries);
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, list + kListCount));
  ctx.r3 = 0;
  if (vertices == 0 || entries == 0 || count <= 0) return;

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t distance_slot = frame.local(0x50), value_slot = frame.local(0x54);
  const uint32_t scratch = frame.local(0x60);
  uint32_t best = 0, best_value = 0;
  float best_distance = k;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + static_cast<uint32_t>(i) * kEntrySize;
    const uint32_t mode = guest::load_u32(base, query + kQueryMode);
    if (kind_filtered(mode, guest::load_u8(base, entry + kEntryKind))) continue;
    guest::store_u32(base, query + kQueryEntry, entry);
    ctx.r3 = list;
    ctx.r4 = distance_slot;
    ctx.r5 = value_slot;
    ctx.r6 = query;
    ctx.r7 = scratch;
    guest::call_indirect(ctx, base, kFaceTest);
    if (r32(ctx.r3) != 1) continue;
    const float h = guest::load_f32(base, distance_slot);
    if (h > k && (best == 0 || best_distance > h)) {
      best = entry;
      best_distance = h;
      best_value = guest::load_u32(base, value_slot);
    }
  }
  ctx.r3 = 0;
  if (best == 0) return;
  guest::store_f32(base, distance_out, best_distance);
  guest::store_u32(base, value_out, best_value);
  ctx.r3 = guest::load_u8(base, best + kEntryKind);
}
