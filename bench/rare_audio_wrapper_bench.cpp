// The engine heap's allocation through its audio-call logging wrapper against
// the bare translated body on the same heap:
//
//   rare_audio/allocate/{ours,host}
//       a heap of one 4 KiB area: each iteration allocates 72 bytes and gives
//       the block back. "ours" calls the game's entry, the wrapper (and its
//       search, also wrapped), at the flags' defaults: the log returns after
//       the counter scan's flag test. "host" calls the body.
//   rare_audio/allocate_flag_on/{ours,host}
//       the same with velra_native60_counter_scan on during a slide run
//       whose line budget is spent: each wrapped call tests the slide mark
//       and takes a ticket. Its extra time is the flag-on cost of two calls.
//
// Before timing, "ours" checks that the wrapper's allocation is the body's.
#include <benchmark/benchmark.h>

#include <spdlog/logger.h>

#include <cstdint>
#include <optional>

#include "audio_call_logs.h"
#include "core/engine_heap/engine_heap.h"
#include "guest_world.h"
#include "orun/cvar.h"
#include "slide_markers.h"

namespace velra::bench {
namespace {

constexpr uint32_t kHeap = kBufferA;
constexpr uint32_t kArea = kBufferA + 0x100;

void put_heap(GuestWorld& w) {
  guest::store_u32(w.base, kHeap, kArea);
  guest::store_u32(w.base, kHeap + 4, 0);
  guest::store_u32(w.base, kArea, 0x1000 - game::kEngineHeapHeaderSize);
  guest::store_u32(w.base, kArea + 4, 0);
  guest::store_u32(w.base, kArea + 8, 1);
}

uint32_t allocate_and_release(GuestWorld& w, PPCFunc* fn) {
  w.ctx.r3 = kHeap;
  w.ctx.r4 = 72;
  fn(w.ctx, w.base);
  const auto payload = static_cast<uint32_t>(w.ctx.r3);
  if (payload != 0) game::engine_heap_release(w.base, payload);
  return payload;
}

// The counter scan on during a slide run, with every ticket taken.
class FlagOn {
 public:
  explicit FlagOn(GuestWorld& w) {
    orun::cvar::SetFlagByName("velra_native60_counter_scan", "true");
    native60::slide_update_marker.store(native60::EngineFrame());
    spdlog::logger* log = native60::CoreLog();
    const auto level = log->level();
    log->set_level(spdlog::level::off);
    for (int k = 0; k < 30'000; ++k) native60::Native60RareAudioLog("sub_82751120", w.ctx, w.base);
    log->set_level(level);
  }
  ~FlagOn() {
    orun::cvar::SetFlagByName("velra_native60_counter_scan", "false");
    native60::slide_update_marker.store(~uint64_t{0});
  }
};

void run(benchmark::State& state, PPCFunc* fn, bool check, bool flag_on = false) {
  GuestWorld world;
  put_heap(world);
  std::optional<FlagOn> on;
  if (flag_on) on.emplace(world);
  if (check) {
    const uint32_t by_body = allocate_and_release(world, &__imp__sub_82751120);
    if (allocate_and_release(world, fn) != by_body || by_body == 0) {
      state.SkipWithError("the wrapper's allocation differs from the body's");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(allocate_and_release(world, fn));
    benchmark::ClobberMemory();
  }
}

void Allocate_Ours(benchmark::State& state) { run(state, &sub_82751120, true); }
void Allocate_Host(benchmark::State& state) { run(state, &__imp__sub_82751120, false); }
void AllocateFlagOn_Ours(benchmark::State& state) { run(state, &sub_82751120, true, true); }
void AllocateFlagOn_Host(benchmark::State& state) { run(state, &__imp__sub_82751120, false); }

}  // namespace

BENCHMARK(Allocate_Ours)->Name("rare_audio/allocate/ours");
BENCHMARK(Allocate_Host)->Name("rare_audio/allocate/host");
BENCHMARK(AllocateFlagOn_Ours)->Name("rare_audio/allocate_flag_on/ours");
BENCHMARK(AllocateFlagOn_Host)->Name("rare_audio/allocate_flag_on/host");

}  // namespace velra::bench
