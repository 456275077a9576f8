// The voice generator's percent draws that the voice reactions and the
// teamwork praise share.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::volleyball {

// One tempered word of the sound and voice generator, as an unsigned value
// converted to float, times the image float at `scale`, truncated.
int32_t voice_percent_draw(PPCContext& ctx, uint8_t* base, uint32_t scale);

}  // namespace velra::game::volleyball
