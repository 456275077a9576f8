// Render hook methods of the location scene classes. A hook does its own
// render work, then forwards the same call (same slot, same render argument
// in r4) to the next hook of its chain and returns that hook's r3; at the end
// of the chain a render method (slot 4) returns 1 and a render-state method
// (slot 5) returns 0.
#pragma once

#include <cstdint>

#include "guest.h"
#include "location_scene_records.h"

namespace velra::game::location_scenes {

// An effect hook's own work (r3 = the hook, its +8 the scene object; r4 = the
// draw argument, its +12 a record whose word +28 takes the shader lock and
// its +48 the shader variant): its shader pair made on first use, the
// variant shaders bound unless the cache's pair lock is on, its pair bound,
// its constant vector (A, B, A, C) made once and handed in v1, and the effect
// draw over the object's render resource (+80) with one resource entry of the
// object's set as the texture.
struct EffectHookRow {
  uint32_t vertex_shader;  // words that keep the pair
  uint32_t pixel_shader;
  uint32_t vertex_code;  // their microcode
  uint32_t pixel_code;
  uint32_t vector;         // 16 bytes
  uint32_t vector_filled;  // bit 0: the vector is made
  uint32_t texture_entry;  // entry of the object's resource set
};

struct RenderHookRow {
  void (*work)(PPCContext& ctx,
               uint8_t* base);  // the hook's own work; r3 = the hook, r4 = argument
  uint32_t slot;                // kHookRender or kHookRenderStates
  // Not null: this effect work in place of `work`.
  const EffectHookRow* effect = nullptr;
};

// r3 = the hook, r4 = the render argument.
void render_hook(PPCContext& ctx, uint8_t* base, const RenderHookRow& row);

}  // namespace velra::game::location_scenes
