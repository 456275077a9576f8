// Static initialisers of the generators, locks and service objects of the
// watercraft race, the sound manager and the model layer: seeded
// generators, the buffer protection tracker, the race's index halfwords and
// the sound registries' image entries.
#include "init/game_globals/generator_setup.h"
#include "orun/kernel/tick_count.h"
#include "platform/kernel/kernel_exports.h"
#include "init/game_globals/initialiser_rows.h"
#include "velra_pch.h"

using velra::game::game_globals::register_exit;

namespace {

// A generator's lock (+2504) first, then its seed: the low word of the tick
// count read now; its exit routine is empty.
void seed_from_ticks(PPCContext& ctx, uint8_t* base, uint32_t generator, uint32_t destructor) {
  guest::Frame frame(ctx, base, 96);
  velra::game::game_globals::seed_generator(ctx, base, generator,
                                            static_cast<uint32_t>(orun::QueryGuestTickCount()));
  ctx.r3 = destructor;
  sub_829ECB08(ctx, base);
}

// One race index object per halfword, in ascending address order.
void build_indices(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t count) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = first + 2 * i;
    ctx.r4 = 0;
    sub_8264EBC8(ctx, base);
  }
}

// Links the three image entries listed at `entries` into the registry at
// `registry` at its tail, each unless the search finds its key already there.
void link_registry_entries(PPCContext& ctx, uint8_t* base, uint32_t registry, uint32_t entries,
                           void (*search)(PPCContext&, uint8_t*)) {
  const uint32_t sentinel = registry + 8;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t entry = guest::load_u32(base, entries + 4 * i);
    ctx.r3 = registry;
    ctx.r4 = guest::load_u32(base, entry + 8);
    search(ctx, base);
    if (guest::r32(ctx.r3) != 0) continue;
    const uint32_t last = guest::load_u32(base, registry + 12);
    guest::store_u32(base, entry, sentinel);
    guest::store_u32(base, entry + 4, last);
    guest::store_u32(base, last, entry);
    guest::store_u32(base, registry + 12, entry);
    guest::store_u32(base, registry, guest::load_u32(base, registry) + 1);
  }
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82A5F860) { seed_from_ticks(ctx, base, 0x83CA45E8, 0x82A726B0); }
PPC_FUNC_IMPL(__imp__sub_82A5F9D0) { seed_from_ticks(ctx, base, 0x83CA9900, 0x82A726D0); }
PPC_FUNC_IMPL(__imp__sub_82A5FBB8) { seed_from_ticks(ctx, base, 0x83CAA2E8, 0x82A726D8); }
PPC_FUNC_IMPL(__imp__sub_82A5FCE0) { seed_from_ticks(ctx, base, 0x83CAACD0, 0x82A72748); }

// The buffer protection tracker: its lock, 512 zero entries, empty lists and
// a free stack that hands out entry 0 first.
PPC_FUNC_IMPL(__imp__sub_82A5F520) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83C9B828;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = 0x83C9B848;
  ctx.r4 = 0;
  ctx.r5 = 0x2000;
  sub_82782250(ctx, base);
  for (uint32_t k = 0; k < 512; ++k) {
    guest::store_u32(base, 0x83C9D848 + 4 * k, 0);
    guest::store_u32(base, 0x83C9E04C + 4 * k, 0);
    guest::store_u32(base, 0x83C9F054 + 4 * k, 0);
    guest::store_u32(base, 0x83C9F854 + 4 * k, 0);
    guest::store_u32(base, 0x83C9E850 + 4 * k, 0x83C9D838 - 16 * k);
  }
  guest::store_u32(base, 0x83C9E048, 0);
  guest::store_u32(base, 0x83C9E84C, 0);
  guest::store_u32(base, 0x83C9F050, 512);
  guest::store_u32(base, 0x83CA0058, 0);
  guest::store_u32(base, 0x83CA0054, 0);
  guest::store_u32(base, 0x83C9B844, 0);
  guest::store_u32(base, 0x83CA005C, 0);
  register_exit(ctx, base, 0x82A72698);
}

PPC_FUNC_IMPL(__imp__sub_82A5FA20) { build_indices(ctx, base, 0x83CA517C, 8); }
PPC_FUNC_IMPL(__imp__sub_82A5FAB0) {
  ctx.r3 = 0x83CA518C;
  ctx.r4 = 0;
  sub_8264EBC8(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_82A5FAC0) { build_indices(ctx, base, 0x83CA5194, 17); }

// The sound manager's curve registry.
PPC_FUNC_IMPL(__imp__sub_82A601F8) {
  guest::Frame frame(ctx, base, 112);
  link_registry_entries(ctx, base, 0x82E539AC, 0x82B41C2C, sub_82661A78);
  register_exit(ctx, base, 0x82A72750);
}

// The sound manager's second registry; its three kind switches start off.
PPC_FUNC_IMPL(__imp__sub_82A60450) {
  guest::Frame frame(ctx, base, 112);
  link_registry_entries(ctx, base, 0x82E53A60, 0x82B41B74, sub_82661C60);
  for (uint32_t a = 0x82E53A98; a <= 0x82E53AA0; a += 4) guest::store_u32(base, a, 0);
  register_exit(ctx, base, 0x82A72760);
}

// The engine's own generator.
PPC_FUNC_IMPL(__imp__sub_82A70138) { seed_from_ticks(ctx, base, 0x83DC6870, 0x82A72A10); }

// The pushing contest's state object: two sub-record words cleared before
// its bout reset, its three trailing words after it.
PPC_FUNC_IMPL(__imp__sub_82A6E948) {
  guest::Frame frame(ctx, base, 96);
  guest::store_u32(base, 0x83CAF340, 0);
  guest::store_u32(base, 0x83CAF410, 0);
  ctx.r3 = 0x83CAF200;
  sub_82699F60(ctx, base);
  guest::store_u32(base, 0x83CAF460, 0);
  guest::store_u32(base, 0x83CAF464, 0);
  guest::store_u32(base, 0x83CAF468, 20);
  register_exit(ctx, base, 0x82A72778);
}

// The engine's render-target record and its destructor.
PPC_FUNC_IMPL(__imp__sub_82A700B0) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83DC5C00;
  sub_8273B960(ctx, base);
  register_exit(ctx, base, 0x82A729B8);
}

// The fixed fields of the engine's shader state cache.
PPC_FUNC_IMPL(__imp__sub_82A70100) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83DC5D40;
  sub_8273CB70(ctx, base);
  register_exit(ctx, base, 0x82A72A08);
}
