// Where the time of a frame goes and how regular the frames are: the stage
// statistics of the main loop and the present path, the engine's own timing
// values and the census of the time-source consumers. All of it is read-only
// towards the game and runs on the guest main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace velra::native60 {

// Whole-microsecond samples of one stage.
struct FrameStageStat {
  uint64_t total_us = 0;
  uint64_t max_us = 0;
  uint64_t calls = 0;
  void Add(uint64_t us) {
    total_us += us;
    ++calls;
    if (us > max_us) max_us = us;
  }
};

enum class Stage : size_t {
  kTiming,
  kUpdate,
  kRenderPresent,
  kGuestPresent,
  // Inside the guest present.
  kPrepare,
  kFlush,
  kQueue,
  kSwap,
  // Inside the swap, first group.
  kSwapFlush,
  kSwapBuffer,
  kSwapSurface,
  kSwapEdram,
  // Inside the swap, second group.
  kSwapFence,
  kSwapWait,
  kSwapRetire,
  kSwapFinalize,
  kCount,
};

// Adds one sample to a stage (the present-path wrappers add theirs here).
void SampleStage(Stage stage, uint64_t microseconds);
const FrameStageStat& StageStat(Stage stage);

// Whole microseconds between two steady-clock readings in nanoseconds.
inline uint64_t MicrosecondsBetween(int64_t start_ns, int64_t end_ns) {
  return static_cast<uint64_t>(end_ns - start_ns) / 1000;
}

// Set to velra_engine_60fps for the length of the engine present; the
// present-path wrappers time a call only when it is 1 at their entry.
extern std::atomic<uint8_t> in_engine_present;

// Calls of the seven time-source consumers while velra_time_source_probe is
// on, in the census order: animation keyframe, procedural phase, scene camera
// candidate, effect oscillator, spring, gameplay countdowns, camera publish.
// Their hooks add atomically; the census takes them by exchange.
enum class TimeSourceConsumer : size_t {
  kAnimationKeyframe,
  kProceduralPhase,
  kCameraSceneCandidate,
  kEffectOscillator,
  kSpring,
  kGameplayCountdowns,
  kCameraPublish,
  kCount,
};
extern std::atomic<uint64_t> time_source_consumers[static_cast<size_t>(TimeSourceConsumer::kCount)];

// The frame hook's two samples after the game's frame function: the update
// stage (from the hook's start) and one census frame.
void SampleUpdateStage(int64_t start_ns);
void SampleTimeSourceCensus(uint8_t* base);

}  // namespace velra::native60
