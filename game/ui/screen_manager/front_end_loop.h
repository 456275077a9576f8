// One frame of the front-end loop, apart from its yield.
#pragma once

#include "velra_pch.h"

namespace velra::game::screens {

// Updates the menu input users unless the online screens run, then the
// screen manager.
void front_end_frame(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::screens
