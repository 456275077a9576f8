// The asset streaming manager's per-character slot tables (48-byte records at
// 0x839472D8, 16-byte records at 0x839473A0, 20-byte asset slot records at
// 0x839473E0), its asset group requests and its busy wait.
// Not translated yet: each reports its call and does nothing; the searches
// and requests that answer a slot answer -1 (none).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts the track pair (r4, r5) on channel r3 of the 48-byte slots; 1 when
// the channel holds that pair already.
PPC_FUNC_IMPL(__imp__sub_8266C618) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266C618, 0);
}
// Waits for 48-byte slot r3 (255 = none) to load.
PPC_FUNC_IMPL(__imp__sub_8266C838) { velra::game::unbuilt_routine(ctx, base, 0x8266C838); }
// Takes a 48-byte slot for code r3 with asset choice r4; the slot or -1.
PPC_FUNC_IMPL(__imp__sub_8266CC48) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266CC48, ~uint64_t{0});
}
// Binds code r4 with asset r5 to character r3 in the 48-byte slots.
PPC_FUNC_IMPL(__imp__sub_8266CD40) { velra::game::unbuilt_routine(ctx, base, 0x8266CD40); }
// Requests asset r4 with variant r5 for 16-byte slot r3; 1 when already held.
PPC_FUNC_IMPL(__imp__sub_8266D040) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266D040, 0);
}
// Waits for 16-byte slot r3 (255 = none) to load.
PPC_FUNC_IMPL(__imp__sub_8266D1D8) { velra::game::unbuilt_routine(ctx, base, 0x8266D1D8); }
// Takes a 16-byte slot for code r3 with option r4; the slot or -1.
PPC_FUNC_IMPL(__imp__sub_8266D3D0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266D3D0, ~uint64_t{0});
}
// Binds code r4 with variant r5 to character r3 in the 16-byte slots.
PPC_FUNC_IMPL(__imp__sub_8266D4A8) { velra::game::unbuilt_routine(ctx, base, 0x8266D4A8); }
// Requests asset r4 with variant r5 into asset slot r3 (255 = first free);
// the slot used or -1.
PPC_FUNC_IMPL(__imp__sub_8266DA38) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266DA38, ~uint64_t{0});
}
// Waits for asset slot r3 to finish loading.
PPC_FUNC_IMPL(__imp__sub_8266DBA0) { velra::game::unbuilt_routine(ctx, base, 0x8266DBA0); }
// The asset slot 0 to 3 in use with asset r3 and variant r4, or -1.
PPC_FUNC_IMPL(__imp__sub_8266DE70) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266DE70, ~uint64_t{0});
}
// The variant byte of the asset of character record r3 with code r4.
PPC_FUNC_IMPL(__imp__sub_8266E238) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266E238, 0);
}
// Waits while the manager is busy (r3 unused).
PPC_FUNC_IMPL(__imp__sub_8266EA50) { velra::game::unbuilt_routine(ctx, base, 0x8266EA50); }
// Requests asset r5 for entry r4 of asset group r3; 1 when done or held.
PPC_FUNC_IMPL(__imp__sub_8266FEE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266FEE0, 0);
}
