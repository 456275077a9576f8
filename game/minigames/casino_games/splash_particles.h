// One splash particle: the 48-byte payload of a splash pool node. Vectors
// are four floats x, y, z, w in world space.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

struct SplashParticle {
  static constexpr uint32_t kPosition = 0x00;  // vec4
  static constexpr uint32_t kVelocity = 0x10;  // vec4
  static constexpr uint32_t kLifetime = 0x20;  // s32 frames
  static constexpr uint32_t kAge = 0x24;       // s32 frames
  static constexpr uint32_t kSize = 0x28;      // f32
};

// The game's one splash pool.
constexpr uint32_t kSplashPool = 0x83A20490;

}  // namespace velra::game::casino_games
