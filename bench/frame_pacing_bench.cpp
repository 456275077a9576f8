// Paced frames: the main loop's present call, through its hook, with the
// runtime holding each swap to the display clock's next vertical blank and
// no presenter. 600 frames are timed by the wall clock; the program reports
// their mean period and its error against the display's 1/60 s, which
// scripts/bench.sh prints on a line of its own (goal: within 0.5 ms).
#include <benchmark/benchmark.h>

#include <chrono>

#include "guest_world.h"
#include "orun/runtime.h"

namespace velra::bench {
namespace {

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kSurfaceTable = 0x823E95D8;
constexpr uint32_t kParams = 0x83DC8680;
constexpr int kFrames = 600;
constexpr double kDisplayPeriodMs = 1000.0 / 60.0;

// The graphics set-up of a 1280 x 720 display, as the game's start-up makes it.
void set_up_graphics(GuestWorld& world) {
  uint8_t* base = world.base;
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x823EB8A8, 0.001f);
  guest::store_f32(base, 0x823E96A0, 255.0f);
  guest::store_u32(base, kParams, 1280);
  guest::store_u32(base, kParams + 4, 720);
  guest::store_u32(base, kParams + 8, 0x18280186);
  guest::store_u32(base, kParams + 40, 0x2D200196);
  guest::store_u32(base, kSurfaceTable + 0, 0x8273B710);
  guest::store_u32(base, kSurfaceTable + 8, 0x8273B8B0);
  guest::store_u32(base, kSurfaceTable + 12, 0x8273B830);
  sub_8273BB60(world.ctx, base);
  sub_8273B960(world.ctx, base);
  world.ctx.r3 = kRenderContext;
  sub_8273BDD0(world.ctx, base);
}

void PacedFrames(benchmark::State& state) {
  GuestWorld world;
  set_up_graphics(world);
  orun::Runtime runtime("", "", "", "", "");
  runtime.set_display_pacing(true);
  using Clock = std::chrono::steady_clock;
  double period_ms = 0;
  for (auto _ : state) {
    // The first present lands on the next blank from wherever the clock is;
    // the periods are measured from there.
    sub_8258E0D8(world.ctx, world.base);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFrames; ++i) sub_8258E0D8(world.ctx, world.base);
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    period_ms = elapsed.count() / kFrames;
    state.SetIterationTime(elapsed.count() / 1000.0);
  }
  state.counters["period_ms"] = period_ms;
  state.counters["period_error_ms"] = period_ms - kDisplayPeriodMs;
}

// Ten seconds of frames: one run, whatever the repetitions asked for.
BENCHMARK(PacedFrames)->Name("paced_frames")->Iterations(1)->Repetitions(1)->UseManualTime();

}  // namespace
}  // namespace velra::bench
