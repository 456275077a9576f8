// The locked control operations of the library's stream voices. Not
// translated yet: each reports its call and does nothing; the locked create
// answers -1, its failure.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Reset (r3 = voice): counts cleared, state 1 (priming).
PPC_FUNC_IMPL(__imp__sub_829AD550) { unbuilt_routine(ctx, base, 0x829AD550); }
// Stop (r3 = voice): submitted count cleared, state 0, platform voice stopped and flushed.
PPC_FUNC_IMPL(__imp__sub_829AD5F0) { unbuilt_routine(ctx, base, 0x829AD5F0); }
// Pause (r3 = voice): pause flag 1.
PPC_FUNC_IMPL(__imp__sub_829AD688) { unbuilt_routine(ctx, base, 0x829AD688); }
// Resume (r3 = voice): pause flag 0.
PPC_FUNC_IMPL(__imp__sub_829AD700) { unbuilt_routine(ctx, base, 0x829AD700); }
// End of data (r3 = voice): end-of-data flag 1.
PPC_FUNC_IMPL(__imp__sub_829AD9B0) { unbuilt_routine(ctx, base, 0x829AD9B0); }
// State (r3 = voice, r4 = word or 0).
PPC_FUNC_IMPL(__imp__sub_829ADA28) { unbuilt_routine(ctx, base, 0x829ADA28); }
// Applied rate (r3 = voice, r4 = word or 0).
PPC_FUNC_IMPL(__imp__sub_829ADAA8) { unbuilt_routine(ctx, base, 0x829ADAA8); }
// Frames played inside the output lock (r3 = voice, r4 = 64-bit out).
PPC_FUNC_IMPL(__imp__sub_829ADB30) { unbuilt_routine(ctx, base, 0x829ADB30); }
// Applied pitch (r3 = voice, r4 = float or 0).
PPC_FUNC_IMPL(__imp__sub_829ADB78) { unbuilt_routine(ctx, base, 0x829ADB78); }
// Requested rate (r3 = voice, r4 = rate).
PPC_FUNC_IMPL(__imp__sub_829ADC00) { unbuilt_routine(ctx, base, 0x829ADC00); }
// Channel count (r3 = voice, r4 = 1 or 2).
PPC_FUNC_IMPL(__imp__sub_829ADC88) { unbuilt_routine(ctx, base, 0x829ADC88); }
// Requested pitch (r3 = voice, f1 = pitch).
PPC_FUNC_IMPL(__imp__sub_829ADD18) { unbuilt_routine(ctx, base, 0x829ADD18); }
// Channel-to-output level inside the output lock (r3 voice, r4 channel, r5 output, f1 level).
PPC_FUNC_IMPL(__imp__sub_829ADDC0) { unbuilt_routine(ctx, base, 0x829ADDC0); }
// Channel sources (r3 voice, r4 source words, r5 count, r6 read limit).
PPC_FUNC_IMPL(__imp__sub_829ADE20) { unbuilt_routine(ctx, base, 0x829ADE20); }
// Create inside the output lock (r3 = word that receives the voice).
PPC_FUNC_IMPL(__imp__sub_829ADF40) {
  unbuilt_routine_result(ctx, base, 0x829ADF40, static_cast<uint64_t>(int64_t{-1}));
}
// Destroy inside the output lock (r3 = voice).
PPC_FUNC_IMPL(__imp__sub_829ADF98) { unbuilt_routine(ctx, base, 0x829ADF98); }
