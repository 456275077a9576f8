// The formatted scan of the guest C runtime (sscanf). Not built yet: it
// reports its call and answers -1, as for a text that ends before the first
// conversion; nothing is stored.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// sscanf: r3 = text, r4 = format, r5.. = the addresses the values go to.
PPC_FUNC_IMPL(__imp__sub_829EEB10) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829EEB10, 0xFFFFFFFFFFFFFFFFull);
}
