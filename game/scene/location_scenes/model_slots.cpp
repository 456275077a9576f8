// The scripted-scene model instances over their rows.
#include "scene/location_scenes/model_slots.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

void model_slot(PPCContext& ctx, uint8_t* base, const ModelSlotRow& row) {
  guest::Frame frame(ctx, base, 0xA0);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  engine::pass_matrix_in_slots(ctx, base, frame.sp(), identity, 3);
  for (uint32_t n = 11; n < 15; ++n) guest::set_stack_arg(base, frame.sp(), n, uint32_t{0});
  ctx.r3 = row.instance;
  ctx.r4 = row.asset;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, 0x825A5678);
}

}  // namespace velra::game::location_scenes
