// Draws of a jointed rig: one part element with a matrix, a 352-byte limb
// record's four parts, the whole rig's pieces with their matrices, and the
// gate that draws the rig only once its part elements are bound.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// Draws the pieces of the rig record at `rig` for draw mode `mode`: the root,
// the limb record at +0x050, nine parts, one of the three alternatives of
// the sampled part and the last part, each with its matrix.
void draw_rig_pieces(PPCContext& ctx, uint8_t* base, uint32_t rig, uint32_t mode);

// Asks the first part element at `parts` whether it is bound (its slot +4),
// binds the parts when it is not, and when either answers non-zero calls
// `rig_draw` with r3 = `rig` and r4 = `mode`.
void draw_bound_rig(PPCContext& ctx, uint8_t* base, uint32_t parts, uint32_t rig, uint32_t rig_draw,
                    uint32_t mode);

}  // namespace velra::game::location_scenes
