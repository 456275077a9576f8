// The lobby settings screen's own steps: the stored settings loaded and
// checked, the settings dialog step and the lobby name entry. Not built yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Loads the stored lobby settings (0x83C24A68) from the save data and checks
// them: r3 = screen.
PPC_FUNC_IMPL(__imp__sub_8255FFB8) { unbuilt_routine(ctx, base, 0x8255FFB8); }
// Settings dialog step of the screen r3: re-opens the dialog on its working
// copy when none is open.
PPC_FUNC_IMPL(__imp__sub_82560270) { unbuilt_routine(ctx, base, 0x82560270); }
// Lobby name entry step of the screen r3; installs the screen's next step.
PPC_FUNC_IMPL(__imp__sub_82560770) { unbuilt_routine(ctx, base, 0x82560770); }
