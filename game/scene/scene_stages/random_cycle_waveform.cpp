// The waveform of a random cycle effect channel: r3 = kind byte, r5 = elapsed
// frames (s16), r6 = period (s16), f1 = amplitude; f1 = the channel value.
// Not translated yet: every channel answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825CA188) {
  velra::game::unbuilt_routine_float(ctx, base, 0x825CA188, 0.0);
}
