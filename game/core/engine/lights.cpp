// The scene's LightSet 0x83DC7510: four lights with flags, types, colours and
// geometry and two ambient colours. Draw code sets lighting up through a tint
// that the colours are multiplied by; each set-up remembers the tint it last
// applied and sends nothing for the same tint unless the light data was marked
// changed (+540 ambient, +544 lights). Also the start-up defaults of the record.
#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"

using namespace velra::game::engine;
using velra::crt::kNoThrowTag;

namespace {
Vec4 scaled(const Vec4& t, const Vec4& c) {
  return {t[0] * c[0], t[1] * c[1], t[2] * c[2], t[3] * c[3]};
}
}  // namespace

// Reset at graphics initialisation: r3 = LightSet. All lights off, empty light
// lists sent, and the 32-entry array of 480-byte entries allocated (halving
// the count while the allocation fails).
PPC_FUNC_IMPL(__imp__sub_82745710) {
  const uint32_t lights = r32(ctx.r3);
  {
    auto& set = guest::at<LightSet>(base, lights);
    for (int i = 0; i < 4; ++i) set.directional[i] = 0, set.local_type[i] = 0;
  }
  ctx.r3 = kShaderStateCache;
  ctx.r4 = lights + 48;
  ctx.r5 = lights + 192;
  sub_8273E778(ctx, base);
  auto& set = guest::at<LightSet>(base, lights);
  if (set.entries == 0) {
    set.entries_allocated = 32;
    for (;;) {
      ctx.r3 = set.entries_allocated * 480u;
      ctx.r4 = kNoThrowTag;
      sub_829EEC10(ctx, base);
      set.entries = r32(ctx.r3);
      if (set.entries != 0) break;
      const uint32_t before = set.entries_allocated;
      set.entries_allocated = before / 2;
      if (before <= 1) break;
    }
  }
  set.entries_requested = 32;
}

// Ambient set-up: r3 = LightSet, tint (x, y, z) in v1 and w in f1.
PPC_FUNC_IMPL(__imp__sub_827457E0) {
  const uint32_t lights = r32(ctx.r3);
  const Vec4 v = vreg(ctx, 1);
  const Vec4 tint{v[0], v[1], v[2], static_cast<float>(ctx.f1)};
  {
    auto& set = guest::at<LightSet>(base, lights);
    const Vec4 last{set.last_ambient_tint[0], set.last_ambient_tint[1], set.last_ambient_tint[2],
                    set.last_ambient_tint[3]};
    if (same_lanes(tint, last) && set.ambient_changed == 0) return;
    put(shader_cache(base, kShaderStateCache).ambient_a, scaled(tint, get(set.ambient_a)));
  }
  ctx.r3 = kShaderStateCache;
  sub_8273E018(ctx, base);
  auto& set = guest::at<LightSet>(base, lights);
  put(shader_cache(base, kShaderStateCache).ambient_b, scaled(tint, get(set.ambient_b)));
  ctx.r3 = kShaderStateCache;
  sub_8273E018(ctx, base);
  for (int i = 0; i < 4; ++i) set.last_ambient_tint[i] = tint[i];
  set.ambient_changed = 0;
}

// Light set-up: r3 = LightSet, tint (x, y, z) in v1 (element 3 ignored).
PPC_FUNC_IMPL(__imp__sub_827458E0) {
  const uint32_t lights = r32(ctx.r3);
  const Vec4 v = vreg(ctx, 1);
  {
    auto& set = guest::at<LightSet>(base, lights);
    const Vec4 last{set.last_light_tint[0], set.last_light_tint[1], set.last_light_tint[2], 0.0f};
    if (same_lanes(v, last, 3) && set.lights_changed == 0) return;
    const Vec4 tint{v[0], v[1], v[2], guest::load_f32(base, kK1)};
    auto& cache = shader_cache(base, kShaderStateCache);
    for (int i = 0; i < 4; ++i) {
      put(cache.directional_colours[i], set.directional[i] != 0
                                            ? scaled(tint, get(set.directional_colours[i]))
                                            : Vec4{0.0f, 0.0f, 0.0f, 0.0f});
      put(cache.local_colours[i], set.local_type[i] != 0 ? scaled(tint, get(set.local_colours[i]))
                                                         : Vec4{0.0f, 0.0f, 0.0f, 0.0f});
    }
  }
  ctx.r3 = kShaderStateCache;
  sub_8273E390(ctx, base);
  auto& set = guest::at<LightSet>(base, lights);
  for (int i = 0; i < 3; ++i) set.last_light_tint[i] = v[i];
  set.lights_changed = 0;
}

// Material colour: r3 = LightSet, colour (x, y, z) in v1 and a in f1. c67 and
// the cache's +1792 directly, pixel c8 through the pixel material setter.
PPC_FUNC_IMPL(__imp__sub_82745A38) {
  const uint32_t lights = r32(ctx.r3);
  const Vec4 v = vreg(ctx, 1);
  const double alpha = ctx.f1;
  const Vec4 colour{v[0], v[1], v[2], static_cast<float>(alpha)};
  {
    auto& set = guest::at<LightSet>(base, lights);
    const Vec4 last{set.last_material[0], set.last_material[1], set.last_material[2],
                    set.last_material[3]};
    if (same_lanes(colour, last)) return;
  }
  put(shader_cache(base, kShaderStateCache).material_colour, colour);
  write_vertex_constant(base, 67, colour);
  ctx.r3 = kShaderStateCache;
  ctx.f1 = alpha;
  sub_8273F4B8(ctx, base);
  auto& set = guest::at<LightSet>(base, lights);
  for (int i = 0; i < 4; ++i) set.last_material[i] = colour[i];
}

// Start-up defaults of the LightSet (static initialisation): every light off,
// white-ish colours, and both changed words set so the first set-ups send.
// Writes 0x83DC7510 whatever r3 holds and returns it in r3.
PPC_FUNC_IMPL(__imp__sub_827455A0) {
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  const float k2 = guest::load_f32(base, kK2), k3 = guest::load_f32(base, kK3);
  auto& set = guest::at<LightSet>(base, kLightSet);
  set.entries = 0, set.entries_allocated = 0, set.entries_used = 0, set.entries_requested = 0;
  const Vec4 grey{k2, k2, k2, k1};
  put(set.ambient_a, grey);
  put(set.ambient_b, grey);
  for (int i = 0; i < 4; ++i) {
    set.directional[i] = 0;
    put(set.directions[i], {k0, k0, k1, k0});
    put(set.directional_colours[i], grey);
    set.local_type[i] = 0;
    put(set.positions[i], {k0, k0, k0, k1});
    put(set.local_colours[i], grey);
    put(set.light_vectors[i], {k1, k0, k0, k0});
    put(set.spot_directions[i], {k0, k0, k0, k1});
    set.light_floats_a[i] = k0;
    set.light_floats_b[i] = k1;
  }
  for (int i = 0; i < 4; ++i) set.last_ambient_tint[i] = k3, set.last_material[i] = k3;
  for (int i = 0; i < 3; ++i) set.last_light_tint[i] = k3;
  set.ambient_changed = 1;
  set.lights_changed = 1;
  ctx.r3 = kLightSet;
}
