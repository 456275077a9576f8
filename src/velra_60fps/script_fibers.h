// The script-fiber hooks' shared steps, for the hooks and their tests.
#pragma once

#include "ppc/ppc_context.h"

namespace velra::native60 {

// The fiber switch around `body` (the translated switch): the yield-site
// census and, with the time-source probe, the camera-write probe of the
// script resumed by r3.
void RunNative60FiberSwitch(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
