// The watercraft race's water surface: the water pre-pass, the height sample
// and the wave and wake sums, which are not translated yet (they report their
// call; the sample answers the patch's base height, the sums the zero vector,
// their answer while the waves are off).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Water surface pre-pass of the render-pass dispatcher (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_8265A560) { velra::game::unbuilt_routine(ctx, base, 0x8265A560); }

// Water height at (f1 = x, f2 = z) on patch r6 (160-byte records at
// 0x834F7ED0) from height buffer r7, r5 = a 20-byte scratch record. Until the
// height grid is read, every point is answered with the patch's base height
// (float +44), the answer for a patch without a buffer; the scratch record is
// left alone.
PPC_FUNC_IMPL(__imp__sub_82659828) {
  const uint32_t patch = 0x834F7ED0 + 160 * guest::r32(ctx.r6);
  velra::game::unbuilt_routine_float(ctx, base, 0x82659828, guest::load_f32(base, patch + 44));
}

// Summed wave sources at (f1 = x, f2 = z), the vector in v1.
PPC_FUNC_IMPL(__imp__sub_82659038) {
  ctx.v[1] = {};
  velra::game::unbuilt_routine(ctx, base, 0x82659038);
}

// Summed wakes of the other racers at (f1 = x, f2 = z), r5 = racer, in v1.
PPC_FUNC_IMPL(__imp__sub_826592B8) {
  ctx.v[1] = {};
  velra::game::unbuilt_routine(ctx, base, 0x826592B8);
}

// Water set-up of the race start. Not translated yet: it reports its call.
PPC_FUNC_IMPL(__imp__sub_82658F08) { velra::game::unbuilt_routine(ctx, base, 0x82658F08); }
