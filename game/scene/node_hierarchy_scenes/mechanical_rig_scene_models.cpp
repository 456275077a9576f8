// Class C's six animated model slots: their set-up at load with the identity
// matrix and their id words, and their draw for a view, the last slot once per
// attachment matrix.
#include <array>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kDrawMatrix = 0xE0;  // the matrix the model draw uses
constexpr uint32_t kModelDraw = 0x825A6F18;
constexpr uint32_t kModelSetup = 0x825A5678;
constexpr uint32_t kModelAsset = 0x305;
constexpr uint32_t kAttachedSlot = 5;  // drawn once per attachment matrix
constexpr uint32_t kDrawnSlots = 4;    // slots 0 to 3 draw with their base matrix

uint32_t model_slot(uint32_t k) { return kRigModels + kRigModelStride * k; }

// The integer words the model set-up takes after the matrix, by slot.
struct ModelSlotWords {
  uint32_t first, second, id;
};
constexpr std::array<ModelSlotWords, kRigModelCount> kModelSlotWords{{
    {0, 0, 10},
    {0, 0, 11},
    {0, 0, 0},
    {0, 0, 1},
    {0, 1, 2},
    {0, 0, 6},
}};

void draw_model(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t view) {
  ctx.r3 = slot;
  ctx.r4 = view;
  guest::call_indirect(ctx, base, kModelDraw);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Model set-up of class C: each slot takes asset 0x305, the identity matrix
// by value from r6 (doubleword k in argument slot 3 + k, r6 to r10, then the
// caller's argument area, as the set-up reads it) and its three words.
PPC_FUNC_IMPL(__imp__sub_825D5E40) {
  guest::Frame frame(ctx, base, 0xA0);
  velra::game::engine::Mat4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  for (uint32_t k = 0; k < kRigModelCount; ++k) {
    velra::game::engine::pass_matrix_in_slots(ctx, base, frame.sp(), identity, 3);
    velra::game::engine::set_word_after_matrix(base, frame.sp(), 3, 11, kModelSlotWords[k].first);
    velra::game::engine::set_word_after_matrix(base, frame.sp(), 3, 12, kModelSlotWords[k].second);
    velra::game::engine::set_word_after_matrix(base, frame.sp(), 3, 13, kModelSlotWords[k].id);
    ctx.r3 = model_slot(k);
    ctx.r4 = kModelAsset;
    guest::call_indirect(ctx, base, kModelSetup);
  }
}

// Animated-model draw of class C for view r3: slots 0 to 3 with their base
// matrix, then slot 5 once per attachment matrix; slot 4 is not drawn here.
PPC_FUNC_IMPL(__imp__sub_825D66B8) {
  const uint32_t view = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kDrawnSlots; ++k) {
    const uint32_t slot = model_slot(k);
    guest::copy_guest(base, slot + kDrawMatrix, slot + kModelBaseMatrix, 64);
    draw_model(ctx, base, slot, view);
  }
  const uint32_t slot = model_slot(kAttachedSlot);
  for (uint32_t i = 0; i < kAttachmentCount; ++i) {
    guest::copy_guest(base, slot + kModelBaseMatrix, kAttachmentMatrices + 64 * i, 64);
    guest::copy_guest(base, slot + kDrawMatrix, kAttachmentMatrices + 64 * i, 64);
    draw_model(ctx, base, slot, view);
  }
}
