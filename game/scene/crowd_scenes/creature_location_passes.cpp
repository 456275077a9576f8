// The creature location's off-screen passes: the view pass with its holder,
// its three parameter-block items, its scripted-scene models and the
// scene-217 model, and the two item captures with the camera-track hook,
// the items hidden on that track and item 19 in view mode 1.
#include "scene/crowd_scenes/walker_scene.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/walker_scene_passes.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace wk = velra::game::location_scenes::walker;

namespace {

using guest::load_u32;

// Track 6 plays as camera track 6 of the event screen's mode 4.
bool camera_track_hook_due(const uint8_t* base) {
  return guest::load_u8(base, 0x82E54009) == 4 && ls::track_six_active(base) &&
         load_u32(base, 0x839BC4BC) == 6;
}

void camera_track_hook(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (camera_track_hook_due(base)) guest::call_indirect(ctx, base, 0x8260C9B0);
}

bool hidden_on_track(PPCContext& ctx, uint8_t* base, uint32_t index) {
  if (index != 43 && index != 44) return false;
  guest::call_indirect(ctx, base, 0x82607610);
  return guest::r32(ctx.r3) != 0;
}

int32_t view_mode_item(const uint8_t* base) { return load_u32(base, wk::kViewMode) == 1 ? 19 : -1; }

constexpr ls::ThreeStagePassRow creature_capture(ls::ThreeStagePassRow row) {
  row.after_own_draws = camera_track_hook;
  row.skip_prop = hidden_on_track;
  row.extra_prop = view_mode_item;
  return row;
}

constexpr ls::CapturePair kCreatureCaptures{
    .location_code = 18,
    .first = creature_capture(ls::capture(0x82B79D7C, 0x82B79E68, 16, 0x83985EA4, false)),
    .second = creature_capture(ls::capture(0x82B79D7C, 0x82B79E68, 16, 0x83985EA8, true))};

// The holder, the parameter-block items, the models of scenes 111 and 124,
// and the scene-217 model while that scene plays.
void creature_pass_draws(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r3 = 0x83C7BE10;
  ctx.r4 = 3;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, 0x825BA400);
  ctx.r3 = scene;
  ctx.r4 = 3;
  guest::call_indirect(ctx, base, 0x8260AA20);
  ls::pass_scripted_model(ctx, base, 111, 0x82E49A50);
  ls::pass_scripted_model(ctx, base, 124, 0x82E49BA0);
  guest::call_indirect(ctx, base, 0x8260C4E0);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = 3;
    guest::call_indirect(ctx, base, 0x8260C948);
  }
}

constexpr ls::TargetPassRow kCreatureView{.pass = ls::kTargetPassRecord,
                                          .view = 0x82E498F0,
                                          .fill_view = ls::fill_default_view,
                                          .extra_draw = nullptr,
                                          .object_draw = creature_pass_draws};

constexpr ls::CallListRow kCreaturePasses{{0x8260A5C8, 0x826087E0}};

}  // namespace

// The camera-track hook, then the view pass and the captures.
PPC_FUNC_IMPL(__imp__sub_82606DE8) {
  const uint32_t scene = guest::r32(ctx.r3);
  camera_track_hook(ctx, base, scene);
  ctx.r3 = scene;
  ls::call_list_method(ctx, base, kCreaturePasses);
}
PPC_FUNC_IMPL(__imp__sub_8260A5C8) { ls::target_pass(ctx, base, kCreatureView); }
PPC_FUNC_IMPL(__imp__sub_826087E0) { ls::capture_pair(ctx, base, kCreatureCaptures); }

// r3 = the location object, r4 = pass number: its three listed items drawn
// with the shared parameter block (while the record holds both its words),
// in pass 3 with draw variant 2 and the extra command.
PPC_FUNC_IMPL(__imp__sub_8260AA20) {
  const uint32_t scene = guest::r32(ctx.r3);
  const uint32_t pass = guest::r32(ctx.r4);
  if (load_u32(base, 0x8398A530) == 0 || load_u32(base, 0x8398A528) == 0) return;
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t list = frame.local(0x50), block = frame.local(0x60);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t item = load_u32(base, scene + 4) + 40 * load_u32(base, 0x82B7A5DC + 4 * k);
    guest::copy_guest(base, block, 0x8398A4E0, 64);
    if (pass == 3) {
      guest::store_u16(base, item + 8, 2);
      guest::store_u32(base, item + 12, 0);
      ls::extra_command_draw(ctx, base, item, list, block);
      guest::store_u16(base, item + 8, 0);
      guest::store_u32(base, item + 12, 0);
    } else {
      guest::store_u32(base, list, 0);
      guest::store_u32(base, list + 4, 0);
      ctx.r3 = item;
      ctx.r4 = list;
      ctx.r5 = block;
      guest::call_indirect(ctx, base, 0x825B4B50);
      ctx.r3 = item;
      ctx.r4 = list;
      guest::call_indirect(ctx, base, 0x825B3F78);
    }
  }
}
