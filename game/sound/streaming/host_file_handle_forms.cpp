// Host-file handle operations of the host-file device that its control entry,
// its stop and the file copy jobs call. Not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Closes handle r3 (the device lock held by the caller).
PPC_FUNC_IMPL(__imp__sub_829A9568) { unbuilt_routine(ctx, base, 0x829A9568); }
// Transfer status of handle r3: answers idle (0).
PPC_FUNC_IMPL(__imp__sub_829AA750) { unbuilt_routine_result(ctx, base, 0x829AA750, 0); }
// Position of handle r3 in sectors: answers 0.
PPC_FUNC_IMPL(__imp__sub_829AA2B0) { unbuilt_routine_result(ctx, base, 0x829AA2B0, 0); }
// File size of handle r3, low word (control 300): answers 0.
PPC_FUNC_IMPL(__imp__sub_829A9F38) { unbuilt_routine_result(ctx, base, 0x829A9F38, 0); }
// File size of handle r3, high word (control 301): answers 0.
PPC_FUNC_IMPL(__imp__sub_829A9FE8) { unbuilt_routine_result(ctx, base, 0x829A9FE8, 0); }
// File size of handle r3, low word (control 302): answers 0.
PPC_FUNC_IMPL(__imp__sub_829AA098) { unbuilt_routine_result(ctx, base, 0x829AA098, 0); }
// Bytes moved by the last transfer of handle r3, high word (control 200): answers 0.
PPC_FUNC_IMPL(__imp__sub_829AA8A8) { unbuilt_routine_result(ctx, base, 0x829AA8A8, 0); }
// Bytes moved by the last transfer of handle r3, low word (control 201): answers 0.
PPC_FUNC_IMPL(__imp__sub_829AA958) { unbuilt_routine_result(ctx, base, 0x829AA958, 0); }
