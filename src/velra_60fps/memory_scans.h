// Guest memory scans for what moves at the wrong rate when the engine runs 60
// updates a second, each run once per engine update by the game step while
// its flag is on: the spike scan of relax scenes, the counter scan of the
// static data and the three scans of the watercraft race intro.
#pragma once

#include <cstdint>

namespace velra::native60 {

// velra_spike_scan, in relax scenes (screen 7): guest floats of the writable
// memory that jump for exactly one update and come back.
void ScanSpikes(uint8_t* base);

// velra_native60_counter_scan: the words of guest 0x83300000 to 0x83CFFFFF
// that change by one unit per update, tick in one lane or change on about
// every other update, per segment of one camera mode and slot index.
void ScanNative60Counters(uint8_t* base, uint32_t mode, uint32_t index);

// The game step's share of the memory scans: the counter scan (with the
// current camera record's mode word and the slot index), then the spike scan.
void Native60MemoryScans(uint8_t* base);

// With velra_native60_counter_scan and velra_native60_anim_sweep on: the rate
// and transition scans of the static data in the race intro and the animation
// memory sweep (automatic in the intro, or three F9 presses).
void Native60JetIntroRateScan(uint8_t* base);
void Native60JetTransitionScan(uint8_t* base);
void Native60JetHeapScan(uint8_t* base);
// The three in that order (the game step's call).
void Native60JetIntroScans(uint8_t* base);

// The counter scan's statistics of one word over a segment, packed in one
// 64-bit word so that a changed word costs one store: six 10-bit counts (a
// segment has at most 600 updates; they stop at 1,023) and the kind of the
// last tick (1 u32, 2 hi16, 3 byte2, 4 byte0, 5 float).
struct Native60WordCounts {
  enum Field : int {
    kIntHits = 0,        // changes of exactly +-1 as an integer
    kFloatHits = 10,     // of exactly +-1.0 as a float
    kHalfHits = 20,      // of exactly +-0.5
    kChanges = 30,       // of any kind
    kTicks = 40,         // unit steps in one lane
    kAlternations = 50,  // changed state unlike the update before
  };
  static constexpr int kKindShift = 60;
  static constexpr uint64_t kCountMask = 1023;
  uint64_t bits = 0;
  uint32_t get(Field f) const { return static_cast<uint32_t>(bits >> f & kCountMask); }
  uint8_t kind() const { return static_cast<uint8_t>(bits >> kKindShift & 7); }
};
// One update's pass: `cur` and `prev` are the raw (big-endian) words of this
// update and the one before; `last_changed` holds whether each word changed
// in the update before, one bit per word ((words + 63) / 64 elements).
void Native60CounterPass(const uint32_t* cur, const uint32_t* prev, uint32_t words,
                         Native60WordCounts* counts, uint64_t* last_changed);

}  // namespace velra::native60
