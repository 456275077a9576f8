// The set end phase (phase 7) and the result sequences of a match. The enter
// routine awards the match prize and starts one of the sequences of the
// result table, a routine table of the game image laid out like the phase
// table; the per-frame routine plays the side team's result reaction and the
// sequence until the sequence reports that it is done, then goes back to
// phase 0. Sequence 0 shows the payout screen and steps through it; sequence
// 1 ends the minigame without a payout.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/match_money.h"
#include "minigames/volleyball_match/phase_steps.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/photo_mode/minigame_events.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;
namespace results = velra::game::result_screens;
namespace ui_text = velra::game::ui_text;

namespace {

constexpr uint32_t kPayingMode = 4;
constexpr int32_t kPhaseLength = 600;
constexpr uint32_t kPayoutDelay = 90;  // frames before the payout rolls on its own
constexpr uint32_t kCloseDelay = 60;   // frames after the credit before the window closes
constexpr uint32_t kOutcomeOnline = 3;
constexpr uint32_t kRoundsDone = 5;
constexpr uint32_t kMinigameNumber = 0;
constexpr uint32_t kPayoutLabels = 0x82E71D98;
constexpr uint32_t kReturnOptions = 0x82BF6058;
constexpr uint32_t kVoiceGroup = 10;
constexpr uint32_t kMessageWindowSlot = 5;

constexpr Global<be<uint32_t>> kSequenceResult{0x839525B8};
constexpr Global<be<uint32_t>> kReactionDone{0x83986BD0};
constexpr Global<be<uint32_t>> kFinishState{0x83420504};
constexpr Global<uint8_t> kBallShown{0x83950563};

enum ReactionStep : uint8_t { kReactionIdle = 0, kReactionStart, kReactionStarted, kReactionWait };
enum SequenceRoutine : uint32_t { kEnter = 0, kPerFrame = 4, kLeave = 8 };

bool online(uint8_t* base) { return kOnlineMode(base) != 0; }
bool paying_mode(uint8_t* base) { return minigame::kResultState(base) == kPayingMode; }

// Calls a routine of the running result sequence; r3 = its result.
uint32_t call_sequence(PPCContext& ctx, uint8_t* base, SequenceRoutine which) {
  const uint32_t entry = kResultTable + 12 * kResultKind(base);
  guest::call_indirect(ctx, base, guest::load_u32(base, entry + which));
  return r32(ctx.r3);
}

bool skip_pressed(PPCContext& ctx, uint8_t* base) {
  sub_82689CA8(ctx, base);
  return r32(ctx.r3) != 0;
}

bool reaction_step(PPCContext& ctx, uint8_t* base) {
  sub_82689F38(ctx, base);
  return r32(ctx.r3) != 0;
}

// Stops the match voices and closes the message window at once.
void close_phase(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kVoiceGroup;
  ctx.r4 = 0;
  sub_82669290(ctx, base);
  ctx.r3 = kMessageWindowSlot;
  sub_824C4368(ctx, base);
}

// Finish state word of the minigame: 0 on the machine that hosts the session.
void note_finish_state(PPCContext& ctx, uint8_t* base) {
  sub_82522070(ctx, base);
  kFinishState(base) = r32(ctx.r3) == 1 ? 0 : 1;
}

// Hands the running camera track back to the match: its stop word is cleared
// when the track is live.
void release_camera_track(uint8_t* base) {
  const uint32_t index = guest::load_u32(base, minigame::kCameraIndex);
  if (index >= minigame::kCameraCount) return;
  const uint32_t slot =
      guest::load_u32(base, minigame::kCameraRecords) + minigame::kCameraRecordSize * index;
  if (guest::load_u32(base, slot + 0xE24) != 0) guest::store_u32(base, slot + 0x1024, 0);
}

// The result reaction's players of the side byte's team, t and t + 2.
uint32_t reaction_flag(uint32_t t, uint32_t k) { return kResultReactionFlags + t + 2 * k; }

}  // namespace

