// The roulette's state 1: after its start countdown the round driver runs
// the handler of the current round phase once a frame and keeps its answer
// as the next phase, and it lets the player leave the table while none of
// her chips lie on it. Here too are the small phases around the betting and
// the spin (the round opening, the release wait and the round end) and the
// clean-up that runs when the player has left.
#include "minigames/casino_games/event_voice_stops.h"
#include "minigames/casino_games/roulette_resets.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace rl = velra::game::casino_games::roulette;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kPhaseHandlers = 6;
constexpr uint32_t kOpeningPhase = 0, kReleasePhase = 1, kBettingPhase = 2, kRoundOverPhase = 5;

// Buttons of the pad record of cast slot 0: +0 held, +8 pressed.
constexpr uint32_t kHeldWord = 0, kPressedWord = 8;
constexpr uint32_t kLeaveButtons = 0x20 | 0x200;
constexpr uint32_t kPlacingButtons = 0x10 | 0x100;
constexpr int32_t kMostReleaseFrames = 90;

// The round opening: the step byte 0x82E2272C, the table's presentation step
// 1 and the seats' reactions.
constexpr uint8_t kOpenRound = 1;
constexpr uint8_t kPreparedTable = 127;  // left by the preparation; opens like 0
constexpr uint32_t kCursorStep = 1;
constexpr uint32_t kReactions = 4;
constexpr uint32_t kReactionSize = 12;
constexpr uint32_t kTalkingParticipant = 0x82D6E654;

// The wheel and the ball.
constexpr uint32_t kWheelSpin = 0x8398A438;  // +4 angular speed, +8 acceleration
constexpr uint32_t kSlowWheel = 0x8228A06C;
constexpr uint32_t kWheelPush = 0x823EB9F0;
constexpr uint32_t kBallInPlay = 0x83983FA4;

// The minigame dialogue window and its text.
constexpr uint32_t kDialogueMode = 0x833BC450;  // 1 or 2 while a window is up
constexpr uint32_t kDialogueClose = 0x833BC464;
constexpr uint32_t kDialogueText = 0x83984024;
constexpr uint32_t kDialogueWindowFlag = 0x83983E12;
constexpr uint32_t kCloseFrames = 8;

// The leave steps.
constexpr uint8_t kLeaveReset = 10, kLeaveClose = 11, kLeaveEnd = 12;

// Sounds: the interface sound ids (the leave sound is word +8) and the sound
// table of {u32 id, u32 record offset} entries, searched for the ball's sound.
constexpr uint32_t kSoundIds = 0x839866A0;
constexpr uint32_t kLeaveSound = 8;
constexpr uint32_t kBallSound = 489;
constexpr int32_t kBallSoundLevel = 10;

constexpr uint32_t kAllTextEffects = 255;
constexpr uint32_t kWinMarkerActive = cg::kWinMarker + 0x31;

// The camera parameter block of the slot, written at the clean-up.
constexpr uint32_t kCameraBlock = 2944;
constexpr uint32_t kCameraBlockSize = 128;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kCleanUpFrame = 256;
constexpr uint32_t kCleanUpBlock = 80;

uint32_t cast_slot_zero(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824FFF20(ctx, base);
  return r32(ctx.r3);
}

bool dialogue_up(const uint8_t* base) {
  const uint32_t mode = load_u32(base, kDialogueMode);
  return mode == 1 || mode == 2;
}

// True when any triple on the table belongs to girl code t.
bool has_chips_on_table(const cg::RouletteRecord& r, uint8_t t) {
  for (const cg::RouletteBetSpot& spot : r.spots)
    for (const cg::BetTriple& triple : spot.triples)
      if (triple.bettor == t) return true;
  return false;
}

