// The state steps of the storage operation (0x82E1D0E8: sign-in, device
// choice, enumeration, opening content) and of a save context's 1,296-byte
// operation record (the same four states). The per-frame steps 0x824137C0
// and 0x824141C0 carry these states out themselves; the separate routines
// are reached only through their table entries and are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82413AD0) { velra::game::unbuilt_routine(ctx, base, 0x82413AD0); }
PPC_FUNC_IMPL(__imp__sub_82413C18) { velra::game::unbuilt_routine(ctx, base, 0x82413C18); }
PPC_FUNC_IMPL(__imp__sub_82413D88) { velra::game::unbuilt_routine(ctx, base, 0x82413D88); }
PPC_FUNC_IMPL(__imp__sub_82413ED0) { velra::game::unbuilt_routine(ctx, base, 0x82413ED0); }
PPC_FUNC_IMPL(__imp__sub_82414618) { velra::game::unbuilt_routine(ctx, base, 0x82414618); }
PPC_FUNC_IMPL(__imp__sub_82414850) { velra::game::unbuilt_routine(ctx, base, 0x82414850); }
PPC_FUNC_IMPL(__imp__sub_82414A78) { velra::game::unbuilt_routine(ctx, base, 0x82414A78); }
PPC_FUNC_IMPL(__imp__sub_82414EF0) { velra::game::unbuilt_routine(ctx, base, 0x82414EF0); }
