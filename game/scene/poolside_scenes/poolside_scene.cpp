// The poolside scene class: its set-up (the location's ground for both ground
// services and its 658 conditions), its ambient sound voices, the links of
// its shared and own scene objects, its two screen textures, the evaluator
// records of its own props and its animated model objects.
#include <array>

#include "core/engine/shader_state.h"
#include "scene/location_scenes/ambient_sounds.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/model_slots.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/poolside_scenes/poolside_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using poolside::model_object;

constexpr LocationSetupRow kPoolsideSetup{
    {kGroundService,
     0,
     1614,
     2615,
     0x823EBDD8,
     {0x823EBDD4, 0x823EBDD0, 0x823EBDD4, 0x822006C8, 0x821CE4A4},
     91,
     87},
    658};

// The second ground service takes the block's second header; it registers no
// conditions.
constexpr GroundStage kPoolsideSecondGround{
    kSecondGroundService,
    1,
    1673,
    2354,
    0x823EBA70,
    {0x823EBB60, 0x821CE840, 0x82E718C4, 0x82063E7C, 0x82063DE0},
    107,
    80,
    true};

constexpr CallListRow kPoolsideEntry{{0x825E7238, 0x825E7348}};
constexpr ThunkRow kPoolsideVoices{0x825F4608};

// ---- Ambient voices ----

constexpr AmbientSoundsRow kPoolsideAmbience{.events = 0x82B7FDD0};

// ---- Links ----

constexpr std::array kPoolsideLinks{
    steps::named_records(0x82B7FC08, 3, LinkValue::SharedRecords),
    steps::placement_records(0x83C63DE0 + 88, 37, LinkValue::PropTable),
    steps::part_table(0x82E3AC08),
    steps::composite(0x82E3AC68, 0x82E3AC08),
};

// ---- Screen textures ----

constexpr uint32_t kPoolsideSurface = 0x83C653D0;
constexpr ScreenTextureRow kPoolsideFirstTexture{kPoolsideSurface, 0x834BDD34, 0x83985480};
constexpr ScreenTextureRow kPoolsideSecondTexture{0, 0x834BDC64, 0x83985484};

void second_screen_texture(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  screen_texture(ctx, base, kPoolsideSecondTexture);
}

// ---- Evaluator records of the class's own props ----

// The link set the records are bound through.
struct EvaluatorLinkSet {
  be<uint32_t> records;     // +0: 176-byte records
  be<uint32_t> evaluators;  // +4: 140-byte evaluator records
  be<uint32_t> props;       // +8: one prop address per evaluator
  be<uint32_t> indices;     // +12: prop number per evaluator
  be<uint32_t> words;       // +16: word +4 of each evaluator
  be<uint32_t> record_count;
  be<uint32_t> evaluator_count;
};
static_assert(sizeof(EvaluatorLinkSet) == 28);

constexpr uint32_t kEvaluatorSize = 140;
constexpr uint32_t kLinkRecordSize = 176;
constexpr uint32_t kLinkRecordProp = 152;  // prop number; its address goes to +160
constexpr uint32_t kLinkRecordAddress = 160;
constexpr uint32_t kPropRecordSize = 40;
constexpr uint32_t kArenaTake = 1;  // the object's method that takes r4 bytes
constexpr uint32_t kEvaluatorRecords = 0x825B0F98;
constexpr uint32_t kEvaluatorBind = 0x825AB868;

// ---- Animated model objects ----

constexpr std::array kFirstModel{ModelObjectRow{model_object(0), kModelById, 793, 0, 0, {}}};
constexpr std::array kSecondModels{
    ModelObjectRow{model_object(1), kModelFromProp, 61, 1, 0x83C6C110, {0, 0, 1}},
    ModelObjectRow{model_object(2), kModelById, 780, 0, 0, {0, 1, 0}},
    ModelObjectRow{model_object(3), kModelById, 772, 0, 0, {0, 1, 0}},
};
constexpr std::array kFifthModel{ModelObjectRow{model_object(4), kModelById, 783, 0, 0, {}}};
constexpr std::array kSixthModel{ModelObjectRow{model_object(5), kModelById, 781, 0, 0, {}}};
constexpr std::array kSeventhModel{ModelObjectRow{model_object(6), kModelById, 776, 0, 0, {}}};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Set-up entry of the poolside class: the first ground service and the
// conditions, then the second ground service.
PPC_FUNC_IMPL(__imp__sub_825E7440) { call_list_method(ctx, base, kPoolsideEntry); }

