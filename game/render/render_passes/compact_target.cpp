// The compact off-screen target: drawing redirected into a colour and a
// depth-stencil surface of a texture's size, then copied into the texture.
// One use runs create, begin, the drawing, end, resolve and release; end and
// resolve give back exactly the frame's render-target set and viewport.
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/render_pass_records.h"

namespace {

using namespace velra::game::render_passes;
using velra::game::engine::kRenderContext;
using velra::game::render_helpers::gpu_device;
using velra::game::render_helpers::set_render_state;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;

constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
constexpr uint32_t kResolveClearAfter = 0x300;

CompactOffscreenTarget& target_at(uint8_t* base, uint32_t address) {
  return guest::at<CompactOffscreenTarget>(base, address);
}

uint32_t create_surface(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height,
                        uint32_t format, uint32_t params) {
  ctx.r3 = width;
  ctx.r4 = height;
  ctx.r5 = format;
  ctx.r6 = 0;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  return guest::r32(ctx.r3);
}

// Saves the context's viewport into the target, binds the target's
// surfaces and sets a viewport of the whole target.
void bind_target(PPCContext& ctx, uint8_t* base, uint32_t address) {
  begin_target(ctx, base, compact_view(base, address));
}

// Rebinds the context's render-target set and puts back the viewport the
// target saved.
void unbind_target(PPCContext& ctx, uint8_t* base, uint32_t address) {
  end_target(ctx, base, compact_view(base, address));
}

}  // namespace

// Create: r3 = target, r4 = texture. Takes the size of the texture's level 0
// and makes a colour surface at the context's frame-memory base and a
// depth-stencil surface right behind the colour surface's 80 x 16-pixel
// tiles. Results are stored as they come.
PPC_FUNC_IMPL(__imp__sub_8254D410) {
  const uint32_t address = guest::r32(ctx.r3), texture = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  auto& target = target_at(base, address);
  target.texture = texture;
  const uint32_t desc = frame.local(0x60), params = frame.local(0x80);
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  const auto& level = guest::at<d3d::TextureLevelDesc>(base, desc);
  const uint32_t width = level.width, height = level.height;
  target.width = width;
  target.height = height;

  const auto& context = engine::render_context(base, kRenderContext);
  const uint32_t colour_base = context.edram_tiles;
  guest::store_u32(base, params, colour_base);
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  target.colour_surface = create_surface(ctx, base, width, height, kColourFormat, params);

  const uint32_t colour_tiles = (width + 79) / 80 * ((height + 15) & ~15u) / 16;
  guest::store_u32(base, params, colour_base + colour_tiles);
  guest::store_u32(base, params + 4, context.edram_depth);
  target.depth_surface = create_surface(ctx, base, width, height, kDepthFormat, params);
}

// Release: r3 = target. Releases the colour, then the depth surface and
// clears their words; null words are skipped, so a second release does
// nothing.
PPC_FUNC_IMPL(__imp__sub_8254D4F0) {
  auto& target = target_at(base, guest::r32(ctx.r3));
  release_resource(ctx, base, target.colour_surface);
  release_resource(ctx, base, target.depth_surface);
}

// Begin: r3 = target. All drawing goes to the target's surfaces, with a
// viewport covering the whole target.
PPC_FUNC_IMPL(__imp__sub_8254D6A8) { bind_target(ctx, base, guest::r32(ctx.r3)); }

// End: r3 = target. The frame's render-target set and the viewport of
// before begin are back.
PPC_FUNC_IMPL(__imp__sub_8254D788) { unbind_target(ctx, base, guest::r32(ctx.r3)); }

// Resolve: r3 = target. Binds the target again, copies its colour into the
// texture (nothing without one) and restores as end does. Leaves blending
// off and depth test and writes on.
PPC_FUNC_IMPL(__imp__sub_8254D7F8) {
  const uint32_t address = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  bind_target(ctx, base, address);
  set_render_state(ctx, base, 60, 0);
  set_render_state(ctx, base, 40, 1);
  set_render_state(ctx, base, 48, 1);
  const uint32_t texture = target_at(base, address).texture;
  if (texture != 0) {
    guest::set_stack_arg(base, frame.sp(), 9, 0u);   // clear stencil
    guest::set_stack_arg(base, frame.sp(), 10, 0u);  // no parameters
    ctx.r3 = gpu_device(base);
    ctx.r4 = kResolveClearAfter;
    ctx.r5 = 0;
    ctx.r6 = texture;
    ctx.r7 = 0;
    ctx.r8 = 0;
    ctx.r9 = 0;
    ctx.r10 = 0;  // no clear colour
    ctx.f1 = guest::load_f32(base, engine::kImageOne);
    sub_826F90B0(ctx, base);
  }
  unbind_target(ctx, base, address);
}
