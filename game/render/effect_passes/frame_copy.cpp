// Frame copy and small-target routines: copies of the current picture into a
// screen texture, the 320 x 180 effect surface placed in EDRAM behind a
// display-sized colour buffer, the fill of the spiral particles' pool
// texture with the clear values, and the element look-up of a packed
// resource set of the screens.
#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_helpers.h"

namespace velra::game::effect_passes {

void resolve_with_clear_values(PPCContext& ctx, uint8_t* base, uint32_t texture) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t colour = frame.local(0x70);
  const auto& context = engine::render_context(base, engine::kRenderContext);
  ctx.r3 = colour;
  ctx.r4 = SavedClearRecord::kClearRecord;  // its word +12 is the packed colour
  sub_8273BAC8(ctx, base);
  platform::d3d::resolve_render_target(ctx, base, frame.sp(), context.device, 0, texture, 0, colour,
                                       context.clear_depth, context.clear_stencil);
}

}  // namespace velra::game::effect_passes

namespace {

namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;
using guest::r32;

constexpr uint32_t kParticlePoolTexture = 0x834319DC;
constexpr uint32_t kResourceSetHandle = 0x839850C4;
constexpr uint32_t kEffectWidth = 320, kEffectHeight = 180;
constexpr uint32_t kFormatColour32 = 0x18280186;

// EDRAM tiles (80 x 16 samples) of a display-sized 32-bit colour buffer:
// the effect surface is placed right behind it.
uint32_t tiles_behind_display(uint32_t width, uint32_t height) {
  const uint32_t columns = (width + 79) / 80;
  const uint32_t rows = (height + 15) & 0x03FFFFF0u;
  return columns * rows * 320 / 5120;
}

}  // namespace

// Copies the current picture: r3 = mode. Modes 0 and 2 resolve the render
// target into the current frame texture, mode 1 into the effect texture;
// mode 3 runs the depth capture instead. Other modes copy nothing.
PPC_FUNC_IMPL(__imp__sub_82532D30) {
  const uint32_t mode = r32(ctx.r3);
  sub_82532BD8(ctx, base);
  switch (mode) {
    case 0:
    case 2: ep::resolve_with_clear_values(ctx, base, ep::frame_texture(base)); break;
    case 1:
      ep::resolve_with_clear_values(ctx, base, guest::load_u32(base, ep::kEffectShaderSet));
      break;
    case 3: sub_82536158(ctx, base); break;
    default: break;
  }
}

// Creates the 320 x 180 effect surface once (word 0x8398499C), placed in
// EDRAM behind a display-sized colour buffer, and records its size. A failed
// creation leaves the word 0, so the next call tries again.
PPC_FUNC_IMPL(__imp__sub_82532E50) {
  if (guest::load_u32(base, ep::kEffectSurface) != 0) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x60);
  guest::store_u32(base, params,
                   tiles_behind_display(guest::load_u32(base, ep::kDisplayWidth),
                                        guest::load_u32(base, ep::kDisplayHeight)));
  // The hierarchical-depth word (+4) is left as it is.
  guest::store_u32(base, params + 8, 0);
  guest::set_stack_arg(base, frame.sp(), 8, params);
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = kEffectWidth;
  ctx.r5 = kEffectHeight;
  ctx.r6 = kFormatColour32;
  ctx.r7 = 0;
  ctx.r10 = ep::kEffectSurface;
  sub_824DC2C8(ctx, base);
  guest::store_u32(base, ep::kEffectSurfaceWidth, kEffectWidth);
  guest::store_u32(base, ep::kEffectSurfaceHeight, kEffectHeight);
}

// Fills the spiral particles' pool texture (word 0x834319DC) with the render
// context's clear values: clears the effect surface over its size and copies
// it out. The clear record is pointed at that rectangle meanwhile and comes
// back unchanged; the context's render-target set is bound again after.
PPC_FUNC_IMPL(__imp__sub_82532F18) {
  using velra::game::render_helpers::gpu_device;
  const uint32_t device = gpu_device(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, ep::kEffectSurface);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);
  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t rectangle = frame.local(0x60);
    const uint32_t colour = frame.local(0x70);
    ep::SavedClearRecord saved(base);
    const uint32_t record = ep::SavedClearRecord::kClearRecord;
    guest::store_u32(base, rectangle, 0);
    guest::store_u32(base, rectangle + 4, 0);
    guest::store_u32(base, rectangle + 8, guest::load_u32(base, ep::kEffectSurfaceWidth));
    guest::store_u32(base, rectangle + 12, guest::load_u32(base, ep::kEffectSurfaceHeight));
    guest::store_u32(base, record, 1);
    guest::store_u32(base, record + 4, rectangle);
    guest::store_u32(base, record + 8, 15);

    const auto& context = engine::render_context(base, engine::kRenderContext);
    ctx.r3 = colour;
    ctx.r4 = record;
    sub_8273BAC8(ctx, base);
    ctx.r3 = device;
    ctx.r4 = 15;
    ctx.r5 = rectangle;
    ctx.r6 = colour;
    ctx.f1 = context.clear_depth;
    ctx.r8 = context.clear_stencil;
    sub_826F86D0(ctx, base);
    ep::resolve_with_clear_values(ctx, base, guest::load_u32(base, kParticlePoolTexture));
  }
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
}

// Element r3 of the packed resource set whose handle word is 0x839850C4:
// r3 = the element's data address, or 0 while there is no set.
PPC_FUNC_IMPL(__imp__sub_82532B90) {
  const uint32_t element = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, kResourceSetHandle);
  if (handle == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t set = guest::load_u32(base, guest::load_u32(base, handle));
  const uint32_t directory = set + guest::load_u32(base, set + 20);
  const uint32_t entry = set + 16 * (guest::load_u32(base, directory + 24) + element);
  ctx.r3 = set + guest::load_u32(base, entry + 20) + 12;
}
