// The render root's pass trace: while velra_render_queue_probe is on, the
// render root records, per thread, the order in which it reaches its pass
// boundaries (resolves, render-target and depth-stencil changes, one further
// Direct3D routine) with the draw calls and inline-primitive begins seen
// before each, and reports that CPU-side sequence. It observes only.
#pragma once

#include <array>
#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// One recorded boundary; r3 to r10 are the low words of the incoming
// argument registers.
struct PassBoundary {
  uint32_t fn = 0;
  uint32_t caller = 0;
  uint32_t r3 = 0, r4 = 0, r5 = 0;
  uint64_t draws_before = 0;
  uint32_t r6 = 0, r7 = 0, r8 = 0, r9 = 0, r10 = 0;
  uint64_t inline_before = 0;
};

constexpr size_t kPassTraceRecords = 128;

// The trace of one thread. Only the thread that runs the render root ever has
// an active one, so boundaries and draws on other threads count nothing.
struct PassTrace {
  std::array<PassBoundary, kPassTraceRecords> records{};
  uint64_t count = 0;
  uint64_t draws = 0;
  uint64_t inlines = 0;
  uint64_t dropped = 0;
  uint8_t active = 0;
  uint64_t render_calls = 0;   // traced render-root calls, never reset
  uint8_t reported_draws = 0;  // a trace with draws was reported, never cleared
};

// The current thread's trace.
PassTrace& ThisThreadPassTrace();
inline bool PassTraceActive() { return ThisThreadPassTrace().active == 1; }

// Records a boundary at guest function `fn` while the thread's trace is
// active: the record is filled before the wrapped function runs, so its draw
// count is that of the draws before the boundary. Past 128 it is only counted
// as dropped.
void PassTraceRecordBoundary(uint32_t fn, const PPCContext& ctx);
// One draw call or one inline-primitive begin while the trace is active.
void PassTraceCountDraw();
void PassTraceCountInline();

// The render root's hook around its translated body: the trace of one call,
// its phase boundary under "sub_8258E778", and the report of the first traced
// call with draws and of every 120th.
void RenderRootPassTrace(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
