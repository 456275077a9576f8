// Voice start, engine-sound update, script runner and category lookup of the
// sound manager, which the play entries, the voice update and the instance
// level call: not translated yet. Each reports its call and does nothing; the
// voice start answers 0 (no voice), the category lookup 0 (no record).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Starts the voice block r3 with the definition word at r4 and handle r5.
PPC_FUNC_IMPL(__imp__sub_82662058) { unbuilt_routine_result(ctx, base, 0x82662058, 0); }
// Moves, gains and ends the engine sounds of voice r3.
PPC_FUNC_IMPL(__imp__sub_82662240) { unbuilt_routine(ctx, base, 0x82662240); }
// Runs the script of voice r3 for one frame with the handler table r4.
PPC_FUNC_IMPL(__imp__sub_826624B8) { unbuilt_routine_result(ctx, base, 0x826624B8, 0); }
// Category record of category id r4.
PPC_FUNC_IMPL(__imp__sub_82661A20) { unbuilt_routine_result(ctx, base, 0x82661A20, 0); }
