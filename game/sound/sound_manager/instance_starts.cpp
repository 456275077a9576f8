// Engine-level sounds of a voice: starting one for the voice's script and
// stopping a voice's instances of one sound.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Start an engine sound for a voice: r3 = SoundVoice, r4 = sound id, r5 =
// start word. Not built yet: nothing starts.
PPC_FUNC_IMPL(__imp__sub_826627C8) { velra::game::unbuilt_routine(ctx, base, 0x826627C8); }

// Stop the instances of a voice that play sound r4 (-2 = every instance) with
// stop parameter r5: r3 = SoundVoice. Not built yet: nothing stops.
PPC_FUNC_IMPL(__imp__sub_82662970) { velra::game::unbuilt_routine(ctx, base, 0x82662970); }
