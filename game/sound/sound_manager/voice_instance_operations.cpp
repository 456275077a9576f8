// Operations over the engine-level sounds of one voice that the control
// entry and the sound-record query use: not translated yet. Each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Appends the distinct sound entries of voice r3's instances of category r6
// (12 = every one) to the array r4 of capacity r5, count word r7.
PPC_FUNC_IMPL(__imp__sub_82662B60) { unbuilt_routine(ctx, base, 0x82662B60); }
// Sends voice r3's instance volumes to the audio engine again.
PPC_FUNC_IMPL(__imp__sub_82662C50) { unbuilt_routine(ctx, base, 0x82662C50); }
// Keeps the positions of voice r3's engine sounds under the engine's lock.
PPC_FUNC_IMPL(__imp__sub_82662D38) { unbuilt_routine(ctx, base, 0x82662D38); }
