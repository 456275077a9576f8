// Shader, texture and sampler selection for a helper draw: the vertex shader
// of the draw mode, the pixel shader that suits the first texture's format and
// the current blend preset, the textures of samplers 0 and 1 and their
// magnification and minification filters. Filter changes follow the render
// context's sampler change rule (recorded while tracking is on, dropped when
// the change list is full).
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kShaderStateCache;

namespace {

static_assert(offsetof(velra::game::engine::ShaderStateCache, bound_vertex_shader) == 2540);

void bind_pixel_shader(PPCContext& ctx, uint8_t* base, uint32_t shader) {
  ctx.r3 = kShaderStateCache;
  ctx.r4 = shader;
  sub_8273EEF0(ctx, base);
}

// Texture of a sampler on the render context's device.
void set_texture(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  set_sampler_texture(ctx, base, gpu_device(base), sampler, texture);
}

void set_filters(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t value) {
  set_sampler_filter(ctx, base, sampler, kSamplerMagFilter, value);
  set_sampler_filter(ctx, base, sampler, kSamplerMinFilter, value);
}

}  // namespace

// ---- Prepare a helper draw: r3 = RenderHelperState, r4 = draw mode (row of
// the DrawModeTable), r5 = the two texture pointers, or 0 for an untextured
// draw. r3 = 1 when the draw may go on, 0 when the first texture is missing.
PPC_FUNC_IMPL(__imp__sub_82747968) {
  const uint32_t state = r32(ctx.r3), mode = r32(ctx.r4), textures = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x80);

  // The draw mode's vertex shader, set only when it changes.
  const uint32_t vertex_shader = draw_mode_row(base, mode).vertex_shader;
  auto& cache = velra::game::engine::shader_cache(base, kShaderStateCache);
  if (vertex_shader != cache.bound_vertex_shader) {
    ctx.r3 = gpu_device(base);
    ctx.r4 = vertex_shader;
    sub_826FB018(ctx, base);
    cache.bound_vertex_shader = vertex_shader;
  }

  if (textures == 0) {
    bind_pixel_shader(ctx, base, kPixelUntextured(base));
    ctx.r3 = 1;
    return;
  }
  const uint32_t first = guest::load_u32(base, textures);
  if (first == 0) {
    ctx.r3 = 0;
    return;
  }
  if (mode == 2) {
    bind_pixel_shader(ctx, base, kPixelMode2(base));
    set_texture(ctx, base, 0, first);
    ctx.r3 = 1;
    return;
  }

  const uint32_t description = frame.local(0x50);
  ctx.r3 = first;
  ctx.r4 = 0;
  ctx.r5 = description;
  sub_826F5BD0(ctx, base);
  const uint32_t format = guest::load_u32(base, description);

  if (format == kFormatPreset) {
    // The preset is taken as p - 2 against 8 unsigned: presets 0 and 1 and
    // anything above 10 use the default shader.
    const uint32_t preset = helper_state(base, state).blend_preset;
    switch (preset - 2) {
      case 0: bind_pixel_shader(ctx, base, kPixelPreset2(base)); break;
      case 1:
        bind_pixel_shader(ctx, base, kPixelPreset3(base));
        set_texture(ctx, base, 1, kScreenCopyTexture(base));
        set_filters(ctx, base, 1, 1);
        break;
      case 4:
        bind_pixel_shader(ctx, base, kPixelPreset6(base));
        set_texture(ctx, base, 1, guest::load_u32(base, textures + 4));
        break;
      case 8: bind_pixel_shader(ctx, base, kPixelPreset10(base)); break;
      default: bind_pixel_shader(ctx, base, kPixelPresetDefault(base)); break;
    }
    set_texture(ctx, base, 0, first);
    set_filters(ctx, base, 0, 1);
  } else if (format == kFormatTwoTexture) {
    bind_pixel_shader(ctx, base, kPixelTwoTextures(base));
    set_texture(ctx, base, 0, first);
    set_texture(ctx, base, 1, guest::load_u32(base, textures + 4));
    set_filters(ctx, base, 0, 0);
    set_filters(ctx, base, 1, 0);
  } else {
    bind_pixel_shader(ctx, base, kPixelTextured(base));
    set_texture(ctx, base, 0, first);
    set_filters(ctx, base, 0, 1);
  }
  ctx.r3 = 1;
}
