// The effect textures of a location: its start restarts the effect-emitter
// system for the object's slot and fills the emitter texture table with
// elements of the shared location resource, so that the effects the
// location spawns later find their textures.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// Word `offset` of the emitter texture table takes shared element `element`.
struct EmitterTextureSlot {
  uint32_t offset;
  uint32_t element;
};

struct EmitterTexturesRow {
  std::span<const EmitterTextureSlot> slots;  // in the order written
  // Not 0: the two view words both take word (view mode) of this table.
  uint32_t view_words = 0;
};

// r3 = the location object (only its slot, +36, is read).
void emitter_textures(PPCContext& ctx, uint8_t* base, const EmitterTexturesRow& row);

}  // namespace velra::game::location_scenes
