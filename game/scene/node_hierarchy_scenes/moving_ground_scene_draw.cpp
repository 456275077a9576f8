// Class D's prop draw and its render-queue commands: 127 props with a long
// exclusion list and a draw variant table; the animated model at its base
// pose unless the event moves it; two commands whose callbacks draw the
// composite objects and the screen animation with its prop; and the six
// props whose look follows the animated parameter records.
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::location_scenes;
namespace evaluators = velra::game::animation_evaluators;

constexpr uint32_t kVariants = 0x82B81C28;
constexpr uint32_t kVariantCount = 12;
constexpr uint32_t kAnimatedModel = 0x82E34070;
constexpr uint32_t kModelBaseMatrix = kAnimatedModel + 0xA0;
constexpr uint32_t kModelCurrentMatrix = kAnimatedModel + 0xE0;
constexpr uint32_t kFourthAnimatedObject = 0x82E33F34;
constexpr uint32_t kComposites[3] = {0x82E33E98, 0x82E33ECC, 0x82E33F00};
constexpr uint32_t kVariantOnlyProps[2] = {2, 49};

// Screen animation: frame number (0 to 39), frame textures, effect texture
// header, and the prop drawn after the screen pass.
constexpr uint32_t kScreenFrame = 0x83985134;
constexpr uint32_t kScreenFrameTextures = 0x834BD750;
constexpr uint32_t kScreenEffectTexture = 0x83985138;
constexpr uint32_t kScreenProp = 0x8398513C;
constexpr uint32_t kClosingCommandClass = 0x823C03A4;

// Parameter-driven props: six records of 48 bytes; +12 the fraction, +40 the
// prop index.
constexpr uint32_t kParamRecords = 0x82B82430;
constexpr uint32_t kParamRecordSize = 48;
constexpr uint32_t kParamRecordCount = 6;
constexpr uint32_t kParamCommandClass = 0x823C1458;

void variant_update(uint8_t* base, uint32_t prop) {
  apply_draw_variant(base, prop, kVariants, kVariantCount);
}

void class_d_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_indirect(ctx, base, 0x825D8730);  // the event test
  if (guest::r32(ctx.r3) == 0) {
    guest::copy_guest(base, kModelCurrentMatrix, kModelBaseMatrix, 64);
  }
  ctx.r3 = kAnimatedModel;
  ctx.r4 = 0;
  sub_825A6F18(ctx, base);
  ctx.r3 = object;
  sub_825D7580(ctx, base);
  ctx.r3 = object;
  sub_825D7AE0(ctx, base);
  for (uint32_t i : kVariantOnlyProps) variant_update(base, scene_prop(base, object, i));
  ctx.r3 = object;
  sub_825D81A8(ctx, base);
}

constexpr PropDrawRow kClassDPropDraw{
    .prop_count = 127,
    .exclusions = 0x82B81B58,
    .exclusion_count = 49,
    .variants = kVariants,
    .variant_count = kVariantCount,
    .draw_clears_r5 = true,
    .after_props = class_d_after_props,
};

constexpr QueueEntryRow kClassDCompositeCommand{5, 0, 0x825D7150, kFourthAnimatedObject};
constexpr QueueEntryRow kClassDScreenCommand{3, 0, 0x825D7670, 0};
constexpr ScreenPropCallbackRow kClassDScreen{
    .frame_word = kScreenFrame,
    .frame_textures = kScreenFrameTextures,
    .texture_word = kScreenEffectTexture,
    .unit = velra::game::engine::kK2,
    .scale = 0x82B81F88,
    .prop_word = kScreenProp,
    .prop = 0,
    .closing_class = kClosingCommandClass,
    .append_failed = true,
};
constexpr CompositeCallbackRow kClassDComposites{
    true, {kComposites[0], kComposites[1], kComposites[2]}, 3};

// Appends a command of the frame's scratch memory; a failed allocation is
// appended all the same, which leaves the list's last word 0.
void append_scratch_command(uint8_t* base, uint32_t list, uint32_t command) {
  evaluators::append_command(base, list, command);
}

}  // namespace

// Prop draw (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825D6DA0) { prop_draw(ctx, base, kClassDPropDraw); }

// Queues the command of the composite objects' draw (list +80), then runs
// the fourth animated object's draw step.
PPC_FUNC_IMPL(__imp__sub_825D7580) { queue_entry(ctx, base, kClassDCompositeCommand); }

// Queues the command of the screen animation pass (list +48).
PPC_FUNC_IMPL(__imp__sub_825D7AE0) { queue_entry(ctx, base, kClassDScreenCommand); }

// Render-queue callback (r4 = the scene object): the slot's location camera
// and the location list's presets, then the three composite objects' parts.
PPC_FUNC_IMPL(__imp__sub_825D7150) { composite_callback(ctx, base, kClassDComposites); }

// Render-queue callback (r4 = the scene object): the full-screen pass with
// the current screen animation frame, then the screen prop at the identity
// with a closing command, the shader cache's two words held at 0 meanwhile.
PPC_FUNC_IMPL(__imp__sub_825D7670) { screen_prop_callback(ctx, base, kClassDScreen); }

// Draws the six props of the animated parameter records (r3 = the scene
// object), each with a parameter command (the record's fraction and its
// envelope value) after its own, and its draw variant from the table.
PPC_FUNC_IMPL(__imp__sub_825D81A8) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  for (uint32_t j = 0; j < kParamRecordCount; ++j) {
    const uint32_t record = kParamRecords + kParamRecordSize * j;
    auto prop = [&] { return scene_prop(base, object, guest::load_u32(base, record + 40)); };
    open_prop_command_list(ctx, base, prop(), list);
    ctx.r3 = 16;
    sub_8275A6E0(ctx, base);
    const uint32_t command = guest::r32(ctx.r3);
    if (command != 0) {
      ctx.r3 = record;
      sub_82614FC0(ctx, base);
      const float envelope = static_cast<float>(ctx.f1);
      guest::store_u32(base, command + 8, guest::load_u32(base, record + 12));
      guest::store_f32(base, command + 12, envelope);
      guest::store_u32(base, command + 4, 0);
      guest::store_u32(base, command, kParamCommandClass);
    }
    append_scratch_command(base, list, command);
    variant_update(base, prop());
    queue_prop_model_draw(ctx, base, prop(), list);
  }
}
