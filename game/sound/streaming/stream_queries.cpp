// Which stream record holds an entry of an asset group. Not translated yet:
// reports its call and answers record 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = asset group (0 to 8), r4 = entry number; r3 = the index of the stream
// record that holds that entry.
PPC_FUNC_IMPL(__imp__sub_8266FBF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266FBF8, 0);
}
