// The casino scene's particle list and the particle item list its draw fills:
// the layout both share with the casino code that sets the list up and with
// whatever reads the items.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

// Casino particle list (the update and the draw take its address in r3).
constexpr uint32_t kParticleSize = 112;
constexpr uint32_t kParticleCapacity = 1500;   // particles the list has room for
constexpr uint32_t kListCount = 168000;        // u32: particles in use
constexpr uint32_t kListLimit = 168004;        // u32: limit on the count
constexpr uint32_t kListFrame = 168008;        // u32: raised by every update
constexpr uint32_t kListOffsetIndex = 168012;  // word: offset vector of the draw
constexpr uint32_t kListLift = 168020;         // float: added to every drawn height

// One particle: four-float vectors and the launch number.
constexpr uint32_t kParticlePosition = 0;
constexpr uint32_t kParticleVelocity = 16;
constexpr uint32_t kParticleAcceleration = 32;
constexpr uint32_t kParticleAngles = 48;
constexpr uint32_t kParticleLaunchNumber = 96;

// Particle item list: 300 placements of 80 bytes and a signed count.
constexpr uint32_t kParticleItems = 0x83A96360;
constexpr uint32_t kParticleItemSize = 80;
constexpr uint32_t kParticleItemCapacity = 300;
constexpr uint32_t kParticleItemCount = kParticleItems + kParticleItemSize * kParticleItemCapacity;
constexpr uint32_t kParticleItemScale = 64;  // float after the placement matrix

// Image constants of the effect.
constexpr uint32_t kParticleRest = 0x823E9434;  // launch x, z, w; direction y, z
constexpr uint32_t kParticleLaunchHeight = 0x823EC664;
constexpr uint32_t kParticleOne = 0x82063DE0;  // direction x, speed base, item float
constexpr uint32_t kParticleSpeedScale = 0x821CE4BC;
constexpr uint32_t kParticleAngleScale = 0x82064320;
constexpr uint32_t kParticleAngleOffset = 0x8228B9A4;
constexpr uint32_t kParticleNumberFactor = 0x823EB800;  // double
constexpr uint32_t kParticleThreshold = 0x8228B16C;
constexpr uint32_t kParticleXLow = 0x8228A5C0;
constexpr uint32_t kParticleXHigh = 0x823EC200;
constexpr uint32_t kParticleZLow = 0x823EC660;
constexpr uint32_t kParticleZHigh = 0x821CB09C;
constexpr uint32_t kParticleHalfSize = 0x82E22530;  // data word, read on every update
constexpr uint32_t kParticleFallStep = 0x821CB0B8;
constexpr uint32_t kParticleWallFactor = 0x821E3040;
constexpr uint32_t kParticleFriction = 0x82200800;
constexpr uint32_t kParticleFixedAngles = 0x8228B200;  // vector
constexpr uint32_t kParticleOffsets = 0x8228B170;      // 16-byte offset vectors

}  // namespace velra::game::casino_games
