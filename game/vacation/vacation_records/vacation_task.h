// The vacation mode's script-fiber task: one pass of its frame loop, which
// the task entry repeats for as long as the task runs. Main thread only.
#pragma once

#include "ppc/ppc_context.h"

namespace velra::game::vacation {

// One frame of the vacation task: pad input, the screen manager, the sixteen
// wrapping frame counters, the intro counter of screen 1, and the one-frame
// wait that also walks the scene character and yields to the scheduler.
void vacation_task_pass(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::vacation
