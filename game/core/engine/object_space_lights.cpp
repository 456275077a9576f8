// Object-space lights: on every publication of a world matrix the four lights
// of the LightSet 0x83DC7510 are brought into the object's space (with the
// inverse world matrix) into the ShaderStateCache's per-light arrays, and the
// lights that the light lists name are uploaded: directions to c71.. and
// pixel c13/c14, positions to c96.., spot directions to c108.., cone vectors
// to c112...
#include <cmath>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

// Normalises x, y, z (all four lanes scaled) with one refinement step of the
// reciprocal square root; a zero-length vector becomes (0, 0, 0, 0).
Vec4 normalise(const Vec4& v) {
  const float l = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (l == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float e = 1.0f / std::sqrt(l);
  const float refined = e - e * (0.5f * l * e * e - 0.5f);
  return {v[0] * refined, v[1] * refined, v[2] * refined, v[3] * refined};
}

Vec4 object_direction(const Mat4& reduced, const Vec4& b, const Vec4& direction, float z) {
  Vec4 d = transform_point(row(reduced, 0), row(reduced, 1), row(reduced, 2), b, direction[0],
                           direction[1], direction[2]);
  d[3] = z;
  return normalise(d);
}

}  // namespace

// r3 = LightSet, the inverse world matrix M by value from r4 (+ r1 + 88).
PPC_FUNC_IMPL(__imp__sub_82745B78) {
  const uint32_t lights = r32(ctx.r3);
  spill_matrix_argument(ctx, base, 1);
  const Mat4 m = matrix_argument(ctx, base, 1);
  const float z = guest::load_f32(base, kK0), k = guest::load_f32(base, kK1);
  Mat4 reduced = m;
  reduced.m[0][3] = z, reduced.m[1][3] = z, reduced.m[2][3] = z;
  const Vec4 b{z, z, z, k};
  auto& set = guest::at<LightSet>(base, lights);
  auto& cache = shader_cache(base, kShaderStateCache);
  for (int i = 0; i < 4; ++i) {
    if (set.directional[i] != 0) {
      put(cache.object_directions[i], object_direction(reduced, b, get(set.directions[i]), z));
    }
    const uint32_t type = set.local_type[i];
    if (type != 0) {
      const Vec4 position = get(set.positions[i]);
      Vec4 p = transform_point(row(m, 0), row(m, 1), row(m, 2), row(m, 3), position[0], position[1],
                               position[2]);
      p[3] = position[3];
      put(cache.object_positions[i], p);
      if (type == 2) {
        put(cache.object_spot_directions[i],
            object_direction(reduced, b, get(set.spot_directions[i]), z));
      }
    }
  }
  ctx.r3 = kShaderStateCache;
  sub_8273E148(ctx, base);
}

// r3 = cache: uploads the object-space data of the listed lights.
PPC_FUNC_IMPL(__imp__sub_8273E148) {
  const uint32_t cache = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t buffer = frame.local(0x60), spots = frame.local(0xA0), cones = frame.local(0xE0);
  // Unlisted entries of the gather buffer are zero: with one directional
  // light pixel c14 is (0, 0, 0, 0).
  for (uint32_t i = 0; i < 64; i += 4) guest::store_u32(base, buffer + i, 0);
  const uint32_t directional = shader_cache(base, cache).directional_count;
  if (directional != 0) {
    for (uint32_t m = 0; m < directional && m < 4; ++m) {
      const uint32_t j = shader_cache(base, cache).directional_list[m];
      store_vec4(base, buffer + 16 * m, load_vec4(base, cache + 1360 + 16 * j));
    }
    send_vertex_constants(ctx, base, 71, buffer, directional, group_mask(71, directional));
    send_pixel_constants(ctx, base, 13, buffer, 2, 0x1000000000000000ull);
  }
  const uint32_t local = shader_cache(base, cache).local_count;
  if (local == 0) return;
  for (uint32_t m = 0; m < local && m < 4; ++m) {
    const uint32_t j = shader_cache(base, cache).local_list[m];
    store_vec4(base, buffer + 16 * m, load_vec4(base, cache + 1488 + 16 * j));
    store_vec4(base, spots + 16 * m, load_vec4(base, cache + 1680 + 16 * j));
    const float a = guest::load_f32(base, cache + 1744 + 4 * j);
    const float b = guest::load_f32(base, cache + 1760 + 4 * j);
    ctx.f1 = a;
    sub_829ECF20(ctx, base);
    const float cos_a = static_cast<float>(ctx.f1);
    ctx.f1 = b;
    sub_829ECF20(ctx, base);
    const float cos_b = static_cast<float>(ctx.f1);
    store_vec4(base, cones + 16 * m, {cos_a, cos_b, b, b - a});
  }
  send_vertex_constants(ctx, base, 96, buffer, local, 0x0000008000000000ull);
  send_vertex_constants(ctx, base, 108, spots, local, 0x0000001000000000ull);
  send_vertex_constants(ctx, base, 112, cones, local, 0x0000000800000000ull);
}
