// The off-screen pass of the line-object scene: the four-stage target pass
// on the shared pass record with the scene's own view block, into which the
// scene draws item 72 during event 0, its line objects and their model
// during a point-set cut, its animation holder, its three matrix items and
// the props of a few cuts, before the render queue is flushed into the
// target.
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kOffscreenMode = 3;
constexpr uint16_t kPassDrawPass = 2;
constexpr uint32_t kPassNodeClass = 0x823BECC8;
constexpr uint32_t kEventItem = 72;
constexpr uint32_t kThreeItemDraw = 0x82623F50;
constexpr uint32_t kLineObjectDraw = 0x825B2110;
constexpr uint32_t kHolderDraw = 0x825BA400;  // r4 = mode, r5 = 0
constexpr uint32_t kCameraModelDraw = 0x82625D70;
constexpr uint32_t kCuts114And188 = 0x82624AA8;

// The three matrix items: indices in three words, drawn at the shared matrix
// while both its words are set.
constexpr uint32_t kMatrixItems = 0x82B77EAC;
constexpr uint32_t kSharedMatrix = 0x8398A4E0;
constexpr uint32_t kMatrixWords[2] = {0x8398A530, 0x8398A528};

// Item i of the scene's item array (its +4 read afresh).
uint32_t scene_item(const uint8_t* base, uint32_t scene, uint32_t i) {
  return load_u32(base, scene + 4) + sizeof(ls::ScenePropObject) * i;
}

void set_pass(uint8_t* base, uint32_t item, uint16_t pass) {
  auto& p = guest::at<ls::ScenePropObject>(base, item);
  p.draw_word = 0;
  p.draw_variant = pass;
}

void draw_model(PPCContext& ctx, uint8_t* base, uint32_t model) {
  ctx.r3 = model;
  ctx.r4 = kOffscreenMode;
  guest::call_indirect(ctx, base, lo::kModelDraw);
}

// Item 72 in draw pass 2 with the pass's node first in its list.
void draw_event_item(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  const uint32_t item = scene_item(base, scene, kEventItem);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  set_pass(base, item, kPassDrawPass);
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  lo::append_scratch_node(ctx, base, list, kPassNodeClass);
  ctx.r3 = item;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, lo::kQueueDrawCommand);
  lo::queue_model_draw(ctx, base, item, list);
  set_pass(base, item, 0);
}

bool cut_is(const uint8_t* base, uint32_t number) {
  return lo::sequence_running(base) && lo::sequence_number(base) == number;
}

// The scene's draws into the pass, after the deformation jobs.
void pass_draws(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  if (lo::event_running(base, 0)) draw_event_item(ctx, base, scene);
  if (lo::call_predicate(ctx, base, lo::kPointSetPredicate)) {
    for (uint32_t line = 0; line < 2; ++line) {
      ctx.r3 = lo::kPointSets + lo::kPointSetSize * line;
      guest::call_indirect(ctx, base, kLineObjectDraw);
    }
    draw_model(ctx, base, lo::kAnimatedModel);
  }
  ctx.r3 = lo::kAnimationHolder;
  ctx.r4 = kOffscreenMode;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kHolderDraw);
  ctx.r3 = scene;
  ctx.r4 = kOffscreenMode;
  guest::call_indirect(ctx, base, kThreeItemDraw);

  const uint32_t number = lo::sequence_number(base);
  if (lo::sequence_shown(base) && (number == 248 || number == 250))
    draw_model(ctx, base, 0x82E53650);
  if (lo::call_predicate(ctx, base, kCuts114And188)) draw_model(ctx, base, 0x82E53110);
  if (cut_is(base, 142)) draw_model(ctx, base, 0x82E533B0);
  if (cut_is(base, 156)) {
    ctx.r3 = kOffscreenMode;
    guest::call_indirect(ctx, base, kCameraModelDraw);
  }
  if (cut_is(base, 127)) draw_model(ctx, base, 0x82E53260);
}

constexpr ls::TargetPassRow kOffscreenPass{.pass = ls::kTargetPassRecord,
                                           .view = 0x82E52DD0,
                                           .fill_view = ls::fill_default_view,
                                           .extra_draw = nullptr,
                                           .object_draw = pass_draws};

}  // namespace

// Off-screen pass (r3 = the scene): the first stage, the scene's view block
// placed by the view set-up and the light direction from it, the scene
// camera restored, the second stage, the deformation jobs, the scene's
// draws into the pass, the render queue flushed into the target, the scene
// render and its post-process, then the slot's location camera again.
PPC_FUNC_IMPL(__imp__sub_82623978) { ls::target_pass(ctx, base, kOffscreenPass); }

// The three matrix items (r3 = the scene, r4 = mode), drawn while both words
// of the shared matrix are set, each at a copy of that matrix; in mode 3 (the
// off-screen pass) each is in draw pass 2 with the pass's node first in its
// list, and back in pass 0 after.
PPC_FUNC_IMPL(__imp__sub_82623F50) {
  const uint32_t scene = r32(ctx.r3), mode = r32(ctx.r4);
  if (load_u32(base, kMatrixWords[0]) == 0 || load_u32(base, kMatrixWords[1]) == 0) return;
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t list = frame.local(0x60), copy = frame.local(0x70);
  const bool offscreen = mode == kOffscreenMode;
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t item = scene_item(base, scene, load_u32(base, kMatrixItems + 4 * k));
    guest::copy_guest(base, copy, kSharedMatrix, 64);
    store_u32(base, list, 0);
    store_u32(base, list + 4, 0);
    if (offscreen) {
      set_pass(base, item, kPassDrawPass);
      lo::append_scratch_node(ctx, base, list, kPassNodeClass);
    }
    ctx.r3 = item;
    ctx.r4 = list;
    ctx.r5 = copy;
    guest::call_indirect(ctx, base, lo::kQueueMatrixCommand);
    lo::queue_model_draw(ctx, base, item, list);
    if (offscreen) set_pass(base, item, 0);
  }
}
