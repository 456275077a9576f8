// The video decoder's services that the movie player's decoder instances
// reach: the instance check, the error recorder and callback, the
// instance's sub-block, channel and component set-up, the component
// broadcast and presence test, the data-source binding and the
// library's start and shut-down steps. Not built yet: each reports its call and does
// nothing. The instance check answers -1 (no instance passes), the presence
// test 0 (absent); the set-up steps, the broadcast, the callback
// installation and the binding answer 0, since nothing was refused.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Instance check of r3: 0 when it is a live instance.
PPC_FUNC_IMPL(__imp__sub_829D09F8) {
  unbuilt_routine_result(ctx, base, 0x829D09F8, 0xFFFFFFFFFFFFFFFFull);
}
// Records the error r4 for the instance r3 (0 = the module record).
PPC_FUNC_IMPL(__imp__sub_829D0B90) { unbuilt_routine(ctx, base, 0x829D0B90); }
// Clears the error record r3.
PPC_FUNC_IMPL(__imp__sub_829D09A0) { unbuilt_routine(ctx, base, 0x829D09A0); }
// Installs the error callback r4 with the user word r5 on the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D0C18) { unbuilt_routine_result(ctx, base, 0x829D0C18, 0); }
// Clears the instance's block at r3 (+0..+12, +144).
PPC_FUNC_IMPL(__imp__sub_829D3638) { unbuilt_routine(ctx, base, 0x829D3638); }
// Sets up the channel block r4 of the instance r3 from the config r5: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D3080) { unbuilt_routine_result(ctx, base, 0x829D3080, 0); }
// Sets up the component records r4 of the instance r3 (config r5, setup r6).
PPC_FUNC_IMPL(__imp__sub_829D1B80) { unbuilt_routine(ctx, base, 0x829D1B80); }
// Sets up the instance's block at r3 (+13760).
PPC_FUNC_IMPL(__imp__sub_829D1C18) { unbuilt_routine(ctx, base, 0x829D1C18); }
// Calls operation r4 of every component of the instance r3: first non-zero answer.
PPC_FUNC_IMPL(__imp__sub_829D16F0) { unbuilt_routine_result(ctx, base, 0x829D16F0, 0); }
// Non-zero when component r4 of the instance r3 has an interface table.
PPC_FUNC_IMPL(__imp__sub_829D17E0) { unbuilt_routine_result(ctx, base, 0x829D17E0, 0); }
// Binds the data source r5 of kind r4 (r6) to the instance r3: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829CE9E8) { unbuilt_routine_result(ctx, base, 0x829CE9E8, 0); }
// Video library shut-down.
PPC_FUNC_IMPL(__imp__sub_829D0DC0) { unbuilt_routine(ctx, base, 0x829D0DC0); }
// Releases the player arena r3.
PPC_FUNC_IMPL(__imp__sub_829D0F08) { unbuilt_routine(ctx, base, 0x829D0F08); }
// One-time set-up of the video decoder's tables.
PPC_FUNC_IMPL(__imp__sub_829D1128) { unbuilt_routine(ctx, base, 0x829D1128); }
// Video library callback = function r3 with the user word r4.
PPC_FUNC_IMPL(__imp__sub_829D0E10) { unbuilt_routine(ctx, base, 0x829D0E10); }
