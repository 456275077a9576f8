// The render hook engine (see render_hooks.h).
#include "render_hooks.h"

#include "velra_pch.h"

namespace velra::game::location_scenes {

// Runs one hook's work, then passes the call down its chain. The hook and r4 are saved first
// because the work may overwrite them; `next` is read only after the work.
void render_hook(PPCContext& ctx, uint8_t* base, const RenderHookRow& row) {
  const uint32_t hook = guest::r32(ctx.r3);
  const uint64_t argument = ctx.r4;
  if (row.effect != nullptr)
    effect_drawable(ctx, base, *row.effect);
  else
    row.work(ctx, base);
  const uint32_t next = guest::at<RenderHook>(base, hook).next;
  if (next == 0) {
    if (!row.end_keeps_result) ctx.r3 = row.slot == kHookRender ? 1 : 0;
    return;
  }
  ctx.r4 = argument;
  guest::call_virtual(ctx, base, next, row.slot);
}

}  // namespace velra::game::location_scenes
