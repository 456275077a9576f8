// The draw-context batch draw: draws one batch of a model part under the
// questions of its draw context (opacity, whether the geometry is submitted)
// and tells the context afterwards.
#include "core/engine/render_context.h"
#include "render/frame_services/draw_chain.h"
#include "render/packed_models/draw_batch.h"
#include "velra_pch.h"

using namespace velra::game::frame_services;
namespace engine = velra::game::engine;
namespace packed = velra::game::packed_models;
using guest::r32;

namespace {

constexpr uint32_t kSlotAfter = 5;
constexpr uint32_t kOpacityToInteger = 0x82289470;

// The context's opacity (slot 1), 0.0 to 1.0.
double context_opacity(PPCContext& ctx, uint8_t* base, uint32_t context) {
  guest::call_virtual(ctx, base, context, kSlotOpacity);
  return ctx.f1;
}

}  // namespace

// Draws one batch under its draw context: r3 = the batch, r4 = the context
// (its callers asked slot 3 already). Loads the batch's shading state with
// the context's opacity, switches render-state tracking on, sets the render
// states with the opacity as an integer, submits the geometry when the
// context's slot 4 wants it, calls its slot 5, then restores every render and
// sampler state changed since tracking began and resets the stages'
// texture-coordinate offsets. The context must answer the same opacity both
// times it is asked. A batch that was never bound (no batch, or no mesh) is
// skipped: nothing is asked or set.
PPC_FUNC_IMPL(__imp__sub_8275BDD0) {
  const uint32_t batch = r32(ctx.r3), context = r32(ctx.r4);
  if (batch == 0 || packed::batch_mesh(base, batch) == 0) return;

  ctx.f1 = context_opacity(ctx, base, context);
  ctx.r3 = batch;
  sub_8275BEC8(ctx, base);
  ctx.r3 = batch;
  sub_8275BF40(ctx, base);
  ctx.r3 = batch;
  sub_8275BFA0(ctx, base);

  auto& render = engine::render_context(base, engine::kRenderContext);
  if (render.tracking == 0) render.tracking = 1;

  const float opacity = static_cast<float>(context_opacity(ctx, base, context));
  const float scaled = opacity * guest::load_f32(base, kOpacityToInteger);
  ctx.r3 = batch;
  ctx.r4 = static_cast<uint32_t>(guest::to_s32(scaled));
  sub_8275C2E8(ctx, base);

  ctx.r4 = batch;
  guest::call_virtual(ctx, base, context, kSlotWantsGeometry);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = batch;
    sub_8275C3F0(ctx, base);
  }
  ctx.r4 = batch;
  guest::call_virtual(ctx, base, context, kSlotAfter);

  ctx.r3 = engine::kRenderContext;
  sub_8273C830(ctx, base);
  ctx.r3 = packed::kTextureOffsets;
  sub_8274C2A0(ctx, base);
}
