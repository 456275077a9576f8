// Shared pieces of the port's hooks: the "core" log they all write to, flag
// reads, the engine frame counter and the tick-scale test.
#pragma once

#include <cstdint>

#include "orun/cvar_flags.h"
#include "orun/logging.h"
#include "title_flags.h"

namespace velra::native60 {

// The "core" category's logger, registered once on first use.
spdlog::logger* CoreLog();

// The current value of a host flag.
#define VELRA_FLAG(name) (::orun::cvar::ReadFlag(FLAGS_##name##_storage_()))

// Engine frames since start: one per pass of the main loop, counted by the
// hook of the engine tick. Read from any thread without a lock.
inline uint64_t EngineFrame() { return GetEngineFrameCount(); }

// Whether velra_native60_tick_scale, as a single-precision float, is 0.5 (a
// NaN never is): the minigame pacing acts only then.
inline bool TickScaleIsHalf() {
  return static_cast<float>(VELRA_FLAG(velra_native60_tick_scale)) == 0.5f;
}

// Whether a frame marker (all ones: never) lies at most `frames` engine frames
// back.
inline bool WithinFramesOf(uint64_t marker, uint64_t frames) {
  return marker != ~uint64_t{0} && EngineFrame() - marker <= frames;
}

}  // namespace velra::native60
