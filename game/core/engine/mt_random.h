// Draws from an `MtRandom` instance (624 state words, the address of the next
// word +2496, the words left +2500, its critical section +2504), shared by
// the engine's own instance and the instances other areas keep.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::engine {

constexpr uint32_t kMtRandomNext = 2496;
constexpr uint32_t kMtRandomLeft = 2500;
constexpr uint32_t kMtRandomLock = 2504;

// One tempered word of the instance at `object`: the count, the regeneration
// and the pointer step run under the instance's lock, the tempering after it.
uint32_t draw_tempered_word(PPCContext& ctx, uint8_t* base, uint32_t object);

}  // namespace velra::game::engine
