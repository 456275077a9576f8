// The small code of the current character and the game-state bytes that the
// locations choose their character textures by. Not translated yet: it
// reports its call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82641DF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82641DF8, 0);
}
