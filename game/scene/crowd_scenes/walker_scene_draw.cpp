// WalkerScene's draws: the full and the reduced draw, the scene items with
// their override records and exclusion list, the two full-screen callbacks
// queued with the capture texture they show, and the environment set-up.
#include <array>

#include "scene/crowd_scenes/walker_scene.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace wk = velra::game::location_scenes::walker;

namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kOverrides = 0x82E4B6F0;  // 9 records {index, test, draw}
constexpr uint32_t kOverrideCount = 9;
constexpr uint32_t kExclusions = 0x82B79178;
constexpr uint32_t kExclusionCount = 43;
constexpr uint32_t kPropDrawRoutine = 0x825B4458;
constexpr uint32_t kCaptureHolders = 0x83985F20;
constexpr uint32_t kShownCapture = 0x83985F28;
constexpr uint32_t kAnimatedObject = 0x82E4B9D0;

void call_on(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, routine);
}

uint32_t item(const uint8_t* base, uint32_t scene, uint32_t i) {
  return load_u32(base, scene + 4) + wk::kItemSize * i;
}

void draw_item(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, wk::kUnit);
  call_on(ctx, base, kPropDrawRoutine, address);
}

bool excluded(const uint8_t* base, uint32_t i) {
  for (uint32_t k = 0; k < kExclusionCount; ++k) {
    if (load_u32(base, kExclusions + 4 * k) == i) return true;
  }
  return false;
}

// Scene slot: the special items' flagged draw, then the items.
void walker_items(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  guest::call_virtual(ctx, base, scene, ls::kScenePropDraw);
  call_on(ctx, base, 0x8260DDD0, scene);
  call_on(ctx, base, 0x8260D7D8, scene);
}

void play_model(PPCContext& ctx, uint8_t* base, uint32_t model) {
  ctx.r4 = 0;
  call_on(ctx, base, 0x825A6F18, model);
}

// After the draw state's view-mode transform: the holder, the chain and the
// playing scene's models, the effect emitters' entry, the animated object,
// the full-screen callbacks, the scripted-scene instances and the crowd.
void full_draw_rest(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r4 = 0;
  ctx.r5 = 0;
  call_on(ctx, base, 0x825BA400, 0x83C7CBC0);
  if (wk::scripted_scene(base, 87) || wk::scripted_scene(base, 104)) {
    ctx.r4 = 2;
    call_on(ctx, base, 0x825B1ED8, 0x82E4BB00);
    if (wk::scripted_scene(base, 87)) play_model(ctx, base, 0x82E4BB80);
    if (wk::scripted_scene(base, 104)) play_model(ctx, base, 0x82E4BCD0);
  }
  call_on(ctx, base, 0x826238A0, scene);
  call_on(ctx, base, 0x825AE108, kAnimatedObject);
  call_on(ctx, base, 0x8260E708, scene);
  if (wk::scripted_scene(base, 43)) play_model(ctx, base, 0x82E4BE20);
  if (wk::scripted_scene(base, 59)) play_model(ctx, base, 0x82E4BF70);
  if (wk::scripted_scene(base, 112)) play_model(ctx, base, 0x82E4C0C0);
  if (guest::load_u8(base, wk::kModeByte) == 1 || load_u32(base, wk::kTimingWord20) != 0) return;
  const uint32_t crowd = wk::kCrowd;
  for (uint32_t i = 0; i < load_u32(base, crowd + wk::kCrowdWalkerCount); ++i) {
    const uint32_t model = load_u32(base, load_u32(base, crowd + wk::kCrowdModel));
    ctx.r3 = load_u32(base, crowd + wk::kCrowdWalkers) + wk::kWalkerSize * i + wk::kSkeleton;
    ctx.r4 = load_u32(base, model + 20);
    ctx.r6 = 0x82B798F0;
    ctx.r7 = 0;
    ctx.f1 = guest::load_f32(base, wk::kUnit);
    guest::call_indirect(ctx, base, 0x825C4070);
  }
}

void reduced_draw_rest(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  call_on(ctx, base, 0x8260E8A0, scene);
  call_on(ctx, base, 0x825AE108, kAnimatedObject);
}

