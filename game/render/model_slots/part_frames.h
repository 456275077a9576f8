// Shared steps of the part updates: the tilt-only frame of a part on bone 8
// or 14, the count of work records a part mesh needs, and the chain
// simulation step that the part frame update runs.
#pragma once

#include <cstdint>

#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

// Room of the local work-record arrays of the part updates.
constexpr uint32_t kMaxWorkRecords = kMeshRecordBudget;

// The frame of bone 8 or 14 that follows the bone's position and the tilt of
// the bone's reference axis, without its twist about that axis:
// R x Tr x T[0], C = T[b] x T[0]^-1, u = (c, K0, K0, K0) with c = K1 for
// bone 8 and K14 for bone 14, R the rotation turning u onto u' = u through C,
// Tr the translation to C's fourth row. `bone_table` holds T.
engine::Mat4 tilt_only_frame(PPCContext& ctx, uint8_t* base, uint32_t bone_table, uint32_t bone);

// One step of the chain of `part` (its index in the slot `index`) under the
// frame matrix `frame`; `character` selects the field objects.
void chain_simulation_step(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t index,
                           uint32_t character, const engine::Mat4& frame);

}  // namespace velra::game::model_slots
