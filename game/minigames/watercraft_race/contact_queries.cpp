// The race's contact queries around a craft. Not translated yet: each
// routine reports its call and answers that it wrote no entry.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Further 64-byte contact entries: r3 = craft, r4 = first free entry, r5 = room.
PPC_FUNC_IMPL(__imp__sub_82648898) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82648898, 0);
}
// Short-range 32-byte entries: r3 = craft, r4 = buffer, r5 = room, r6 = hit word.
PPC_FUNC_IMPL(__imp__sub_826484E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826484E8, 0);
}
