// Look-ups in the asset streaming manager's 17 asset slot records (20 bytes at
// 0x83947740: state +0, queued id +2, loaded id +4, variant +6).
#include "core/main_loop/main_loop.h"
#include "ppc/unbuilt_routine.h"

using namespace velra::game;

// Asset slot search: r3 = asset id (16 bits), r4 = variant (255 any), r5 = the
// model id word; r3 = slot 0-16 or -1. Not built yet: no asset is found (-1).
PPC_FUNC_IMPL(__imp__sub_8266F6A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266F6A8, ~uint64_t{0});
}

// Index of the first slot that holds or is loading asset r3 with variant r4:
// a slot in state 255 (holding) is matched by its loaded id, any other by its
// queued id. -1 when none.
PPC_FUNC_IMPL(__imp__sub_8266F728) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint8_t variant = static_cast<uint8_t>(ctx.r4);
  for (uint32_t i = 0; i < 17; ++i) {
    const uint32_t slot = 0x83947740 + 20 * i;
    const uint32_t id_field = guest::load_u8(base, slot) == 255 ? slot + 4 : slot + 2;
    if (guest::load_u16(base, id_field) == id && guest::load_u8(base, slot + 6) == variant) {
      ctx.r3 = i;
      return;
    }
  }
  ctx.r3 = sign_extend(-1);
}

// Whether the last asset slot (16) is loaded: r3 = 1 when its state is 255
// and it holds an asset (id not 0xFFFF), else 0.
PPC_FUNC_IMPL(__imp__sub_8266F828) {
  const uint32_t slot = 0x83947740 + 20 * 16;
  ctx.r3 = guest::load_u8(base, slot) == 255 && guest::load_u16(base, slot + 4) != 0xFFFF ? 1 : 0;
}

// Requests asset r4 with variant r5 into asset slot r3 (255 = the first slot
// whose id is free); 1 when the slot holds that pair already.
PPC_FUNC_IMPL(__imp__sub_8266F2C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266F2C0, 0);
}

// Request status: r3 = request word; 1 while a finished record of it is in
// the 16-record asset status table (clearing its records in states 1 and
// 3). Not built yet: none is found (0).
PPC_FUNC_IMPL(__imp__sub_8266EF50) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266EF50, 0);
}

// Release of asset slot r3 (r4 = 0): cancels its pending loads and frees its
// record.
PPC_FUNC_IMPL(__imp__sub_8266F3D8) { velra::game::unbuilt_routine(ctx, base, 0x8266F3D8); }

// Buffer release wait of asset slot r3: 1 once the slot's buffer is released,
// 0 while it is still in use or was freed by this call. Not built yet: 0.
PPC_FUNC_IMPL(__imp__sub_8266F5E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266F5E8, 0);
}
