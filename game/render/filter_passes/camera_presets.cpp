// Light preset look-up and application: the preset of a group, view mode and
// list position is copied into a LightEnvironment and applied with its fog
// record, and the script's choice of a keyed light transition is taken. The
// routines copy and hand on whole LightSetRecords and read none of their
// fields.
#include "render/filter_passes/light_environment.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::filter_passes;
namespace env = velra::game::filter_passes::environment;
using guest::r32;

int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

void apply_light_set(PPCContext& ctx, uint8_t* base, uint32_t light_set) {
  ctx.r3 = light_set;
  ctx.r4 = 0;
  sub_82545A68(ctx, base);
}

// The fog record of the bank-A preset that the environment's group, view mode
// and position select: copied into the environment and applied.
void apply_preset_fog(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t number = preset_number(base, kBankA, word(base, record + env::kGroup),
                                        guest::load_u32(base, record + env::kViewMode),
                                        word(base, record + env::kPosition));
  guest::copy_guest(base, record + env::kFog, preset_fog(number), kFogRecordSize);
  ctx.r3 = record + env::kFog;
  sub_82545E98(ctx, base);
}

}  // namespace

// Bank-B preset of a group, view mode and list position: r4 = group, r5 =
// view mode, r6 = position (r3, the caller's LightEnvironment, is not read);
// returns r3 = the LightSetRecord. The callers copy it into their own object.
PPC_FUNC_IMPL(__imp__sub_82546DA0) {
  const uint32_t number = preset_number(base, kBankB, static_cast<int32_t>(r32(ctx.r4)),
                                        r32(ctx.r5), static_cast<int32_t>(r32(ctx.r6)));
  ctx.r3 = preset_light_set(kBankB, number);
}

// Applies the bank-A preset of a slot: r3 = LightEnvironment, r4 = slot
// number. The group is the slot's place code; the view mode and position are
// the environment's +40 and +44. The preset goes to +768 and is applied, its
// fog record to +2688 and is applied. Group and slot are not stored.
PPC_FUNC_IMPL(__imp__sub_82546658) {
  const uint32_t record = r32(ctx.r3);
  const int32_t group = guest::load_u8(base, kPlaceCodes + r32(ctx.r4));
  const uint32_t view_mode = guest::load_u32(base, record + env::kViewMode);
  const int32_t position = word(base, record + env::kPosition);

  const uint32_t number = preset_number(base, kBankA, group, view_mode, position);
  guest::copy_guest(base, record + env::kPreset, preset_light_set(kBankA, number), kLightSetSize);
  apply_light_set(ctx, base, record + env::kPreset);

  guest::copy_guest(base, record + env::kFog, preset_fog(number), kFogRecordSize);
  ctx.r3 = record + env::kFog;
  sub_82545E98(ctx, base);
}

// Re-applies a LightEnvironment r3 by its mode: mode 2 (and mode 3 without
// the transition flag +24 = 1) takes the bank-A preset of +32/+40/+44 into
// +768 and applies it; mode 3 with the flag applies the light set of the
// chosen transition block (+1824, or +2256 when +48 is non-zero). Both then
// apply the preset's fog record through +2688. Other modes do nothing.
PPC_FUNC_IMPL(__imp__sub_825463F0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t mode = guest::load_u32(base, record + env::kMode);
  if (mode != 2 && mode != 3) return;

  if (mode == 3 && guest::load_u32(base, record + env::kTransitionSet) == 1) {
    const uint32_t block =
        guest::load_u32(base, record + env::kBlockChoice) == 0 ? env::kBlockA : env::kBlockB;
    apply_light_set(ctx, base, record + block + kTransitionLightSet);
  } else {
    ctx.r3 = record;
    ctx.r4 = guest::load_u32(base, record + env::kGroup);
    ctx.r5 = guest::load_u32(base, record + env::kViewMode);
    ctx.r6 = guest::load_u32(base, record + env::kPosition);
    sub_82546C70(ctx, base);
    guest::copy_guest(base, record + env::kPreset, r32(ctx.r3), kLightSetSize);
    apply_light_set(ctx, base, record + env::kPreset);
  }
  apply_preset_fog(ctx, base, record);
}

// Script step that selects a keyed light transition: r3 = LightEnvironment,
// r4 = transition entry number. Switches the environment to mode 3, keeps
// the first entry of a run of selections (+8) and the previous one (+12),
// counts the selection (+28) and copies the entry's element header into
// block A. Block A's light set is left to the per-frame blend.
PPC_FUNC_IMPL(__imp__sub_82546A98) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const uint32_t count = guest::load_u32(base, record + env::kSelectionCount);
  guest::store_u32(base, record + env::kMode, 3);
  if (count == 0) guest::store_u32(base, record + env::kFirstEntry, entry);
  guest::store_u32(base, record + env::kPreviousEntry,
                   guest::load_u32(base, record + env::kEntryA));
  guest::store_u32(base, record + env::kEntryA, entry);
  guest::store_u32(base, record + env::kSelectionCount, count + 1);
  guest::copy_guest(base, record + env::kBlockA, kTransitionTable + kTransitionBlockSize * entry,
                    kTransitionHeaderSize);
}
