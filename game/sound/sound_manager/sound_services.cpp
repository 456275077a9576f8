// Sound manager and asset streaming services: volumes, sound events, load requests and slot
// releases. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 1 when resource id r3 has finished loading into buffer r4, else 0.
PPC_FUNC_IMPL(__imp__sub_8266A0B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266A0B0, 0);
}
// Blocking load of resource id r3 into buffer r4 (r5 = parameter); r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82669F88) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82669F88, 0);
}
