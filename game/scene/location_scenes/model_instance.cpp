// The asset-bound animated model records over their rows.
#include "scene/location_scenes/model_instance.h"

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {
constexpr uint32_t kModelSetup = 0x825A5678;
// The 64-byte matrix fills eight doublewords, argument slots 3 to 10, so the first word after it
// goes to slot 11.
constexpr uint32_t kFirstOptionSlot = 11;
constexpr uint32_t kOptionWords = 4;
}  // namespace

void model_instance(PPCContext& ctx, uint8_t* base, const ModelInstanceRow& row) {
  guest::Frame frame(ctx, base, 0xA0);
  engine::Mat4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  engine::pass_matrix_in_slots(ctx, base, frame.sp(), identity, 3);
  for (uint32_t n = 0; n < kOptionWords; ++n)
    engine::set_word_after_matrix(base, frame.sp(), 3, kFirstOptionSlot + n, 0);
  // r3 to r5 are argument slots 0 to 2, below the matrix, so setting them last leaves it intact.
  ctx.r3 = row.record;
  ctx.r4 = row.asset;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kModelSetup);
}

}  // namespace velra::game::location_scenes
