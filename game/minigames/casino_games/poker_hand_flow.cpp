// The poker table's state handlers and transition
// actions that carry a hand from the deal to its clean-up. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// State 5: the draw.
PPC_FUNC_IMPL(__imp__sub_8245CEC0) { unbuilt_routine(ctx, base, 0x8245CEC0); }
// State 6: the second betting round.
PPC_FUNC_IMPL(__imp__sub_8245D4E0) { unbuilt_routine(ctx, base, 0x8245D4E0); }
// State 7: end of betting.
PPC_FUNC_IMPL(__imp__sub_8245DB48) { unbuilt_routine(ctx, base, 0x8245DB48); }
// State 8: showdown display.
PPC_FUNC_IMPL(__imp__sub_8245DC58) { unbuilt_routine(ctx, base, 0x8245DC58); }
// Into state 10: pays the pot to the winner.
PPC_FUNC_IMPL(__imp__sub_8245DE40) { unbuilt_routine(ctx, base, 0x8245DE40); }
// Into states 11, 12 and 13: end-of-hand presentation and clean-up.
PPC_FUNC_IMPL(__imp__sub_8245E708) { unbuilt_routine(ctx, base, 0x8245E708); }
PPC_FUNC_IMPL(__imp__sub_8245E8D0) { unbuilt_routine(ctx, base, 0x8245E8D0); }
PPC_FUNC_IMPL(__imp__sub_8245EA20) { unbuilt_routine(ctx, base, 0x8245EA20); }
// Winner search: the seat of the best hand still in goes to +16012.
PPC_FUNC_IMPL(__imp__sub_8245E540) { unbuilt_routine(ctx, base, 0x8245E540); }
