// CreatureLocation's draws: the main and the second draw method, the prop
// loop of its special-draw table, the highlighted items, the fading items of
// the drifting parameters, the creatures and the scripted-scene models.
#include "scene/crowd_scenes/creature_location.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::creature_location {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kViewCameraPreset = 0x8260C9B0;
constexpr uint32_t kHighlightedItems = 0x82607EA0;
constexpr uint32_t kPropLoop = 0x826076F0;
constexpr uint32_t kFadingItems = 0x826091A0;
constexpr uint32_t kDefaultPropDraw = 0x826072A8;
constexpr uint32_t kDrawSettingLookup = 0x82607230;
constexpr uint32_t kInstanceItems = 0x825A4798;
constexpr uint32_t kInstanceItemsHere = 0x825A4818;
constexpr uint32_t kHolderTargetDraw = 0x825BA400;
constexpr uint32_t kEmitterDrawQueue = 0x826238A0;
constexpr uint32_t kViewQueue = 0x826094D0;
constexpr uint32_t kFullScreenQueue = 0x82608610;
constexpr uint32_t kSecondFullScreenQueue = 0x826086F8;
constexpr uint32_t kSecondViewQueue = 0x826095A8;
constexpr uint32_t kModelDraw = 0x825A6F18;
constexpr uint32_t kCreatureDraws = 0x8260C400;
constexpr uint32_t kScene217Test = 0x8260C4E0;
constexpr uint32_t kScene217Draw = 0x8260C948;
constexpr uint32_t kCameraRestore = 0x825463F0;
constexpr uint32_t kSimpleCommand = 0x825B49E8;
constexpr uint32_t kPlacedCommand = 0x825B4B50;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kMarkParts = 0x825B4D90;
constexpr uint32_t kScratch = 0x8275A6E0;
constexpr uint32_t kEnvelope = 0x82614FC0;

constexpr uint32_t kObjectCommandClass = 0x823C12B4;
constexpr uint32_t kFadeCommandClass = 0x823C1458;
constexpr uint32_t kSharedParameterRecordA = 0x8398A528;
constexpr uint32_t kSharedParameterRecordB = 0x8398A530;
constexpr uint32_t kSharedParameterProps = 0x82B7A5DC;  // three prop indices
constexpr uint32_t kHighlightedProps[] = {24, 20};
constexpr uint32_t kSceneViewRecord = 0x83C21AF0;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3, uint32_t r4) {
  ctx.r4 = r4;
  call(ctx, base, target, r3);
}

uint32_t prop_at(const uint8_t* base, uint32_t object, uint32_t i) {
  return load_u32(base, object + 4) + kPropSize * i;
}

// A draw command list of the prop's own, started with its simple command.
void open_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list) {
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  ctx.r5 = 0;
  call(ctx, base, kSimpleCommand, prop, list);
}

// A list started with the prop's command placed at `matrix`.
void open_placed_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list,
                      uint32_t matrix) {
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  ctx.r5 = matrix;
  call(ctx, base, kPlacedCommand, prop, list);
}

// A command of `size` bytes from the frame's scratch memory with its class
// and no next command; 0 when the scratch memory is used up.
uint32_t new_command(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t command_class) {
  call(ctx, base, kScratch, size);
  const uint32_t command = guest::r32(ctx.r3);
  if (command == 0) return 0;
  store_u32(base, command, command_class);
  store_u32(base, command + 4, 0);
  return command;
}

void append(uint8_t* base, uint32_t list, uint32_t command) {
  if (load_u32(base, list) == 0) {
    store_u32(base, list, command);
  } else {
    store_u32(base, load_u32(base, list + 4) + 4, command);
  }
  store_u32(base, list + 4, command);
}

void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, bool on) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.flags = on ? (p.flags | 1u) : (p.flags & ~1u);
  ctx.r5 = guest::sign_extend(-1);
  call(ctx, base, kMarkParts, prop, on ? 1 : 0);
}

