// The ambient sounds of a location: each of its sound events, in table
// order, starts on the sound manager, looping with the default voice word.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct AmbientSoundsRow {
  uint32_t events;  // the event ids, 32-bit each
  uint32_t count = 3;
  // The sounds are already running when the mode byte is 1 and the object's
  // location code word (+32, r3) is the code the timing block holds.
  bool unless_running = false;
};

void ambient_sounds(PPCContext& ctx, uint8_t* base, const AmbientSoundsRow& row);

}  // namespace velra::game::location_scenes