// The walker's draws: the items through the opening, no props of the
// engine's own, then the draw's own steps.
constexpr ls::PropDrawRow walker_draw(void (*rest)(PPCContext&, uint8_t*, uint32_t),
                                      bool view_mode_transform) {
  return {.prop_count = 0,
          .draw_clears_r5 = true,
          .after_props = rest,
          .opening = walker_items,
          .view_mode_transform = view_mode_transform};
}
constexpr ls::PropDrawRow kFullDraw = walker_draw(full_draw_rest, true);
constexpr ls::PropDrawRow kReducedDraw = walker_draw(reduced_draw_rest, false);

constexpr ls::QueueEntryRow kFirstScreen{
    .list = 3, .word = 0, .callback = 0x8260DE90, .then_draw_step = 0};
constexpr ls::QueueEntryRow kSecondScreen{
    .list = 3, .word = 0, .callback = 0x8260E110, .then_draw_step = 0};

// The capture texture the callbacks show, then their two entries.
void queue_screens(PPCContext& ctx, uint8_t* base, uint32_t capture) {
  const uint32_t scene = r32(ctx.r3);
  store_u32(base, kShownCapture, load_u32(base, capture));
  ls::queue_entry(ctx, base, kFirstScreen);
  ctx.r3 = scene;
  ls::queue_entry(ctx, base, kSecondScreen);
}

constexpr ls::ScreenPropCallbackRow kScreenA{.frame_word = 0x83985F1C,
                                             .frame_textures = 0x834BF0B0,
                                             .texture_word = kShownCapture,
                                             .unit = 0x82B7922C,
                                             .scale = 0x821CD694,
                                             .prop_word = 0,
                                             .prop = 77,
                                             .closing_class = 0x823C03A4,
                                             .append_failed = false,
                                             .plain_prop = 83};
constexpr ls::ScreenPropCallbackRow kScreenB{.frame_word = 0x83985F1C,
                                             .frame_textures = 0x834BF0B0,
                                             .texture_word = kShownCapture,
                                             .unit = 0x82B7922C,
                                             .scale = 0x821CD694,
                                             .prop_word = 0,
                                             .prop = 78,
                                             .closing_class = 0x823C03A4,
                                             .append_failed = false,
                                             .plain_prop = 138};

// ---- Environment ----

constexpr ls::LocationSetupRow kEnvironment{
    .ground = {.service = ls::kGroundService,
               .header = 0,
               .first_count = 375,
               .second_count = 703,
               .arrays_float = 0x823EBDB4,
               .grid_floats = {0x823EBDAC, 0x821E2778, 0x823EBDB0, 0x8228B9CC, 0x821CE4A4},
               .grid_columns = 18,
               .grid_rows = 31,
               .needs_block = true},
    .conditions = 128};
constexpr ls::GroundStage kSecondEnvironment{
    .service = ls::kSecondGroundService,
    .header = 1,
    .first_count = 168,
    .second_count = 214,
    .arrays_float = 0x823EBB48,
    .grid_floats = {0x823EBB40, 0x821CD584, 0x823EBB44, 0x82200278, 0x82063DE0},
    .grid_columns = 18,
    .grid_rows = 38,
    .needs_block = true};
constexpr ls::GroundStage kSceneEnvironment{
    .service = ls::kSecondGroundService,
    .header = 2,
    .first_count = 30,
    .second_count = 34,
    .arrays_float = 0x823EBB3C,
    .grid_floats = {0x82063DE0, 0x822895F4, 0x82289380, 0x82200960, 0x82063DE0},
    .grid_columns = 6,
    .grid_rows = 4,
    .needs_block = true};

// The render states the wrapped drawable draws with.
void walker_render_states(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0x83DC4EE8;
  ctx.r4 = 204;
  ctx.r5 = load_u32(base, 0x83DC8C80);
  guest::call_indirect(ctx, base, 0x8273C920);
  ctx.r3 = 0x83DC4EE8;
  ctx.r4 = 208;
  ctx.r5 = load_u32(base, 0x82E71D6C);
  guest::call_indirect(ctx, base, 0x8273C920);
}

constexpr ls::RenderHookRow kRenderStateHook{walker_render_states, ls::kHookRender};

