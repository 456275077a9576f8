// The vibration output: a script fiber that once a frame mixes the playing
// channels of the four player slots into the motor level block and hands
// the levels to the pads, writing a pad only when its levels change.
#include <algorithm>
#include <cmath>

#include "core/game_flow/game_flow.h"
#include "ppc/guest.h"
#include "vibration_channel.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::vacation;

constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kSlotActive = 0x83426238;  // word per slot, 0 = takes no part
constexpr uint32_t kCharacters = 0x833B8520;  // 152 bytes per slot; position at +12
constexpr uint32_t kCharacterSize = 152;
constexpr uint32_t kGameMode = 0x833B84C8;
constexpr uint32_t kScriptFlag = 0x833B8DE8;
constexpr uint16_t kFilteredPattern = 218;  // the only pattern that plays in the filtered modes
constexpr uint32_t kPositionalRows = 0x82193FE4;  // 12 bytes: u16 id, f32 near, f32 far
constexpr uint32_t kPositionalRowsEnd = 0x82193FF0;
constexpr uint32_t kRounding = 0x820BD90C;
constexpr uint32_t kConnected = 88;          // pad record byte
constexpr uint32_t kOverrides = 0x83C14728;  // 96 bytes per input
constexpr uint32_t kOverrideSize = 96;
constexpr uint32_t kUnitsPerCall = 10;

// Reads the step at the channel's step address into the channel.
void read_step(uint8_t* base, VibrationChannel& c) {
  const uint32_t at = c.step;
  c.time_left = guest::load_u16(base, at);
  c.level_a = guest::load_u16(base, at + 2);
  c.level_b = guest::load_u16(base, at + 4);
  c.step = at + kStepSize;
}

// Advances a channel by one call's units; a step of duration 0 ends the
// pattern, 0xFFFF chains to the pattern of the id plus the variation.
void advance(uint8_t* base, VibrationChannel& c) {
  uint32_t units = kUnitsPerCall;
  // A chained pattern's first step may take no units, and a chain that keeps
  // leading to such steps would read steps for ever: one call reads at most
  // 64 steps, then the pattern ends.
  for (int reads = 0; units != 0; ++reads) {
    if (reads == 64) {
      c.time_left = 0;
      return;
    }
    if (units < c.time_left) {
      c.time_left = static_cast<uint16_t>(c.time_left - units);
      return;
    }
    units -= c.time_left;
    const uint16_t duration = guest::load_u16(base, c.step);
    if (duration == kStepEnd) {
      c.time_left = 0;
      return;
    }
    if (duration == kStepChain) {
      const uint32_t index = vibration_pattern_index(base, c.pattern, c.variation);
      c.step = vibration_pattern_address(base, index);
      if (c.step == 0) {
        c.time_left = 0;
        return;
      }
    }
    read_step(base, c);
  }
}

// The levels of a positional channel: full up to the near distance, none
// from the far distance on, a linear fade between.
void positional_levels(uint8_t* base, const VibrationChannel& c, uint32_t slot, uint32_t& a,
                       uint32_t& b) {
  const uint32_t character = kCharacters + kCharacterSize * slot;
  float sum = 0.0f;
  for (uint32_t k = 0; k < 3; ++k) {
    const float d = c.position[k].get() - guest::load_f32(base, character + 12 + 4 * k);
    sum += d * d;
  }
  const float distance = std::sqrt(sum);
  uint32_t row = 0;
  for (uint32_t r = kPositionalRows; r < kPositionalRowsEnd; r += 12)
    if (guest::load_u16(base, r) == c.pattern) {
      row = r;
      break;
    }
  a = b = 0;
  if (row == 0) return;
  const float near = guest::load_f32(base, row + 4), far = guest::load_f32(base, row + 8);
  if (!(distance < far)) return;
  if (!(distance > near)) {
    a = c.level_a;
    b = c.level_b;
    return;
  }
  const float t = (far - distance) / (far - near);
  const float k = guest::load_f32(base, kRounding);
  a = static_cast<uint32_t>(guest::to_s32(static_cast<float>(c.level_a) * t + k));
  b = static_cast<uint32_t>(guest::to_s32(static_cast<float>(c.level_b) * t + k));
}

void mix(uint8_t* base) {
  if (guest::load_u8(base, kPauseByte) != 0) {
    for (uint32_t s = 0; s < kVibrationSlots; ++s)
      silence_vibration_input(base, vibration_slot_input(base, s));
    return;
  }
  const bool filtered =
      guest::load_u32(base, kGameMode) == 2 || guest::load_u8(base, kScriptFlag) != 0;
  for (uint32_t s = 0; s < kVibrationSlots; ++s) {
    if (guest::load_u32(base, kSlotActive + 4 * s) == 0) continue;
    uint16_t max_a = 0, max_b = 0;
    for (uint32_t ch = 0; ch < kChannelsPerSlot; ++ch) {
      VibrationChannel& c = vibration_channel(base, s, ch);
      if ((filtered && c.pattern != kFilteredPattern) || c.state != kVibrationPlaying) continue;
      if (c.step == 0 || c.time_left == 0) {
        reset_vibration_channel(base, c);
        continue;
      }
      uint32_t a = c.level_a, b = c.level_b;
      if (c.positional != 0) positional_levels(base, c, s, a, b);
      const float gain = c.gain;
      const auto ga = static_cast<uint16_t>(guest::to_s32(static_cast<float>(a) * gain));
      const auto gb = static_cast<uint16_t>(guest::to_s32(static_cast<float>(b) * gain));
      max_a = std::max(max_a, ga);
      max_b = std::max(max_b, gb);
      advance(base, c);
    }
    const uint32_t input = vibration_slot_input(base, s);
    if (input < 4) {
      guest::store_u16(base, kMotorLevels + 4 * input, max_a);
      guest::store_u16(base, kMotorLevels + 4 * input + 2, max_b);
    }
  }
}

// Hands the mixed levels of every input to its pad when they changed.
void output(uint8_t* base) {
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t sent = kSentLevels + 8 * i, levels = kMotorLevels + 4 * i;
    const uint32_t pad = kPadRecords + kPadRecordSize * i;
    guest::store_u32(base, sent, 0);
    if (guest::load_u8(base, pad + kConnected) != 0) {
      const uint32_t o = kOverrides + kOverrideSize * i;
      const uint32_t mode = guest::load_u32(base, o);
      const bool forced_off = (mode == 1 || mode == 2) && guest::load_u32(base, o + 4) == 0;
      if (!forced_off && guest::load_u32(base, levels) != 0)
        guest::store_u32(base, sent, guest::load_u32(base, levels));
      if (guest::load_u32(base, sent) != guest::load_u32(base, sent + 4)) {
        guest::store_u16(base, pad + kPadSpeedB, guest::load_u16(base, sent + 2));
        guest::store_u16(base, pad + kPadSpeedA, guest::load_u16(base, sent));
        guest::store_u32(base, sent + 4, guest::load_u32(base, sent));
      }
    }
    guest::store_u32(base, levels, 0);
  }
}

}  // namespace

// The mixer, once a frame.
PPC_FUNC_IMPL(__imp__sub_826F3C90) { mix(base); }

// The output fiber: resets all vibration state, then each frame waits,
// mixes and hands the levels to the pads. Never returns.
PPC_FUNC_IMPL(__imp__sub_826F40F0) {
  sub_826F43F0(ctx, base);
  for (;;) {
    velra::game::flow::wait_one_frame(ctx, base, false);
    sub_826F3C90(ctx, base);
    output(base);
  }
}
