// The library's stream output slots, through which a stream handle reaches
// its voice. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Stops the slot's voice when it has one.
PPC_FUNC_IMPL(__imp__sub_829AFD38) { unbuilt_routine(ctx, base, 0x829AFD38); }
// r3 = slot, r4 = argument; does nothing with 0.
PPC_FUNC_IMPL(__imp__sub_829AFD50) { unbuilt_routine(ctx, base, 0x829AFD50); }
// r3 = slot, r4 = argument; stops the voice.
PPC_FUNC_IMPL(__imp__sub_829AFD70) { unbuilt_routine(ctx, base, 0x829AFD70); }
// r3 = slot, r4/r5 = out words: the voice's frames played and applied rate.
PPC_FUNC_IMPL(__imp__sub_829AFD90) { unbuilt_routine(ctx, base, 0x829AFD90); }
// The output slots' pass: every slot's voice service.
PPC_FUNC_IMPL(__imp__sub_829AFE78) { unbuilt_routine(ctx, base, 0x829AFE78); }
// r3 = slot, r4, r5: pitch setter.
PPC_FUNC_IMPL(__imp__sub_829AFF08) { unbuilt_routine(ctx, base, 0x829AFF08); }
// r3 = slot, r4, r5 = out addresses: pitch read-back.
PPC_FUNC_IMPL(__imp__sub_829AFF68) { unbuilt_routine(ctx, base, 0x829AFF68); }
// r3 = slot, r4 = level.
PPC_FUNC_IMPL(__imp__sub_829B0008) { unbuilt_routine(ctx, base, 0x829B0008); }
// r3 = slot, r4 = channel, r5 = pan.
PPC_FUNC_IMPL(__imp__sub_829B0070) { unbuilt_routine(ctx, base, 0x829B0070); }
// r3 = slot, r4 = pause (non-zero) or resume (0).
PPC_FUNC_IMPL(__imp__sub_829B01D0) { unbuilt_routine(ctx, base, 0x829B01D0); }
// r3 = slot: stops and destroys its voice and frees the slot.
PPC_FUNC_IMPL(__imp__sub_829B0330) { unbuilt_routine(ctx, base, 0x829B0330); }
