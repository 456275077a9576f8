// Classification of a player's five cards into a hand category (0 = folded)
// and the comparison of two players' hands.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8245F1F8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245F1F8, 0);
}
PPC_FUNC_IMPL(__imp__sub_8245F458) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245F458, 0);
}
