// The casino games' money panel record and the five shared money counters of
// the vacation-mode money display that count its numbers up and down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::minigame_presentation {

using guest::be;

// One of the five shared money counters (32 bytes at 0x83975640 + 32 n).
struct MoneyCounter {
  be<int32_t> shown;      // +0: value shown now
  be<int32_t> start;      // +4
  be<int32_t> target;     // +8
  be<int32_t> direction;  // +12: +1 / -1 while counting, 0 idle
  be<int32_t> step;       // +16
  be<int32_t> frames;     // +20
  be<int32_t> length;     // +24
  be<int32_t> step_mode;  // +28
};
static_assert(sizeof(MoneyCounter) == 32);

constexpr uint32_t kMoneyCounters = 0x83975640;
constexpr uint32_t kMoneyCounterSize = 32;
constexpr uint32_t kMoneyCounterCount = 5;
// Direction word of counter 0: 0 while it is idle.
constexpr uint32_t kMoneyCounterIdleWord = kMoneyCounters + 12;
// Right after the five counters: not 0 while a counter that reaches its
// target plays the finish sound.
constexpr uint32_t kMoneyCounterFinishSound =
    kMoneyCounters + kMoneyCounterSize * kMoneyCounterCount;

// A casino game's money panel (the games use the one at 0x83AB38C0).
struct MoneyCounterRecord {
  be<uint32_t> word0;  // +0
  be<uint32_t> word4;  // +4
  be<uint16_t> x;      // +8
  be<uint16_t> y;      // +10
  be<uint32_t> idle;   // +12: counter 0 was idle at the last update
  uint8_t shown_flag;  // +16
  uint8_t unused17[7];
  be<int64_t> change;       // +24: noted by the casino rules
  be<int64_t> money;        // +32: money at set-up
  be<int64_t> shown_money;  // +40: follows counter 0
  be<int64_t> first_value;  // +48: kind 0's positive first value
  be<int64_t> idle_money;   // +56: money at set-up when counter 0 was idle
  uint8_t result_kind;      // +64
  uint8_t unused65[7];
  be<int64_t> result_base;  // +72
  be<int64_t> result;       // +80: result amount being counted
};
static_assert(sizeof(MoneyCounterRecord) == 88);
static_assert(offsetof(MoneyCounterRecord, shown_money) == 40);
static_assert(offsetof(MoneyCounterRecord, result_kind) == 64);
static_assert(offsetof(MoneyCounterRecord, result) == 80);

// Counter that shows a result of `kind`, or -1 for the kinds that count none
// (only 1, 3, 4 and 6 do; 6 shares counter 3).
constexpr int counter_of_result(uint32_t kind) {
  switch (kind) {
    case 1:
    case 3:
    case 4: return static_cast<int>(kind);
    case 6: return 3;
    default: return -1;
  }
}

}  // namespace velra::game::minigame_presentation
