// The set-up shared by the start-up initialisers of the game's generators.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::game_globals {

// Initialises a generator's lock (+2504), then seeds the generator; the seed
// call enters that lock, so the lock comes first.
void seed_generator(PPCContext& ctx, uint8_t* base, uint32_t generator, uint32_t seed);

}  // namespace velra::game::game_globals
