// What the wave kernels, the source stamping and the upload of the drawn
// surface share beyond the water's records: the length of a buffer row and
// the choice of the buffer a step writes and the one it reads.
#pragma once

#include <cstdint>

#include "minigames/water_surface/water_records.h"

namespace velra::game::water {

constexpr uint32_t kRowBytes = sizeof(WaterVertex) * kLatticeSize;  // one buffer row

// The buffer the current step writes and the one it reads, by the header's
// buffer index; the index is only ever 0 or 1, its low bit chooses.
inline uint32_t step_buffer(uint8_t* base, const WaterSurface& s) {
  return s.buffer[water_header(base).buffer_index.get() & 1].get();
}
inline uint32_t previous_buffer(uint8_t* base, const WaterSurface& s) {
  return s.buffer[(water_header(base).buffer_index.get() + 1) & 1].get();
}

}  // namespace velra::game::water
