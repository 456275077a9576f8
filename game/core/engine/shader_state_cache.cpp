// ShaderStateCache 0x83DC5D40: the shaders and shader booleans bound on the
// device. Every setter compares the request with the value it last sent (as a
// raw 32-bit word) and calls the device only on a change, so a repeated
// request per draw costs a load and a compare. The cache is never resynced
// with the device: code that sets device state directly is not seen.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace velra::game::engine {

void bind_vertex_shader(PPCContext& ctx, uint8_t* base, uint32_t cache, uint32_t shader) {
  auto& c = shader_cache(base, cache);
  if (shader == c.bound_vertex_shader) return;
  ctx.r3 = gpu_device(base);
  ctx.r4 = shader;
  sub_826FB018(ctx, base);
  shader_cache(base, cache).bound_vertex_shader = shader;
}

void bind_pixel_shader(PPCContext& ctx, uint8_t* base, uint32_t cache, uint32_t shader) {
  auto& c = shader_cache(base, cache);
  if (shader == c.bound_pixel_shader) return;
  ctx.r3 = gpu_device(base);
  ctx.r4 = shader;
  sub_826FAC88(ctx, base);
  shader_cache(base, cache).bound_pixel_shader = shader;
}

}  // namespace velra::game::engine

namespace {

// One vertex boolean (and for boolean 0 also the pixel boolean 0) behind the
// cached word at `field`.
void single_boolean(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t reg, bool pixel_too) {
  const uint32_t value = r32(ctx.r4);
  if (value == guest::load_u32(base, field)) return;
  const uint32_t word[1] = {value != 0 ? 1u : 0u};
  send_vertex_booleans(ctx, base, reg, word, 1);
  if (pixel_too) send_pixel_booleans(ctx, base, reg, word, 1);
  guest::store_u32(base, field, value);
}

// A five-level mode: levels 2, 3, 4 raise one, two or three booleans.
void five_level(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t reg) {
  const uint32_t level = r32(ctx.r4);
  if (level == guest::load_u32(base, field)) return;
  const uint32_t words[3] = {level >= 2 && level <= 4 ? 1u : 0u, level >= 3 && level <= 4 ? 1u : 0u,
                             level == 4 ? 1u : 0u};
  send_vertex_booleans(ctx, base, reg, words, 3);
  guest::store_u32(base, field, level);
}

}  // namespace

// Bind a shader pair: r4 vertex shader (0 leaves the vertex shader alone), r5
// pixel shader (0 unbinds).
PPC_FUNC_IMPL(__imp__sub_8273EE30) {
  const uint32_t cache = r32(ctx.r3), vs = r32(ctx.r4), ps = r32(ctx.r5);
  if (vs != 0) bind_vertex_shader(ctx, base, cache, vs);
  bind_pixel_shader(ctx, base, cache, ps);
}

