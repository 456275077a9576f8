// The screen transition state: the random pick of the next effect and the
// per-frame step of the render root that captures the frame on an effect's
// first step, counts the effect down and runs its renderer.
#include <fmt/format.h>

#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "velra_pch.h"

using namespace velra::game::screen_transitions;
namespace engine = velra::game::engine;
using guest::r32;

// Picks the next effect from the list {0, 1, 0, 1, 4, 4, 6, 6}, drawing
// again while the pick equals the effect that ran last (current -1: the
// first draw stands). A generator that keeps giving the same effect is not
// followed for ever: after kPickDraws draws the first list entry that
// differs from current is taken.
PPC_FUNC_IMPL(__imp__sub_826B2978) {
  guest::Frame frame(ctx, base, 0x80);
  constexpr int32_t kList[kEffects] = {0, 1, 0, 1, 4, 4, 6, 6};
  const uint32_t list = frame.local(0x50), bound = frame.local(0x70);
  for (uint32_t i = 0; i < kEffects; ++i) {
    guest::store_u32(base, list + 4 * i, static_cast<uint32_t>(kList[i]));
  }
  guest::store_u32(base, bound, kEffects);
  auto& state = transition(base);
  for (uint32_t draw = 0; draw < kPickDraws; ++draw) {
    ctx.r3 = bound;
    sub_8273FB98(ctx, base);
    const uint32_t k = r32(ctx.r3);
    if (k >= kEffects) continue;
    state.next = static_cast<int32_t>(guest::load_u32(base, list + 4 * k));
    if (state.next != state.current) return;
  }
  for (const int32_t effect : kList) {
    if (effect != state.current) {
      state.next = effect;
      return;
    }
  }
}

// The per-frame step: nothing while the countdown is 0. On an effect's first
// step (countdown = total) the frame drawn so far is resolved into the
// capture texture; unless paused the countdown falls by one; the effect's
// renderer draws; the step that reaches 0 records the effect as current. An
// effect index outside the eight tables draws nothing.
PPC_FUNC_IMPL(__imp__sub_826B2890) {
  auto& state = transition(base);
  if (state.countdown == 0) return;
  guest::Frame frame(ctx, base, 0xA0);
  if (state.countdown == state.total) {
    const auto& context = engine::render_context(base, engine::kRenderContext);
    const uint32_t colour = frame.local(0x80) & ~15u;
    ctx.r3 = colour;
    ctx.r4 = engine::kRenderContext + offsetof(engine::RenderContext, clear_colour) - 12;
    sub_8273BAC8(ctx, base);
    velra::platform::d3d::resolve_render_target(ctx, base, frame.sp(), context.device, 0,
                                                guest::load_u32(base, kCaptureTexture), 0, colour,
                                                context.clear_depth.get(), context.clear_stencil);
  }
  if (guest::load_u8(base, kPauseByte) == 0) state.countdown = state.countdown - 1;
  const int32_t next = state.next;
  if (next >= 0 && static_cast<uint32_t>(next) < kEffects) {
    guest::call_indirect(ctx, base, guest::load_u32(base, kRendererTable + 4 * next));
  } else {
    guest::log_cpu(fmt::format("screen transition {} has no renderer", next));
  }
  if (state.countdown == 0) state.current = state.next.get();
}
