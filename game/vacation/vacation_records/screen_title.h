// The title caption that the vacation screens start on entry: the caption
// request at 0x83DC9300, placed from the image's constants, shown until
// stopped, with or without its backdrops.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::vacation {

void show_screen_title(PPCContext& ctx, uint8_t* base, bool backdrops);

}  // namespace velra::game::vacation
