// The movie player's idle entry of callback group 5.
#include "velra_pch.h"

// Answers 0 and does nothing else. The library's module start-up registers it
// in callback group 5, which runs every frame; the stream-handle service also
// calls it for format kind 2 (r3 = output object, r4 = stream part), whose
// arguments it ignores.
PPC_FUNC_IMPL(__imp__sub_829CBDE0) { ctx.r3 = 0; }
