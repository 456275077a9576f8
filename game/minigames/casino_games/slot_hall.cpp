// The visit of the slot hall: its entry (chip value, credits, luck factors,
// greeting and which machines the girl may play), the frame step that runs
// the handler of the hall's state, and three of the handlers: the entry
// set-up, the leaving of a machine, and the play state with its leaving
// sequence and visit script around the sub-steps. The girl's visit counter
// (bits 0-6 of her profile byte +0x9, bit 7 set after the first wrap) picks
// the visit script, so nine different scripts follow one another.
#include <algorithm>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/slot_hall_services.h"
#include "minigames/casino_games/slot_machine.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace ti = velra::game::ui_text;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kStateHandlers = 0x82289924;
constexpr uint32_t kSubStepHandlers = 0x82289934;
constexpr uint32_t kVisitScripts = 0x82D6944C;  // nine script ids
constexpr uint32_t kStakeFactors = 0x82D6AC08;  // per machine
constexpr uint32_t kMachineGirls = 0x822898FC;  // per machine, low byte
constexpr uint32_t kGirlProfiles = 0x83988170;  // 312 bytes per girl
constexpr uint32_t kGirlProfileSize = 312;
constexpr uint32_t kProfileState = 7;   // 4: the girl is not free to play
constexpr uint32_t kProfileVisits = 9;  // visit counter
constexpr uint32_t kGirlCount = 9;
constexpr uint32_t kLastScript = 8;
constexpr uint8_t kWrapped = 0x80;

constexpr uint32_t kFreePlay = cg::kMoneyOverrideWord;
constexpr uint32_t kFirstSeatActor = 0x83A76568;
constexpr uint32_t kCharacterCodes = 0x82BE4B74;
constexpr uint32_t kCharacterStates = 0x833B8520;  // four 152-byte records
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kScriptStarted = 0x82E225CC;
constexpr uint32_t kScriptState = 0x833B4C68;  // 1 while a script runs
constexpr uint32_t kScriptStopWord = 0x83C10BA8;
constexpr uint32_t kLocationSounds = 0x82B82E58;
constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kLocationIndex = 0x833B745F;
constexpr uint16_t kScriptVoiceSlot = 76;

constexpr uint32_t kStepCallback = 0x83AB38A8;  // the hall's StepList callback
constexpr uint32_t kStepCall = 0x82456AB0;
constexpr uint32_t kCounter = 0x83AB38C0;  // the credit display's money counter
constexpr uint32_t kCounterShown = kCounter + 16;
constexpr uint32_t kCounterHudWord = kCounter + 12;
constexpr uint32_t kHudCounting = 0x8397564C;
constexpr uint32_t kMiddleMachine = 4;

constexpr uint32_t kFadeTemplate = 0x83DCA160;
constexpr uint32_t kFadeOwner = ti::kDisplayItemSet;
constexpr uint32_t kFadeItem = 0x833BC7AC;
constexpr int32_t kMusicRunning = 8484;  // word of the music controller
constexpr int32_t kFadeFrame = 30;
constexpr int32_t kScriptFrame = 36;
constexpr int32_t kTableCameraKind = 15;

// Hall states.
constexpr int32_t kHallPlay = 1;
constexpr int32_t kHallLeaveMachine = 2;
constexpr int32_t kVisitOver = 1;
constexpr int32_t kLastSubStep = -1;

bool free_play(const uint8_t* base) { return load_u32(base, kFreePlay) != 0; }

// The current girl's visit counter byte, 0 when there is no current girl.
uint32_t visit_counter_address(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3);
  return girl < kGirlCount ? kGirlProfiles + kGirlProfileSize * girl + kProfileVisits : 0;
}

uint32_t script_id(uint32_t index) {
  return kVisitScripts + 4 * std::min<uint32_t>(index, kLastScript);
}

uint32_t visit_script(PPCContext& ctx, uint8_t* base) {
  sub_82454910(ctx, base);
  return r32(ctx.r3);
}

// A 64-byte script-thread record on the stack, reset, with voice slot 76.
uint32_t script_record(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  const uint32_t record = frame.local(0x50);
  ctx.r3 = record;
  sub_824C0558(ctx, base);
  guest::store_u16(base, record + 10, kScriptVoiceSlot);
  return record;
}

