// Screen-table entries of the vacation screens that only call one routine
// and answer done: each row names the entry and the routine it calls with
// the registers it was given. Main thread only.
#include "velra_pch.h"

namespace {

// Calls `target` with the entry's registers and answers r3 = 1.
void call_and_answer_done(PPCContext& ctx, uint8_t* base, void (*target)(PPCContext&, uint8_t*)) {
  target(ctx, base);
  ctx.r3 = 1;
}

}  // namespace

// End of a scene event.
PPC_FUNC_IMPL(__imp__sub_826E1728) { call_and_answer_done(ctx, base, sub_826E1790); }
// Vacation screen entry by the previous screen.
PPC_FUNC_IMPL(__imp__sub_826E1BD8) { call_and_answer_done(ctx, base, sub_826E1F18); }
// Movie screen leave.
PPC_FUNC_IMPL(__imp__sub_826E1C00) { call_and_answer_done(ctx, base, sub_826E1C28); }
