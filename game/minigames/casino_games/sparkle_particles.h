// One sparkle: the 80-byte payload of a sparkle pool node. Vectors are four
// floats x, y, z, w; positions are screen positions in device coordinates.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

struct SparkleParticle {
  static constexpr uint32_t kPosition = 0x00;      // vec4
  static constexpr uint32_t kVelocity = 0x10;      // vec4
  static constexpr uint32_t kAcceleration = 0x20;  // vec4
  static constexpr uint32_t kAngle = 0x30;         // f32
  static constexpr uint32_t kSpin = 0x34;          // f32, added to the angle every frame
  static constexpr uint32_t kSize = 0x38;          // f32
  static constexpr uint32_t kColourA = 0x3C;       // u32 ARGB
  static constexpr uint32_t kColourB = 0x40;       // u32 ARGB
  static constexpr uint32_t kLifetime = 0x44;      // s32 frames
  static constexpr uint32_t kFadeStart = 0x48;     // s32 age from which the alpha fades
  static constexpr uint32_t kAge = 0x4C;           // s32 frames
};

// The one-shot sparkle trail: an opening burst at the start point, then for
// the trail's frames a stream from a point moving towards the end point.
struct SparkleEffect {
  static constexpr uint32_t kPoolA = 0x00000;  // ParticlePool
  static constexpr uint32_t kPoolB = 0x18010;  // ParticlePool
  static constexpr uint32_t kStart = 0x30020;  // vec4
  static constexpr uint32_t kEnd = 0x30030;    // vec4
  static constexpr uint32_t kFrame = 0x30040;  // u32 frame counter
  static constexpr uint32_t kTrail = 0x30044;  // u32 trail length in frames, 0 for none
  static constexpr uint32_t kSize = 0x30048;
};

// The game's one sparkle effect.
constexpr uint32_t kSparkleEffect = 0x83A404A0;

}  // namespace velra::game::casino_games
