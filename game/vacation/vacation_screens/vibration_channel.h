// Controller vibration: three channels per player slot, each playing one
// pattern of timed steps with two motor levels; the output fiber mixes them
// once a frame into the motor level block and hands the levels to the pads.
// Main guest thread only (the output runs as a script fiber).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct VibrationChannel {
  guest::be<uint32_t> step;      // +0 next step of the pattern data, 0 none
  guest::be<float> position[3];  // +4 source position (positional channels)
  uint8_t positional;            // +16 levels fade with the distance to the slot's character
  uint8_t pad17[3];
  guest::be<float> gain;          // +20 applied to both levels
  guest::be<int32_t> priority;    // +24 of the running pattern
  guest::be<uint16_t> pattern;    // +28 pattern id
  guest::be<uint16_t> time_left;  // +30 in the current step
  guest::be<uint16_t> level_a;    // +32 of the current step
  guest::be<uint16_t> level_b;    // +34
  int8_t variation;               // +36 added to the pattern index when a pattern chains
  uint8_t state;                  // +37 0 free, 1 playing, 2 suspended
  uint8_t pad38[2];
};
static_assert(sizeof(VibrationChannel) == 40);
static_assert(offsetof(VibrationChannel, positional) == 16);
static_assert(offsetof(VibrationChannel, gain) == 20);
static_assert(offsetof(VibrationChannel, priority) == 24);
static_assert(offsetof(VibrationChannel, pattern) == 28);
static_assert(offsetof(VibrationChannel, time_left) == 30);
static_assert(offsetof(VibrationChannel, variation) == 36);
static_assert(offsetof(VibrationChannel, state) == 37);

enum : uint8_t { kVibrationFree = 0, kVibrationPlaying = 1, kVibrationSuspended = 2 };

constexpr uint32_t kVibrationChannels = 0x8397A5B0;
constexpr uint32_t kVibrationSlots = 4;
constexpr uint32_t kChannelsPerSlot = 3;
constexpr uint32_t kMotorLevels = 0x8397A5A0;  // per input: u16 A, u16 B
constexpr uint32_t kSentLevels = 0x8397A790;   // per input: current A, B, last sent A, B
constexpr uint32_t kSlotInputs = 0x83426228;   // word per slot: its input device, 0..3
constexpr uint32_t kPadRecords = 0x83DC78F8;   // 600 bytes per input
constexpr uint32_t kPadRecordSize = 600;
constexpr uint32_t kPadSpeedB = 92;  // the pad's u16 speed words
constexpr uint32_t kPadSpeedA = 94;
constexpr uint32_t kPatternPointers = 0x82193DD8;  // 131 words
constexpr uint32_t kPatternRemap = 0x82193FF0;     // u16 per id 131..218
constexpr uint16_t kLastPattern = 130;
constexpr uint32_t kStepSize = 6;  // u16 duration, u16 level A, u16 level B
constexpr uint16_t kStepEnd = 0;
constexpr uint16_t kStepChain = 0xFFFF;

inline VibrationChannel& vibration_channel(uint8_t* base, uint32_t slot, uint32_t channel) {
  return guest::at<VibrationChannel>(
      base, kVibrationChannels + static_cast<uint32_t>(sizeof(VibrationChannel)) *
                                     (kChannelsPerSlot * slot + channel));
}

// Frees a channel: no pattern (130), the empty level as position, full gain.
void reset_vibration_channel(uint8_t* base, VibrationChannel& c);

// The pattern index of an id (ids from 131 through the remap table, from 219
// on the last pattern) plus a chained pattern's variation, any index past the
// last taken as the last; and the address of that pattern's steps.
uint32_t vibration_pattern_index(uint8_t* base, uint32_t id, int32_t variation = 0);
uint32_t vibration_pattern_address(uint8_t* base, uint32_t index);

// The input device of a slot, 4 or more for none.
uint32_t vibration_slot_input(uint8_t* base, uint32_t slot);
// Writes 0 to both motor levels of an input below 4.
void silence_vibration_input(uint8_t* base, uint32_t input);

}  // namespace velra::game::vacation
