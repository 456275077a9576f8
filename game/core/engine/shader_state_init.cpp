// Bring-up of the ShaderStateCache 0x83DC5D40: the constructor (static
// initialisation: fixed matrix T3 and the spot defaults), the shader loader
// (every engine shader created from its microcode in the game image) and the
// initialisation at graphics start-up that sends every cached boolean and
// constant once, so that the device and the cache agree.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {
#include "core/engine/shader_blobs.inc"
}  // namespace

// Constructor: r3 = 0x83DC5D40 on return.
PPC_FUNC_IMPL(__imp__sub_8273CB70) {
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  const float k2 = guest::load_f32(base, kK2), k6 = guest::load_f32(base, kK6);
  auto& c = shader_cache(base, kShaderStateCache);
  const Mat4 fixed{{{k2, k0, k0, k0}, {k0, k6, k0, k0}, {k0, k0, k1, k0}, {k2, k2, k0, k0}}};
  store_mat4(base, kShaderStateCache + 2464, fixed);
  for (int i = 0; i < 4; ++i) {
    put(c.object_spot_directions[i], {k1, k0, k0, k0});
    c.cone_a[i] = k0;
    c.cone_b[i] = k1;
  }
  ctx.r3 = kShaderStateCache;
}

// Shader loader: r3 = cache. A failed creation leaves its slot 0 unreported.
PPC_FUNC_IMPL(__imp__sub_8273CC70) {
  const uint32_t cache = r32(ctx.r3);
  for (uint32_t i = 0; i < std::size(kVertexShaderBlobs); ++i) {
    if (kVertexShaderBlobs[i] == 0) continue;
    ctx.r3 = kVertexShaderBlobs[i];
    sub_826FAF48(ctx, base);
    guest::store_u32(base, cache + 4 * i, r32(ctx.r3));
  }
  for (uint32_t i = 0; i < std::size(kPixelShaderBlobs); ++i) {
    if (kPixelShaderBlobs[i] == 0) continue;
    ctx.r3 = kPixelShaderBlobs[i];
    sub_826FAB90(ctx, base);
    guest::store_u32(base, cache + 844 + 4 * i, r32(ctx.r3));
  }
}

// Initialisation at graphics start-up: r3 = cache.
PPC_FUNC_IMPL(__imp__sub_8273F5E0) {
  const uint32_t cache = r32(ctx.r3);
  sub_8273CC70(ctx, base);
  const uint32_t ones[3] = {1, 1, 1}, zero[1] = {0}, one[1] = {1};
  send_vertex_booleans(ctx, base, 16, ones, 3);
  {
    auto& c = shader_cache(base, cache);
    for (int g = 0; g < 4; ++g) c.group_mode[g] = 7, c.group_flag[g] = 3;
    c.palette_count = 0;
    c.bound_vertex_shader = 0;
    c.bound_pixel_shader = 0;
  }
  send_vertex_booleans(ctx, base, 1, one, 1);
  shader_cache(base, cache).vertex_bool1 = 1;
  send_vertex_booleans(ctx, base, 2, zero, 1);
  shader_cache(base, cache).vertex_bool2 = 0;
  send_vertex_booleans(ctx, base, 3, zero, 1);
  shader_cache(base, cache).vertex_bool3 = 0;
  shader_cache(base, cache).level_13_15 = 0;
  ctx.r3 = cache;
  ctx.r4 = 1;
  sub_8273F078(ctx, base);
  shader_cache(base, cache).level_19_21 = 0;
  ctx.r3 = cache;
  ctx.r4 = 1;
  sub_8273EFB0(ctx, base);
  send_vertex_booleans(ctx, base, 0, zero, 1);
  send_pixel_booleans(ctx, base, 0, zero, 1);
  {
    auto& c = shader_cache(base, cache);
    c.bool0 = 0;
    c.pair_lock = 0;
    c.pair_vertex_enable = 1;
    c.pair_pixel_enable = 1;
    c.publish_gate = 1;
  }
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  put(shader_cache(base, cache).last_pixel_material, {k0, k0, k0, k1});
  const float k4 = guest::load_f32(base, kK4);
  ctx.r3 = cache;
  set_vreg(ctx, 1, {k4, k4, k4, k0});
  ctx.f1 = guest::load_f32(base, kK5);
  sub_8273F4B8(ctx, base);
  const float k7 = guest::load_f32(base, kK7);
  write_pixel_constant(base, 0, {k7, k0, k0, k0});
  auto& c = shader_cache(base, cache);
  c.pixel_parameter = k7;
  c.material_scale = guest::load_f32(base, kK2);
  c.word2840 = 1;
  send_pixel_booleans(ctx, base, 2, zero, 1);
  shader_cache(base, cache).pixel_bool2 = 0;
}
