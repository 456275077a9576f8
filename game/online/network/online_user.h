// The online user's sign-in: the wait for this console's network address.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::online {

// The title network address is asked for until the platform has it; the wait
// gives up after this many answers of 0 rather than hang the frame.
constexpr uint32_t kAddressTries = 1000;

using AddressQuery = void (*)(PPCContext& ctx, uint8_t* base);

// Asks `query` (r3 = the 36-byte buffer) until it answers non-zero, at most
// kAddressTries times; answers the number of asks.
uint32_t wait_for_title_address(PPCContext& ctx, uint8_t* base, uint32_t buffer,
                                AddressQuery query);

}  // namespace velra::game::online
