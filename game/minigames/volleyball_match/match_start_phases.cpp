// The phase routines of the match start and the intro, and two steps that
// later phases share. Phase 0, after the set-up, waits for the match's assets
// and its leave routine starts the match's tasks and gives the suspended
// tasks and the pause byte back; phase 1 plays the intro steps for at most
// 600 frames, or until a participant asks to skip, and always asks for the
// serve (phase 2). The skip test and the closing step (a fade of the second
// display item, or a new screen transition) are used by the phases after it.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/phase_steps.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;
namespace ui_text = velra::game::ui_text;
using guest::r32;

namespace {

constexpr int32_t kIntroFrames = 600;
constexpr int32_t kServePhase = 2;
constexpr uint32_t kIntroEntry[2] = {0x82AE4B00, 0x82AE4B04};  // by serving side
constexpr uint32_t kClosingItem = 1;                           // display item 0x833BC7C8

// The match's fibers, started when phase 0 ends: the AI task, the
// player-action task, the character motion task and the volleyball task.
struct MatchFiber {
  uint32_t slot, entry;
};
constexpr MatchFiber kMatchFibers[] = {
    {5, 0x82675AF0}, {6, 0x8268B038}, {9, 0x82511BB8}, {7, 0x82692E60}};

constexpr Global<uint8_t> kIntroStepsStarted{0x8349E0F7};
constexpr Global<uint8_t> kBallSoundEnable{0x83950563};

}  // namespace

// ---- Skip test: r3 = 1 when a bound participant slot's cast record holds a
// confirm button (0x110 in its word +8), else 0.
PPC_FUNC_IMPL(__imp__sub_82689CA8) {
  uint32_t skip = 0;
  for (uint32_t a = 0; a < minigame::kSlotCount && skip == 0; ++a) {
    if (guest::load_u32(base, minigame::kSlotInputActive + 4 * a) == 0) continue;
    const uint32_t record =
        minigame::cast_record_address(guest::load_u32(base, minigame::kSlotInputIndex + 4 * a));
    if ((guest::load_u32(base, record + 8) & minigame::kConfirmMask) != 0) skip = 1;
  }
  ctx.r3 = skip;
}

// ---- Closing step: r3 = frames, r4 = mode. Mode 1 starts the next screen
// transition; any other mode fades display item 1 over r3 frames.
PPC_FUNC_IMPL(__imp__sub_8268AEB0) {
  const uint16_t frames = static_cast<uint16_t>(ctx.r3);
  if (r32(ctx.r4) == 1) {
    start_screen_transition(ctx, base);
    return;
  }
  start_display_item(ctx, base, kClosingItem, [frames](ui_text::DisplayItemTemplate& t) {
    t.kind = 1;
    t.variant = 9;
    t.priority = 0;
    t.stay = 0;
    t.curve = 0;
    t.fade_in = static_cast<int16_t>(frames);
    t.delay = 0;
    t.fade_mode = 3;
    t.white = 2;
    t.colour_a = 0;
  });
}

// ---- Phase 0 per-frame: waits for the match's assets, paused or not; once
// the streaming manager has no request pending, the captions stop and the
// intro is asked for.
PPC_FUNC_IMPL(__imp__sub_82688128) {
  if (minigame::kStreamingBusy(base) == 1) return;
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  kRequestedPhase(base) = 1;
}

// ---- Phase 0 leave: starts the match's fibers, resumes the tasks the set-up
// suspended and restores the pause byte it saved, and resets the players'
// slot bytes and the rally's bookkeeping.
PPC_FUNC_IMPL(__imp__sub_82688170) {
  for (const MatchFiber& fiber : kMatchFibers) {
    ctx.r3 = fiber.slot;
    ctx.r4 = fiber.entry;
    sub_8258CD58(ctx, base);
  }
  ctx.r3 = kTaskPauseRecord;
  sub_8250B5C8(ctx, base);
  kPauseByte(base) = guest::load_u8(base, kTaskPauseRecord + 24);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    character(base, i).motion_slot = static_cast<uint8_t>(i);
    character(base, i).model_slot = static_cast<uint8_t>(i);
  }
  minigame::kExitFlag(base) = 1;
  if (kReplayMode(base) != 1) sub_825C03E0(ctx, base);
  guest::store_u8(base, kPointWon + 1, 0);
  guest::store_u8(base, kPointWon, 0);
  guest::store_u8(base, kRallyBytes, 0xFF);
  guest::store_u8(base, kRallyBytes + 1, 0);
  guest::store_u16(base, kRallyBytes + 2, 0);
}

// ---- Phase 1 enter: waits for the session's peers online, marks all four
// players as actors and rebuilds their slots, starts the 600-frame count and
// the step list at the serving side's entry, and fades the intro in.
PPC_FUNC_IMPL(__imp__sub_82688268) {
  sub_824FF558(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    character(base, i).reaction_actor = 1;
    ctx.r3 = i;
    sub_824735E0(ctx, base);
  }
  kPhaseFrames(base) = kIntroFrames;
  guest::store_u8(base, kIntroSideFlags, 0);
  guest::store_u8(base, kIntroSideFlags + 1, 0);
  minigame::kSessionByte(base) = 1;
  guest::store_u8(base, kIntroSideFlags + 2, 0);
  guest::store_u8(base, kIntroSideFlags + 3, 0);
  kBallSoundEnable(base) = 0;
  kIntroStepType(base) = 0;
  kIntroStepsStarted(base) = 0;
  kIntroStep(base) = kIntroEntry[kServingTeam(base) != 0 ? 1 : 0];
  start_intro_text(ctx, base, 17);
}

// ---- Phase 1 per-frame: one intro step update per frame. The intro ends
// when the step list is done, when a participant skips (the step update
// still runs that frame) or on the frame after the count reached 0.
PPC_FUNC_IMPL(__imp__sub_82688388) {
  if (phase_paused(base)) return;
  int32_t saved = kPhaseFrames(base);
  if (skip_requested(ctx, base)) {
    saved = 0;
    kPhaseFrames(base) = 0;
  }
  sub_82689E58(ctx, base);
  const bool done = r32(ctx.r3) != 0;
  if (!done && saved > 0) {
    kPhaseFrames(base) = saved - 1;
    return;
  }
  if (done) kPhaseFrames(base) = 0;
  close_phase_screen(ctx, base);
  kRequestedPhase(base) = kServePhase;
  ctx.r3 = 15;
  ctx.r4 = 0;
  sub_8268AEB0(ctx, base);
}

// ---- Phase 1 leave: no intro step is running any more.
PPC_FUNC_IMPL(__imp__sub_82688438) { kIntroStepType(base) = 0; }