// A fade of the screen's display item from template `at`: kind 0, variant 1,
// `frames` long, with fade mode `mode` and the white flag `white`.
void start_fade(PPCContext& ctx, uint8_t* base, uint32_t at, int16_t frames, uint8_t mode,
                uint8_t white) {
  auto& t = guest::at<ti::DisplayItemTemplate>(base, at);
  t.kind = 0;
  t.variant = 1;
  t.priority = 0;
  t.stay = 1;
  t.curve = 1;
  t.fade_in = frames;
  t.delay = 0;
  t.fade_mode = mode;
  t.white = white;
  t.running = 0;
  ctx.r3 = kFadeOwner;
  ctx.r4 = kFadeItem;
  ctx.r5 = at;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

// The leaving sequence after the top prize: a white fade and the music's
// fade-out at frame 30, the visit script from frame 36 on.
void leaving_sequence(PPCContext& ctx, uint8_t* base, cg::SlotHall& hall) {
  hall.leave_frames = hall.leave_frames + 1;
  if (hall.leave_frames == kFadeFrame) {
    start_fade(ctx, base, kFadeTemplate, 2, 2, 1);
    // Without a music controller there is no music to fade.
    if (const uint32_t music = velra::game::sound_manager::music_controller(base); music != 0) {
      ctx.r3 = music;
      sub_82745140(ctx, base);
      store_u32(base, music + kMusicRunning, 0);
    }
    cg::close_slot_dialogue(ctx, base);
  }
  if (hall.leave_frames < kScriptFrame) return;
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t record = script_record(ctx, base, frame);
    const uint32_t id =
        free_play(base) ? load_u32(base, script_id(static_cast<uint32_t>(hall.visit_count.get())))
                        : visit_script(ctx, base);
    ctx.r3 = id & 0xFFFF;
    ctx.r4 = 0;
    ctx.r5 = record;
    sub_824B8AB0(ctx, base);
  }
  store_u8(base, kScriptStarted, 1);
  if (!free_play(base)) {
    if (const uint32_t counter = visit_counter_address(ctx, base); counter != 0) {
      const uint8_t b = load_u8(base, counter);
      const uint8_t visits = b & 0x7F;
      store_u8(
          base, counter,
          visits < kLastScript ? static_cast<uint8_t>((b & kWrapped) | (visits + 1)) : kWrapped);
    }
  }
  if (hall.visit_count <= static_cast<int32_t>(kLastScript) - 1)
    hall.visit_count = hall.visit_count + 1;
  hall.leaving = 0;
  hall.script_running = 1;
}

// The end of the visit script: the script stops, the girls' states and the
// player's character code are set back, the hall's greeting voice, camera,
// dialogue window, music and location sound resume, and the screen fades in.
void script_ended(PPCContext& ctx, uint8_t* base, cg::SlotHall& hall) {
  store_u32(base, kScriptStopWord, 1);
  sub_824B8B48(ctx, base);
  for (uint32_t c = 0; c < 4; ++c)
    store_u8(base, kCharacterStates + kCharacterStateSize * c + 10, 0);
  uint32_t actor;
  if (free_play(base)) {
    actor = load_u32(base, kFirstSeatActor);
  } else {
    sub_826CA8B0(ctx, base);
    actor = r32(ctx.r3);
  }
  // Only the nine girls have a character code.
  if (actor < kGirlCount)
    store_u8(base, kCharacterStates + 1, load_u8(base, kCharacterCodes + actor));
  ctx.r3 = visit_script(ctx, base) & 0xFFFF;
  ctx.r4 = 255;
  ctx.r5 = 4;
  ctx.r6 = 0;
  sub_824BF888(ctx, base);
  namespace cam = velra::game::scene_camera::minigame;
  if (const uint32_t slot = cam::current_camera_slot(base); slot != 0)
    cam::request_kind(base, slot, kTableCameraKind, {});
  cg::open_slot_dialogue(ctx, base);
  hall.script_running = 0;
  if (const uint32_t music = velra::game::sound_manager::music_controller(base); music != 0) {
    store_u32(base, music + kMusicRunning, 1);
    ctx.r3 = music;
    sub_82744F38(ctx, base);
  }
  const uint32_t location = load_u8(base, kLocationCodes + load_u8(base, kLocationIndex));
  cg::play_slot_sound(ctx, base, load_u32(base, kLocationSounds + 4 * location));
  ctx.r3 = 2;
  ctx.r4 = 0;
  ctx.r5 = 7;
  ctx.r6 = 0;
  ctx.r7 = 1;
  ctx.r8 = 0;
  sub_8266FEE0(ctx, base);
  ctx.r3 = 2;
  ctx.r4 = 0;
  sub_82670090(ctx, base);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  guest::fill_guest(base, t, 0, sizeof(ti::DisplayItemTemplate));
  start_fade(ctx, base, t, 10, 1, 0);
}

}  // namespace

