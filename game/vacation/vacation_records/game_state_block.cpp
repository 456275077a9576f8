// The vacation mode's game-state block (GameStateBlock, 13,816 bytes): its
// new-game defaults and the rebuild of the working tables from it after a
// load.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- New-game defaults of a GameStateBlock: r3 = the 13,816-byte block. Not
// built yet: the block is left as it is.
PPC_FUNC_IMPL(__imp__sub_826ED030) { velra::game::unbuilt_routine(ctx, base, 0x826ED030); }

// ---- Rebuild of the vacation tables after a load: no arguments. Not built
// yet: the working tables are left as they are.
PPC_FUNC_IMPL(__imp__sub_826ED760) { velra::game::unbuilt_routine(ctx, base, 0x826ED760); }

// ---- Brings the block up to date from the live vacation tables before a
// snapshot: r3 = the tables (0x839758A0). Not built yet: the block is left as
// it is.
PPC_FUNC_IMPL(__imp__sub_826ED480) { velra::game::unbuilt_routine(ctx, base, 0x826ED480); }

// ---- The current girl's money word: no arguments; r3 = its address in the
// block. With no girl current (254, 255) or a code that maps past the nine
// girls it is girl 0's word, so that a payout never lands outside the block.
PPC_FUNC_IMPL(__imp__sub_826ED880) {
  using velra::game::records::GameStateBlock;
  using velra::game::records::kGameStateBlock;
  const uint32_t girl = velra::game::items::current_girl(base);
  const uint32_t slot = girl < velra::game::records::kGirlCount ? girl : 0;
  ctx.r3 = kGameStateBlock + offsetof(GameStateBlock, money) + 4 * slot;
}

// ---- Casino seating copy: r3 = nine words of games, r4 = nine words of
// seats; their low bytes go to the block. Not built yet: nothing is copied.
PPC_FUNC_IMPL(__imp__sub_826EDB58) { velra::game::unbuilt_routine(ctx, base, 0x826EDB58); }

// ---- Pruning of a girl's carried-over entries: r3 = the list (count byte at
// +220). Not built yet: the list is left as it is.
PPC_FUNC_IMPL(__imp__sub_826EDCD0) { velra::game::unbuilt_routine(ctx, base, 0x826EDCD0); }

// ---- Event flag test: r3 = girl 0-8, r4 = event id; r3 = 1 when the girl's
// flag of the event is set. Not built yet: 0.
PPC_FUNC_IMPL(__imp__sub_826EDAE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826EDAE8, 0);
}

// ---- Event flag set: r3 = girl 0-8, r4 = event id (0xFFFF none). Not built
// yet: no flag is set.
PPC_FUNC_IMPL(__imp__sub_826EDA88) { velra::game::unbuilt_routine(ctx, base, 0x826EDA88); }

// ---- Place code of an event place: r3 = place (byte); r3 = 0-4, or 255 for
// none. Not built yet: 255.
PPC_FUNC_IMPL(__imp__sub_826ED8E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826ED8E8, 255);
}

// ---- Empty event history record: r3 = the 56-byte record. Not built yet:
// the record is left as it is.
PPC_FUNC_IMPL(__imp__sub_826ECF98) { velra::game::unbuilt_routine(ctx, base, 0x826ECF98); }
