// The surface splash driver's records and words: the per-anchor history entry
// kept in the effect anchor table, the per-anchor tables of the game image,
// the cooldown counters and the character records the driver reads.
#pragma once

#include <cstdint>

#include "scene/effect_emitters/effect_records.h"

namespace velra::game::effects {

// EffectAnchor, 48 bytes: entry 5g + a of the anchor table for character
// slot g and anchor a.
constexpr uint32_t kEffectAnchorSize = 48;
constexpr uint32_t kAnchorLastPosition = 0;  // vec4
constexpr uint32_t kAnchorLastStep = 16;     // vec4
constexpr uint32_t kAnchorTracked = 32;      // u32, 1 = handled in this frame's pass
constexpr uint32_t kSplashCharacterSlots = 4;
constexpr uint32_t kSplashAnchorsPerSlot = 5;

// Per-anchor tables (index a).
constexpr uint32_t kAnchorJointIndex = 0x82B1EE38;      // u32, record of the slot's 32
constexpr uint32_t kAnchorEnabled = 0x82B1EE4C;         // u32, 0 = never probed
constexpr uint32_t kAnchorMinStep = 0x82B1EE60;         // f32
constexpr uint32_t kAnchorCooldownReload = 0x8398672C;  // u32, frames after a splash

// Frames left before anchor a of slot g may splash again: + 20g + 4a.
constexpr uint32_t kAnchorCooldown = 0x83986900;

// The characters' joint records: 64 bytes each, 32 per character slot; the
// anchor's position is bytes +48 to +63 of its record.
constexpr uint32_t kAnchorJointPositions = 0x833B5340;

// CharacterState, 152 bytes per slot: the slot splashes while +10 is nonzero
// and +11 is zero.
constexpr uint32_t kSplashCharacterStates = 0x833B8520;
constexpr uint32_t kSplashCharacterStateSize = 152;
constexpr uint32_t kCharacterPresent = 10;
constexpr uint32_t kCharacterHeld = 11;

// The two surface probes of the scene's control object (class-table words).
constexpr uint32_t kGroundSurfaceHeight = 11;  // +44
constexpr uint32_t kGroundSurfaceCode = 16;    // +64

// The splash effect numbers by surface code.
constexpr uint32_t kSplashEffectCode1 = 85;
constexpr uint32_t kSplashEffectCode3 = 86;

constexpr uint32_t effect_anchor(uint32_t slot, uint32_t anchor) {
  return kEffectAnchorTable + kEffectAnchorSize * (kSplashAnchorsPerSlot * slot + anchor);
}
constexpr uint32_t anchor_cooldown(uint32_t slot, uint32_t anchor) {
  return kAnchorCooldown + 4 * (kSplashAnchorsPerSlot * slot + anchor);
}

}  // namespace velra::game::effects
