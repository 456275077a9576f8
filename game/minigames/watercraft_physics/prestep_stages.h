// Two stages of the craft pre-step pass that run once per update for every
// active craft record: the contact candidates that the four substeps work
// with, and the body's mass properties with the point mass that follows the
// craft's state. The pass holds the record's values (its body matrix, the
// racer record, the scaled slope vector's x and the eased value) and hands
// them in, with scratch of its own frame.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "ppc/ppc_context.h"

namespace velra::game::watercraft::prestep {

// The contact gathering of the record at `craft` (position k, racer record
// `racer`, body matrix m): the wall triangles and further contacts around the
// craft into its 128-entry list, the short list of the third query around a
// point ahead on its z axis, each with its count. `hit_word` is a guest word
// of the caller's frame for the third query's hit flag. Returns 2048 when
// the third query reported a hit, else 0.
uint32_t gather_contacts(PPCContext& ctx, uint8_t* base, uint32_t craft, uint32_t k, uint32_t racer,
                         const engine::Mat4& m, uint32_t hit_word);

// The mass properties of the record at `craft` (racer record `racer`): the
// body starts again from the record's base mass, centre and inertia, then
// takes one point mass whose place follows the craft's speed, its fore-aft
// input (from `slope_x`, the x lane of the scaled slope vector) and the eased
// value `eased`. `point_mass` is 48 bytes of the caller's frame.
void load_mass_properties(PPCContext& ctx, uint8_t* base, uint32_t craft, uint32_t racer,
                          float slope_x, float eased, uint32_t point_mass);

}  // namespace velra::game::watercraft::prestep
