// Starting, stopping, suspending and resetting vibration patterns. The five
// routines are reached through the guest function table only; every one
// that frees a channel writes the same reset values.
#include "vibration_channel.h"

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::vacation {

namespace {
constexpr uint32_t kEmptyLevel = 0x823E9434;
constexpr uint32_t kFullLevel = 0x82063DE0;
constexpr int32_t kPriorityLimit = 8;
}  // namespace

void reset_vibration_channel(uint8_t* base, VibrationChannel& c) {
  const float empty = guest::load_f32(base, kEmptyLevel);
  c.step = 0;
  for (auto& p : c.position) p = empty;
  c.positional = 0;
  c.gain = guest::load_f32(base, kFullLevel);
  c.priority = 0;
  c.pattern = kLastPattern;
  c.level_a = 0;
  c.level_b = 0;
  c.variation = 0;
  c.state = kVibrationFree;
}

uint32_t vibration_pattern_index(uint8_t* base, uint32_t id, int32_t variation) {
  if (id > 218) return kLastPattern;
  const uint32_t start =
      id <= kLastPattern ? id : guest::load_u16(base, kPatternRemap + 2 * (id - 131));
  const uint32_t index = start + static_cast<uint32_t>(variation);
  return index > kLastPattern ? kLastPattern : index;
}

uint32_t vibration_pattern_address(uint8_t* base, uint32_t index) {
  return guest::load_u32(base, kPatternPointers + 4 * index);
}

uint32_t vibration_slot_input(uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, kSlotInputs + 4 * slot);
}

void silence_vibration_input(uint8_t* base, uint32_t input) {
  if (input >= 4) return;
  guest::store_u16(base, kMotorLevels + 4 * input, 0);
  guest::store_u16(base, kMotorLevels + 4 * input + 2, 0);
}

}  // namespace velra::game::vacation

using namespace velra::game::vacation;

// Start: r3 slot, r4 pattern id, r6 priority, r8 channel, r10 flags (the
// positional flag and the variation of later chaining). A running pattern
// of higher priority keeps its channel; an equal or lower one is replaced.
PPC_FUNC_IMPL(__imp__sub_826F42B0) {
  const uint32_t slot = guest::r32(ctx.r3);
  const auto id = static_cast<uint16_t>(ctx.r4);
  const auto priority = static_cast<int32_t>(guest::r32(ctx.r6));
  const uint32_t channel = guest::r32(ctx.r8);
  const auto flags = static_cast<uint8_t>(ctx.r10);
  if (slot >= kVibrationSlots || channel >= kChannelsPerSlot || priority >= kPriorityLimit) return;
  VibrationChannel& c = vibration_channel(base, slot, channel);
  if (c.state != kVibrationFree && c.priority.get() > priority) return;
  reset_vibration_channel(base, c);
  const uint32_t steps = vibration_pattern_address(base, vibration_pattern_index(base, id));
  if (steps == 0) return;
  const uint16_t duration = guest::load_u16(base, steps);
  if (duration == kStepEnd || duration == kStepChain) return;
  c.step = steps + kStepSize;
  c.pattern = id;
  c.priority = priority;
  c.time_left = duration;
  c.level_a = guest::load_u16(base, steps + 2);
  c.level_b = guest::load_u16(base, steps + 4);
  c.variation = static_cast<int8_t>(flags);
  c.positional = flags;
  c.state = kVibrationPlaying;
}

// Stop one channel: r3 slot, r4 channel.
PPC_FUNC_IMPL(__imp__sub_826F4650) {
  const uint32_t slot = guest::r32(ctx.r3), channel = guest::r32(ctx.r4);
  if (channel >= kChannelsPerSlot || slot >= kVibrationSlots) return;
  reset_vibration_channel(base, vibration_channel(base, slot, channel));
}

// Stop a slot r3: its three channels, and its input at once.
PPC_FUNC_IMPL(__imp__sub_826F4518) {
  const uint32_t slot = guest::r32(ctx.r3);
  if (slot >= kVibrationSlots) return;
  for (uint32_t c = 0; c < kChannelsPerSlot; ++c)
    reset_vibration_channel(base, vibration_channel(base, slot, c));
  silence_vibration_input(base, vibration_slot_input(base, slot));
}

// Suspend the playing channels of slot r3; they keep their pattern position
// until the game resumes them.
PPC_FUNC_IMPL(__imp__sub_826F46C8) {
  const uint32_t slot = guest::r32(ctx.r3);
  if (slot >= kVibrationSlots) return;
  for (uint32_t c = 0; c < kChannelsPerSlot; ++c) {
    VibrationChannel& ch = vibration_channel(base, slot, c);
    if (ch.state != kVibrationPlaying) continue;
    ch.state = kVibrationSuspended;
    silence_vibration_input(base, vibration_slot_input(base, slot));
  }
}

// Reset every channel, the motor and sent levels and the pads' speed words.
PPC_FUNC_IMPL(__imp__sub_826F43F0) {
  for (uint32_t s = 0; s < kVibrationSlots; ++s)
    for (uint32_t c = 0; c < kChannelsPerSlot; ++c)
      reset_vibration_channel(base, vibration_channel(base, s, c));
  guest::fill_guest(base, kMotorLevels, 0, 16);
  guest::fill_guest(base, kSentLevels, 0, 32);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u16(base, kPadRecords + kPadRecordSize * i + kPadSpeedB, 0);
    guest::store_u16(base, kPadRecords + kPadRecordSize * i + kPadSpeedA, 0);
  }
}
