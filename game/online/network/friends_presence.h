// The friends list and the presence query of the network root: two
// enumerations of the online service that the network update advances.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::online {

// Collects a finished presence query (PresenceQuery at guest `query`): the
// network update calls it once a frame.
void presence_query_step(PPCContext& ctx, uint8_t* base, uint32_t query);

}  // namespace velra::game::online
