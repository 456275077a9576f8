// Two short vacation screens built from the pieces of the location screen.
// The place-start screen registers and opens the vacation windows, starts
// the pulse and scene fibers and requests the scene of the current place; it
// goes back once the event follow-up is done and hands over to scene event 7
// when it is left. The scripted screen leaves its work to the script fiber
// that the screen manager lists for it: its entry plays the location sound,
// places and opens the dialogue window and opens UI window slot 26, its
// update waits for the fiber to finish. All run on the game-flow fiber.
#include "scene/scene_timeline/timeline_records.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_scene_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u32;

constexpr uint32_t kFollowUpDone = 0x833B74B3;  // u8: non-zero lets the screen go back
constexpr uint32_t kSceneActive = 0x82E2DD24;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kCurrentTrack =
    kPlayer + offsetof(scene_timeline::SceneTimelinePlayer, currentSlot);
constexpr uint32_t kSceneTrack = 6;
constexpr uint32_t kSavedScene = 0x833B851B;  // 1 allows the restart of the scene track
constexpr uint32_t kFlowMode = 7;
constexpr uint32_t kSceneEvent = 7;

constexpr uint32_t kLocationSounds = 0x82B82E58;
constexpr uint32_t kLocationCodes = 0x833B851C;  // u8 location code by loaded slot
constexpr uint32_t kLoadedSlot = 0x833B745F;
constexpr uint32_t kUnitVolume = 0x82063DE0;
constexpr uint32_t kLayoutWord = 0x82BFC8C0;
constexpr uint32_t kLayoutSequence = 0x82AAE018;
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDialogueSpan = 1044;
constexpr int16_t kDialogueTop = 555;
constexpr uint32_t kScriptWindowSlot = 26;

bool track_active(uint8_t* base, uint32_t slot) {
  return load_u32(base, scene_timeline::slot_address(base, kPlayer, slot) +
                            offsetof(scene_timeline::SceneTrackSlot, active)) != 0;
}

// The dialogue window placed centred at the scripted screens' height.
void place_dialogue(uint8_t* base) {
  auto& ds = ui_text::dialogue_stack(base);
  const auto x = static_cast<int16_t>((load_u32(base, kDisplayWidth) - kDialogueSpan) >> 1);
  ds.x = x;
  ds.y = kDialogueTop;
  ds.text_y = kDialogueTop;
  ds.width = int16_t{ds.width_plain};
  ds.right = static_cast<int16_t>(x + int16_t{ds.width_plain});
}

}  // namespace

// Place-start entry: r3 = ScreenManager. r3 = the location switch's result.
PPC_FUNC_IMPL(__imp__sub_826CFC10) {
  sub_826E3A98(ctx, base);
  sub_826B6628(ctx, base);
  start_fiber(ctx, base, 12, kPulseFiber);
  start_fiber(ctx, base, 5, kSceneFiber);
  request_place_scene(ctx, base);
}

// Place-start update: r3 = ScreenManager. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826CFD90) {
  const auto& m = guest::at<screens::ScreenManager>(base, guest::r32(ctx.r3));
  const int32_t state = m.state;
  if (load_u8(base, kFollowUpDone) != 0 && (state == 0 || state == 1)) {
    ctx.r3 = 1;
    sub_825A1428(ctx, base);
  }
  ctx.r3 = 1;
}

// Place-start leave: r3 = ScreenManager. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826CFCE8) {
  ctx.r3 = kFlowMode;
  sub_82507FC8(ctx, base);
  ctx.r3 = 1;
  sub_8259FCA8(ctx, base);
  scene_state(base).scene_active = 0;
  store_u32(base, kSceneActive, 0);
  if (!track_active(base, kSceneTrack) && load_u8(base, kSavedScene) == 1) {
    ctx.r3 = kPlayer;
    ctx.r4 = kSceneTrack;
    sub_82418C88(ctx, base);
  }
  if (track_active(base, kSceneTrack)) store_u32(base, kCurrentTrack, kSceneTrack);
  ctx.r3 = kSceneEvent;
  sub_824FE3A8(ctx, base);
  ctx.r3 = 1;
}

// Scripted-screen entry: r3 = ScreenManager. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D0000) {
  const uint32_t manager = guest::r32(ctx.r3);
  const uint32_t code = load_u8(base, kLocationCodes + load_u8(base, kLoadedSlot));
  ctx.r3 = screens::kSoundManager(base).get();
  ctx.r4 = load_u32(base, kLocationSounds + 4 * code);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitVolume);
  sub_82666DA0(ctx, base);

  ctx.r3 = 2;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = guest::sign_extend(-2);
  sub_826CF340(ctx, base);

  ctx.r3 = manager;
  ctx.r4 = load_u32(base, kLayoutWord);
  ctx.r5 = kSceneState;
  ctx.r6 = kLayoutSequence;
  ctx.r7 = 6;
  sub_8259BE58(ctx, base);
  sub_825A1850(ctx, base);

  const uint32_t dialogue = load_u32(base, kDialogueWindow);
  if (dialogue != ui::kWindowOpening && dialogue != ui::kWindowOpen) {
    place_dialogue(base);
    ctx.r3 = 8;
    ctx.r4 = 0;
    sub_824D9A08(ctx, base);
  }
  ctx.r3 = kScriptWindowSlot;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  ctx.r3 = 1;
}

// Scripted-screen update: r3 = ScreenManager. Once the screen's fiber has
// finished the manager moves on to the screen it names. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D0118) {
  sub_825A18A8(ctx, base);
  ctx.r3 = 1;
}
