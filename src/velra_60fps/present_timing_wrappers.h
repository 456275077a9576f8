// Timing wrappers of the engine present's path: each calls its translated
// routine unchanged and, when the engine present was running with
// velra_engine_60fps on at its entry, adds the call's whole microseconds to
// its present statistic. Nested wrapped calls are timed inclusively; a call
// that begins before the engine present is not timed.
#pragma once

#include <cstdint>

#include "frame_timing.h"
#include "ppc/ppc_context.h"

namespace velra::native60 {

// What a wrapper does before the timing.
enum class PresentStep : uint8_t {
  kNone,
  kBoundary,   // a pass boundary and a Direct3D trace event (the resolves)
  kFrameMark,  // a Direct3D trace frame mark (the swap)
};

struct PresentTimingRow {
  uint32_t routine = 0;
  Stage stage = Stage::kCount;
  PresentStep step = PresentStep::kNone;
};
void present_timing_wrapper(PPCContext& ctx, uint8_t* base, const PresentTimingRow& row,
                            PPCFunc* body);

}  // namespace velra::native60
