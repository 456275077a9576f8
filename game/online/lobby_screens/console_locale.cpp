// The console's locale as the online lobby and session screens use it.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- The console's country index: no arguments; r3 = the game's country
// index of the console locale, 36 when the locale has none. Not built yet:
// answers 36 (no country).
PPC_FUNC_IMPL(__imp__sub_8255A3C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8255A3C0, 36);
}
