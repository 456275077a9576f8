// The screen-particle effect of a location scene: up to 1,024 particles in
// screen units, drawn into a half-size accumulation buffer and over the frame.
// Its GPU objects (shaders, vertex declarations, the accumulation target and
// texture), the particle records and the pool's control words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::effect_passes {

using guest::be;

// Shader words, made once (the word of VS1 is the creation gate).
constexpr uint32_t kScreenParticleVS0 = 0x839849EC;  // particle quads, clear quad
constexpr uint32_t kScreenParticleVS1 = 0x839849F0;  // distortion pass start; the gate
constexpr uint32_t kScreenParticleVS2 = 0x839849F4;  // fade quad
constexpr uint32_t kScreenParticleVS3 = 0x839849F8;  // distortion quads
constexpr uint32_t kScreenParticlePS0 = 0x839849FC;
constexpr uint32_t kScreenParticlePS1 = 0x83984A00;  // distortion pass start
constexpr uint32_t kScreenParticlePS2 = 0x83984A04;  // distortion quads
constexpr uint32_t kScreenParticlePS3 = 0x83984A08;  // particle quads
constexpr uint32_t kScreenParticlePS4 = 0x83984A0C;  // fade quad
// Vertex declarations.
constexpr uint32_t kScreenParticleDeclXyz = 0x834419D8;         // {x, y, z}
constexpr uint32_t kScreenParticleDeclXyzUv = 0x834419E4;       // {x, y, z, u, v}
constexpr uint32_t kScreenParticleDeclStart = 0x834419E8;       // distortion pass start
constexpr uint32_t kScreenParticleDeclDistortion = 0x834419E0;  // 40-byte vertices
// The half-size accumulation target and the texture it is resolved into.
constexpr uint32_t kAccumulationSurface = 0x834419D0;
constexpr uint32_t kAccumulationTexture = 0x834419A8;
// The clear pixel shader of the accumulation buffer.
constexpr uint32_t kAccumulationClearShader = 0x83984EA4;

// One particle (80 bytes) in screen units: 0 to A across and down.
struct ScreenParticle {
  be<float> position[4];    // +0 x, y and two further lanes
  be<float> velocity[4];    // +16 added to the position while on screen
  be<float> jitter;         // +32 x moves by (u - k) x jitter per update
  be<float> step;           // +36 added to y per update
  be<float> unused40[2];    // +40
  be<float> half_width;     // +48
  be<float> half_height;    // +52
  be<uint32_t> off_screen;  // +56 updates since the particle left the screen area
  be<uint32_t> live;        // +60 0: free record
  be<uint32_t> group;       // +64 texture group
  uint8_t pad68[12];
};
static_assert(offsetof(ScreenParticle, jitter) == 32);
static_assert(offsetof(ScreenParticle, half_width) == 48);
static_assert(offsetof(ScreenParticle, off_screen) == 56);
static_assert(offsetof(ScreenParticle, group) == 64);
static_assert(sizeof(ScreenParticle) == 80);

constexpr uint32_t kScreenParticles = 0x834419F0;
constexpr uint32_t kScreenParticleCount = 1024;
inline uint32_t screen_particle(uint32_t i) {
  return kScreenParticles + static_cast<uint32_t>(sizeof(ScreenParticle)) * i;
}

// Control words: visible particles per texture group (eight words), the
// texture list, the number of groups the distortion pass draws and the
// visible count of the last update.
constexpr uint32_t kScreenParticleGroupCounts = 0x834419AC;
constexpr uint32_t kScreenParticleGroups = 8;
constexpr uint32_t kScreenParticleTextureList = 0x834419CC;
constexpr uint32_t kScreenParticleGroupCount = 0x834419D4;
constexpr uint32_t kScreenParticleVisible = 0x834419EC;

// Image constants of the mapping from screen units to clip space: X = x S - A,
// Y = A - y S.
constexpr uint32_t kScreenUnitScale = 0x821CE4A4;  // S

// The clip coordinates of a screen position, each one fused multiply-add in
// double precision rounded to single.
inline float clip_x(float x, float s, float a) {
  return static_cast<float>(guest::fma(double{x}, double{s}, -double{a}));
}
inline float clip_y(float y, float s, float a) {
  return static_cast<float>(guest::fma(-double{y}, double{s}, double{a}));
}

}  // namespace velra::game::effect_passes
