// The pool-stepping update's hook, over any body (the game's, or a test's).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// At the tick scale 0.5 and r3 = the minigame record 0x83952DE0: stamps the
// minigame marker, runs the body and takes back every second same-direction
// one-step change of each word of the record. Otherwise the body alone.
void RunPoolSteppingHook(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
