// The manager's two-entry location group at 0x8394743C: requests, waits,
// look-ups and the switch of the current location.
// Not translated yet: each reports its call and does nothing; the look-up
// answers -1 (no entry holds the location).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Requests location r4 (parameter r5) for entry r3 (255 = choose one).
PPC_FUNC_IMPL(__imp__sub_82670E10) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82670E10, 0);
}
// Location follow-up of a switch to location r3 (asset group 5).
PPC_FUNC_IMPL(__imp__sub_82670918) { velra::game::unbuilt_routine(ctx, base, 0x82670918); }
// Waits for entry r3 of the location group to be ready.
PPC_FUNC_IMPL(__imp__sub_82670FA8) { velra::game::unbuilt_routine(ctx, base, 0x82670FA8); }
// The entry (0 or 1) holding location r3, or -1.
PPC_FUNC_IMPL(__imp__sub_82671250) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82671250, ~uint64_t{0});
}
// The entry (0 or 1) holding or loading location r3, or -1.
PPC_FUNC_IMPL(__imp__sub_826712A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826712A0, ~uint64_t{0});
}
// The record of asset group 5 found for entry code r3, or -1.
PPC_FUNC_IMPL(__imp__sub_82671588) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82671588, ~uint64_t{0});
}
// Makes location r3 current, loading it into an entry first when needed.
PPC_FUNC_IMPL(__imp__sub_82671360) { velra::game::unbuilt_routine(ctx, base, 0x82671360); }
