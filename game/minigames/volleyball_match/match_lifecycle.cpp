// The volleyball match's life cycle: the preparation that runs once before
// any match, the event start that creates the match task in script-task slot
// 4, the match task with its one-time init, and the event end that deletes
// the match's tasks (slots 5, 6, 9, 7 and 4) and gives the module words back
// to the rest of the game. `task_active` is 1 exactly while the match task
// exists, which makes a second end call harmless.
#include "core/game_flow/game_flow.h"
#include "core/system_services/system_services.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/slow_motion_reset.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/photo_mode/minigame_events.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace flow = velra::game::flow;
namespace services = velra::game::services;
namespace minigame = velra::game::minigame;
namespace ui = velra::game::ui;
using velra::game::result_screens::kScoreboardRecord;
using velra::game::result_screens::kScoreboardSlot;
using velra::game::result_screens::ScoreboardRecord;

namespace {

constexpr uint32_t kMatchTaskSlot = 4;
constexpr uint32_t kMatchTaskEntry = 0x82687668;
// Slots deleted at the end, in this order: the AI task, the player-action
// task, the character motion task, the volleyball task, then the match task.
constexpr uint32_t kEndedSlots[] = {5, 6, 9, 7, kMatchTaskSlot};

// The scene object's two routine words: the match's and the game's own.
constexpr uint32_t kMatchSceneRoutines[2] = {0x8268AE80, 0x827609B8};
constexpr uint32_t kGameSceneRoutines[2] = {0x824C0288, 0x824C02B8};

void set_scene_routines(uint8_t* base, const uint32_t (&words)[2]) {
  guest::store_u32(base, kSceneRoutineWords, words[0]);
  guest::store_u32(base, kSceneRoutineWords + 4, words[1]);
}

// Zero-fills the four pick records and marks them as set up for no girl.
void reset_pick_records(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const uint32_t record = kPickRecords + sizeof(VolleyPickRecord) * i;
    ctx.r3 = record;
    ctx.r4 = 0;
    ctx.r5 = sizeof(VolleyPickRecord);
    sub_829F0480(ctx, base);
    auto& pick = guest::at<VolleyPickRecord>(base, record);
    pick.code = 0;
    pick.word_88 = -1;
  }
}

// Stops the running camera track, when there is one and its slot is live.
void stop_camera_track(uint8_t* base) {
  const uint32_t index = guest::load_u32(base, minigame::kCameraIndex);
  if (index >= minigame::kCameraCount) return;
  const uint32_t slot =
      guest::load_u32(base, minigame::kCameraRecords) + minigame::kCameraRecordSize * index;
  if (guest::load_u32(base, slot + 0xE24) != 0) guest::store_u32(base, slot + 0x1024, 0xFFFFFFFF);
}

}  // namespace

// Preparation: slot bytes and `CharacterState` pointers of the four players.
PPC_FUNC_IMPL(__imp__sub_826876D0) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    character(base, i).motion_slot = static_cast<uint8_t>(i);
    character(base, i).model_slot = static_cast<uint8_t>(i);
  }
  kTaskActive(base) = 0;
  guest::store_u8(base, 0x833B745F, 0);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    guest::at<VolleyPlayerRecord>(base, kPlayerRecords + sizeof(VolleyPlayerRecord) * i).character =
        character_address(i);
  }
  reset_pick_records(ctx, base);
}

// Event start: creates the match task and binds the HUD record to UI slot 7.
PPC_FUNC_IMPL(__imp__sub_82687798) {
  kTaskActive(base) = 1;
  ctx.r3 = kMatchTaskSlot;
  ctx.r4 = kMatchTaskEntry;
  sub_8258CD58(ctx, base);
  set_scene_routines(base, kMatchSceneRoutines);
  if (kOnlineMode(base) != 0) reset_pick_records(ctx, base);
  auto& scoreboard = guest::at<ScoreboardRecord>(base, kScoreboardRecord);
  scoreboard.last_phase = kMatchPhase(base);
  scoreboard.last_rally_end = guest::load_u8(base, 0x83950549);
  scoreboard.last_rally_start = guest::load_u8(base, 0x8395054B);
  scoreboard.last_paused = 0;
  scoreboard.open_at_pause = 0;
  guest::store_u32(base, 0x82BE4A90, guest::load_u8(base, 0x833B8515) == 1 ? 1 : 0);
  // The scoreboard record goes into the parallel record of slot 7's window;
  // with no window bound to the slot there is no record to write.
  const uint32_t window = ui::slot_window(base, kScoreboardSlot);
  if (window != ui::kNoWindow) {
    guest::store_u32(base, ui::kWindowCallbacks + 20 * window + 12, kScoreboardRecord);
  }
  sub_824F08F8(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = kScoreboardRecord;
  sub_824F09C0(ctx, base);
  guest::store_u8(base, 0x8341F8E4, 0);
  guest::store_u32(base, 0x8341F8E8, 0);
  guest::store_u8(base, 0x8341F934, 0);
  guest::store_u32(base, 0x8341F938, 0);
}

// The match task (slot 4): after its init, one pass per frame for the whole
// match, marking itself to run again at the next scheduler pass.
PPC_FUNC_IMPL(__imp__sub_82687668) {
  sub_82687A60(ctx, base);
  for (;;) {
    kTaskActive(base) = 1;
    sub_82687B38(ctx, base);
    sub_8268ABE8(ctx, base);
    sub_824F26E8(ctx, base);
    flow::wait_one_frame(ctx, base, false);
  }
}

// Task init: score bytes, phases 0 and the enter routine of phase 0 (the
// match set-up, which waits for its assets inside the task), the framework
// reset and the match's base matrix.
PPC_FUNC_IMPL(__imp__sub_82687A60) {
  guest::store_u8(base, kSetWins + 1, 0);
  guest::store_u8(base, kSetWins, 0);
  guest::store_u8(base, kSetWins + 7, 1);
  guest::store_u8(base, 0x833B74B3, 0);
  kCurrentPhase(base) = 0;
  kRequestedPhase(base) = 0;
  kPhaseFrames(base) = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, kPhaseTable));
  sub_82502528(ctx, base);
  sub_8262CC10(ctx, base);
  guest::copy_guest(base, services::kCurrentMatrix, services::kBaseMatrix, 64);
  guest::copy_guest(base, 0x833B7460, services::kBaseMatrix, 64);
  sub_8262CC70(ctx, base);
}

// Event end: only while the match task exists.
PPC_FUNC_IMPL(__imp__sub_826878E0) {
  if (kTaskActive(base) != 1) return;
  for (const uint32_t slot : kEndedSlots) {
    ctx.r3 = slot;
    sub_8258CE60(ctx, base);
  }
  sub_82502528(ctx, base);
  kTaskActive(base) = 0;
  for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).reaction_actor = 0;
  guest::store_u8(base, 0x833B8514, 0);
  clear_slow_motion(base);
  guest::store_u8(base, 0x83950563, 0);
  guest::store_u32(base, flow::kSpeedModifier.address, guest::load_u32(base, kUnitFloat));
  set_scene_routines(base, kGameSceneRoutines);
  stop_camera_track(base);
  for (uint32_t i = 0; i < velra::game::captions::kSlotCount; ++i) {
    guest::store_u8(base, velra::game::captions::slot_address(i) + 77, 0);
  }
  for (const uint32_t slot : {7u, 8u}) {
    ctx.r3 = slot;
    ctx.r4 = 0;
    sub_824C42E0(ctx, base);
  }
}
