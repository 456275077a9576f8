// The spiral particle effect of the scenes: two fixed pools of particles that
// fall while circling a vertical axis through the spawn origin, their records,
// the spawn origin and the pool texture the draw passes accumulate into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::effect_passes {

using guest::be;

// One particle (80 bytes). The emitters write every field but the position and
// the visible flag, which the updaters compute each frame.
struct SpiralParticle {
  be<float> position[4];   // +0 x, y, z, w
  be<uint32_t> visible;    // +16 non-zero: drawn this frame
  be<float> omega;         // +20 angular step per frame
  be<float> phi;           // +24 start angle
  be<float> radius;        // +28
  be<float> height;        // +32 start height d
  be<uint32_t> colour;     // +36 packed; the draw puts the alpha into its top byte
  be<float> alpha;         // +40
  be<float> half_size;     // +44 pool A only: half-size of the quad
  be<uint32_t> delay;      // +48 frames to wait
  be<uint32_t> age;        // +52 frames since the delay ended
  be<uint32_t> fade;       // +56 frames of visibility, for the fade-in
  be<uint32_t> life_left;  // +60
  be<uint32_t> lifetime;   // +64 lifetime at spawn
  uint8_t pad68[12];
};
static_assert(offsetof(SpiralParticle, visible) == 16);
static_assert(offsetof(SpiralParticle, colour) == 36);
static_assert(offsetof(SpiralParticle, half_size) == 44);
static_assert(offsetof(SpiralParticle, lifetime) == 64);
static_assert(sizeof(SpiralParticle) == 80);

// A pool: its first record, record count and visible-count word.
struct SpiralPool {
  uint32_t first;
  uint32_t count;
  uint32_t visible_count;
};
constexpr SpiralPool kSpiralPoolA{0x834319E0, 300, 0x834319A4};
constexpr SpiralPool kSpiralPoolB{0x83437810, 500, 0x834377A0};

inline uint32_t spiral_record(const SpiralPool& pool, uint32_t i) {
  return pool.first + static_cast<uint32_t>(sizeof(SpiralParticle)) * i;
}

// SpiralOrigin: the spawn origin (x, y, z, w), right behind pool B.
constexpr uint32_t kSpiralOrigin = 0x83441450;
// The pool texture the draw of pool B accumulates into.
constexpr uint32_t kSpiralPoolTexture = 0x834319DC;

// The first character's state record: x at +12, z at +20 give the origin.
constexpr uint32_t kFirstCharacterState = 0x833B8520;
// One trigger word per selector value, in the order of kSpiralSelectors.
constexpr uint32_t kSpiralTriggerTable = 0x82BDCFA0;
constexpr uint16_t kSpiralSelectors[9] = {53, 75, 96, 117, 139, 161, 192, 214, 235};

// The parameter block of the screen pass the effect requests, and the three
// constant vectors it copies, built once under the guard bits 1, 2 and 4.
constexpr uint32_t kSpiralPassParams = 0x83456410;
constexpr uint32_t kSpiralVectorGuard = 0x83DC95C0;

}  // namespace velra::game::effect_passes
