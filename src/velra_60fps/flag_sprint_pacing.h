// The flag sprint at the 30-Hz pace, for the hooks and their tests: each runs
// `body` (the translated step) and corrects around it at a tick scale of 0.5.
#pragma once

#include <atomic>
#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Engine frame of the latest camera-clock step of the sprint; all ones: never.
extern std::atomic<uint64_t> flags_update_marker;

// Camera and clock step: the two sprint clocks advance by 0.5 instead of 1.0;
// with the counter scan on, the object delta of r3 and the sprint dump.
void HalveFlagsCameraClock(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// Runner update of the sprint record r3: while its body runs, this thread's
// keyframe evaluations blend by the fraction of the record's frame clock.
// With the counter scan on, the region scan, the object delta of r3 and the
// runner trace.
void PublishFlagsBlend(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// A keyframe evaluator (r3 = 16 output floats, r4 = keyframe record) blended
// towards the following record by the published fraction.
void Native60BlendFlagsKeyframe(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// Race step of the sprint r3: the computer runners' countdowns (runners 0 and
// 1) advance once per two steps.
void PaceFlagsRaceStep(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// Gauge step of the runner record r3: the per-update decay halved for the
// player, the change halved (and its gain weakened) for a computer runner.
void PaceFlagsGauge(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
