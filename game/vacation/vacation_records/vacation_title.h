// The title text of the vacation screens (text record 0x83DC9300), drawn by
// the main screen on each entry and again by the returns to it and the visit
// scene.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::vacation {

// Fills the text record and hands it to the caption set-up; `raised` sets
// its bytes +11 and +12 to 1 (the main screen's entry), else they are 0.
void draw_vacation_title(PPCContext& ctx, uint8_t* base, bool raised);

}  // namespace velra::game::vacation
