// Services of the vacation screens that the location screen calls: the text
// channels' idle test, the music of the time of day and the screens that
// keep the main window open. Not translated yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 1 when no text channel is busy, else 0.
PPC_FUNC_IMPL(__imp__sub_826E4450) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E4450, 1);
}
// Sets the music of the time of day.
PPC_FUNC_IMPL(__imp__sub_826E3ED8) { velra::game::unbuilt_routine(ctx, base, 0x826E3ED8); }
// r3 = screen: 1 when the main window stays open on it, else 0.
PPC_FUNC_IMPL(__imp__sub_826E3E18) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E3E18, 0);
}
