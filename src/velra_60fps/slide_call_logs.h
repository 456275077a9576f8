// The water slide's call logs while velra_native60_counter_scan is on and a
// slide run is in progress: which call paths reach the slide's transform
// routines, and the sound-channel calls of the run, each marked with whether
// the slide simulated in this engine frame. Read-only.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

void Native60SlideXformLog(const char* name, PPCContext& ctx, uint8_t* base);
void Native60SlideSoundLog(const char* name, PPCContext& ctx);

// The engine of the sound-channel hook rows: the call's log line, then the
// body unchanged.
struct SlideSoundRow {
  uint32_t routine = 0;
};
void slide_sound_call(PPCContext& ctx, uint8_t* base, const SlideSoundRow& row, PPCFunc* body);

}  // namespace velra::native60
