// The video decoder's entry for MPEG-2 streams, which it does not decode. Not
// built yet: it reports its call and answers -1, the refusal it gives.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// MPEG-2 decode (decoder r3, data source r4, picture request r5): -1.
PPC_FUNC_IMPL(__imp__sub_829DBC78) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829DBC78, 0xFFFFFFFFFFFFFFFFull);
}
