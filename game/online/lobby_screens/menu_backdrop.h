// The backdrop picture of the online menus in 2D resource slot 18, loaded
// by the menu screens' enter routines while the online task fiber waits.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::online {

// Backdrop load, first half: the picture chosen by bit 0 of 0x834A3250
// (limited to the slot's pictures), the slot's old content released, the
// slot bound to the backdrop buffer, the load counted and queued. A slot
// without pictures is not loaded, and a load the queue refused is not
// counted: false.
bool start_backdrop(PPCContext& ctx, uint8_t* base);
// Backdrop load, second half: one frame after another until the picture
// has arrived, then the slot's content registered once.
void finish_backdrop(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
