// Shader constants that the engine derives from the ShaderStateCache: the
// ambient pair (c68, c69), the light lists with their booleans, the light
// colours, the three range bands (c43..c46) and the pixel material colour
// (pixel c8). Direct writes go into the device's constant shadow with the
// group's dirty bit, as the platform setter itself would.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

// Ambient pair from colours A (+1328) and B (+1344): c68 = K2 (B + A), c69 =
// K2 (A - B), both with A.w unscaled. Written on every call.
PPC_FUNC_IMPL(__imp__sub_8273E018) {
  auto& c = shader_cache(base, r32(ctx.r3));
  const Vec4 a = get(c.ambient_a), b = get(c.ambient_b);
  const float h = guest::load_f32(base, kK2);
  write_vertex_constant(base, 68, {h * (b[0] + a[0]), h * (b[1] + a[1]), h * (b[2] + a[2]), a[3]});
  write_vertex_constant(base, 69, {h * (a[0] - b[0]), h * (a[1] - b[1]), h * (a[2] - b[2]), a[3]});
}

// Light lists from r4 (four directional flag words) and r5 (four local-light
// type words, 2 = spot): the lists at +1280 / +1300, vertex booleans 5..12
// (list occupancy) and 24..27 (spot flags), and c104 onward = the parameter
// vectors of the listed local lights.
PPC_FUNC_IMPL(__imp__sub_8273E778) {
  const uint32_t cache = r32(ctx.r3), flags = r32(ctx.r4), types = r32(ctx.r5);
  uint32_t spot[4] = {0, 0, 0, 0};
  {
    auto& c = shader_cache(base, cache);
    c.directional_count = 0;
    c.local_count = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      if (guest::load_u32(base, flags + 4 * i) != 0) {
        c.directional_list[c.directional_count] = i;
        c.directional_count += 1;
      }
      const uint32_t type = guest::load_u32(base, types + 4 * i);
      if (type != 0) {
        c.local_list[c.local_count] = i;
        c.local_count += 1;
        if (type == 2) spot[i] = 1;
      }
    }
  }
  const uint32_t directional = shader_cache(base, cache).directional_count;
  const uint32_t local = shader_cache(base, cache).local_count;
  uint32_t occupancy[8] = {};
  for (uint32_t j = 0; j < 4; ++j) {
    occupancy[j] = j < directional ? 1u : 0u;
    occupancy[4 + j] = j < local ? 1u : 0u;
  }
  send_vertex_booleans(ctx, base, 5, occupancy, 8);
  send_vertex_booleans(ctx, base, 24, spot, 4);
  auto& c = shader_cache(base, cache);
  for (uint32_t j = 0; j < local; ++j) {
    write_vertex_constant(base, 104 + j, get(c.local_parameters[c.local_list[j]]));
  }
}

// Light colours of the listed lights: directional ones to c75 onward and the
// first two to pixel c10 / c12 (both (K0, K0, K0, K0) with no directional
// light), local ones to c100 onward.
PPC_FUNC_IMPL(__imp__sub_8273E390) {
  const uint32_t cache = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t buffer = frame.local(0x50);
  // The gather buffer starts zeroed, so with one listed light pixel c12 is 0.
  for (uint32_t i = 0; i < 64; i += 4) guest::store_u32(base, buffer + i, 0);
  const uint32_t directional = shader_cache(base, cache).directional_count;
  for (uint32_t m = 0; m < directional && m < 4; ++m) {
    auto& c = shader_cache(base, cache);
    store_vec4(base, buffer + 16 * m, get(c.directional_colours[c.directional_list[m]]));
  }
  if (directional != 0) {
    send_vertex_constants(ctx, base, 75, buffer, directional, group_mask(75, directional));
    write_pixel_constant(base, 10, load_vec4(base, buffer));
    write_pixel_constant(base, 12, load_vec4(base, buffer + 16));
  } else {
    const float k0 = guest::load_f32(base, kK0);
    write_pixel_constant(base, 10, {k0, k0, k0, k0});
    write_pixel_constant(base, 12, {k0, k0, k0, k0});
  }
  const uint32_t local = shader_cache(base, cache).local_count;
  for (uint32_t m = 0; m < local && m < 4; ++m) {
    auto& c = shader_cache(base, cache);
    store_vec4(base, buffer + 16 * m, get(c.local_colours[c.local_list[m]]));
  }
  if (local != 0) send_vertex_constants(ctx, base, 100, buffer, local, group_mask(100, local));
}

// Three range bands: v1 = (d0, d1, d2, d3) to c43, the reciprocal band widths
// (K1 / (d1 - d0), K1 / (d2 - d1), K0, K0) to c44, v2 to c45 and v3 to c46.
PPC_FUNC_IMPL(__imp__sub_8273E608) {
  const Vec4 d = vreg(ctx, 1);
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  write_vertex_constant(base, 43, d);
  write_vertex_constant(base, 44, {k1 / (d[1] - d[0]), k1 / (d[2] - d[1]), k0, k0});
  write_vertex_constant(base, 45, vreg(ctx, 2));
  write_vertex_constant(base, 46, vreg(ctx, 3));
}

// Pixel material colour: v1 (x, y, z) and f1 (a). When it differs from the
// last one sent (+2816), pixel c8 = (x s, y s, z s, a) with the scale s at
// +2836, and the colour is remembered.
PPC_FUNC_IMPL(__imp__sub_8273F4B8) {
  auto& c = shader_cache(base, r32(ctx.r3));
  const Vec4 v = vreg(ctx, 1);
  const Vec4 colour{v[0], v[1], v[2], static_cast<float>(ctx.f1)};
  if (same_lanes(colour, get(c.last_pixel_material))) return;
  const float s = c.material_scale;
  write_pixel_constant(base, 8, {colour[0] * s, colour[1] * s, colour[2] * s, colour[3]});
  put(c.last_pixel_material, colour);
}
