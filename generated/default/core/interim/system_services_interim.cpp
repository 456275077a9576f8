// Least forms of neighbouring routines the game flow calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_82415E88: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_82415E88) { velra::game::unbuilt_routine(ctx, base, 0x82415E88); }
// ---- sub_824130D8: least form for the item use routine (owner replaces it) ----
// Called before a type-10 item is activated while no storage is in use; its
// result is not read.
PPC_FUNC_IMPL(__imp__sub_824130D8) { velra::game::unbuilt_routine(ctx, base, 0x824130D8); }
// ---- sub_824122C8: least form for the view-settings restore (owner replaces it) ----
// Storage/profile service step that starts the next profile operation.
PPC_FUNC_IMPL(__imp__sub_824122C8) { velra::game::unbuilt_routine(ctx, base, 0x824122C8); }
