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

// The counter scan's per-word statistics over the scanned range, and one
// update's pass of them: `cur` and `prev` are the raw (big-endian) words of
// this update and the one before.
struct Native60CounterStats {
  uint16_t* int_hits;
  uint16_t* float_hits;
  uint16_t* half_hits;
  uint16_t* changes;
  uint16_t* ticks;
  uint16_t* alternations;
  uint8_t* kind;
  uint8_t* last_changed;
};
void Native60CounterPass(const uint32_t* cur, const uint32_t* prev, uint32_t words,
                         const Native60CounterStats& stats);

}  // namespace velra::native60
