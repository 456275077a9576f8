// The inventory screen's message box: its step and the item chosen in its
// current message. Not translated yet: each reports its call; the step
// answers finished and the choice answers that none is chosen.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the chosen item id (0xFFFF none); its position in the current girl's
// item list goes to the word at r3 (0: the default word).
PPC_FUNC_IMPL(__imp__sub_826E5AA8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E5AA8, 0xFFFF);
}
// r3 = message entry: one step of the inventory message box; r3 = 1 once it
// has finished.
PPC_FUNC_IMPL(__imp__sub_826E5928) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E5928, 1);
}
// Opens the inventory screen: r3 = mode, r4 = delay in frames, r5 = a
// halfword address or 0.
PPC_FUNC_IMPL(__imp__sub_826E5330) { velra::game::unbuilt_routine(ctx, base, 0x826E5330); }
// r3 = how many of the current girl's item entries 0-47 hold a usable item
// of kinds 7 to 19 (none while not translated).
PPC_FUNC_IMPL(__imp__sub_826E59E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E59E0, 0);
}
