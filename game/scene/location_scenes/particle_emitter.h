// The location scenes' particle emitter (a sprite pool): a fixed array of
// 128-byte particles chained into a live and a free list, three behaviour
// callbacks, and two double-buffered vertex arrays of ready-made quads (four
// 24-byte vertices a quad) that its quad builder fills and its draw submits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

using guest::be;

struct ParticleEmitter {
  be<uint32_t> class_table;      // +0
  be<uint32_t> live;             // +4: first live particle (0 after a reset)
  be<uint32_t> free;             // +8: first free particle
  be<uint32_t> particles;        // +12: the particle array
  be<uint32_t> quads[2];         // +16: vertex array B of buffers 0 and 1
  be<uint32_t> streaks[2];       // +24: vertex array A of buffers 0 and 1
  be<uint32_t> quad_counts[2];   // +32: quads in buffers 0 and 1
  be<uint32_t> build_index;      // +40: the buffer the quad builder fills
  be<uint32_t> draw_index;       // +44: the buffer the draw submits
  be<uint32_t> count;            // +48: particles in the array
  be<uint32_t> texture_index;    // +52: entry of the owner's packed resource block
  be<uint32_t> additive;         // +56: 1 = the second pass adds instead of blending
  uint8_t pad60[24];             // +60
  be<uint32_t> start_callback;   // +84
  be<uint32_t> update_callback;  // +88
  be<uint32_t> test_callback;    // +92
};
static_assert(offsetof(ParticleEmitter, quad_counts) == 32);
static_assert(offsetof(ParticleEmitter, draw_index) == 44);
static_assert(offsetof(ParticleEmitter, additive) == 56);
static_assert(offsetof(ParticleEmitter, start_callback) == 84);
static_assert(sizeof(ParticleEmitter) == 96);

constexpr uint32_t kParticleBytes = 128;
constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kQuadVertexBytes = 24;

// The vertex declaration all emitters share, made by the first initialise.
constexpr uint32_t kEmitterDeclaration = 0x83986320;
constexpr uint32_t kEmitterDeclarationElements = 0x82B77150;

// The callbacks an initialise installs for 0.
constexpr uint32_t kDefaultStartCallback = 0x82576058;
constexpr uint32_t kDefaultUpdateCallback = 0x826281F0;
constexpr uint32_t kDefaultTestCallback = 0x8296E490;

}  // namespace velra::game::location_scenes
