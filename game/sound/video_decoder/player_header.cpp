// The player header record: a value of the instance's playback
// configuration block (+120), the clear of the record, and the library's
// start and stop of the header-info pool. Not built yet: each reports its
// call; the value answers -1 (none), the others do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Display option of the instance r3's playback configuration, -1 = none.
PPC_FUNC_IMPL(__imp__sub_829D38B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D38B0, 0xFFFFFFFFFFFFFFFFull);
}
// Clears the header record r3 (+0, +12, +144).
PPC_FUNC_IMPL(__imp__sub_829D3658) { unbuilt_routine(ctx, base, 0x829D3658); }
// Starts the header-info pool (32 entries in its library storage).
PPC_FUNC_IMPL(__imp__sub_829D3620) { unbuilt_routine(ctx, base, 0x829D3620); }
// Stops the header-info pool.
PPC_FUNC_IMPL(__imp__sub_829D3630) { unbuilt_routine(ctx, base, 0x829D3630); }
// Movie header version of the player r3 (major x 100 + minor), 0 = none.
// Header version of the player r3 (major x 100 + minor), 0 without a header.
PPC_FUNC_IMPL(__imp__sub_829D3888) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D3888, 0);
}
// Takes a header-info entry over the header record r3's copy and, with one
// free, extracts the record's values from it.
PPC_FUNC_IMPL(__imp__sub_829D3E40) { unbuilt_routine(ctx, base, 0x829D3E40); }
// Copies the player r3's header words +156, +160, +164 to +2352..+2360.
PPC_FUNC_IMPL(__imp__sub_829D3868) { unbuilt_routine(ctx, base, 0x829D3868); }
// Saves the player r3's header record into its save slot, when it has one.
PPC_FUNC_IMPL(__imp__sub_829D3908) { unbuilt_routine(ctx, base, 0x829D3908); }
// Save slot of the player r3's header record, 0 = none.
PPC_FUNC_IMPL(__imp__sub_829D3718) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D3718, 0);
}
// Analysis of the block r3 of r4 bytes on a passing header-info entry: 1
// when it is a movie header, 0 when not or no entry is free.
PPC_FUNC_IMPL(__imp__sub_829D36A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D36A0, 0);
}
