// Half-step corrections of scene clocks: the phase floats that three
// location-scene updates advance by the tick unit (phase_field_hooks.csv, one
// row per update over the engine below).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Up to three phase fields (0: none), corrected in order after the body.
// Their writer label is the routine's address; with lettered set the fields
// are told apart as ".a", ".b", ".c".
struct PhaseFieldRow {
  uint32_t routine = 0;
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t third = 0;
  int32_t lettered = 0;
};
void phase_field_hook(PPCContext& ctx, uint8_t* base, const PhaseFieldRow& row, PPCFunc* body);

// Mode-3 gate corrections on this thread (tests).
uint64_t Mode3GateCorrections();
// Pose camera calls that ran a look-ahead (process-wide, tests).
uint64_t PoseHalfFrameCalls();

}  // namespace velra::native60
