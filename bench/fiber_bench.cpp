// A switch between two runtime fibers and back against the same round trip of
// two bare host contexts on the primitive the runtime's host fibers use
// (ucontext here). One iteration is two switches.
#include <benchmark/benchmark.h>
#include <ucontext.h>

#include <cstdint>
#include <vector>

#include "guest_world.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"

namespace velra::bench {
namespace {

constexpr uint32_t kFiberStart = 0x82500000;

uint32_t g_main_fiber = 0;

// The other fiber: switches straight back, for ever.
void Bounce(PPCContext& ctx, uint8_t* base) {
  for (;;) {
    ctx.r3 = g_main_fiber;
    oruncrt_SwitchToFiber(ctx, base);
  }
}

void Fiber_Ours(benchmark::State& state) {
  GuestWorld world;
  world.put_function(kFiberStart, &Bounce);
  PPCContext& ctx = world.ctx;
  ctx.r3 = 0;
  oruncrt_ConvertThreadToFiber(ctx, world.base);
  g_main_fiber = static_cast<uint32_t>(ctx.r3);
  ctx.r3 = 0;
  ctx.r4 = kFiberStart;
  ctx.r5 = 0;
  oruncrt_CreateFiber(ctx, world.base);
  const uint32_t other = static_cast<uint32_t>(ctx.r3);
  if (g_main_fiber == 0 || other == 0) {
    state.SkipWithError("the runtime made no fibers");
    return;
  }
  for (auto _ : state) {
    ctx.r3 = other;
    oruncrt_SwitchToFiber(ctx, world.base);
  }
  ctx.r3 = other;
  oruncrt_DeleteFiber(ctx, world.base);
  orun::CurrentKernelState().ConvertFiberToThread();
}

ucontext_t g_host_main;
ucontext_t g_host_other;

void HostBounce() {
  for (;;) swapcontext(&g_host_other, &g_host_main);
}

void Fiber_Host(benchmark::State& state) {
  std::vector<uint8_t> stack(256 << 10);
  getcontext(&g_host_other);
  g_host_other.uc_stack.ss_sp = stack.data();
  g_host_other.uc_stack.ss_size = stack.size();
  g_host_other.uc_link = nullptr;
  makecontext(&g_host_other, &HostBounce, 0);
  for (auto _ : state) swapcontext(&g_host_main, &g_host_other);
}

BENCHMARK(Fiber_Ours)->Name("fiber_switch/ours");
BENCHMARK(Fiber_Host)->Name("fiber_switch/host");

}  // namespace
}  // namespace velra::bench