// The steps both draw methods open with.
void opening(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (camera_condition(base)) call(ctx, base, kViewCameraPreset, object);
  guest::call_virtual(ctx, base, object, kScenePropDraw);
  call(ctx, base, kHighlightedItems, object);
  call(ctx, base, kPropLoop, object);
  call(ctx, base, kFadingItems, object);
}

bool view_mode_3(const uint8_t* base) { return load_u32(base, kViewMode) == 3; }

void main_instance_items(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (!view_mode_3(base)) call(ctx, base, kInstanceItems, kInstanceSet);
}

// The props that share the parameter block of the shared record, each drawn
// at a copy of that block.
void shared_parameter_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (load_u32(base, kSharedParameterRecordB) == 0 || load_u32(base, kSharedParameterRecordA) == 0)
    return;
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t list = frame.local(0x60);
  const uint32_t copy = frame.local(0x70);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t prop = prop_at(base, object, load_u32(base, kSharedParameterProps + 4 * k));
    guest::copy_guest(base, copy, kSharedParameters, 64);
    open_placed_list(ctx, base, prop, list, copy);
    call(ctx, base, kQueueModelDraw, prop, list);
  }
}

void main_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r5 = 0;
  call(ctx, base, kHolderTargetDraw, kAnimationHolder, 0);
  call(ctx, base, kEmitterDrawQueue, object);
  call(ctx, base, kViewQueue, object);
  call(ctx, base, kFullScreenQueue, object);
  shared_parameter_props(ctx, base, object);
  if (scene_number_plays(base, 111)) call(ctx, base, kModelDraw, kScene111Model, 0);
  call(ctx, base, kCreatureDraws, object, 0);
  call(ctx, base, kScene217Test, 0);
  if (guest::r32(ctx.r3) != 0) call(ctx, base, kScene217Draw, 0);
}

void second_instance_items(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (view_mode_3(base)) return;
  const bool here =
      load_u32(base, kTimingLocationCode) == load_u32(base, object + kObjectLocationCode);
  call(ctx, base, here ? kInstanceItemsHere : kInstanceItems, kInstanceSet);
}

void second_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call(ctx, base, kSecondFullScreenQueue, object);
  call(ctx, base, kSecondViewQueue, object);
}

// Both draw methods: no props of the engine's own (the loop is a routine of
// its own, run by the opening), the instance items before the view-mode
// transform, which only the main draw runs.
constexpr PropDrawRow draw_row(void (*instance_items)(PPCContext&, uint8_t*, uint32_t),
                               void (*after_props)(PPCContext&, uint8_t*, uint32_t),
                               bool transform) {
  PropDrawRow row{};
  row.highlight = Highlight::kNone;
  row.after_props = after_props;
  row.opening = opening;
  row.before_transform = instance_items;
  row.view_mode_transform = transform;
  return row;
}

constexpr PropDrawRow kMainDraw = draw_row(main_instance_items, main_after_props, true);
constexpr PropDrawRow kSecondDraw = draw_row(second_instance_items, second_after_props, false);

bool excluded(const uint8_t* base, uint32_t i) {
  for (uint32_t k = 0; k < kDrawExclusionCount; ++k) {
    if (load_u32(base, kDrawExclusions + 4 * k) == i) return true;
  }
  return false;
}

// Every prop runs each special-draw entry that names it (excluded or not),
// then the default draw unless the exclusion list names it.
void prop_loop(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < kPropCount; ++i) {
    for (uint32_t e = 0; e < kSpecialDrawCount; ++e) {
      const uint32_t entry = kSpecialDraws + 16 * e;
      if (load_u32(base, entry) != i) continue;
      guest::call_indirect(ctx, base, load_u32(base, entry + 4));
      const uint32_t draw = load_u32(base, entry + (guest::r32(ctx.r3) != 0 ? 8 : 12));
      call(ctx, base, draw, prop_at(base, object, i));
    }
    if (!excluded(base, i)) call(ctx, base, kDefaultPropDraw, prop_at(base, object, i));
  }
}

