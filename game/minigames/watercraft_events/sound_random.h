// Draws of the race sounds from the sound system's shared generator
// (`SoundRandom`, the `MtRandom` at 0x83CAACD0 that the sound manager's
// variant choice uses as well).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::watercraft {

constexpr uint32_t kSoundRandom = 0x83CAACD0;

// One tempered word of `SoundRandom`, drawn under its critical section.
uint32_t sound_random_word(PPCContext& ctx, uint8_t* base);

// rand(F): a word scaled by the f32 at `scale` (a guest constant) and
// truncated toward zero with saturation; the low 32 bits of the 64-bit
// result.
uint32_t sound_random_scaled(PPCContext& ctx, uint8_t* base, uint32_t scale);

}  // namespace velra::game::watercraft
