// Render hook methods of the location scene classes. A hook does its own
// render work, then forwards the same call (same slot, same render argument
// in r4) to the next hook of its chain and returns that hook's r3; at the end
// of the chain a render method (slot 4) returns 1 and a render-state method
// (slot 5) returns 0.
#pragma once

#include <cstdint>

#include "guest.h"
#include "location_scene_records.h"
#include "scene/location_scenes/effect_drawable.h"

namespace velra::game::location_scenes {

struct RenderHookRow {
  void (*work)(PPCContext& ctx,
               uint8_t* base);  // the hook's own work; r3 = the hook, r4 = argument
  uint32_t slot;                // kHookRender or kHookRenderStates
  // Not null: this effect work in place of `work`.
  const EffectDrawableRow* effect = nullptr;
  // At the end of the chain r3 stays as the hook's own work left it instead
  // of taking the end-of-chain answer.
  bool end_keeps_result = false;
};

// r3 = the hook, r4 = the render argument.
void render_hook(PPCContext& ctx, uint8_t* base, const RenderHookRow& row);

}  // namespace velra::game::location_scenes
