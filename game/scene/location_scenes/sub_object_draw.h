// The single-prop draws of the location scene classes' prop tables: a prop
// may be marked highlighted or left plain (its flag bit 0 and the marks of
// its model's parts, which stay as set after the draw), takes its draw
// settings from a lookup, a fixed pair or a keyed table, may be placed at the
// identity, is drawn through the prop draw, and may have its two draw
// settings put back to 0 afterwards. One engine over one constexpr row per
// routine.
#pragma once

#include <cstdint>

#include "guest.h"
#include "scene/location_scenes/variant_lookup.h"

namespace velra::game::location_scenes {

enum class PartMarks : uint8_t {
  kLeave,      // flag and part marks untouched
  kHighlight,  // flag bit 0 set, every part marked 1
  kPlain,      // flag bit 0 cleared, every part marked 0
};

struct SubObjectDrawRow {
  PartMarks marks = PartMarks::kLeave;
  // The class's lookup routine, called with r3 = the prop; 0: none.
  uint32_t lookup = 0;
  // A keyed table searched in place (a prop without a row: variant 1,
  // word 0); null: none.
  const VariantLookupRow* keyed = nullptr;
  // Not 0: variant = this, draw word 0.
  uint16_t fixed_variant = 0;
  bool identity_matrix = false;  // method 8 with the identity before the draw
  bool reset_after = true;       // variant and draw word 0 after the draw
  // Not 0: the prop is drawn by this routine with r3 = the prop and r4 = the
  // draw list the caller passed in r4, in place of the prop draw.
  uint32_t draw = 0;
  bool plain_after = false;  // flag bit 0 and every part mark cleared after the draw
  // Not 0: the prop is queued through a draw command list of its own (its
  // base command, then an 8-byte node with this descriptor, then its model
  // draw) in place of the prop draw.
  uint32_t command_descriptor = 0;
};

// r3 = the prop.
void sub_object_draw(PPCContext& ctx, uint8_t* base, const SubObjectDrawRow& row);

// Method 8 of the prop (or the routine `target` with r3 = the prop) with the
// identity matrix by value from r4 and the flag word 0 behind it.
void set_identity_matrix(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t target = 0);

}  // namespace velra::game::location_scenes
