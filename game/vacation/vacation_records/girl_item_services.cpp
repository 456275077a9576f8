// Services of the girls' item lists that the item hand-over relies on: the
// recount of the current girl's list and the completion check of a girl's
// outfits. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Counts the used entries of the current girl's 48 ordinary entries into the
// byte 0x834A3AC6; r3 = the count.
PPC_FUNC_IMPL(__imp__sub_826CC1C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826CC1C8, 0);
}

// Sets bit 0x10 of girl r3's collection byte once she owns every type-2 item
// meant for her; r3 = 1 when the bit is set, 0 when an item is missing.
PPC_FUNC_IMPL(__imp__sub_826EDBF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826EDBF8, 0);
}
