// The draw-setting lookup of the location scene classes: a prop finds the row
// of a class's table whose identifier is its own (+20) and takes the row's
// draw variant (+8, 16 bits) and draw word (+12); a prop without a row takes
// variant 1 and word 0. One engine over one constexpr row per table.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

struct VariantLookupRow {
  uint32_t table;  // 12-byte rows {+0 identifier, +4 variant word, +8 draw word}
  uint32_t count;  // searched in order, the first match wins
  // The variant is the upper halfword of the row's +4 word instead of its
  // low 16 bits.
  bool upper_half = false;
};

// Sets the prop's variant and draw word from its row; true when one matched
// (false leaves the prop untouched).
bool lookup_variant(uint8_t* base, uint32_t prop, const VariantLookupRow& row);

// r3 = the prop: its row's settings, or variant 1 and word 0 without one.
void variant_lookup(PPCContext& ctx, uint8_t* base, const VariantLookupRow& row);

}  // namespace velra::game::location_scenes
