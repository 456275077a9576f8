// Services the shop screen's routines share.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::vacation {

// Message sequence 0 back to its first state, waiting (through the asset
// wait callback, when fewer than three are set) for the current page's
// assets.
void wait_for_page_assets(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::vacation