// The leave sequence: its steps fall through within one frame; r3 = 1 once
// the table session has ended.
uint32_t leave_sequence(PPCContext& ctx, uint8_t* base) {
  uint8_t step = guest::load_u8(base, rl::kLeaveStepByte);
  if (step == kLeaveReset) {
    if (dialogue_up(base)) sub_824D98F0(ctx, base);
    guest::store_u8(base, rl::kLeaveStepByte, kLeaveClose);
    guest::store_u32(base, kDialogueText, rl::kEmptyText);
    step = kLeaveClose;
  }
  if (step == kLeaveClose) {
    if (dialogue_up(base)) {
      ctx.r3 = kDialogueMode;
      ctx.r4 = kDialogueClose;
      ctx.r5 = kCloseFrames;
      ctx.r6 = 0;
      sub_824C41A0(ctx, base);
    }
    guest::store_u8(base, rl::kLeaveStepByte, kLeaveEnd);
    guest::store_u8(base, kDialogueWindowFlag, 0);
    ctx.r3 = load_u32(base, velra::game::sound_manager::kSoundManagerWord);
    ctx.r4 = load_u32(base, load_u32(base, kSoundIds) + kLeaveSound);
    sub_82666EB0(ctx, base);
    step = kLeaveEnd;
  }
  if (step != kLeaveEnd) return 0;
  rl::reset_round_bytes(base);
  guest::store_u8(base, rl::kFullSpotSound, 0);
  rl::free_step_slots(base);
  cg::stop_event_voices(ctx, base, kBallSound, kBallSoundLevel);
  return 1;
}

// What a round leaves behind and the next round must not read as its own:
// every bet on the table, the seats' round results, the winnings, the stake
// and the player's chip counts.
void clear_round(uint8_t* base, cg::RouletteRecord& r) {
  for (cg::RouletteBetSpot& spot : r.spots) {
    for (cg::BetTriple& triple : spot.triples) {
      triple.bettor = cg::kNoBettor;
      triple.chips = 0;
    }
    spot.triple_count = 0;
    spot.total_chips = 0;
    spot.chips_added = 0;
  }
  for (cg::RouletteSeat& seat : r.seats) seat.round_result = 0;
  guest::store_u32(base, cg::kCasinoWinnings, 0);
  guest::store_u32(base, cg::kCasinoTotalStake, 0);
  r.chip_result = 0;
  r.chip_delta = 0;
}

}  // namespace

// ---- Roulette state 1: r3 = RouletteRecord. r3 = 1 when the player has left
// the table, else 0.
PPC_FUNC_IMPL(__imp__sub_82448320) {
  const uint32_t record = r32(ctx.r3);
  {
    cg::RouletteRecord& r = cg::roulette_at(base, record);
    const auto countdown = static_cast<int32_t>(static_cast<uint32_t>(r.phase_countdown.get()) - 1);
    r.phase_countdown = countdown;
    if (countdown > 0) {
      ctx.r3 = 0;
      return;
    }
  }
  // The phase table has six entries; a phase word past them runs nothing.
  const uint32_t phase = cg::roulette_at(base, record).phase;
  if (phase < kPhaseHandlers) {
    ctx.r3 = record;
    guest::call_indirect(ctx, base, load_u32(base, cg::kRoulettePhaseTable + 4 * phase));
    cg::roulette_at(base, record).phase = r32(ctx.r3);
  }

  const uint32_t pad = cast_slot_zero(ctx, base);
  if ((load_u32(base, pad + kPressedWord) & kLeaveButtons) != 0) {
    sub_82447620(ctx, base);
    const auto player = static_cast<uint8_t>(ctx.r3);
    cg::RouletteRecord& r = cg::roulette_at(base, record);
    if (!has_chips_on_table(r, player) && r.arriving_girl == cg::kNoGirl) {
      guest::store_u8(base, rl::kLeaveStepByte, kLeaveReset);
      r.pause = 1;
    }
  }
  ctx.r3 = leave_sequence(ctx, base);
}

// ---- Round phase 0, the opening: r3 = RouletteRecord. With the step byte at
// 1 the round opens (the bet cursor's step is listed) and r3 = 1; at 0, or at
// the 127 the preparation leaves, the byte becomes 1 and r3 = 0. Either way
// the seats' reactions are cleared, and so is what the last round left.
PPC_FUNC_IMPL(__imp__sub_824489F0) {
  const uint32_t record = r32(ctx.r3);
  uint32_t result = kOpeningPhase;
  const uint8_t b = guest::load_u8(base, rl::kStepByte);
  clear_round(base, cg::roulette_at(base, record));
  if (b == kOpenRound) {
    ctx.r3 = cg::kStepList;
    ctx.r4 = kCursorStep;
    sub_8246F880(ctx, base);
    cg::roulette_at(base, record).cursor_flag = 1;
    result = kReleasePhase;
  } else if (b == 0 || b == kPreparedTable) {
    guest::store_u8(base, rl::kStepByte, kOpenRound);
  }
  for (uint32_t j = 0; j < kReactions; ++j) {
    const uint32_t reaction = cg::kSeatReactions + kReactionSize * j;
    guest::store_u32(base, reaction, 0xFFFFFFFF);
    guest::store_u32(base, reaction + 4, 0);
    guest::store_u32(base, reaction + 8, 0);
  }
  guest::store_u32(base, kTalkingParticipant, 0xFFFFFFFF);
  ctx.r3 = result;
}

