// JointedRigScene's model records: the nine records bound to their assets at
// load and start, and the model of scripted sequence 144 with its deformed
// instance, prepared at start and stepped every frame of the sequence.
#include <array>

#include "scene/jointed_rig_scenes/jointed_rig_scene.h"
#include "scene/location_scenes/model_slots.h"
#include "scene/location_scenes/scene_utilities.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::jointed_rig_scene {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kInstanceWarmUp = 0x824AF6F0;
constexpr uint32_t kInstanceDeform = 0x824AF538;
constexpr uint32_t kInstanceUpload = 0x824AF888;
constexpr uint32_t kModelStep = 0x825A57F8;
constexpr uint32_t kModelPlacement = 0x833B5450;
constexpr uint32_t kWarmUpWord = 0x83986220;
constexpr uint32_t kWarmUpSteps = 50;

constexpr ModelObjectRow by_id(uint32_t object, uint32_t asset,
                               std::array<uint32_t, 4> words = {}) {
  return {.object = object,
          .initialiser = kModelById,
          .source = asset,
          .r5 = 0,
          .matrix = 0,
          .words = words};
}

constexpr std::array kFirstModel{by_id(0x82E4E2B0, 779)};
constexpr std::array kSecondModel{by_id(0x82E4E400, 789)};
constexpr std::array kThirdModel{by_id(0x82E4E550, 785)};
constexpr std::array kPairedModels{by_id(0x82E4E6A0, 792), by_id(0x82E4E7F0, 792, {0, 1, 1, 0})};
constexpr std::array kSixthModel{by_id(0x82E4EBE0, 608)};
constexpr std::array kSeventhModel{by_id(0x82E4ED30, 766, {1, 0, 0, 0})};
constexpr std::array kSequenceModelRow{by_id(kSequenceModel, kSequenceModelAsset)};

// The two asset-790 records swap their second word while sequence 121 runs.
constexpr uint32_t kSwitchedModel = 0x82E4EA90;
constexpr std::array kSwitchedModels{by_id(0x82E4E940, 790, {0, 0, 0, 0}),
                                     by_id(kSwitchedModel, 790, {0, 1, 1, 0})};
constexpr std::array kSequence121Models{by_id(0x82E4E940, 790, {0, 1, 0, 0}),
                                        by_id(kSwitchedModel, 790, {0, 0, 1, 0})};

void switched_models(PPCContext& ctx, uint8_t* base) {
  const bool sequence121 =
      guest::load_u8(base, kSequenceState) == 1 && guest::load_u16(base, kSequenceState + 6) == 121;
  model_objects(ctx, base,
                sequence121 ? std::span<const ModelObjectRow>(kSequence121Models)
                            : std::span<const ModelObjectRow>(kSwitchedModels));
  store_u32(base, kSwitchedModel + 0x148, 1);
  store_u32(base, kSwitchedModel + 0x144, 0x82B7875C);
}

constexpr SceneModelBinding kSequenceBinding{
    .model = kSequenceModel, .asset = kSequenceModelAsset, .companion = kSequenceCompanion};

bool bind_sequence_instance(PPCContext& ctx, uint8_t* base, int32_t& handle) {
  return bind_scene_model_instance(ctx, base, kSequenceBinding, handle);
}

void sequence_model_start(PPCContext& ctx, uint8_t* base) {
  model_objects(ctx, base, kSequenceModelRow);
  int32_t handle = -1;
  if (!bind_sequence_instance(ctx, base, handle)) return;
  if (handle >= 0 && load_u32(base, model_instance(handle) + 64) != 0)
    store_u32(base, model_instance(handle) + 104, 1);
  guest::copy_guest(base, kSequenceModel + 0xA0, kModelPlacement, 64);
}

void instance_call(PPCContext& ctx, uint8_t* base, uint32_t target, int32_t handle) {
  ctx.r3 = static_cast<uint32_t>(handle);
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, target);
}

// One frame of the sequence model: its animation, its instance rebound, 50
// warm-up steps on every call at frame 1 while the warm-up word is 0 (no
// routine here sets it), the deformation and upload, the companion toggled.
void sequence_model_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSequenceModel;
  guest::call_indirect(ctx, base, kModelStep);
  int32_t handle = -1;
  if (!bind_sequence_instance(ctx, base, handle)) return;
  if (guest::to_s32(guest::load_f32(base, kSequenceFrame)) == 1 &&
      load_u32(base, kWarmUpWord) == 0) {
    for (uint32_t k = 0; k < kWarmUpSteps; ++k) instance_call(ctx, base, kInstanceWarmUp, handle);
  }
  instance_call(ctx, base, kInstanceDeform, handle);
  instance_call(ctx, base, kInstanceUpload, handle);
  store_u32(base, kSequenceCompanion, load_u32(base, kSequenceCompanion) ^ 1u);
}

}  // namespace
}  // namespace velra::game::location_scenes::jointed_rig_scene

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::jointed_rig_scene;

PPC_FUNC_IMPL(__imp__sub_82618988) { model_objects(ctx, base, kFirstModel); }
PPC_FUNC_IMPL(__imp__sub_82618A58) { model_objects(ctx, base, kSecondModel); }
PPC_FUNC_IMPL(__imp__sub_82618B28) { model_objects(ctx, base, kThirdModel); }
PPC_FUNC_IMPL(__imp__sub_82618BF8) { model_objects(ctx, base, kPairedModels); }
PPC_FUNC_IMPL(__imp__sub_826190D8) { model_objects(ctx, base, kSixthModel); }
PPC_FUNC_IMPL(__imp__sub_826191A8) { model_objects(ctx, base, kSeventhModel); }
PPC_FUNC_IMPL(__imp__sub_8261BB78) { model_objects(ctx, base, kSequenceModelRow); }
// The two asset-790 models of the start.
PPC_FUNC_IMPL(__imp__sub_82618D88) { switched_models(ctx, base); }
// The sequence-144 model prepared with its instance.
PPC_FUNC_IMPL(__imp__sub_8261BC48) { sequence_model_start(ctx, base); }
// One frame of the sequence-144 model.
PPC_FUNC_IMPL(__imp__sub_8261BE18) { sequence_model_frame(ctx, base); }