// ---- Phase 7 enter: prize, result reaction set-up and the start of the
// result sequence (the payout online and in the paying mode, else the plain
// return).
PPC_FUNC_IMPL(__imp__sub_82688F78) {
  kPhaseFrames(base) = kPhaseLength;
  guest::fill_guest(base, kResultReactionFlags, 0, 4);
  kResultReactionStep(base) = kReactionStart;
  sub_82691F38(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = i;
    sub_824735E0(ctx, base);
  }
  kResultSequence(base) = 1;
  if (online(base) || paying_mode(base)) {
    sub_8268A130(ctx, base);
    kResultKind(base) = 0;
  } else {
    kResultKind(base) = 1;
  }
  call_sequence(ctx, base, kEnter);
  if (online(base)) sub_8268A238(ctx, base);
  for (uint32_t n = 0; n < 4; ++n) {
    guest::at<VolleyHudMessage>(base, kHudMessages + sizeof(VolleyHudMessage) * n).timer = 0;
  }
  release_camera_track(base);
  kBallShown(base) = 0;
}

// ---- Phase 7 per-frame. With a result sequence running, only the
// sequence's result ends the phase (the countdown is not counted down);
// without one the phase ends on a skip, the end of the reaction or after its
// countdown.
PPC_FUNC_IMPL(__imp__sub_826890F0) {
  if (kResultSequence(base) != 0) {
    reaction_step(ctx, base);
    const uint32_t done = call_sequence(ctx, base, kPerFrame);
    if (done == 0 && kPhaseFrames(base) > 0) return;
    kRequestedPhase(base) = 0;
    minigame::kEventFollowUpDone(base) = 1;
    kSequenceResult(base) = done;
    close_phase(ctx, base);
    call_sequence(ctx, base, kLeave);
    return;
  }
  if (skip_pressed(ctx, base) || reaction_step(ctx, base)) {
    kPhaseFrames(base) = 0;
  } else if (kPhaseFrames(base) > 0) {
    kPhaseFrames(base) = kPhaseFrames(base) - 1;
    return;
  }
  close_phase(ctx, base);
  kRequestedPhase(base) = 0;
}

// ---- Result reaction of the side team: r3 = 1 in the frame in which both
// players' reactions have ended (their motion ended or they no longer act).
// A side byte past the two teams names no players: the reaction ends at once.
PPC_FUNC_IMPL(__imp__sub_82689F38) {
  const uint32_t t = kPhaseFourTeam(base);
  const bool team = t < kTeamCount;
  const uint8_t step = kResultReactionStep(base);
  ctx.r3 = 0;
  if (step == kReactionStart) {
    kResultReactionStep(base) = kReactionStarted;
    if (team) {
      for (uint32_t k = 0; k < 2; ++k) guest::store_u8(base, reaction_flag(t, k), 1);
    }
    return;
  }
  if (step != kReactionStarted && step != kReactionWait) return;
  bool waiting = false;
  if (team) {
    for (uint32_t k = 0; k < 2; ++k) {
      const auto& player = character(base, t + 2 * k);
      if (player.wait_done != 0 || player.reaction_actor == 0) {
        guest::store_u8(base, reaction_flag(t, k), 0);
      }
      waiting |= guest::load_u8(base, reaction_flag(t, k)) != 0;
    }
  }
  kResultReactionStep(base) = waiting ? kReactionWait : kReactionIdle;
  ctx.r3 = waiting ? 0 : 1;
}

// ---- Sequence 0 enter: opens the payout screen with the match prize and
// the bonus total of the local team (online: of the first participating
// slot, over the session total; no such slot pays nothing). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82689298) {
  uint64_t money;
  uint32_t prize = 0, bonus = 0;
  if (online(base)) {
    money = guest::load_u64(base, online_session_state(base) == 0 ? kSlotTotals : kOwnTotal);
    sub_824FFC08(ctx, base);
    const uint32_t s = r32(ctx.r3);
    if (has_prize_words(s)) {
      prize = guest::load_u32(base, match_prize_address(s));
      bonus = guest::load_u32(base, bonus_total_address(s));
    }
  } else {
    sub_826ED880(ctx, base);
    money = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3))));
    prize = guest::load_u32(base, match_prize_address(0));
    bonus = guest::load_u32(base, bonus_total_address(0));
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t amounts = frame.local(0x50);
  guest::store_u32(base, amounts, prize);
  guest::store_u32(base, amounts + 4, bonus);
  ctx.r3 = kMinigameNumber;
  ctx.r4 = money;
  ctx.r5 = amounts;
  ctx.r6 = kPayoutLabels;
  ctx.r7 = 2;
  sub_824F19F0(ctx, base);
  kResultsCountdown(base) = kPayoutDelay;
  kResultsStep(base) = 0;
  kResultsFrames(base) = 0;
  ctx.r3 = 1;
}

