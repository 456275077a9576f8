// Requests to the asset streaming manager that the minigame intro makes: the
// asset set, the single sound resource, and the manager's progress value.
// Not translated yet: each reports its call; the requests start nothing and
// the progress is complete (the image's one constant).
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = asset set (255 = none), r4 = 0: requests the set, cancelling the
// loads of a previous one; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8266BE40) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266BE40, 0);
}
// f1 = the streaming manager's progress (the float at 0x82063DE0 when idle).
PPC_FUNC_IMPL(__imp__sub_8266EC30) {
  velra::game::unbuilt_routine_float(ctx, base, 0x8266EC30, guest::load_f32(base, 0x82063DE0));
}
