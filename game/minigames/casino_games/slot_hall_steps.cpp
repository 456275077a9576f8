// The slot hall's steps: the call of a step routine through the hall's step
// table, the hall reset, and the spin steps around the reel animation (spin
// start, spin end with its prize, the payout wait).
#include "minigames/casino_games/event_voice_stops.h"
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/slot_hall_services.h"
#include "minigames/casino_games/slot_machine.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kStepTable = 0x82289CD4;

constexpr uint32_t kSpinRecords = 0x82B7CBC0;  // 8 bytes per machine
constexpr uint32_t kDialogueMode = 0x833BC450;
constexpr uint32_t kDialogueText = 0x83984024;
constexpr uint32_t kNoDialogueText = 0x822A761C;
constexpr uint32_t kScriptState = 0x833B4C68;  // 1 while a script runs
constexpr int32_t kFirstStopFrames = 45;
constexpr int32_t kLaterStopFrames = 2500;
constexpr uint32_t kSpinStepId = 1;    // listed from the spin start to the spin end
constexpr uint32_t kPayoutStepId = 2;  // listed while a prize is counted out
constexpr int32_t kSpinVoiceRest = 5;

// The top prize: prize 0 of machine 3 at the 1,000 stake with three coins in
// ends the visit with the leaving sequence.
constexpr uint32_t kTopMachine = 3;
constexpr int32_t kTopStake = 1000;

// Steps answer the step that follows.
constexpr uint32_t kStepSpinning = 2;
constexpr uint32_t kStepReady = 3;
constexpr uint32_t kStepPayout = 4;

void step_list_call(PPCContext& ctx, uint8_t* base, uint32_t id, bool add) {
  ctx.r3 = cg::kStepList;
  ctx.r4 = id;
  if (add)
    sub_8246F880(ctx, base);
  else
    sub_8246F8E0(ctx, base);
}

bool reels_turn(const cg::SlotHall& hall) {
  if (hall.machine >= cg::kSlotMachineCount) return false;
  for (const cg::SlotReel& reel : hall.machines[hall.machine].reel)
    if (reel.busy != cg::kReelStopped) return true;
  return false;
}

}  // namespace

// Step call, r3 = step number: runs the step table's routine for it on the
// hall and answers its r3.
PPC_FUNC_IMPL(__imp__sub_82456AB0) {
  const uint32_t routine = load_u32(base, kStepTable + 4 * r32(ctx.r3));
  ctx.r3 = cg::kSlotHall;
  guest::call_indirect(ctx, base, routine);
}

// Hall reset: every step of the step list freed, the dialogue window closed
// and the play state's presentation bytes back at rest (the same bytes the
// roulette rests: all 0 but +0x21 and +0x22, which are 1). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82455268) {
  cg::roulette::free_step_slots(base);
  cg::close_slot_dialogue(ctx, base);
  cg::roulette::reset_round_bytes(base);
  ctx.r3 = 1;
}

// Spin start, r3 = hall: the machine's spin record cleared, its reels set to
// start (reel 0 may stop after 45 frames, the others once released), the
// dialogue reset, view 2 asked for, the spin step listed and the spin sound
// started. r3 = 2.
PPC_FUNC_IMPL(__imp__sub_82455BA0) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t k = hall.machine;
  if (k < cg::kSlotMachineCount) {
    const uint32_t record = kSpinRecords + 8 * k;
    guest::store_u32(base, record, 0);
    guest::store_u16(base, record + 4, 0);
    guest::store_u8(base, record + 6, 1);
    for (uint32_t j = 0; j < cg::kSlotReelCount; ++j) {
      cg::SlotReel& reel = hall.machines[k].reel[j];
      reel.frames = 0;
      reel.busy = cg::kReelStart;
      reel.countdown = j == 0 ? kFirstStopFrames : kLaterStopFrames;
    }
  }
  if (const uint32_t mode = load_u32(base, kDialogueMode); mode == 1 || mode == 2)
    sub_824D98F0(ctx, base);
  hall.requested_view = 2;
  guest::store_u32(base, kDialogueText, kNoDialogueText);
  step_list_call(ctx, base, kSpinStepId, true);
  cg::play_slot_sound(ctx, base, cg::kSlotSpinSound);
  ctx.r3 = kStepSpinning;
}

// Spin end, r3 = hall: r3 = 2 while a reel turns. Then the spin step leaves
// the list, the spin sound's voices stop, and a prize is put up for the count
// (its payout value x the coins; the payout step listed, view 3): r3 = 4,
// else 3. The top prize starts the hall's leaving sequence.
PPC_FUNC_IMPL(__imp__sub_82455CB0) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  if (reels_turn(hall)) {
    ctx.r3 = kStepSpinning;
    return;
  }
  step_list_call(ctx, base, kSpinStepId, false);
  cg::stop_event_voices(ctx, base, cg::kSlotSpinSound, kSpinVoiceRest);
  uint32_t next = kStepReady;
  const uint32_t k = hall.machine;
  if (hall.outcome != cg::kNoOutcome && k < cg::kSlotMachineCount) {
    const auto win = static_cast<int32_t>(static_cast<uint32_t>(hall.win_multiplier.get()) *
                                          uint32_t{hall.coins[k]});
    hall.payout_multiplier = int64_t{win};
    step_list_call(ctx, base, kPayoutStepId, true);
    hall.requested_view = 3;
    guest::store_u8(base, cg::kSlotCountStep, 0);
    next = kStepPayout;
  }
  guest::store_u8(base, cg::kSlotPhase, 0);
  if (k == kTopMachine && hall.outcome == 0 && cg::slot_stake_value(base) == kTopStake &&
      hall.coins[kTopMachine] == 3 && guest::load_u8(base, kScriptState) != 1) {
    hall.leaving = 1;
    hall.leave_frames = 0;
  }
  ctx.r3 = next;
}

// Payout wait, r3 = hall: counts the payout into the credits; r3 = 4 while
// some is left or a reel turns, then the payout step leaves the list and r3
// = 3.
PPC_FUNC_IMPL(__imp__sub_824560D0) {
  const uint32_t address = r32(ctx.r3);
  ctx.r3 = address;
  sub_82456298(ctx, base);
  auto& hall = cg::slot_hall(base, address);
  if (hall.payout_multiplier != 0 || reels_turn(hall)) {
    ctx.r3 = kStepPayout;
    return;
  }
  step_list_call(ctx, base, kPayoutStepId, false);
  guest::store_u8(base, cg::kSlotPhase, 0);
  ctx.r3 = kStepReady;
}
