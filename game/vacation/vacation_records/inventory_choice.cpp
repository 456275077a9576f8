// The item chosen in the inventory screen's current message. Not translated
// yet: it reports its call and answers that none is chosen.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the chosen item id (0xFFFF none); its position in the current girl's
// item list goes to the word at r3 (0: the default word).
PPC_FUNC_IMPL(__imp__sub_826E5AA8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E5AA8, 0xFFFF);
}
