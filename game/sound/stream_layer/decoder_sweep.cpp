// The pass over the stream decoders. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Decoder pass: the service step of every decoder in use, under the global
// lock (the stream-output tick's work).
PPC_FUNC_IMPL(__imp__sub_829B6FA8) { velra::game::unbuilt_routine(ctx, base, 0x829B6FA8); }
