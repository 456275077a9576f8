// Observation wrappers of the frame's stages: around the unchanged
// translated call, a write-attribution scope under the routine's name and
// the phase-boundary report, so that both diagnostics see which stage did
// something. They never change guest state.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

struct ObservationRow {
  uint32_t routine = 0;
  // "sub_" and the address: one static text per routine, its identity in
  // the writer statistics.
  const char* site = "";
};
// The scope is closed however the body or the report ends.
void observation_wrapper(PPCContext& ctx, uint8_t* base, const ObservationRow& row, PPCFunc* body);

// The scene-object and effect stage: scene-index check, camera-source report
// (column 1) and phase boundary, no write-attribution scope.
void SceneObjectStage(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// The per-slot dispatch to object methods: with velra_native60_eval_probe on
// it counts the thread's calls and logs the dispatch on the first and every
// 512th; then the scene-index check and phase boundary.
void SlotDispatch(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// The thread's dispatch count (tests).
uint64_t SlotDispatchCalls();

}  // namespace velra::native60
