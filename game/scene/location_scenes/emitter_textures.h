// The effect textures of a location: its start restarts the effect-emitter
// system for the object's slot and fills the emitter texture table with
// elements of the shared location resource, so that the effects the
// location spawns later find their textures.
#pragma once

#include <array>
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

// The effect textures that the creature location and the walker scene bind:
// the walker takes the first 16, the creature location all 19.
inline constexpr std::array<EmitterTextureSlot, 19> kSharedEffectTextures{{{0, 91},
                                                                           {4, 94},
                                                                           {8, 97},
                                                                           {12, 100},
                                                                           {16, 102},
                                                                           {20, 104},
                                                                           {24, 108},
                                                                           {28, 109},
                                                                           {32, 110},
                                                                           {36, 111},
                                                                           {64, 92},
                                                                           {68, 95},
                                                                           {72, 98},
                                                                           {52, 49},
                                                                           {56, 49},
                                                                           {60, 50},
                                                                           {76, 48},
                                                                           {80, 48},
                                                                           {84, 92}}};

// r3 = the location object (only its slot, +36, is read).
void emitter_textures(PPCContext& ctx, uint8_t* base, const EmitterTexturesRow& row);

}  // namespace velra::game::location_scenes
