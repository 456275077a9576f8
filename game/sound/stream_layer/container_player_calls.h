// Helpers the container player's files share: its error report and the
// per-track fields read within the record's arrays.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "sound/stream_layer/container_player.h"

namespace velra::game::stream_layer {

// Reports the text at a guest address through the library's error report.
void report_player_error(PPCContext& ctx, uint8_t* base, uint32_t text);
// The player's track count (+3, signed), held within 0..32.
uint32_t player_tracks(uint8_t* base, uint32_t player);
// Track `track`'s stream handle (track below 32).
uint32_t player_handle(uint8_t* base, uint32_t player, uint32_t track);

}  // namespace velra::game::stream_layer
