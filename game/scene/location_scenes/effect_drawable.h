// The effect drawable of a location scene class: a render hook whose work
// draws the scene's render resource with the class's own shader pair (made on
// the first draw), one texture of the scene's resource set and a fixed
// vector (filled on the first draw).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct EffectDrawableRow {
  uint32_t vertex_shader;  // words keeping the shaders
  uint32_t pixel_shader;
  uint32_t vertex_code;  // their microcode
  uint32_t pixel_code;
  uint32_t vector;         // the four floats (a, b, a, 0)
  uint32_t vector_filled;  // bit 0 set once the vector is filled
  uint32_t texture_entry;  // entry of the scene's resource set
};

// r3 = the drawable (+8 the scene object), r4 = the draw argument (+12 a
// record whose +28 takes 1 while the shader cache is locked, else 0; +48 the
// cache's shader mode). The hook's work: forwarding is the render hook's.
void effect_drawable(PPCContext& ctx, uint8_t* base, const EffectDrawableRow& row);

}  // namespace velra::game::location_scenes
