// The single-prop draw callbacks of the location scene classes: a prop drawn
// plainly, or drawn highlighted and then left idle.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

struct PropDrawHelperRow {
  bool highlighted;  // parts marked around the draw, the prop idle after it
  // The prop takes the identity at its matrix slot and is drawn as it stands
  // (its draw variant and word untouched).
  bool identity_matrix = false;
};

// r3 = the prop; r3 returns what the prop draw returns (plain form).
void prop_draw_helper(PPCContext& ctx, uint8_t* base, const PropDrawHelperRow& row);

}  // namespace velra::game::location_scenes
