// The poker girls' voices: the pick of a line for a situation, playing it at
// a seat and the idle-chatter timer. Not translated yet: each reports its
// call and does nothing (no voice picked, nothing played).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82460180) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82460180, 0xFFFFFFFFFFFFFFFFull);
}
PPC_FUNC_IMPL(__imp__sub_824602B8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824602B8, 0);
}
PPC_FUNC_IMPL(__imp__sub_82460370) { velra::game::unbuilt_routine(ctx, base, 0x82460370); }
