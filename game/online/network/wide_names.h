// Player names of the network layer in their UTF-16 form.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::online {

constexpr uint32_t kWideNameUnits = 16;  // 15 characters and the terminator

// Converts the single-byte name at `source` (platform default code page)
// into `dest`, 16 UTF-16 units. At most the 15 bytes before the first zero
// byte are read, so a name that fills its 16 bytes, or one from another
// console without a terminator, ends inside its field; the result is always
// terminated.
void convert_short_name(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t dest);

}  // namespace velra::game::online