// The first ground service with the block's first header, and its 658
// conditions.
PPC_FUNC_IMPL(__imp__sub_825E7238) { location_setup(ctx, base, kPoolsideSetup); }

// The second ground service with the block's second header.
PPC_FUNC_IMPL(__imp__sub_825E7348) { ground_stage(ctx, base, kPoolsideSecondGround); }

// The class's method that keeps its ambient voices.
PPC_FUNC_IMPL(__imp__sub_825E71C0) { thunk_method(ctx, base, kPoolsideVoices); }

// Hands each of the three ambient sound events to the voice routine.
PPC_FUNC_IMPL(__imp__sub_825F4608) { ambient_sounds(ctx, base, kPoolsideAmbience); }

// Links of the shared scene objects, the placement records and the part
// table, and the composite's part table.
PPC_FUNC_IMPL(__imp__sub_825F0018) { scene_steps(ctx, base, kPoolsideLinks); }

// The surface effect's textures and the two screen textures.
PPC_FUNC_IMPL(__imp__sub_825E8B18) {
  const uint32_t object = r32(ctx.r3);
  screen_texture(ctx, base, kPoolsideFirstTexture);
  second_screen_texture(ctx, base, object);
}

// r3 = the link set, r4 = the scene object: the evaluator records from the
// object's arena, the prop address array after them, each evaluator bound to
// its prop, and each 176-byte record given its prop's address.
PPC_FUNC_IMPL(__imp__sub_825F2EF8) {
  const uint32_t set = r32(ctx.r3), object = r32(ctx.r4);
  auto& links = guest::at<EvaluatorLinkSet>(base, set);
  ctx.r3 = object;
  ctx.r4 = links.evaluator_count;
  guest::call_indirect(ctx, base, kEvaluatorRecords);
  links.evaluators = r32(ctx.r3);
  const uint32_t cursor = load_u32(base, object + 16);
  ctx.r4 = 4 * links.evaluator_count;
  guest::call_virtual(ctx, base, object, kArenaTake);
  links.props = cursor;
  for (uint32_t i = 0; i < links.evaluator_count; ++i) {
    const uint32_t node =
        load_u32(base, object + 4) + kPropRecordSize * load_u32(base, links.indices + 4 * i);
    store_u32(base, links.props + 4 * i, node);
    const uint32_t evaluator = links.evaluators + kEvaluatorSize * i;
    store_u32(base, evaluator + 4, load_u32(base, links.words + 4 * i));
    ctx.r3 = evaluator;
    ctx.r4 = node;
    ctx.r5 = object;
    guest::call_indirect(ctx, base, kEvaluatorBind);
  }
  for (uint32_t j = 0; j < links.record_count; ++j) {
    const uint32_t record = links.records + kLinkRecordSize * j;
    store_u32(
        base, record + kLinkRecordAddress,
        load_u32(base, object + 4) + kPropRecordSize * load_u32(base, record + kLinkRecordProp));
  }
}

// The class's animated model objects.
PPC_FUNC_IMPL(__imp__sub_825F3340) { model_objects(ctx, base, kFirstModel); }
PPC_FUNC_IMPL(__imp__sub_825F3630) { model_objects(ctx, base, kSecondModels); }
PPC_FUNC_IMPL(__imp__sub_825F3D60) { model_objects(ctx, base, kFifthModel); }
PPC_FUNC_IMPL(__imp__sub_825F3EC8) { model_objects(ctx, base, kSixthModel); }
PPC_FUNC_IMPL(__imp__sub_825F4470) { model_objects(ctx, base, kSeventhModel); }
