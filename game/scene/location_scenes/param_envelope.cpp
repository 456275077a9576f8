// The envelope value of an animated parameter record. Not translated yet:
// reports its call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the record; f1 = its envelope value at the record's time.
PPC_FUNC_IMPL(__imp__sub_82614FC0) {
  velra::game::unbuilt_routine_float(ctx, base, 0x82614FC0, 0.0);
}
