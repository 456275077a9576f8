// Globals of the movie side's one time source and the 28-byte statistics
// record its users keep. Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

constexpr uint32_t kCounterFrequency = 0x83DEE6A0;   // u64 ticks per second, 1 = not used
constexpr uint32_t kTimeSourceMode = 0x83DEE6A8;     // s32, -1 = no performance counter
constexpr uint32_t kTimeSourceUsers = 0x83DEE6AC;    // s32
constexpr uint32_t kTimeUnit = 0x82E915B8;           // u64 unit of the last time, per second
constexpr uint32_t kTimeSourceSetting = 0x8204D41C;  // name of the setting overriding the mode
// The library's frame-rate record (its first word, numerator and
// denominator) serves as the clock of last resort.
constexpr uint32_t kFallbackCount = 0x83DEF010;
constexpr uint32_t kFallbackNumerator = 0x83DEF01C;
constexpr uint32_t kFallbackDenominator = 0x83DEF020;
constexpr uint32_t kLastCheckedPlayer = 0x83DEF090;

// TimeStatistics: 64-bit sum, minimum and maximum and a 32-bit count.
struct TimeStatistics {
  static constexpr uint32_t kSize = 28;
  static constexpr uint32_t kSum = 0;
  static constexpr uint32_t kMinimum = 8;  // 0x7FFFFFFFFFFFFFFF when empty
  static constexpr uint32_t kMaximum = 16;
  static constexpr uint32_t kCount = 24;
};

}  // namespace velra::game::video_decoder
