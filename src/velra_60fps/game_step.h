// The per-update services of the 60-FPS work that the frame hook and other
// hooks call: the diagnostics dispatcher run once per game frame, the phase
// boundary report of the watched procedural manager and the scene-index check.
#pragma once

#include <atomic>
#include <cstdint>

namespace velra::native60 {

// The guest address of the procedural manager whose phase the hooks watch; 0
// until the evaluator hook picks one. Read with plain loads.
extern std::atomic<uint32_t> phase_watch_manager;

// Taken before a watched guest call: 0 unless velra_native60_eval_probe is on
// and a manager is watched; else the manager's address in the low 32 bits and
// its phase word (guest manager + 28) in the high 32 bits.
uint64_t TakePhaseKey(uint8_t* base);

// Reports, read-only, that the watched manager's phase word moved across the
// call the key was taken before (the first 24 changes, then every 512th).
void ReportNative60PhaseBoundary(uint8_t* base, const char* site, uint64_t key);

// The per-update dispatcher of the diagnostics and corrections, once per call
// of the game's frame function, after it.
void ReportNative60GameStep(uint8_t* base);

// With velra_native60_counter_scan on: reports (the first 2,000 times in the
// process) that the wrapped call `site` changed the scene index from `before`.
void Native60SceneIndexCheck(uint8_t* base, const char* site, int32_t before);

// The current scene camera track slot index (guest 0x839BC4B8).
int32_t SceneIndex(uint8_t* base);

}  // namespace velra::native60
