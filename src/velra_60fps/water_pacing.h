// The water surface of the watercraft race at the 30-Hz pace in a 60-Hz loop:
// the step hook simulates on every other call of a patch and leaves a
// half-way state in between; its replay call runs the step's other work with
// the three simulation sub-steps suppressed on the replaying thread.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Words of one patch buffer the pacing keeps: 65,536 cells of two floats.
constexpr uint32_t kWaterBufferWords = 131072;

// The half-way pass over one patch: for every cell, the full step's second
// value v = cur.second + (rest - other.height) * h goes with cur.height into
// `snapshot` (guest byte order), and cur becomes the average of (height, v)
// and the other buffer's cell. All arithmetic in single precision.
void WaterHalfStep(uint8_t* cur, const uint8_t* other, uint32_t* snapshot, float rest, float h);

// Whether the calling thread is inside a replay call of the water step.
bool InWaterReplay();

// A simulation sub-step hooked from a data row: nothing in the row.
struct WaterSubstepRow {};

// Engine of the sub-step hooks: the body runs unless the calling thread is
// replaying a water step; then the call returns at once.
void skip_during_water_replay(PPCContext& ctx, uint8_t* base, const WaterSubstepRow& row,
                              PPCFunc* body);

}  // namespace velra::native60
