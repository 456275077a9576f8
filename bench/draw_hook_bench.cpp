// The indexed draw through its Direct3D device hook at the flags' defaults,
// against the bare translated body on the same device:
//
//   draw_hook/draw_indexed/{ours,host}
//       one indexed draw of 36 indices on a device record. "ours" calls the
//       game's entry, the hook, which tests the shadow-caster counter and the
//       shadow flag, counts the draw for the pass trace, offers it to the
//       Direct3D call trace and tests the draw site of the deformation check
//       before the body; "host" calls the body the hook wraps. The body appends
//       the draw to the platform's call log, which keeps a fixed number of
//       records, so every call does the same work.
//
// Before timing, "ours" checks that one call through the hook logs the draw
// as one call of the body does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "guest_world.h"
#include "platform/d3d/d3d.h"

namespace velra::bench {
namespace {

constexpr uint32_t kDevice = kBufferA;

void draw(GuestWorld& w, PPCFunc* fn) {
  w.ctx.r3 = kDevice;
  w.ctx.r4 = 4;
  w.ctx.r5 = 0;
  w.ctx.r6 = 0;
  w.ctx.r7 = 36;
  w.ctx.lr = 0x82400000;
  fn(w.ctx, w.base);
}

void DrawIndexed_Ours(benchmark::State& state) {
  GuestWorld world;
  auto& log = platform::d3d::CallLog();
  log.clear();
  draw(world, &__imp__sub_826FA358);
  const auto by_body = log.records();
  log.clear();
  draw(world, &sub_826FA358);
  const auto by_hook = log.records();
  if (by_body.size() != 1 || by_hook.size() != 1 || by_hook[0].args != by_body[0].args) {
    state.SkipWithError("the hook's draw differs from the body's");
    return;
  }
  for (auto _ : state) {
    draw(world, &sub_826FA358);
    benchmark::ClobberMemory();
  }
}

void DrawIndexed_Host(benchmark::State& state) {
  GuestWorld world;
  for (auto _ : state) {
    draw(world, &__imp__sub_826FA358);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(DrawIndexed_Ours)->Name("draw_hook/draw_indexed/ours");
BENCHMARK(DrawIndexed_Host)->Name("draw_hook/draw_indexed/host");

}  // namespace velra::bench
