// The render root's pass trace and its hook.
#include "pass_trace.h"

#include "game_step.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

// A report under the render root's name wherever it is written.
#define VELRA_ROOT_LOG(...)                                                                    \
  do {                                                                                         \
    ::spdlog::logger* root_log_ = ::velra::native60::CoreLog();                                \
    if (::orun::detail::ShouldLog(root_log_, ::spdlog::level::info)) {                         \
      ::orun::detail::Log(root_log_, ::spdlog::source_loc{__FILE__, __LINE__, "sub_8258E778"}, \
                          ::spdlog::level::info, __VA_ARGS__);                                 \
    }                                                                                          \
  } while (0)

namespace velra::native60 {

namespace {

thread_local PassTrace t_trace;

// Only the thread that runs the tests has a trace to put back.
void reset_state() { t_trace = PassTrace{}; }
const seam::ResetRegistration g_reset{&reset_state};

void report(const PassTrace& t) {
  VELRA_ROOT_LOG(
      "VELRA pass trace: render call {}, draw calls {}, inline begins {}, boundary calls {}, "
      "dropped {}; root-thread CPU sequence only; not GPU completion or replay data",
      t.render_calls, t.draws, t.inlines, t.count, t.dropped);
  for (uint64_t i = 0; i < t.count && i < kPassTraceRecords; ++i) {
    const PassBoundary& b = t.records[i];
    VELRA_ROOT_LOG(
        "VELRA pass boundary: order {}, fn {:08X}, caller {:08X}, r3-r10 {:08X} {:08X} {:08X} "
        "{:08X} {:08X} {:08X} {:08X} {:08X}, draws before {}, inline before {}",
        i, b.fn, b.caller, b.r3, b.r4, b.r5, b.r6, b.r7, b.r8, b.r9, b.r10, b.draws_before,
        b.inline_before);
  }
}

}  // namespace

PassTrace& ThisThreadPassTrace() { return t_trace; }

void PassTraceRecordBoundary(uint32_t fn, const PPCContext& ctx) {
  PassTrace& t = t_trace;
  if (t.active != 1) return;
  if (t.count >= kPassTraceRecords) {
    ++t.dropped;
    return;
  }
  PassBoundary& b = t.records[t.count];
  const auto low = [](uint64_t r) { return static_cast<uint32_t>(r); };
  b.fn = fn;
  b.caller = low(ctx.lr);
  b.r3 = low(ctx.r3);
  b.r4 = low(ctx.r4);
  b.r5 = low(ctx.r5);
  b.draws_before = t.draws;
  b.r6 = low(ctx.r6);
  b.r7 = low(ctx.r7);
  b.r8 = low(ctx.r8);
  b.r9 = low(ctx.r9);
  b.r10 = low(ctx.r10);
  b.inline_before = t.inlines;
  ++t.count;
}

void PassTraceCountDraw() {
  PassTrace& t = t_trace;
  if (t.active == 1) ++t.draws;
}

void PassTraceCountInline() {
  PassTrace& t = t_trace;
  if (t.active == 1) ++t.inlines;
}

void RenderRootPassTrace(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint64_t key = TakePhaseKey(base);
  if (!VELRA_FLAG(velra_render_queue_probe)) {
    body(ctx, base);
    ReportNative60PhaseBoundary(base, "sub_8258E778", key);
    return;
  }
  PassTrace& t = t_trace;
  t.count = 0;
  t.draws = 0;
  t.inlines = 0;
  // A start while a trace is already active (the root reached again from
  // inside itself) shows as one dropped boundary.
  t.dropped = t.active;
  t.active = 1;
  body(ctx, base);
  ReportNative60PhaseBoundary(base, "sub_8258E778", key);
  t.active = 0;
  ++t.render_calls;
  if (t.render_calls % 120 == 0) {
    if (t.draws != 0) t.reported_draws = 1;
    report(t);
  } else if (t.reported_draws == 0 && t.draws != 0) {
    t.reported_draws = 1;
    report(t);
  }
}

}  // namespace velra::native60

// Render root, called once per frame by the frame: traced while the
// render-queue probe is on.
PPC_FUNC(sub_8258E778) { velra::native60::RenderRootPassTrace(ctx, base, __imp__sub_8258E778); }
