// The decoder settings table (eight entries, one per player arena) and the
// small services of the arena module's set-up path: the identification text
// registered before the colour-conversion tables are built, and two forwarders into
// the movie player.
#include "sound/video_decoder/record_pools.h"
#include "sound/video_decoder/settings_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using E = SettingsEntry;
using guest::r32;

}  // namespace

// Settings table start: every entry free, capacity 8.
PPC_FUNC_IMPL(__imp__sub_829DBB30) { reset_pool(base, kSettingsPool); }

// The arena module's call of the settings table start.
PPC_FUNC_IMPL(__imp__sub_829DBC18) { sub_829DBB30(ctx, base); }

// The first free settings entry among the first capacity entries, 0 when
// none.
PPC_FUNC_IMPL(__imp__sub_829DBB78) { ctx.r3 = first_free_record(base, kSettingsPool); }

// The values of a handed-out entry into the entry r3, all other bytes but
// the in-use word 0.
PPC_FUNC_IMPL(__imp__sub_829DBBB8) {
  const uint32_t entry = r32(ctx.r3);
  guest::fill_guest(base, entry + E::kWord4, 0, E::kSize - E::kWord4);
  guest::store_u32(base, entry + E::kWord4, 1);
  guest::store_u32(base, entry + E::kWord12, 31);
  guest::store_u32(base, entry + E::kWord16, 100);
  guest::store_u8(base, entry + E::kByte21, 127);
  guest::store_u8(base, entry + E::kByte22, 255);
}

// Takes the first free settings entry with its values: the entry, or 0
// when all are in use (the count unchanged).
PPC_FUNC_IMPL(__imp__sub_829DBC20) {
  ctx.r3 = take_record(base, kSettingsPool, [&](uint32_t entry) {
    ctx.r3 = entry;
    sub_829DBBB8(ctx, base);
  });
}

// Gives the settings entry r3 back (0 = nothing).
PPC_FUNC_IMPL(__imp__sub_829DBBF0) { release_record(base, kSettingsPool, r32(ctx.r3)); }

// Registers the decoder library's identification text, then builds the
// colour-conversion tables of the output kernels.
PPC_FUNC_IMPL(__imp__sub_829DBB08) {
  guest::store_u32(base, kLibraryIdWord, kLibraryIdText);
  sub_829DE9B0(ctx, base);
}

// Forwarders to the movie player's set-up and shutdown steps.
PPC_FUNC_IMPL(__imp__sub_829DBB20) { sub_829C2130(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DBB28) { sub_829C2040(ctx, base); }
