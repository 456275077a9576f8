// The game's base speed and physics step for a 60-Hz loop, and the warning
// when the watercraft physics runs inside a throttled script fiber.
//
// The guest image is read-write host memory, so the physics constant is
// written in place; the latch stays for a write that fails, after which no
// further attempt is made.
#include <atomic>
#include <bit>
#include <cmath>

#include "held_counters.h"
#include "native60_common.h"
#include "race_markers.h"
#include "seam.h"
#include "speed_scaling.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kBaseSpeed = 0x83426298;
constexpr uint32_t kSpeedModifier = 0x834262A4;
constexpr uint32_t kPhysicsStep = 0x823EC120;
constexpr float kStep120 = 0.008333334f;
constexpr uint32_t kStep240Bits = 0x3B888889;
constexpr uint64_t kFiberWarnings = 4;

std::atomic<uint64_t> g_inits{0};
bool g_physics_latch = false;
bool g_fail_next_write = false;
std::atomic<uint64_t> g_fiber_warnings{0};

void reset_state() {
  g_inits.store(0);
  g_physics_latch = false;
  g_fail_next_write = false;
  g_fiber_warnings.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// Writes the word and reads it back: false when the word did not take it.
bool write_physics_step(uint8_t* base, uint32_t bits) {
  if (g_fail_next_write) {
    g_fail_next_write = false;
    return false;
  }
  guest::store_u32(base, kPhysicsStep, bits);
  return guest::load_u32(base, kPhysicsStep) == bits;
}

}  // namespace

void FailNextPhysicsStepWriteForTest() { g_fail_next_write = true; }

void ApplyNative60PhysicsStep(uint8_t* base) {
  if (!TickScaleIsHalf()) return;
  const float v = guest::load_f32(base, kPhysicsStep);
  if (!(std::fabs(v - kStep120) <= 1e-7f) || g_physics_latch) return;
  if (!write_physics_step(base, kStep240Bits)) {
    g_physics_latch = true;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 physics step: write failed ({})",
                  guest::load_u32(base, kPhysicsStep));
    return;
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 physics step scaled: {} -> {}", v,
                guest::load_f32(base, kPhysicsStep));
}

}  // namespace velra::native60

using namespace velra::native60;

// Game-flow start-up: afterwards the base game speed is multiplied by the
// tick scale (a scale of 1 or one that is not a positive finite number
// changes nothing).
PPC_FUNC(sub_8250A118) {
  __imp__sub_8250A118(ctx, base);
  const auto s = static_cast<float>(VELRA_FLAG(velra_native60_tick_scale));
  if (s == 1.0f || !(s > 0.0f) || !std::isfinite(s)) return;
  const float b = guest::load_f32(base, kBaseSpeed);
  const float scaled = b * s;
  guest::store_f32(base, kBaseSpeed, scaled);
  const uint64_t inits = g_inits.fetch_add(1) + 1;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 base speed ACTIVE: init={} native_base={} scaled_base={} "
                "modifier={}; game recomputes its own step",
                inits, b, scaled, guest::load_f32(base, kSpeedModifier));
}

// Watercraft physics step (first worker thread): warns, four times at most,
// when it runs inside a script fiber that the 30-Hz fiber pacing resumes only
// every other update, where it would run at half speed.
PPC_FUNC(sub_82634EB0) {
  Native60NoteFiberContext(base, "82634EB0 jet physics");
  if (Native60FiberPacedAt30Hz(base) && g_fiber_warnings.fetch_add(1) + 1 <= kFiberWarnings) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 WARNING: jet physics inside a throttled script fiber; "
                  "physics would run at half speed");
  }
  __imp__sub_82634EB0(ctx, base);
}
