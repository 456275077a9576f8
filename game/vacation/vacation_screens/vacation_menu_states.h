// The vacation menu's per-frame handler steps the main-menu states itself and
// hands the activity, received-item, event-text, pairing and next-slot states
// (0x104-0x118) to this one stepper. Main thread only.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// Steps state `state` (0x104-0x118) of the vacation menu record at `record`
// once; any other state does nothing.
void menu_activity_states(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state);

}  // namespace velra::game::vacation
