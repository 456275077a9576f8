// What a movie handle's destruction stops and releases besides its own
// words: the playback stop and the decoder instance. Not built yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Stops playback of handle r3: decoder, tracks, reader and file queue.
PPC_FUNC_IMPL(__imp__sub_829BEAE0) { unbuilt_routine(ctx, base, 0x829BEAE0); }
// Destroys the decoder instance r3.
PPC_FUNC_IMPL(__imp__sub_829BF730) { unbuilt_routine(ctx, base, 0x829BF730); }