// Props 24 and 20 drawn highlighted with an object command behind their own,
// unless the camera condition holds.
void highlighted_items(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (camera_condition(base)) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  for (uint32_t index : kHighlightedProps) {
    const uint32_t prop = prop_at(base, object, index);
    open_list(ctx, base, prop, list);
    const uint32_t command = new_command(ctx, base, 12, kObjectCommandClass);
    if (command != 0) {
      store_u32(base, command + 8, object);
      append(base, list, command);
    }
    mark_parts(ctx, base, prop, true);
    auto& p = guest::at<ScenePropObject>(base, prop);
    p.draw_variant = kHighlightVariant;
    p.draw_word = 0;
    call(ctx, base, kQueueModelDraw, prop, list);
    mark_parts(ctx, base, prop, false);
    p.draw_variant = 0;
    p.draw_word = 0;
  }
}

// The prop of each drifting record, drawn with a fade command of the record's
// phase and envelope behind its own.
void fading_items(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  for (uint32_t j = 0; j < kDriftCount; ++j) {
    const uint32_t drift = kDrifts + kDriftSize * j;
    const uint32_t prop = prop_at(base, object, load_u32(base, drift + 40));
    open_list(ctx, base, prop, list);
    const uint32_t command = new_command(ctx, base, 16, kFadeCommandClass);
    if (command != 0) {
      call(ctx, base, kEnvelope, drift);
      guest::store_f32(base, command + 12, static_cast<float>(ctx.f1));
      store_u32(base, command + 8, load_u32(base, drift + 12));
      append(base, list, command);
    }
    call(ctx, base, kDrawSettingLookup, prop, 1);
    call(ctx, base, kQueueModelDraw, prop, list);
  }
}

// The creatures at their world matrices (main view, while a scripted scene
// plays or in game mode 2) and the model of scripted scene 124.
void creature_draws(PPCContext& ctx, uint8_t* base, uint32_t pass) {
  if ((scene_plays(base) || guest::load_u8(base, kModeByte) == 2) && pass == 0) {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t list = frame.local(0x50);
    for (uint32_t i = 0; i < kCreatureCount; ++i) {
      const uint32_t record = creature(i);
      const uint32_t prop = load_u32(base, record + kCreatureProps) +
                            kPropSize * load_u32(base, record + kCreatureFrame);
      open_placed_list(ctx, base, prop, list, record + kCreatureMatrix);
      call(ctx, base, kQueueModelDraw, prop, list);
    }
    call(ctx, base, kCameraRestore, kSceneViewRecord);
  }
  if (scene_number_plays(base, 124)) call(ctx, base, kModelDraw, kScene124ModelA, pass);
}

// The scene-217 model placed at matrix 5 of the matrix block.
void scene217_draw(PPCContext& ctx, uint8_t* base, uint32_t pass) {
  guest::copy_guest(base, kScene217Model + 160, kMatrixBlock + 0x140, 64);
  guest::copy_guest(base, kScene217Model + 224, kMatrixBlock + 0x140, 64);
  call(ctx, base, kModelDraw, kScene217Model, pass);
}

}  // namespace
}  // namespace velra::game::location_scenes::creature_location

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::creature_location;

PPC_FUNC_IMPL(__imp__sub_82606E60) { prop_draw(ctx, base, kMainDraw); }
PPC_FUNC_IMPL(__imp__sub_82607050) { prop_draw(ctx, base, kSecondDraw); }
PPC_FUNC_IMPL(__imp__sub_826076F0) { prop_loop(ctx, base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82607EA0) { highlighted_items(ctx, base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_826091A0) { fading_items(ctx, base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_8260C400) { creature_draws(ctx, base, guest::r32(ctx.r4)); }
PPC_FUNC_IMPL(__imp__sub_8260C948) { scene217_draw(ctx, base, guest::r32(ctx.r3)); }
