// Guest state under which the water queries give the answers a test wants:
// a flat surface, a surface that answers one point of one buffer only, and a
// wave source that pushes at one point.
#pragma once

#include <cstdint>

#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/wave_records.h"

namespace velra::test {

// Every point of every buffer of surface k gets `height` (a surface without
// buffers answers its rest height).
inline void place_flat_water(uint8_t* base, uint32_t k, float height) {
  auto& s = game::water::water_surface(base, k);
  s.buffer[0] = 0;
  s.buffer[1] = 0;
  s.rest_level = height;
}

// Surface k answers `height` from buffer b wherever its rectangle, from
// (low_x, low_z) to (high_x, high_z), holds the point, and `other` everywhere
// else; the other surfaces answer `other` too. The lattice is flat, so any
// triangle gives `height`.
inline void place_water_buffer(uint8_t* base, uint32_t k, uint32_t b, float height, float other,
                               float low_x = -1e30f, float low_z = -1e30f, float high_x = 1e30f,
                               float high_z = 1e30f) {
  for (uint32_t i = 0; i < 4; ++i) place_flat_water(base, i, other);
  auto& s = game::water::water_surface(base, k);
  const uint32_t buffer = game::water::height_buffer_address(k, b);
  s.buffer[b] = buffer;
  s.row_stride = 256;
  s.low_x = low_x;
  s.low_z = low_z;
  s.high_x = high_x;
  s.high_z = high_z;
  for (uint32_t v = 0; v < game::water::kBufferVertices; ++v) {
    guest::store_f32(base, buffer + 8 * v, height);
  }
}

// The same for exactly the point (x, z).
inline void place_water_point(uint8_t* base, uint32_t k, uint32_t b, float x, float z, float height,
                              float other) {
  place_water_buffer(base, k, b, height, other, x, z, x, z);
}

// Surface k answers from buffer b over a lattice of one column per unit of x
// and one row per half unit of z, every vertex at `other` (the other
// surfaces answer `other` too). A point with whole x and whole 2z, both at
// least 0, falls on vertex (2z, x) with zero weights and answers exactly its
// height: place_water_vertex sets it. Needs the image's zero and one at 0
// and 1.
inline void place_water_lattice(uint8_t* base, uint32_t k, uint32_t b, float other) {
  place_water_buffer(base, k, b, other, other);
  guest::store_f32(base, 0x821CE4A4, 1.0f);  // columns per unit of x
  guest::store_f32(base, 0x823EB944, 2.0f);  // rows per unit of z
}

// The height that (x, z) answers on a lattice of place_water_lattice.
inline void place_water_vertex(uint8_t* base, uint32_t k, uint32_t b, float x, float z,
                               float height) {
  const uint32_t row = static_cast<uint32_t>(2.0f * z) & game::water::kLatticeMask;
  const uint32_t column = static_cast<uint32_t>(x) & game::water::kLatticeMask;
  guest::store_f32(base, game::water::height_buffer_address(k, b) + 8 * (row * 256 + column),
                   height);
}

// The water's push constants for place_push_source: crest segments from
// -0.5 to +0.5 crest vectors around the position, unit factors and frame
// step, a unit squared reach, and the water ready.
inline void place_push_constants(uint8_t* base) {
  guest::store_f32(base, 0x821CD678, -0.5f);
  guest::store_f32(base, 0x823EBED4, 0.5f);
  guest::store_f32(base, 0x821CD4C8, 1.0f);
  guest::store_f32(base, 0x821CD4CC, 1.0f);
  guest::store_f32(base, game::water::kImageOne, 1.0f);
  game::water::kFrameStepFactor(base) = 1.0f;
  game::water::kWaterReady(base) = 1;
}

// A running source at `address` whose crest runs one unit along x through
// (x, z) and which pushes by (dx, dz) there; its parameter record (speed 1)
// at `params`.
inline void place_push_source(uint8_t* base, uint32_t address, uint32_t params, float x, float z,
                              float dx, float dz) {
  auto& s = game::water::wave_source(base, address);
  s.slot = 0;
  s.phase = game::water::kHold;
  s.strength = 1.0f;
  s.envelope = 1.0f;
  s.params = params;
  s.position[0] = x;
  s.position[1] = z;
  s.crest[0] = 1.0f;
  s.crest[1] = 0.0f;
  s.direction[0] = dx;
  s.direction[1] = dz;
  guest::store_f32(base, params + 4, 1.0f);
}

}  // namespace velra::test
