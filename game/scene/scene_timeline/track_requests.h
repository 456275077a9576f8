// A mode request to a track slot of the scene timeline player: the 48-byte
// parameter block the slot-parameter routine reads, built in the caller's
// stack frame from its leading words (the rest are zero).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "velra_pch.h"

namespace velra::game::scene_timeline {

// Fills the 48 bytes at `block` with `words` followed by zeros and hands it
// to the player's slot `slot` as the parameters of mode `mode`.
void request_track_mode(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t slot,
                        uint32_t mode, uint32_t block, std::initializer_list<uint32_t> words);

}  // namespace velra::game::scene_timeline
