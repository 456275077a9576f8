// The draw-setting lookup over its rows.
#include "scene/location_scenes/variant_lookup.h"

#include "scene/location_scenes/location_scene_records.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

bool lookup_variant(uint8_t* base, uint32_t prop, const VariantLookupRow& row) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  for (uint32_t k = 0; k < row.count; ++k) {
    const uint32_t entry = row.table + 12 * k;
    if (guest::load_u32(base, entry) != p.id) continue;
    const uint32_t variant = guest::load_u32(base, entry + 4);
    p.draw_word = guest::load_u32(base, entry + 8);
    // For a variant word of 0x00050002, `upper_half` selects 5; otherwise the cast drops the high
    // bits and leaves 2.
    p.draw_variant = static_cast<uint16_t>(row.upper_half ? variant >> 16 : variant);
    return true;
  }
  // Also reached at once when the count is 0.
  return false;
}

void variant_lookup(PPCContext& ctx, uint8_t* base, const VariantLookupRow& row) {
  const uint32_t prop = guest::r32(ctx.r3);
  // A miss has written nothing, so both fields need the defaults below; otherwise the prop would
  // keep its earlier settings.
  if (lookup_variant(base, prop, row)) return;
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = 1;
  p.draw_word = 0;
}

}  // namespace velra::game::location_scenes