// Hall entry, r3 = hall: the chip value of the chosen stake, the girl's money
// as the credits, the luck factors, the girl's greeting, and per machine
// whether she may play it: 0 with credits below three times its stake, else
// 2 when its girl is not free (profile state 4) or not one of the nine, 1
// otherwise. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_824549A8) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  hall.result = 0;
  const int32_t chip = cg::slot_stake_value(base);
  store_u32(base, cg::kCasinoChipValue, static_cast<uint32_t>(chip));
  sub_826ED880(ctx, base);
  store_u32(base, cg::kCasinoTableMoney, load_u32(base, r32(ctx.r3)));
  ctx.r3 = address;
  sub_824569D0(ctx, base);
  hall.visit_count = 0;
  hall.script_running = 0;
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t record = script_record(ctx, base, frame);
    ctx.r3 = visit_script(ctx, base) & 0xFFFF;
    ctx.r4 = 255;
    ctx.r5 = 4;
    ctx.r6 = record;
    sub_824BF888(ctx, base);
  }
  const auto credits = static_cast<int32_t>(load_u32(base, cg::kCasinoTableMoney));
  for (uint32_t k = 0; k < cg::kSlotMachineCount; ++k) {
    const uint32_t factor = load_u32(base, kStakeFactors + 4 * k);
    const auto threshold =
        static_cast<int32_t>(static_cast<uint32_t>(-3) * factor * static_cast<uint32_t>(chip));
    uint8_t availability;
    if (credits < threshold) {
      availability = 0;
    } else {
      const uint32_t girl = load_u32(base, kMachineGirls + 4 * k) & 0xFF;
      availability = girl >= kGirlCount || load_u8(base, kGirlProfiles + kGirlProfileSize * girl +
                                                             kProfileState) == 4
                         ? 2
                         : 1;
    }
    hall.text_mode[k] = availability;
  }
  ctx.r3 = 0;
}

// Frame step, r3 = hall: the handler of the hall's state; a visit that ends
// (r3 = 1) sets the state back to 0. The machines' stakes are summed into the
// table's total stake, and the dialogue window gets its frame.
PPC_FUNC_IMPL(__imp__sub_82454AF8) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  ctx.r3 = address;
  guest::call_indirect(
      ctx, base, load_u32(base, kStateHandlers + 4 * static_cast<uint32_t>(hall.result.get())));
  const uint32_t result = r32(ctx.r3);
  if (result == kVisitOver) hall.result = 0;
  store_u32(base, cg::kCasinoTotalStake, 0);
  for (uint32_t k = 0; k < cg::kSlotMachineCount; ++k) {
    store_u32(base, cg::kCasinoTotalStake,
              load_u32(base, cg::kCasinoTotalStake) + static_cast<uint32_t>(hall.stakes[k].get()));
  }
  sub_8246FBC0(ctx, base);
  ctx.r3 = result;
}