// ---- Results step, per-frame of sequence 0: r3 = 1 once the payout is
// over. The roll starts on a button or after 90 frames; a button credits the
// winnings at once; 60 frames after the credit (or on a button, or once the
// players' reactions are done) the window closes; online the session's
// finish must complete too. Several steps may pass in one frame.
PPC_FUNC_IMPL(__imp__sub_82689370) {
  uint32_t done = 0;
  if (kResultsCountdown(base) != 0) kResultsCountdown(base) = kResultsCountdown(base) - 1;
  auto payout_state = [&] {
    return guest::at<results::PayoutRecord>(base, results::kPayoutRecord).count_state.get();
  };
  switch (kResultsStep(base)) {
    case 0:
      if (skip_pressed(ctx, base) || kResultsCountdown(base) == 0) {
        if (payout_state() == results::kPayoutWaiting) {
          guest::at<results::PayoutRecord>(base, results::kPayoutRecord).start_request = 1;
        }
        kResultsStep(base) = 1;
      }
      break;
    case 1:
      if (skip_pressed(ctx, base)) sub_824F1B18(ctx, base);
      if (payout_state() != results::kPayoutFinished) break;
      kResultsCountdown(base) = kCloseDelay;
      kResultsStep(base) = 2;
      [[fallthrough]];
    case 2:
      if (!skip_pressed(ctx, base) && kReactionDone(base) == 0 && kResultsCountdown(base) != 0) {
        break;
      }
      ctx.r3 = results::kPayoutSlot;
      ctx.r4 = 30;
      ctx.r5 = 0;
      sub_824C42E0(ctx, base);
      start_intro_text(ctx, base, 18);
      kResultsStep(base) = 3;
      note_finish_state(ctx, base);
      [[fallthrough]];
    case 3:
      if (online(base)) {
        sub_824FF930(ctx, base);
        if (r32(ctx.r3) == 0) break;
      }
      kResultsStep(base) = 4;
      [[fallthrough]];
    case 4:
      sub_824F1AC8(ctx, base);
      if (r32(ctx.r3) == 0) break;
      kResultsStep(base) = kRoundsDone;
      [[fallthrough]];
    case kRoundsDone:
      if (online(base)) minigame::kOutcome(base) = kOutcomeOnline;
      done = 1;
      break;
    default: break;
  }
  kResultsFrames(base) = kResultsFrames(base) + 1;
  ctx.r3 = done;
}

// ---- Sequence 1 enter: online notes the finish state; offline outside the
// paying mode it asks for the return menu (three choices in one row, the
// middle one chosen). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82689568) {
  if (online(base)) {
    note_finish_state(ctx, base);
  } else if (!paying_mode(base)) {
    auto& menu = minigame::kEndMenu(base);
    guest::fill_guest(base, minigame::kEndMenu.address, 0, sizeof(minigame::EndMenuState));
    menu.columns = 3;
    menu.rows = 1;
    menu.cursor = 1;
    menu.options = kReturnOptions;
  }
  ctx.r3 = 1;
}

// ---- Sequence 1 per-frame: r3 = 1 once the minigame may end (online the
// session's finish, offline the return menu).
PPC_FUNC_IMPL(__imp__sub_82689618) {
  if (online(base)) {
    sub_824FF930(ctx, base);
    if (r32(ctx.r3) != 0) minigame::kOutcome(base) = kOutcomeOnline;
    return;
  }
  if (paying_mode(base)) {
    minigame::kOutcome(base) = 0;
    ctx.r3 = 1;
    return;
  }
  sub_824FE988(ctx, base);
}

// ---- Per-frame routine that waits until every acting player's motion has
// ended (or a button skips the wait). r3 = 1 when done.
PPC_FUNC_IMPL(__imp__sub_826896A0) {
  if (!skip_pressed(ctx, base)) {
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      const auto& player = character(base, i);
      if (player.reaction_actor != 0 && player.wait_done == 0) {
        ctx.r3 = 0;
        return;
      }
    }
  }
  minigame::kOutcome(base) = 0;
  ctx.r3 = 1;
}
