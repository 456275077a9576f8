// Class D's off-screen character passes: the target pattern with a view
// along a fixed direction (towards the event target while an event runs),
// then the three-stage pattern with four props and the animated model.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
namespace sb = velra::game::soft_body;
using guest::load_f32;
using guest::store_f32;

// The view direction u and the distances of the eye along it.
constexpr uint32_t kDirection[] = {0x823EC9BC, 0x823EC9C0, 0x823EBDC0};
constexpr uint32_t kEventDistance = 0x821E2CE4;  // L
constexpr uint32_t kIdleDistance = 0x821E277C;   // M
constexpr uint32_t kEventTarget = 0x833B53C0;    // vector: x, y, z of the event target
// The view's floats +40, +44, +48, during an event and otherwise.
constexpr uint32_t kEventViewFloats[] = {0x82E71D64, 0x821CE354, 0x821E2790};
constexpr uint32_t kIdleViewFloats[] = {0x823EBB94, 0x821CE688, 0x821E2EC4};

// The animated model of the three-stage pass.
constexpr uint32_t kEventTest = 0x825D8730;  // r3 = 1 while the model moves
constexpr uint32_t kModelDraw = 0x825A6F18;  // r3 = model, r4 = 1 (into the pass)
constexpr uint32_t kAnimatedModel = 0x82E34070;
constexpr uint32_t kModelBaseMatrix = 0x82E34110;
constexpr uint32_t kModelMatrix = 0x82E34150;
constexpr uint32_t kMatrixBytes = 64;

// Word +12 = 1 and +256 = D; the target is the event target while an event
// runs (event byte 1), else (A, A, A); the eye stands off the target along
// the unit direction of u, by L or by M.
void class_d_view(uint8_t* base, uint32_t view) {
  guest::store_u32(base, view + ls::kViewWord, 1);
  store_f32(base, view + ls::kViewFar, load_f32(base, ls::kPassFar));
  const engine::Vec4 n =
      sb::normalized({load_f32(base, kDirection[0]), load_f32(base, kDirection[1]),
                      load_f32(base, kDirection[2]), 0.0f});
  const bool event = guest::load_u8(base, ls::kEventRecord) == 1;
  engine::Vec4 target;
  if (event) {
    target = engine::load_vec4(base, kEventTarget);
  } else {
    const float zero = load_f32(base, ls::kPassZero);
    target = {zero, zero, zero, zero};
  }
  const engine::Vec4 eye =
      sb::madd(n, load_f32(base, event ? kEventDistance : kIdleDistance), target);
  const uint32_t* floats = event ? kEventViewFloats : kIdleViewFloats;
  for (uint32_t k = 0; k < 3; ++k) {
    store_f32(base, view + ls::kViewEye + 4 * k, eye[k]);
    store_f32(base, view + ls::kViewTarget + 4 * k, target[k]);
    store_f32(base, view + ls::kViewExtra + 4 * k, load_f32(base, floats[k]));
  }
}

// The animated model drawn into the pass, at its base pose unless the event
// test says it moves.
void class_d_pass_model(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, kEventTest);
  if (guest::r32(ctx.r3) == 0)
    guest::copy_guest(base, kModelMatrix, kModelBaseMatrix, kMatrixBytes);
  ctx.r3 = kAnimatedModel;
  ctx.r4 = 1;
  guest::call_indirect(ctx, base, kModelDraw);
}

constexpr ls::TargetPassRow kClassDTargetPass{
    .pass = ls::kTargetPassRecord,
    .view = 0x82E33F60,
    .fill_view = class_d_view,
    .extra_draw = nullptr,
};

constexpr ls::ThreeStagePassRow kClassDThreeStagePass{
    .effect = ls::kThreeStageEffect,
    .block_float = 0x83985130,
    .prop_indices = 0x82B81F8C,
    .prop_count = 4,
    .prop_matrix = false,
    .after_props = class_d_pass_model,
    .texture_word = 0x83985138,
};

}  // namespace

// Target-pattern pass of class D: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825D82F0) { ls::target_pass(ctx, base, kClassDTargetPass); }

// Three-stage pass of class D: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825D7BB8) { ls::three_stage_pass(ctx, base, kClassDThreeStagePass); }
