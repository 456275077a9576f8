// Routines of subsystems whose translation has not reached them yet.
//
// The game calls many routines of other areas from its frame (scene stages,
// render passes, sound and network updates). Until a routine is translated its
// body reports, once per address on the "cpu" category, that it was reached and
// did nothing; it writes no guest memory and no register but its result, where
// its callers read one. An observer (used by
// tests) sees every such call with the caller's context (its arguments still
// in place) and may answer it by setting the result register.
#pragma once

#include <cstdint>
#include <functional>

#include "ppc/ppc_context.h"

namespace velra::game {

using UnbuiltObserver = std::function<void(uint32_t address, PPCContext& ctx, uint8_t* base)>;

// Body of a routine that is not translated yet.
void unbuilt_routine(PPCContext& ctx, uint8_t* base, uint32_t address);
// The same for a routine whose callers read r3: it answers result, the value
// that stands for "nothing there" (no object, no handle, not found).
void unbuilt_routine_result(PPCContext& ctx, uint8_t* base, uint32_t address, uint64_t result);
// The same for a routine that answers a float in f1.
void unbuilt_routine_float(PPCContext& ctx, uint8_t* base, uint32_t address, double result);

// Installs the observer of unbuilt routines (an empty function removes it) and
// returns the previous one.
UnbuiltObserver set_unbuilt_observer(UnbuiltObserver observer);

}  // namespace velra::game
