// Assembly of a lobby character's look from its ten costume parts. Not
// translated yet: it reports its call and answers 1 (parts still being
// prepared), so that no character counts as dressed without it.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the lobby scene block, r4 = the LobbyActor; r3 = 0 once every part is
// built.
PPC_FUNC_IMPL(__imp__sub_82568850) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82568850, 1);
}
