// Shared pieces of the port's hooks: the "core" log they all write to, flag
// reads, the engine frame counter and the tick-scale test.
#pragma once

#include <cstdint>

#include "orun/cvar_flags.h"
#include "orun/logging.h"
#include "ppc/ppc_memory.h"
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

// The camera mode (word +3580) of the current scene camera track slot: the
// slot array at the word 0x839BC490, 4,144-byte slots, the index at the word
// 0x839BC4B8; 0 when the index is 8 or more or there is no array.
inline uint32_t CurrentCameraMode(const uint8_t* base) {
  const uint32_t slots = guest::load_u32(base, 0x839BC490);
  const uint32_t index = guest::load_u32(base, 0x839BC4B8);
  if (slots == 0 || index >= 8) return 0;
  return guest::load_u32(base, slots + 4144 * index + 3580);
}

}  // namespace velra::native60