// Bind the vertex shader r4 (0 is sent like any other value).
PPC_FUNC_IMPL(__imp__sub_8273EE98) { bind_vertex_shader(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Bind the pixel shader r4.
PPC_FUNC_IMPL(__imp__sub_8273EEF0) { bind_pixel_shader(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Bind shader pair k = r4 from the pair tables of the image. r5 asks for the
// palette variant of the vertex shader (taken only while both five-level
// modes are 1 and the palette count is 0 or 1), r6 selects among variants.
// r3 = 1, or 0 when the pair lock is on or a variant was bound.
PPC_FUNC_IMPL(__imp__sub_8273DD58) {
  constexpr uint32_t kDefaultVertex = 0x82AA5BC0, kPixel = 0x82AA5CB8;
  constexpr uint32_t kVariant[2][2] = {{0x82AA5DC8, 0x82AA5FB8}, {0x82AA5EC0, 0x82AA60E0}};
  const uint32_t cache = r32(ctx.r3), pair = r32(ctx.r4);
  const uint32_t request = r32(ctx.r5), selector = r32(ctx.r6);
  auto& c = shader_cache(base, cache);
  if (c.pair_lock != 0) {
    ctx.r3 = 0;
    return;
  }
  uint32_t result = 1;
  const bool variant = request != 0 && c.level_13_15 == 1 && c.level_19_21 == 1;
  if (c.pair_vertex_enable != 0) {
    bool bound = false;
    const uint32_t count = c.palette_count;
    if (variant && count <= 1) {
      const uint32_t slot =
          guest::load_u32(base, kVariant[count][selector != 0 ? 1 : 0] + 4 * pair);
      const uint32_t candidate = guest::load_u32(base, cache + slot);
      if (candidate != guest::load_u32(base, cache + 216)) {
        bind_vertex_shader(ctx, base, cache, candidate);
        result = 0;
        bound = true;
      }
    }
    if (!bound) {
      const uint32_t slot = guest::load_u32(base, kDefaultVertex + 4 * pair);
      bind_vertex_shader(ctx, base, cache, guest::load_u32(base, cache + slot));
    }
  }
  if (shader_cache(base, cache).pair_pixel_enable != 0) {
    const uint32_t slot = guest::load_u32(base, kPixel + 4 * pair);
    bind_pixel_shader(ctx, base, cache, guest::load_u32(base, cache + slot));
  }
  ctx.r3 = result;
}

// Vertex boolean 1 = (r4 != 0), cached at +2528.
PPC_FUNC_IMPL(__imp__sub_8273E0E0) { single_boolean(ctx, base, r32(ctx.r3) + 2528, 1, false); }

// Vertex boolean 3 = (r4 != 0), cached at +2580.
PPC_FUNC_IMPL(__imp__sub_8273EF48) { single_boolean(ctx, base, r32(ctx.r3) + 2580, 3, false); }

// Vertex and pixel boolean 0 = (r4 != 0), cached at +2596.
PPC_FUNC_IMPL(__imp__sub_8273F140) { single_boolean(ctx, base, r32(ctx.r3) + 2596, 0, true); }

// Palette count r4 (0 to 3): vertex booleans 16..18 say which palette
// matrices 1..3 are unused. A count above 3 is ignored.
PPC_FUNC_IMPL(__imp__sub_8273ED60) {
  const uint32_t cache = r32(ctx.r3), count = r32(ctx.r4);
  if (count == shader_cache(base, cache).palette_count || count > 3) return;
  const uint32_t words[3] = {count < 1 ? 1u : 0u, count < 2 ? 1u : 0u, count < 3 ? 1u : 0u};
  send_vertex_booleans(ctx, base, 16, words, 3);
  shader_cache(base, cache).palette_count = count;
}

// Five-level mode r4 of vertex booleans 13..15 (+2584).
PPC_FUNC_IMPL(__imp__sub_8273F078) { five_level(ctx, base, r32(ctx.r3) + 2584, 13); }

// Five-level mode r4 of vertex booleans 19..21 (+2588).
PPC_FUNC_IMPL(__imp__sub_8273EFB0) { five_level(ctx, base, r32(ctx.r3) + 2588, 19); }

// Pixel boolean group r6 (0 to 3) from mode r4 (0 to 6) and flag r5 (0 or 1):
// group 0 drives pixel booleans 3..5, group g >= 1 booleans 8g - 2 .. 8g + 5.
PPC_FUNC_IMPL(__imp__sub_8273E988) {
  const uint32_t cache = r32(ctx.r3), mode = r32(ctx.r4), flag = r32(ctx.r5), group = r32(ctx.r6);
  uint32_t b[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  switch (mode) {
    case 0: b[3] = 1; break;
    case 1: b[7] = 1; break;
    case 3: b[0] = 0; break;
    case 4: b[6] = 1; break;
    case 5: b[5] = 1; break;
    case 6: b[4] = 1; break;
    default: break;
  }
  if (flag == 0) b[1] = 1;
  if (flag == 1) b[2] = 1;
  const uint32_t mode_field = cache + 2548 + 4 * group, flag_field = cache + 2564 + 4 * group;
  if (mode == guest::load_u32(base, mode_field) && flag == guest::load_u32(base, flag_field)) {
    return;
  }
  if (group == 0) {
    send_pixel_booleans(ctx, base, 3, b, 3);
  } else {
    send_pixel_booleans(ctx, base, 8 * group - 2, b, 8);
  }
  guest::store_u32(base, mode_field, mode);
  guest::store_u32(base, flag_field, flag);
}

// Draw-item callback: r3 = draw item {+4 drawable, +8 material selector, +12
// flag, +16 boolean-0 value, +20 pixel boolean 67}, r4 = pass value. Selects
// the material, sets the item's booleans and render states and lets the
// drawable draw itself (its method slot 4); r3 = 0 when nothing is drawn.
PPC_FUNC_IMPL(__imp__sub_82470928) {
  const uint32_t item = r32(ctx.r3), pass = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t blend = frame.local(0x50);
  ctx.r3 = guest::load_u32(base, item + 8);
  ctx.r4 = pass;
  ctx.r5 = blend;
  sub_824B7550(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, item + 16);
  sub_8273F140(ctx, base);
  constexpr uint32_t kStates[4][2] = {{60, 1}, {80, 0}, {72, 6}, {76, 7}};
  for (const auto& state : kStates) {
    ctx.r3 = kRenderContext;
    ctx.r4 = state[0];
    ctx.r5 = state[1];
    sub_8273C920(ctx, base);
  }
  const uint32_t word67[1] = {guest::load_u32(base, item + 20)};
  send_pixel_booleans(ctx, base, 67, word67, 1);
  if (guest::load_u32(base, item + 12) != 0 && guest::load_u32(base, blend) == 6) {
    ctx.r3 = 1;
    sub_8253CD28(ctx, base);
  }
  const uint32_t object = guest::load_u32(base, item + 4);
  if (object == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r4 = pass;
  ctx.r5 = item + 20;
  guest::call_virtual(ctx, base, object, 4);
}