// The special items: each is drawn once through its draw list, then marked
// and drawn whole with variant 2, then unmarked.
constexpr std::array<uint32_t, 2> kSpecialItems{0x82B79224, 0x82B79228};
constexpr uint32_t kListDraw = 0x825B49E8;
constexpr ls::SubObjectDrawRow kMarkedWholeDraw{.marks = ls::PartMarks::kHighlight,
                                                .fixed_variant = 2,
                                                .draw = 0x825B3F78,
                                                .plain_after = true};

void special_items(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  for (const uint32_t index : kSpecialItems) {
    const uint32_t e = item(base, scene, load_u32(base, index));
    store_u32(base, list, 0);
    store_u32(base, list + 4, 0);
    ctx.r4 = list;
    ctx.r5 = 0;
    call_on(ctx, base, kListDraw, e);
    ctx.r3 = e;
    ctx.r4 = list;
    ls::sub_object_draw(ctx, base, kMarkedWholeDraw);
  }
}

// A scene item's own draw: variant 16, then both draw fields 0.
constexpr ls::SubObjectDrawRow kItemDraw{.fixed_variant = 16};

}  // namespace

// Full draw.
PPC_FUNC_IMPL(__imp__sub_8260D318) { ls::prop_draw(ctx, base, kFullDraw); }
// Reduced draw: items, special items, the second capture's callbacks and
// the animated object.
PPC_FUNC_IMPL(__imp__sub_8260D530) { ls::prop_draw(ctx, base, kReducedDraw); }

// The 140 items: an item's override records first (each runs its draw when
// its test says so, else draws the item), then the plain draw unless the
// item is excluded.
PPC_FUNC_IMPL(__imp__sub_8260D7D8) {
  const uint32_t scene = r32(ctx.r3);
  for (uint32_t i = 0; i < wk::kItemCount; ++i) {
    for (uint32_t k = 0; k < kOverrideCount; ++k) {
      const uint32_t record = kOverrides + 12 * k;
      const uint32_t index = load_u32(base, record);
      if (index != i) continue;
      guest::call_indirect(ctx, base, load_u32(base, record + 4));
      if (r32(ctx.r3) == 0) {
        draw_item(ctx, base, item(base, scene, index));
      } else {
        call_on(ctx, base, load_u32(base, record + 8), item(base, scene, index));
      }
    }
    if (excluded(base, i)) continue;
    draw_item(ctx, base, item(base, scene, i));
  }
}

// The flagged draw of the scene's two special items.
PPC_FUNC_IMPL(__imp__sub_8260DDD0) { special_items(ctx, base); }

// Scene item method (r3 = the item): one draw with variant 16.
PPC_FUNC_IMPL(__imp__sub_8260D750) { ls::sub_object_draw(ctx, base, kItemDraw); }

// The full-screen callbacks with the first capture texture, and with the
// second.
PPC_FUNC_IMPL(__imp__sub_8260E708) { queue_screens(ctx, base, kCaptureHolders); }
PPC_FUNC_IMPL(__imp__sub_8260E8A0) { queue_screens(ctx, base, kCaptureHolders + 4); }

// The full-screen callbacks: item 83 (or 138), the cycle texture over the
// shown capture, then item 77 (or 78) with its closing command.
PPC_FUNC_IMPL(__imp__sub_8260DE90) { ls::screen_prop_callback(ctx, base, kScreenA); }
PPC_FUNC_IMPL(__imp__sub_8260E110) { ls::screen_prop_callback(ctx, base, kScreenB); }

// Environment: the location's ground with its 128 conditions, then the
// second service's set of scripted scene 245 or the usual one.
PPC_FUNC_IMPL(__imp__sub_8260DBD0) {
  guest::call_indirect(ctx, base, 0x8260D8D0);
  guest::call_indirect(ctx, base,
                       guest::load_u16(base, wk::kScriptedNumber) == 245 ? 0x8260DAE0 : 0x8260D9E8);
}
PPC_FUNC_IMPL(__imp__sub_8260D8D0) { ls::location_setup(ctx, base, kEnvironment); }
PPC_FUNC_IMPL(__imp__sub_8260D9E8) { ls::ground_stage(ctx, base, kSecondEnvironment); }
PPC_FUNC_IMPL(__imp__sub_8260DAE0) { ls::ground_stage(ctx, base, kSceneEnvironment); }

// The render-state drawable: two render states, then the wrapped drawable.
PPC_FUNC_IMPL(__imp__sub_82611F20) { ls::render_hook(ctx, base, kRenderStateHook); }