// ---- Round phase 1, the release wait: r3 = RouletteRecord. Waits while a
// placing button is held, at most 90 frames over the table session; then the
// wheel is pushed when it runs slow and the betting starts (r3 = 2).
PPC_FUNC_IMPL(__imp__sub_82448B88) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t pad = cast_slot_zero(ctx, base);
  cg::RouletteRecord& r = cg::roulette_at(base, record);
  const auto held_frames = static_cast<int32_t>(r.word19324.get());
  if ((load_u32(base, pad + kHeldWord) & kPlacingButtons) != 0 &&
      held_frames < kMostReleaseFrames) {
    r.word19324 = static_cast<uint32_t>(held_frames + 1);
    ctx.r3 = kReleasePhase;
    return;
  }
  if (guest::load_f32(base, kWheelSpin + 4) < guest::load_f32(base, kSlowWheel))
    guest::store_u32(base, kWheelSpin + 8, load_u32(base, kWheelPush));
  guest::store_u8(base, kBallInPlay, 0);
  guest::store_u8(base, rl::kStepByte, 0);
  ctx.r3 = kBettingPhase;
}

// ---- Round phase 4: r3 = 5.
PPC_FUNC_IMPL(__imp__sub_82449DD0) { ctx.r3 = kRoundOverPhase; }

// ---- Round phase 5, the round end: the table's 2D item is rebuilt and the
// next round opens (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_82449DD8) {
  const uint32_t record = r32(ctx.r3);
  guest::store_u32(base, rl::kItemOwner, 1);
  rl::build_table_item(ctx, base, 0);
  cg::roulette_at(base, record).set_up = 1;
  ctx.r3 = kOpeningPhase;
}

// ---- Clean-up after the player left: r3 = RouletteRecord. Stops the wheel
// and ball, resets the record's state, the cursor, camera, round bytes,
// seats and step list, and returns the table money; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82448760) {
  const uint32_t record = r32(ctx.r3);
  sub_82451D60(ctx, base);
  sub_82451F08(ctx, base);
  {
    cg::RouletteRecord& r = cg::roulette_at(base, record);
    r.state = cg::kRouletteInit;
    r.phase = kOpeningPhase;
    r.cursor_flag = 0;
    r.selected_spot = 0;
    rl::reset_bet_cursor(base);
    guest::store_u8(base, rl::kCursorVisible, 0);
    r.prompt_choice = 0;
  }
  rl::reset_table_camera(base);
  rl::reset_round_bytes(base);
  rl::ready_girl_seats(base);
  ctx.r3 = record;
  sub_8244CA20(ctx, base);
  rl::free_step_slots(base);
  ctx.r3 = kAllTextEffects;
  sub_824F02D8(ctx, base);
  guest::store_u8(base, kWinMarkerActive, 0);

  // The slot's camera parameters: no shake, unit scales. The words the game
  // leaves to chance (+48..+79, +120..+127) are cleared as well.
  if (const uint32_t slot = velra::game::scene_camera::minigame::current_camera_slot(base);
      slot != 0) {
    guest::Frame frame(ctx, base, kCleanUpFrame);
    const uint32_t block = frame.local(kCleanUpBlock);
    guest::fill_guest(base, block, 0, kCameraBlockSize);
    guest::store_u32(base, block + 32, load_u32(base, kUnit));
    guest::store_u32(base, block + 36, load_u32(base, kUnit));
    ctx.r3 = slot + kCameraBlock;
    ctx.r4 = block;
    ctx.r5 = kCameraBlockSize;
    sub_829EFE60(ctx, base);
  }
  guest::store_u8(base, kBallInPlay, 0);
  rl::return_table_money(ctx, base);
  ctx.r3 = 1;
}
