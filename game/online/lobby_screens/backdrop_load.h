// The load of the online screens' 2D set (the backdrop picture) into 2D
// resource slot 18, shared by the online mode's set-up and the menu screens'
// enter and leave routines. Main guest thread, inside the online task's fiber.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

// First half: the variant chosen by bit 0 of 0x834A3250 (at most the last
// one), the slot's old content released, the slot bound to the buffer of
// the word 0x82BFC8B8, the 2D load counted and the load queued. A slot
// without variants is not loaded, and a load the queue refused is not
// counted (it never arrives, so nobody waits for it): false.
bool start_backdrop(PPCContext& ctx, uint8_t* base);
// Second half: one frame after another until the load has arrived, then the
// slot's content registered once and the 2D load counted finished.
void finish_backdrop(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