// Entry set-up, r3 = hall, by the set-up phase: 0 clears the machines' play
// and starts the credit display with the step call as the step list's
// callback; 1 waits for a machine to be confirmed; 2 enters the play state
// with the middle machine's view.
PPC_FUNC_IMPL(__imp__sub_82454BD8) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  switch (load_u8(base, cg::kSlotHallSetUp)) {
    case 0:
      cg::roulette::reset_round_bytes(base);
      store_u32(base, kStepCallback, kStepCall);
      hall.requested_view = 0;
      hall.machine = kMiddleMachine;
      hall.count_left = 0;
      store_u32(base, cg::kCasinoTotalStake, 0);
      ctx.r3 = kCounter;
      ctx.r4 = guest::sign_extend(static_cast<int32_t>(load_u32(base, cg::kCasinoTableMoney)));
      sub_8246FD18(ctx, base);
      for (uint32_t k = 0; k < cg::kSlotMachineCount; ++k) {
        hall.stakes[k] = 0;
        hall.spins[k] = 0;
        hall.coins[k] = 0;
      }
      store_u8(base, cg::kSlotHallSetUp, 1);
      ctx.r3 = kCounter;
      sub_82470418(ctx, base);
      cg::start_slot_counter_change(ctx, base);
      break;
    case 1:
      ctx.r3 = address;
      sub_82456670(ctx, base);
      if (r32(ctx.r3) == 0) break;
      store_u8(base, kCounterShown, 0);
      store_u32(base, kCounterHudWord, load_u32(base, kHudCounting) != 0 ? 1 : 0);
      cg::start_slot_counter_change(ctx, base);
      hall.coin_request = 0;
      store_u8(base, cg::kSlotHallSetUp, 2);
      break;
    case 2:
      hall.result = kHallPlay;
      hall.view_changed = 0;
      hall.view = static_cast<int32_t>(kMiddleMachine);
      break;
    default: break;
  }
  ctx.r3 = 0;
}

// Machine leave, r3 = hall: the machine's stake and coins and the spin's
// prize and payout cleared, the play's sub-step and the presentation bytes
// reset, view 1 asked for, and the hall goes to state 2. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82454DA0) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  hall.outcome = cg::kNoOutcome;
  if (const uint32_t m = hall.machine; m < cg::kSlotMachineCount) {
    hall.stakes[m] = 0;
    hall.coins[m] = 0;
  }
  hall.count_left = 0;
  hall.payout_multiplier = 0;
  hall.win_multiplier = 0;
  hall.sub_step = 0;
  cg::roulette::reset_round_bytes(base);
  hall.requested_view = 1;
  hall.result = kHallLeaveMachine;
  ctx.r3 = 0;
}

// Play state, r3 = hall: the leaving sequence while it runs, else the end of
// a running visit script, else the sub-step handler of +1388, whose result
// is the next sub-step; -1 ends the visit (r3 = 1). The view-changed flag
// marks a frame whose requested view differs from the current one.
PPC_FUNC_IMPL(__imp__sub_82454E38) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  ctx.r3 = 0;
  if (hall.leaving != 0) {
    leaving_sequence(ctx, base, hall);
    ctx.r3 = 0;
    return;
  }
  if (hall.script_running != 0) {
    if (load_u8(base, kScriptState) != 1) script_ended(ctx, base, hall);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = address;
  guest::call_indirect(
      ctx, base, load_u32(base, kSubStepHandlers + 4 * static_cast<uint32_t>(hall.sub_step.get())));
  const auto next = static_cast<int32_t>(r32(ctx.r3));
  hall.sub_step = next;
  if (next == kLastSubStep) {
    cg::close_slot_dialogue(ctx, base);
    ctx.r3 = kVisitOver;
    return;
  }
  if (hall.requested_view != hall.view) {
    hall.view = hall.requested_view.get();
    hall.view_changed = 1;
  } else {
    hall.view_changed = 0;
  }
  ctx.r3 = 0;
}

// Visit script id: with the free-play word set the one of the hall's visit
// count, else the one of the girl's visit counter (at most script 8).
PPC_FUNC_IMPL(__imp__sub_82454910) {
  uint32_t index = 0;
  if (free_play(base)) {
    index = load_u32(base, cg::kSlotHall + offsetof(cg::SlotHall, visit_count));
  } else if (const uint32_t counter = visit_counter_address(ctx, base); counter != 0) {
    index = load_u8(base, counter) & 0x7F;
  }
  ctx.r3 = load_u32(base, script_id(index));
}
