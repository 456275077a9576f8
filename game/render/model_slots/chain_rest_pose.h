// The rest pose of a part's chain, laid out when the part is rebuilt.
#pragma once

#include "render/model_slots/model_slot_math.h"

namespace velra::game::model_slots {

// Lays the nodes of the part at `part` out from its anchor and rest
// direction carried through the frame matrix m: each node hangs one segment
// below the last along the decaying rest direction bent by the sag, through
// the body collision, the length clamp and the floor constraint. The ground
// is queried once, under the first pivot, also when the part has no nodes.
void lay_chain_rest_pose(PPCContext& ctx, uint8_t* base, uint32_t part, const engine::Mat4& m);

}  // namespace velra::game::model_slots
