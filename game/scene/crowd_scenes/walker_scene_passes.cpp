// WalkerScene's off-screen passes: the view pass with its event-gated item,
// holder and scripted-scene models, and the two item captures into the
// scene's capture textures; the capture pair is shared with the creature
// location.
#include "scene/location_scenes/walker_scene_passes.h"

#include "scene/animation_evaluators/draw_objects.h"
#include "scene/crowd_scenes/walker_scene.h"
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace wk = velra::game::location_scenes::walker;

namespace velra::game::location_scenes {

// The word stored here is itself an address, so reaching the track six word takes two loads; 28484
// is a byte offset from the loaded address.
constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackSixActive = 28484;

bool track_six_active(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kTrackSlots) + kTrackSixActive) != 0;
}

// With the timing word 0, only the first pass runs. With it nonzero, the first pass also needs the
// matching location code, and the second depends on track six alone: for the walker row, a code
// other than 19 with track six active gives the 0x82546658 call and then the second pass.
void capture_pair(PPCContext& ctx, uint8_t* base, const CapturePair& pair) {
  // Kept in a local because the calls below reuse r3, and the second pass needs the scene there
  // again.
  const uint32_t scene = guest::r32(ctx.r3);
  const bool timing = guest::load_u32(base, wk::kTimingWord20) != 0;
  if (!timing || guest::load_u32(base, 0x82E2DDD0) == pair.location_code) {
    three_stage_pass(ctx, base, pair.first);
  } else {
    ctx.r3 = kSceneViewRecord;
    ctx.r4 = guest::load_u32(base, scene + 36);
    guest::call_indirect(ctx, base, 0x82546658);
  }
  if (timing && track_six_active(base)) {
    ctx.r3 = scene;
    three_stage_pass(ctx, base, pair.second);
  }
}

// The caller provides list, two guest words that are cleared here before anything is appended. The
// item's list draw and its whole draw then both receive that same list.
void extra_command_draw(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t list,
                        uint32_t parameters) {
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = 8;
  guest::call_indirect(ctx, base, 0x8275A6E0);
  const uint32_t command = guest::r32(ctx.r3);
  // When the call returns 0 nothing is appended, and both draws still run with the empty list.
  if (command != 0) {
    guest::store_u32(base, command, 0x823BECC8);
    guest::store_u32(base, command + 4, 0);
    animation_evaluators::append_command(base, list, command);
  }
  ctx.r3 = item;
  ctx.r4 = list;
  ctx.r5 = parameters;
  guest::call_indirect(ctx, base, parameters == 0 ? 0x825B49E8 : 0x825B4B50);
  ctx.r3 = item;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, 0x825B3F78);
}

void pass_scripted_model(PPCContext& ctx, uint8_t* base, uint16_t scene, uint32_t model) {
  if (!wk::scripted_scene(base, scene)) return;
  ctx.r3 = model;
  ctx.r4 = 3;
  guest::call_indirect(ctx, base, 0x825A6F18);
}

}  // namespace velra::game::location_scenes

namespace {

using guest::load_u32;
using ls::pass_scripted_model;

// In event 0 item 85 with the extra command; the holder; the scripted-scene
// models of scenes 43, 112 and 59.
void walker_pass_draws(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  guest::Frame frame(ctx, base, 0x70);
  // Id 0 is a real event here, so the id alone can't show that one is running; the active word
  // must be tested too.
  if (load_u32(base, wk::kEventActive) != 0 && load_u32(base, wk::kEventId) == 0) {
    const uint32_t item = load_u32(base, scene + 4) + wk::kItemSize * 85;
    // These two fields hold their special values only around this draw. Afterwards both are set to
    // 0, not to what they held before.
    guest::store_u16(base, item + 8, 2);
    guest::store_u32(base, item + 12, 0);
    ls::extra_command_draw(ctx, base, item, frame.local(0x50), 0);
    guest::store_u16(base, item + 8, 0);
    guest::store_u32(base, item + 12, 0);
  }
  ctx.r3 = 0x83C7CBC0;
  ctx.r4 = 3;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, 0x825BA400);
  pass_scripted_model(ctx, base, 43, 0x82E4BE20);
  pass_scripted_model(ctx, base, 112, 0x82E4C0C0);
  pass_scripted_model(ctx, base, 59, 0x82E4BF70);
}

constexpr ls::TargetPassRow kWalkerView{.pass = ls::kTargetPassRecord,
                                        .view = 0x82E4B9F0,
                                        .fill_view = ls::fill_default_view,
                                        .extra_draw = nullptr,
                                        .object_draw = walker_pass_draws};

// The rows differ only in the holder address and the last flag. The full draw's screen callbacks
// take their texture from 0x83985F20, the reduced draw's from 0x83985F24, so these addresses must
// agree with kCaptureHolders.
constexpr ls::CapturePair kWalkerCaptures{
    .location_code = 19,
    .first = ls::capture(0x821CE270, 0x82B792DC, 11, 0x83985F20, false),
    .second = ls::capture(0x821CE270, 0x82B792DC, 11, 0x83985F24, true)};

constexpr ls::CallListRow kWalkerPasses{{0x8260F390, 0x8260EA38}};

}  // namespace

// The off-screen view pass, then the captures.
PPC_FUNC_IMPL(__imp__sub_8260D2E0) { ls::call_list_method(ctx, base, kWalkerPasses); }
PPC_FUNC_IMPL(__imp__sub_8260F390) { ls::target_pass(ctx, base, kWalkerView); }
PPC_FUNC_IMPL(__imp__sub_8260EA38) { ls::capture_pair(ctx, base, kWalkerCaptures); }
