// Queries over the scene's switch list read as boundary edges in the x-z
// plane: the nearest eligible edge to a point, the facing and signed distance
// of a point relative to an edge, and the crossing of a ray's line with an
// edge.
#include "platform/crt/crt.h"
#include "render/render_helpers/positional_math.h"
#include "scene/scene_stages/switch_edges.h"
#include "velra_pch.h"

using guest::r32;
using velra::game::audio::load_vec3;
using velra::game::audio::store_vec3;
using Point = velra::game::audio::Vec3;
namespace scn = velra::game::scene;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // reference of every sign test
constexpr uint32_t kAngleToRadians = 0x823EB9AC;
constexpr uint32_t kRadiansToAngle = 0x823EB94C;
constexpr uint32_t kHeightArgument = 0x82064494;  // third argument of the height query
constexpr uint32_t kHeightMethod = 11;            // +44 of the height object

// Whether the nearest-edge query of this kind leaves out an edge whose
// selected value is v (v = 0, an edge switched off, never takes part).
bool edge_skipped(uint32_t kind, uint32_t v) {
  if (v == 0) return true;
  if (kind == 0 || kind == 1 || kind == 3) return v < 15 || v == 254;
  if (kind != 2) return false;
  if (v < 15) return true;
  if (v <= 26) return ((0x4D50000u >> v) & 1) != 0;  // 16, 18, 20, 22, 23, 26
  return v == 28 || v == 31 || (v >= 33 && v <= 39);
}

struct Edge {
  Point v0, v1;
};

Edge load_edge(const uint8_t* base, uint32_t list, uint32_t entry) {
  const uint32_t vertices = guest::load_u32(base, list + scn::kSwitchListVertices);
  const uint32_t i0 = guest::load_u16(base, entry + scn::kSwitchEntryVertex0);
  const uint32_t i1 = guest::load_u16(base, entry + scn::kSwitchEntryVertex1);
  return {load_vec3(base, vertices + i0 * scn::kSwitchVertexBytes),
          load_vec3(base, vertices + i1 * scn::kSwitchVertexBytes)};
}

int32_t to_angle(const uint8_t* base, float radians) {
  return guest::to_s32(radians * guest::load_f32(base, kRadiansToAngle));
}

// The facing angle and signed distance of the query point relative to the
// record's entry; returns the entry's first value when neither output is
// wanted, 0 for a kind 0 or 1 query from behind the edge, else its selected
// value.
uint32_t evaluate_edge(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t angle_out,
                       uint32_t distance_out, uint32_t query) {
  const uint32_t entry = guest::load_u32(base, query + scn::kEdgeQueryEntry);
  if (angle_out == 0 && distance_out == 0)
    return guest::load_u8(base, entry + scn::kSwitchEntryPrimaryValue);
  const Edge e = load_edge(base, list, entry);
  const float px = guest::load_f32(base, query + scn::kEdgeQueryX);
  const float pz = guest::load_f32(base, query + scn::kEdgeQueryZ);
  const int32_t kind = static_cast<int32_t>(guest::load_u32(base, query + scn::kEdgeQueryKind));
  const float k0 = guest::load_f32(base, kZero);
  const float dx = e.v1.x - e.v0.x, dz = e.v1.z - e.v0.z;

  const float facing = static_cast<float>(guest::load_u16(base, entry + scn::kSwitchEntryFacing)) *
                       guest::load_f32(base, kAngleToRadians);
  float s = velra::crt::math_sin(ctx, base, facing);
  float c = velra::crt::math_cos(ctx, base, facing);
  if (kind != 0) s = -s, c = -c;
  const float f = guest::fma(dx, c, -(dz * s));
  const bool flipped = f < k0;
  // gx multiplies z differences, gz x differences: the edge's normal on the
  // side the facing angle points to.
  const float gx = flipped ? -dx : dx, gz = flipped ? dz : -dz;

  const float p0x = px - e.v0.x, p0z = pz - e.v0.z;
  if (kind < 2 && !(guest::fma(gx, p0z, gz * p0x) > k0)) return 0;

  float theta, distance;
  const float dot0 = guest::fma(dx, p0x, dz * p0z);
  const float p1x = px - e.v1.x, p1z = pz - e.v1.z;
  const float dot1 = guest::fma(dx, p1x, dz * p1z);
  if (!(dot0 > k0) || !(dot1 < k0)) {
    // Beyond an end: the direction from that end point to the point.
    const bool at_v0 = !(dot0 > k0);
    const float qx = at_v0 ? p0x : p1x, qz = at_v0 ? p0z : p1z;
    theta = velra::crt::math_atan2(ctx, base, qx, qz);
    distance = std::sqrt(guest::fma(qx, qx, qz * qz));
    if (kind >= 2 && !(guest::fma(gx, qz, gz * qx) > k0)) distance = -distance;
  } else {
    const float a = flipped ? dz : -dz, b = flipped ? -dx : dx;
    theta = velra::crt::math_atan2(ctx, base, a, b);
    const float st = velra::crt::math_sin(ctx, base, theta);
    const float ct = velra::crt::math_cos(ctx, base, theta);
    distance = guest::fma(st, p1x, ct * p1z);
  }
  if (angle_out != 0)
    guest::store_u32(base, angle_out, static_cast<uint32_t>(to_angle(base, theta)));
  if (distance_out != 0) guest::store_f32(base, distance_out, distance);
  return guest::load_u8(base, entry + scn::kSwitchEntrySelected);
}

}  // namespace

