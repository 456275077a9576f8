// Pool-stepping pacing. The minigame keeps its timers and step counters in one
// 20,480-byte record and steps many of them by exactly one per update. In 60 Hz
// mode the hook of its update compares the whole record across each update and
// takes back every second one-step change of a word that keeps stepping the
// same way, so those counters advance at their 30 Hz pace; a countdown reaching
// 0 is never held. It also stamps the minigame marker that the script-fiber
// pacing reads.
#include <array>
#include <cstdint>

#include "held_counters.h"
#include "pool_stepping.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {
namespace {

constexpr uint32_t kPoolRecord = 0x83952DE0;
constexpr uint32_t kPoolWords = 5120;
constexpr uint32_t kPoolClock = 0x83957584;

struct PoolState {
  std::array<uint32_t, kPoolWords> before{};
  std::array<int8_t, kPoolWords> direction{};  // of the last one-step change
  std::array<uint8_t, kPoolWords> parity{};
  uint64_t held_total = 0;
  uint64_t calls = 0;
  bool clock_started = false;
  int64_t clock_start_ns = 0;
};
PoolState& pool() {
  static PoolState* const state = new PoolState;
  return *state;
}

void reset_state() { pool() = PoolState{}; }
const seam::ResetRegistration g_reset{&reset_state};

uint32_t hold_steps(uint8_t* base, PoolState& s) {
  uint32_t held = 0;
  for (uint32_t i = 0; i < kPoolWords; ++i) {
    const uint32_t address = kPoolRecord + 4 * i;
    const uint32_t after = guest::load_u32(base, address);
    const uint32_t d = after - s.before[i];
    const int8_t step = d == 1 ? 1 : d == 0xFFFFFFFFu ? -1 : 0;
    if (step == 0) {
      s.direction[i] = 0;
      s.parity[i] = 0;
    } else if (step != s.direction[i]) {
      s.direction[i] = step;
      s.parity[i] = 0;
    } else if (!(step < 0 && after == 0)) {
      const uint8_t old = s.parity[i];
      s.parity[i] ^= 1;
      if (old == 0) {
        guest::store_u32(base, address, s.before[i]);
        ++held;
      }
    }
  }
  return held;
}

}  // namespace

void RunPoolSteppingHook(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (!TickScaleIsHalf() || static_cast<uint32_t>(ctx.r3) != kPoolRecord) {
    body(ctx, base);
    return;
  }
  minigame_update_marker.store(EngineFrame(), std::memory_order_relaxed);
  PoolState& s = pool();
  for (uint32_t i = 0; i < kPoolWords; ++i)
    s.before[i] = guest::load_u32(base, kPoolRecord + 4 * i);
  body(ctx, base);
  const uint32_t held = hold_steps(base, s);
  s.held_total += held;
  const uint64_t c = ++s.calls;
  if (!VELRA_FLAG(velra_native60_counter_scan) || (c > 3 && c % 60 != 0)) return;
  const int64_t now = seam::SteadyNanoseconds();
  if (!s.clock_started) {
    s.clock_started = true;
    s.clock_start_ns = now;
  }
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 pool hopping: t={:.3f} calls={} held_now={} held_total={} "
                "clock={} camera_mode={} engine_frame={}",
                static_cast<double>(now - s.clock_start_ns) / 1e9, c, held, s.held_total,
                static_cast<int32_t>(guest::load_u32(base, kPoolClock)), CurrentCameraMode(base),
                EngineFrame());
}

}  // namespace velra::native60

// Pool-stepping update: r3 = the minigame record.
PPC_FUNC(sub_82695940) { velra::native60::RunPoolSteppingHook(ctx, base, __imp__sub_82695940); }
