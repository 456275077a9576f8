// The engine of the present path's timing wrappers.
#include "present_timing_wrappers.h"

#include "d3d_trace.h"
#include "pass_trace.h"
#include "seam.h"

namespace velra::native60 {

void present_timing_wrapper(PPCContext& ctx, uint8_t* base, const PresentTimingRow& row,
                            PPCFunc* body) {
  if (row.step == PresentStep::kBoundary) {
    PassTraceRecordBoundary(row.routine, ctx);
    d3d_trace::RecordCall(row.routine, ctx, base);
  } else if (row.step == PresentStep::kFrameMark) {
    d3d_trace::FrameMark(base);
  }
  // Read before the call: whether this call began inside the engine present.
  const bool timed = in_engine_present.load(std::memory_order_relaxed) == 1;
  const int64_t start = seam::SteadyNanoseconds();
  body(ctx, base);
  if (timed) SampleStage(row.stage, MicrosecondsBetween(start, seam::SteadyNanoseconds()));
}

}  // namespace velra::native60
