// Change statistics of guest words across hooked calls, while
// velra_native60_counter_scan is on: which words of an object or a region are
// counters, which step by one and which move by float steps. Read-only: all
// output goes to the log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velra::native60 {

// Per-word statistics of one 1024-byte guest object across one hooked call
// (Begin before the body, End after it), reported every 600 calls.
struct Native60ObjectDelta {
  static constexpr uint32_t kWords = 256;
  const char* fn;       // the printed name
  uint32_t object = 0;  // 0: not armed for this call
  uint64_t calls = 0;   // Ends since the object last changed
  std::array<uint32_t, kWords> before{};
  // Per word: changes by +-1 as an integer, by +-1.0 and by +-0.5 as a float,
  // and any change; 16-bit counts that wrap.
  std::array<uint16_t, kWords> int1{}, float1{}, half{}, changes{};
};

void Native60ObjectDeltaBegin(Native60ObjectDelta& record, const uint8_t* base, uint32_t object);
void Native60ObjectDeltaEnd(const uint8_t* base, Native60ObjectDelta& record);

// The two records of the flag sprint's hooks: the camera clock and the runner
// update.
Native60ObjectDelta& FlagsCameraClockDelta();
Native60ObjectDelta& FlagsRunnerDelta();

// Per-word statistics of a run of guest words between a Begin and an End,
// reported every 300 Ends (for words changed in at least a third of them).
struct Native60RegionStats {
  std::string name;
  uint32_t address = 0;
  uint32_t words = 0;
  uint64_t calls = 0;  // Ends since the last report or retarget
  std::vector<uint32_t> before;
  std::vector<uint32_t> changes;
  std::vector<double> delta_sums;  // finite float differences below 10,000

  Native60RegionStats() = default;
  explicit Native60RegionStats(std::string n) : name(std::move(n)) {}
  void Begin(const uint8_t* base, uint32_t a, uint32_t n);
  void End(const uint8_t* base);
};

// The game step's racer regions of the watercraft race: each update ends the
// previous measurement of the eight racer and record blocks and begins the
// next (only with velra_native60_counter_scan).
void Native60JetRacerRegions(const uint8_t* base);

}  // namespace velra::native60
