// The quarter-size buffer effect: its one-time set-up, the reset of its
// persistent quarter-size texture to the clear colour, and the draw method
// that binds its shader pair.
#include "core/engine/render_context.h"
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"

using namespace velra::game::filter_passes;
namespace ep = velra::game::effect_passes;
namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kQuarterSurface = 0x83456210;
constexpr uint32_t kQuarterTexture = 0x83984A40;
constexpr uint32_t kVertexShaders[2] = {0x83984A44, 0x83984A48};
constexpr uint32_t kPixelShaders[2] = {0x83984A4C, 0x83984A50};
constexpr uint32_t kVertexMicrocode[2] = {0x821EFA38, 0x821EFB88};
constexpr uint32_t kPixelMicrocode[2] = {0x821EFC40, 0x821EFE48};
// Pool textures, all kept at the start of the pool.
constexpr uint32_t kHalfHeader = 0x83456284;
constexpr uint32_t kQuarterHalfHeader = 0x83456214;
constexpr uint32_t kQuarterHeader = 0x8345624C;
constexpr uint32_t kPoolFormat = 0x28280144;
constexpr uint32_t kHalfSurface = 0x83456280;
constexpr uint32_t kQuarterHalfSurface = 0x83456204;

}  // namespace

// Sets up the quarter-size buffer effect once (gate: its texture word
// 0x83984A40): two shader pairs, the persistent W/4 x H/4 texture, three
// pool textures and three surfaces behind a display-size surface in EDRAM;
// then resets the texture to the clear colour.
PPC_FUNC_IMPL(__imp__sub_8253D5B0) {
  if (guest::load_u32(base, kQuarterTexture) != 0) return;
  guest::Frame frame(ctx, base, kPassLocals);
  const uint32_t w = display_width(base), h = display_height(base);
  for (uint32_t i = 0; i < 2; ++i)
    create_vertex_shader(ctx, base, kVertexMicrocode[i], kVertexShaders[i]);
  for (uint32_t i = 0; i < 2; ++i)
    create_pixel_shader(ctx, base, kPixelMicrocode[i], kPixelShaders[i]);
  create_texture(ctx, base, w >> 2, h >> 2, 1, kFormatColour32, kQuarterTexture);
  rewind_texture_pool(base);
  place_texture(ctx, base, frame, w >> 1, h >> 1, kPoolFormat, 1, kHalfHeader);
  place_texture(ctx, base, frame, w >> 2, h >> 1, kPoolFormat, 1, kQuarterHalfHeader);
  place_texture(ctx, base, frame, w >> 2, h >> 2, kPoolFormat, 1, kQuarterHeader);
  const uint32_t edram = edram_tiles(w, h);
  create_surface(ctx, base, frame, w >> 1, h >> 1, kFormatColour32, kHalfSurface, edram, h >> 2, 1);
  create_surface(ctx, base, frame, w >> 2, h >> 1, kFormatColour32, kQuarterHalfSurface, edram,
                 h >> 2, 1);
  create_surface(ctx, base, frame, w >> 2, h >> 2, kFormatColour32, kQuarterSurface, edram, h >> 2,
                 1);
  sub_8253E498(ctx, base);
}

// Resets the quarter-size texture: clears the quarter-size surface over
// (0, 0)-(W/4, H/4) with the render context's clear values and copies it
// into the texture 0x83984A40. The clear record is pointed at the rectangle
// for the clear and holds its own six words again afterwards.
PPC_FUNC_IMPL(__imp__sub_8253E498) {
  guest::Frame frame(ctx, base, kPassLocals + 0x20);
  set_render_target(ctx, base, 0, guest::load_u32(base, kQuarterSurface));
  set_depth_surface(ctx, base, 0);
  {
    ep::SavedClearRecord saved(base);
    const uint32_t rectangle = frame.local(kPassLocals);
    const uint32_t colour = frame.local(kPassLocals + 0x10);
    guest::store_u32(base, rectangle, 0);
    guest::store_u32(base, rectangle + 4, 0);
    guest::store_u32(base, rectangle + 8, display_width(base) >> 2);
    guest::store_u32(base, rectangle + 12, display_height(base) >> 2);
    auto& context = engine::render_context(base, engine::kRenderContext);
    context.clear_params[0] = 1;
    context.clear_params[1] = rectangle;
    context.clear_params[2] = 0xF;
    engine::packed_colour_to_floats(base, context.clear_colour, colour);
    ctx.r3 = context.device;
    ctx.r4 = 0xF;
    ctx.r5 = rectangle;
    ctx.r6 = colour;
    ctx.f1 = float{context.clear_depth};
    ctx.r8 = context.clear_stencil;
    sub_826F86D0(ctx, base);
  }
  resolve_with_clear_values(ctx, base, frame, 0, guest::load_u32(base, kQuarterTexture));
  rebind_render_targets(ctx, base);
}

// Draw method of the quarter-size buffer effect: r3 = object, r4 = argument.
// Binds the effect's first shader pair and forwards to the method at +16 of
// the inner object's (object +4) method table; r3 = its result, or 1 when
// there is no inner object.
PPC_FUNC_IMPL(__imp__sub_8253D530) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint64_t argument = ctx.r4;
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShaders[0]),
               guest::load_u32(base, kPixelShaders[0]));
  const uint32_t inner = guest::load_u32(base, object + 4);
  if (inner == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = inner;
  ctx.r4 = argument;
  guest::call_virtual(ctx, base, inner, 4);  // byte +16
}
