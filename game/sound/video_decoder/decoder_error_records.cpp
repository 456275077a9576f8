// Error records of the video decoder instances and parser handles (12 bytes:
// callback, user word, last code) and the installation of a decoder's error
// callback. Not built yet: each reports its call and writes nothing; the
// installation answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Clears the three words of the record r3.
PPC_FUNC_IMPL(__imp__sub_829D98F0) { velra::game::unbuilt_routine(ctx, base, 0x829D98F0); }
// Record r3: callback := r4, user word := r5.
PPC_FUNC_IMPL(__imp__sub_829D9908) { velra::game::unbuilt_routine(ctx, base, 0x829D9908); }
// Error callback of the decoder r3 (0 = the default record) := r4 with the
// user word r5: 0, or the code of a decoder that is not in use.
PPC_FUNC_IMPL(__imp__sub_829D9878) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D9878, 0);
}
