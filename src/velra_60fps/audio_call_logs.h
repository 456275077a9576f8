// Logs of calls into the audio layers near a water-slide update, while
// velra_native60_counter_scan is on: the rare-audio line of the wrapped
// voice-library and engine audio routines (with the caller chain and the
// first arguments), the parameter lists of two voice-library calls, and the
// engine's per-frame audio work. Read-only: every body runs unchanged.
#pragma once

#include <cstdint>

#include "native60_common.h"
#include "ppc/ppc_context.h"

namespace velra::native60 {

namespace detail {
void RareAudioLogLine(const char* name, const PPCContext& ctx, const uint8_t* base);
}

// One line per call near a slide update (the update of the latest slide call
// and the two after it), at most 30,000 over the life of the process.
// `name` is the wrapped routine's "sub_X" text. The flag test is inline: with
// the scan off a wrapped call costs one byte load.
inline void Native60RareAudioLog(const char* name, const PPCContext& ctx, const uint8_t* base) {
  if (VELRA_FLAG(velra_native60_counter_scan)) detail::RareAudioLogLine(name, ctx, base);
}

// The engine of the logged audio-call hook rows: the log, then the body as
// the last thing the hook does.
struct RareAudioRow {
  uint32_t routine = 0;
  const char* name = nullptr;  // "sub_X", one static text per routine
};
inline void rare_audio_call(PPCContext& ctx, uint8_t* base, const RareAudioRow& row,
                            PPCFunc* body) {
  Native60RareAudioLog(row.name, ctx, base);
  body(ctx, base);
}

// The parameter list at r4 of a voice-library call (a count byte, the list
// word at +4, 8-byte entries of an id byte and a value at +4): at most 8
// entries, floats for "vars", hex words otherwise; in bursts of 90 engine
// frames every 600, at most 20,000 lines.
void Native60SlideAudioParamLog(const char* name, const PPCContext& ctx, const uint8_t* base,
                                bool values_are_floats);

}  // namespace velra::native60