// r3 = switch list, r4 = s32 out (facing angle) or 0, r5 = f32 out (signed
// distance) or 0, r6 = edge query record (point at +0/+4, kind at +20), r7 =
// out point (x, y, z) or 0. Finds the nearest edge that the kind's filter
// lets through by the edge distance measure (on a tie the greater selected
// value; the first eligible edge is taken whatever its measure), writes its
// nearest point to r7 with y taken relative to the ground height there, and
// returns the edge's evaluation. r3 = 0 and nothing written without one.
PPC_FUNC_IMPL(__imp__sub_825BF5F0) {
  const uint32_t list = r32(ctx.r3), angle_out = r32(ctx.r4), distance_out = r32(ctx.r5);
  const uint32_t query = r32(ctx.r6), point_out = r32(ctx.r7);
  ctx.r3 = 0;
  const uint32_t entries = guest::load_u32(base, list + scn::kSwitchListEntries);
  if (guest::load_u32(base, list + scn::kSwitchListVertices) == 0 || entries == 0) return;
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, list + scn::kSwitchListCount));
  if (count <= 0) return;

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t scratch = frame.local(0x50);
  uint32_t best = 0;
  float best_measure = guest::load_f32(base, kZero);
  Point best_point{};
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + static_cast<uint32_t>(i) * scn::kSwitchEntryBytes;
    const uint32_t v = guest::load_u8(base, entry + scn::kSwitchEntrySelected);
    if (edge_skipped(guest::load_u32(base, query + scn::kEdgeQueryKind), v)) continue;
    guest::store_u32(base, query + scn::kEdgeQueryEntry, entry);
    ctx.r3 = list;
    ctx.r4 = query;
    ctx.r5 = scratch;
    sub_825BF830(ctx, base);
    const float measure = static_cast<float>(ctx.f1);
    const bool nearer = best == 0 || best_measure > measure;
    if (nearer ||
        (best_measure == measure && v > guest::load_u8(base, best + scn::kSwitchEntrySelected))) {
      if (nearer) best_measure = measure;
      best = entry;
      best_point = load_vec3(base, scratch);
    }
  }
  ctx.r3 = 0;
  if (best == 0) return;

  if (point_out != 0) {
    guest::store_f32(base, point_out, best_point.x);
    guest::store_f32(base, point_out + 8, best_point.z);
    ctx.f1 = best_point.x;
    ctx.f2 = best_point.z;
    ctx.f3 = guest::load_f32(base, kHeightArgument);
    ctx.r6 = 0;
    guest::call_virtual(ctx, base, guest::load_u32(base, list + scn::kSwitchListHeightObject),
                        kHeightMethod);
    guest::store_f32(base, point_out + 4, best_point.y - static_cast<float>(ctx.f1));
  }
  guest::store_u32(base, query + scn::kEdgeQueryEntry, best);
  ctx.r3 = evaluate_edge(ctx, base, list, angle_out, distance_out, query);
}

// r3 = switch list, r4 = s32 out (angle) or 0, r5 = f32 out (signed
// distance) or 0, r6 = edge query record naming the edge at +28. The facing
// angle and distance of the point relative to the edge: across the edge's
// inside when the point lies between its ends, from the nearer end point
// otherwise.
PPC_FUNC_IMPL(__imp__sub_825BF9B8) {
  ctx.r3 = evaluate_edge(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6));
}

// r3 = switch list, r4 = f32 out (distance along the ray), r5 = s32 out
// (angle of the edge relative to the ray), r6 = edge query record (point at
// +0/+4, ray angle at +16, the edge at +28), r7 = out crossing point or 0.
// r3 = 1 when the ray's line crosses the edge (a vertex on the line counts on
// its positive side), else 0 with nothing written.
PPC_FUNC_IMPL(__imp__sub_825BFE90) {
  const uint32_t list = r32(ctx.r3), distance_out = r32(ctx.r4), angle_out = r32(ctx.r5);
  const uint32_t query = r32(ctx.r6), point_out = r32(ctx.r7);
  const Edge e = load_edge(base, list, guest::load_u32(base, query + scn::kEdgeQueryEntry));
  const float px = guest::load_f32(base, query + scn::kEdgeQueryX);
  const float pz = guest::load_f32(base, query + scn::kEdgeQueryZ);
  const float k0 = guest::load_f32(base, kZero);
  const float ray = static_cast<float>(static_cast<int32_t>(
                        guest::load_u32(base, query + scn::kEdgeQueryRayAngle))) *
                    guest::load_f32(base, kAngleToRadians);
  const float c = velra::crt::math_cos(ctx, base, ray);
  const float s = velra::crt::math_sin(ctx, base, ray);

  const float x0 = e.v0.x - px, z0 = e.v0.z - pz, x1 = e.v1.x - px, z1 = e.v1.z - pz;
  const float along0 = guest::fma(s, x0, c * z0), across0 = guest::fma(c, x0, -(s * z0));
  const float along1 = guest::fma(s, x1, c * z1), across1 = guest::fma(c, x1, -(s * z1));
  ctx.r3 = 0;
  if (!(across0 < k0) == !(across1 < k0)) return;

  const float t = guest::fma(along0, across1, -(across0 * along1)) / (across1 - across0);
  guest::store_f32(base, distance_out, t);
  if (point_out != 0) {
    const float k = (t - along0) / (along1 - along0);
    store_vec3(base, point_out,
               {guest::fma(k, e.v1.x - e.v0.x, e.v0.x), guest::fma(k, e.v1.y - e.v0.y, e.v0.y),
                guest::fma(k, e.v1.z - e.v0.z, e.v0.z)});
  }
  float u = along1 - along0, w = across0 - across1;
  if (w < k0) u = -u, w = -w;
  guest::store_u32(base, angle_out,
                   static_cast<uint32_t>(to_angle(base, velra::crt::math_atan2(ctx, base, u, w))));
  ctx.r3 = 1;
}
