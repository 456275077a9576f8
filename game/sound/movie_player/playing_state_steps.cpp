// The decoder instance's steps around its state machine that the start-up,
// preroll and playing states call: the handler of state 2, the underrun
// management, the component broadcast before a step, the stream choice of
// the housekeeping, the video input's fill test and two end tests. Not built
// yet: each reports its call and does nothing; the handler of state 2
// answers the current state (it stays), the tests answer 0 (nothing to do).
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Handler of state 2 of the instance r3: its next state.
PPC_FUNC_IMPL(__imp__sub_829C35D8) {
  const uint32_t state =
      guest::load_u32(base, guest::r32(ctx.r3) + velra::game::movie_player::MoviePlayer::kState);
  unbuilt_routine_result(ctx, base, 0x829C35D8, guest::sign_extend(static_cast<int32_t>(state)));
}
// Underrun management of the playing instance r3: always 0.
PPC_FUNC_IMPL(__imp__sub_829C3728) { unbuilt_routine_result(ctx, base, 0x829C3728, 0); }
// Broadcast of component operation 2 on the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C2318) { unbuilt_routine_result(ctx, base, 0x829C2318, 0); }
// Stream choice (option 25) of the instance r3, the last housekeeping step.
PPC_FUNC_IMPL(__imp__sub_829C2518) { unbuilt_routine(ctx, base, 0x829C2518); }
// 1 when the video input of the instance r3 is well filled.
PPC_FUNC_IMPL(__imp__sub_829C2690) { unbuilt_routine_result(ctx, base, 0x829C2690, 0); }
// End-position test (options 20, 21) of the instance r3: 1 = reached.
PPC_FUNC_IMPL(__imp__sub_829C27B8) { unbuilt_routine_result(ctx, base, 0x829C27B8, 0); }
// Further end test of the playing instance r3: non-zero = playback ends.
PPC_FUNC_IMPL(__imp__sub_829C2908) { unbuilt_routine_result(ctx, base, 0x829C2908, 0); }
