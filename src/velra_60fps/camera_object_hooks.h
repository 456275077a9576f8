// Two scene-timeline routines observed on the selected scene camera object:
// the camera recurrence (which of the 16 evaluated words the call changes)
// and the camera inputs (what other code changed in the slot between two
// calls on it). Each is also a write-attribution point; neither changes the
// game.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

void CameraRecurrenceHook(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void CameraInputsHook(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
