// Records and guest data of the location scenes' orbit camera: the preset
// that gives pitch, yaw and distance of the eye around a target, the scripted
// cue entries that bring their own preset, and the character and event state
// from which the selectors choose preset and target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "render/model_slots/model_slot_math.h"

namespace velra::game::animation_evaluators {

using guest::be;
using model_slots::Vec4;

// One orbit of the scene camera (48 bytes, read only).
struct OrbitPreset {
  be<float> pitch;            // +0 radians
  be<float> yaw;              // +4 radians
  uint8_t unused_8[8];        // +8
  be<float> distance;         // +16 from the target to the eye
  be<float> camera_extra[3];  // +20 to the camera record +40, +44, +48
  be<float> camera_tail;      // +32 to the camera record +256
  uint8_t unused_36[12];      // +36
};
static_assert(sizeof(OrbitPreset) == 48);
static_assert(offsetof(OrbitPreset, distance) == 16);
static_assert(offsetof(OrbitPreset, camera_tail) == 32);

// A scripted camera cue (96 bytes): its id, its preset and what it looks at.
struct OrbitCue {
  be<uint32_t> id;           // +0
  uint8_t unused_4[12];      // +4
  OrbitPreset preset;        // +16
  be<uint32_t> target_kind;  // +64: 0 character 0, 1 character 1, 3 own vector, else the pair
  uint8_t unused_68[12];     // +68
  be<float> target[4];       // +80
};
static_assert(sizeof(OrbitCue) == 96);
static_assert(offsetof(OrbitCue, target_kind) == 64);
static_assert(offsetof(OrbitCue, target) == 80);

// Floats of the game image, read at every use.
constexpr uint32_t kOrbitK0 = 0x823E9434;  // fills and starts sums
constexpr uint32_t kOrbitK1 = 0x82063DE0;  // the unit factor
constexpr uint32_t kOrbitKh = 0x820BD90C;  // the share of the way between two characters

// Cue switch and event state.
constexpr uint32_t kCueSwitch = 0x833B4C68;    // byte: 1 looks the cue up
constexpr uint32_t kCueId = 0x833B4C6E;        // 16-bit id of the cue
constexpr uint32_t kEventActive = 0x834204BC;  // 32-bit, 0 while no event runs
constexpr uint32_t kCurrentEvent = 0x833B7454;

// Character k takes part while the byte +10 of its 152-byte state is not 0.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kParticipationOffset = 10;
// Character k's 2048-byte block: +176 the point the camera frames, +1008 the
// point the event cameras measure from.
constexpr uint32_t kCharacterBlocks = 0x833B5310;
constexpr uint32_t kCharacterBlockSize = 2048;
constexpr uint32_t kFramedPointOffset = 176;
constexpr uint32_t kMeasuredPointOffset = 1008;

// The presets of events 3 and 5, one per view mode 0 to 2.
constexpr uint32_t kPairEventPresets = 0x82E70400;

inline bool takes_part(const uint8_t* base, uint32_t character) {
  return guest::load_u8(
             base, kCharacterStates + kCharacterStateSize * character + kParticipationOffset) != 0;
}
inline Vec4 character_point(const uint8_t* base, uint32_t character, uint32_t offset) {
  return model_slots::load_vec4(base, kCharacterBlocks + kCharacterBlockSize * character + offset);
}
// The point between the framed points of characters 0 and 1, scaled by Kh.
inline Vec4 pair_middle(const uint8_t* base) {
  return model_slots::scale(model_slots::add(character_point(base, 0, kFramedPointOffset),
                                             character_point(base, 1, kFramedPointOffset)),
                            model_slots::image_float(base, kOrbitKh));
}
// The view mode as a column of the event tables: 0, 1, or 2 for every larger mode.
inline uint32_t capped_variant(uint32_t variant) { return variant < 3 ? variant : 2; }

}  // namespace velra::game::animation_evaluators
