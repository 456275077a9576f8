// Set end phase of the volleyball match and its result sequences: phase 7's
// enter and per-frame routines over a fixture result table, the side team's
// result reaction, the payout set-up and the results step, the plain return
// sequence and the motion wait.
#include <vector>

#include "current_girl_money.h"
#include "match_fixture.h"
#include "minigames/volleyball/random_draws.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/photo_mode/minigame_events.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace minigame = velra::game::minigame;
namespace results = velra::game::result_screens;
namespace ui = velra::game::ui;

constexpr uint32_t kModeWord = 0x833B84C8;
constexpr uint32_t kFollowUpDone = 0x833B74B3;
constexpr uint32_t kSequenceResult = 0x839525B8;
constexpr uint32_t kReactionDone = 0x83986BD0;
constexpr uint32_t kFinishState = 0x83420504;
constexpr uint32_t kOutcome = 0x833B851E;
constexpr uint32_t kCastSlots = 0x83426228;
constexpr uint32_t kSessionRecordWord = 0x82E27BD8;
constexpr uint32_t kSessionRecord = 0x40010000;
constexpr uint32_t kOwnTotal = 0x83C13CA8;
constexpr uint32_t kSlotTotal = 0x83C13CB8;
constexpr uint32_t kHistoryIndex = 0x83C14160;
// Fixture routines of the result table: entry k at kSequenceRoutines + 16 k,
// {enter, per-frame, leave} at +0, +4, +8.
constexpr uint32_t kSequenceRoutines = 0x82A70000;

class SetEndPhaseTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    session_place(1);
    for (uint32_t k = 0; k < 2; ++k) {
      for (uint32_t r = 0; r < 3; ++r) {
        const uint32_t fn = kSequenceRoutines + 16 * k + 4 * r;
        put_u32(kResultTable + 12 * k + 4 * r, fn);
        fake(fn, [this, k, r](PPCContext& c, uint8_t*) {
          routines.push_back(10 * k + r);
          c.r3 = r == 1 ? sequence_done : 1;
        });
      }
    }
    // No slot takes part until a test binds one.
    for (uint32_t s = 0; s < 4; ++s) put_u32(kCastSlots + 4 * s, 255);
  }
  // The routines take no arguments; r3 starts as a value no answer equals,
  // so that the observer's answers stand.
  uint32_t call(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = 0xDEAD;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  void answer(uint32_t address, uint64_t r3) {
    answers[address] = [r3](PPCContext& c) { c.r3 = r3; };
  }
  // A participant asks to skip: slot 0's input is bound to cast record 2,
  // whose word +8 holds a confirm button.
  void skip(uint64_t on) {
    put_u32(minigame::kSlotInputActive, 1);
    put_u32(minigame::kSlotInputIndex, 2);
    put_u32(minigame::cast_record_address(2) + 8, on != 0 ? 0x100 : 0);
  }
  void go_online() { put_u32(kOnlineMode.address, 1); }
  CharacterState& player(uint32_t i) { return character(base, i); }
  results::PayoutRecord& payout() {
    return guest::at<results::PayoutRecord>(base, results::kPayoutRecord);
  }

  std::vector<uint32_t> routines;  // 10 * sequence + {0 enter, 1 per-frame, 2 leave}
  uint32_t sequence_done = 0;
};

// ---- Phase 7 enter ----

TEST_F(SetEndPhaseTest, EnterChoosesThePayoutOnlyOnlineOrInThePayingMode) {
  struct Case {
    uint32_t online, mode, kind;
  };
  for (const Case c : {Case{0, 0, 1}, Case{0, 3, 1}, Case{0, 4, 0}, Case{1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "online " << c.online << " mode " << c.mode);
    put_u32(kOnlineMode.address, c.online);
    put_u32(kModeWord, c.mode);
    // Team 0 won 7-0 as the bonus team: the prize shows whether it was awarded.
    kPhaseFourTeam(base) = 0;
    put_u8(kTeamRecords, 1);
    put_u8(kScores, 7);
    put_u8(kScores + 1, 0);
    put_u32(match_prize_address(0), 0);
    routines.clear();
    call(sub_82688F78);
    EXPECT_EQ(u32(kResultKind.address), c.kind);
    EXPECT_EQ(routines, std::vector<uint32_t>{10 * c.kind});
    EXPECT_EQ(u32(match_prize_address(0)), c.kind == 0 ? (c.online ? 4800u : 240000u) : 0u);
  }
}

TEST_F(SetEndPhaseTest, EnterResetsTheReactionTheLinesAndTheCameraTrack) {
  put_bytes(kResultReactionFlags, {1, 1, 1, 1});
  put_u8(0x83950563, 1);
  for (uint32_t n = 0; n < 4; ++n) put_u32(kHudMessages + 88 * n + 64, 40 + n);
  const uint32_t tracks = 0x40020000;
  put_u32(minigame::kCameraRecords, tracks);
  put_u32(minigame::kCameraIndex, 2);
  const uint32_t track = tracks + minigame::kCameraRecordSize * 2;
  put_u32(track + 3620, 1);
  put_u32(track + 4132, 0xFFFFFFFF);
  // The reaction set-up: player 1 reacts, the draw names player 3 the actor.
  kReactingPlayer(base) = 1;
  put_bytes(kReactionRecord, std::vector<uint8_t>(16, 0x55).data(), 16);
  for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).reaction_actor = 7;
  set_draws(base, {4 * 7 + 3});
  call(sub_82688F78);
  EXPECT_EQ(u32(kPhaseFrames.address), 600u);
  EXPECT_EQ(bytes(kResultReactionFlags, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(u8(kResultReactionStep.address), 1);
  EXPECT_EQ(u32(kResultSequence.address), 1u);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(u32(kHudMessages + 88 * n + 64), 0u);
  EXPECT_EQ(u32(track + 4132), 0u);
  EXPECT_EQ(u8(0x83950563), 0);
  const auto& reaction = guest::at<ReactionRecord>(base, kReactionRecord);
  EXPECT_EQ(reaction.set_end_actor.get(), 3u);
  EXPECT_EQ(reaction.reacting.get(), 1u);
  EXPECT_EQ(reaction.reaction_done.get(), 0u);
  EXPECT_EQ(reaction.set_end_ran.get(), 0u);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    EXPECT_EQ(character(base, i).reaction_actor, i == 1 ? 1 : 0) << i;
  }

  // An idle track, or an index past the eight, keeps its word.
  put_u32(track + 3620, 0);
  put_u32(track + 4132, 5);
  call(sub_82688F78);
  EXPECT_EQ(u32(track + 4132), 5u);
  put_u32(minigame::kCameraIndex, 8);
  put_u32(tracks + minigame::kCameraRecordSize * 8 + 3620, 1);
  put_u32(tracks + minigame::kCameraRecordSize * 8 + 4132, 5);
  call(sub_82688F78);
  EXPECT_EQ(u32(tracks + minigame::kCameraRecordSize * 8 + 4132), 5u);
}

TEST_F(SetEndPhaseTest, OnlineEnterWithoutAParticipatingSlotRecordsNothing) {
  go_online();
  session_place(-1);  // no place in the session list: slot 255
  put_u32(kSessionRecordWord, kSessionRecord);
  put_u32(kSessionRecord + 280, 1);
  put_u32(kHistoryIndex, 5);
  put_u32(match_prize_address(0), 700);
  call(sub_82688F78);
  EXPECT_EQ(u32(kHistoryIndex), 5u);
  EXPECT_EQ(u64(kOwnTotal), 0u);
}

// ---- Phase 7 per-frame ----

TEST_F(SetEndPhaseTest, OnlyTheSequenceResultEndsTheRunningSequence) {
  kResultKind(base) = 1;
  kResultSequence(base) = 1;
  kPhaseFrames(base) = 600;
  kRequestedPhase(base) = 7;
  for (int frame = 0; frame < 3; ++frame) call(sub_826890F0);
  EXPECT_EQ(u32(kPhaseFrames.address), 600u);  // not counted down
  EXPECT_EQ(kRequestedPhase(base), 7);
  EXPECT_EQ(u8(kFollowUpDone), 0);
  EXPECT_EQ(routines, (std::vector<uint32_t>{11, 11, 11}));

  sequence_done = 6;
  routines.clear();
  call(sub_826890F0);
  EXPECT_EQ(kRequestedPhase(base), 0);
  EXPECT_EQ(u8(kFollowUpDone), 1);
  EXPECT_EQ(u32(kSequenceResult), 6u);
  EXPECT_EQ(routines, (std::vector<uint32_t>{11, 12}));  // per-frame, then leave of kind 1
}

TEST_F(SetEndPhaseTest, WithoutASequenceThePhaseEndsOnItsCountdownOrASkip) {
  kResultSequence(base) = 0;
  kResultReactionStep(base) = 0;  // no reaction running
  kPhaseFrames(base) = 2;
  kRequestedPhase(base) = 7;
  call(sub_826890F0);
  call(sub_826890F0);
  EXPECT_EQ(kPhaseFrames(base), 0);
  EXPECT_EQ(kRequestedPhase(base), 7);
  call(sub_826890F0);
  EXPECT_EQ(kRequestedPhase(base), 0);
  EXPECT_EQ(u8(kFollowUpDone), 0);  // only the sequence's end marks the event step
  EXPECT_TRUE(routines.empty());

  kPhaseFrames(base) = 300;
  kRequestedPhase(base) = 7;
  skip(1);
  call(sub_826890F0);
  EXPECT_EQ(kPhaseFrames(base), 0);
  EXPECT_EQ(kRequestedPhase(base), 0);
}

// ---- Result reaction ----

TEST_F(SetEndPhaseTest, ReactionWaitsForBothPlayersOfTheSideTeam) {
  kPhaseFourTeam(base) = 1;  // players 1 and 3: flags +1 and +3
  kResultReactionStep(base) = 1;
  for (uint32_t i = 0; i < 4; ++i) player(i).reaction_actor = 1;
  EXPECT_EQ(call(sub_82689F38), 0u);
  EXPECT_EQ(u8(kResultReactionStep.address), 2);
  EXPECT_EQ(bytes(kResultReactionFlags, 4), (std::vector<uint8_t>{0, 1, 0, 1}));

  player(1).wait_done = 1;
  EXPECT_EQ(call(sub_82689F38), 0u);
  EXPECT_EQ(u8(kResultReactionStep.address), 3);
  EXPECT_EQ(bytes(kResultReactionFlags, 4), (std::vector<uint8_t>{0, 0, 0, 1}));

  player(3).reaction_actor = 0;  // no longer acting counts as done
  EXPECT_EQ(call(sub_82689F38), 1u);
  EXPECT_EQ(u8(kResultReactionStep.address), 0);
  EXPECT_EQ(call(sub_82689F38), 0u);  // idle
  kResultReactionStep(base) = 4;
  EXPECT_EQ(call(sub_82689F38), 0u);
  EXPECT_EQ(u8(kResultReactionStep.address), 4);
}

TEST_F(SetEndPhaseTest, ReactionOfASideBytePastTheTeamsEndsWithoutTouchingAnyFlag) {
  kPhaseFourTeam(base) = 255;  // an aborted online match with no participating slot
  kResultReactionStep(base) = 1;
  put_u8(kResultReactionFlags + 255, 0x5A);
  put_u8(kResultReactionFlags + 257, 0x5A);
  EXPECT_EQ(call(sub_82689F38), 0u);
  EXPECT_EQ(call(sub_82689F38), 1u);
  EXPECT_EQ(u8(kResultReactionStep.address), 0);
  EXPECT_EQ(u8(kResultReactionFlags + 255), 0x5A);
  EXPECT_EQ(u8(kResultReactionFlags + 257), 0x5A);
}

// ---- Sequence 0: payout ----

TEST_F(SetEndPhaseTest, PayoutListsTheMatchPrizeThenTheBonusOverTheBalance) {
  const uint32_t money = velra::test::make_money_girl(base, 7);
  put_u32(money, 123456);
  put_u32(match_prize_address(0), 90000);
  put_u32(bonus_total_address(0), 3500);
  put_u32(match_prize_address(1), 1);
  kResultsStep(base) = 4;
  EXPECT_EQ(call(sub_82689298), 1u);
  EXPECT_EQ(payout().base_money, 123456);
  EXPECT_EQ(payout().amounts[0], 90000);
  EXPECT_EQ(payout().amounts[1], 3500);
  EXPECT_EQ(payout().amount_count, 2);
  EXPECT_EQ(payout().label_table, 0x82E71D98u);
  EXPECT_EQ(u32(kResultsCountdown.address), 90u);
  EXPECT_EQ(u32(kResultsStep.address), 0u);
}

TEST_F(SetEndPhaseTest, OnlinePayoutReadsTheSlotsPrizeOverTheSessionTotal) {
  go_online();
  put_u64(kSlotTotal, 5000);
  put_u64(kOwnTotal, 7000);
  put_u32(kSessionRecordWord, kSessionRecord);
  put_u32(match_prize_address(0), 4800);
  put_u32(bonus_total_address(0), 20);
  put_u32(match_prize_address(1), 1800);
  put_u32(bonus_total_address(1), 60);
  put_u32(kTeamRecords, 0x01010000);  // what slot 2's "prize words" would read
  struct Case {
    uint32_t session_state;
    int64_t host;   // the local player's place in the session list, -1 none
    uint32_t slot;  // the cast slot that takes part
    int32_t money, prize, bonus;
  };
  const Case cases[] = {
      {0, 1, 1, 5000, 1800, 60}, {1, 1, 1, 7000, 1800, 60},
      {0, 1, 0, 5000, 4800, 20}, {0, -1, 1, 5000, 0, 0},  // no participating slot: 255
      {0, 1, 2, 5000, 0, 0},                              // no prize words past the two teams
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "state " << c.session_state << " host " << c.host << " slot " << c.slot);
    for (uint32_t s = 0; s < 4; ++s) put_u32(kCastSlots + 4 * s, s == c.slot ? 2 : 255);
    put_u32(kSessionRecord + 280, c.session_state);
    session_place(static_cast<int32_t>(c.host));
    call(sub_82689298);
    EXPECT_EQ(payout().base_money, c.money);
    EXPECT_EQ(payout().amounts[0], c.prize);
    EXPECT_EQ(payout().amounts[1], c.bonus);
  }
}

TEST_F(SetEndPhaseTest, ResultsStepRollsThePayoutAfterNinetyFramesOrAButton) {
  kResultsCountdown(base) = 90;
  kResultsStep(base) = 0;
  payout().count_state = results::kPayoutWaiting;
  EXPECT_EQ(call(sub_82689370), 0u);
  EXPECT_EQ(u32(kResultsCountdown.address), 89u);
  for (int frame = 1; frame < 89; ++frame) call(sub_82689370);
  EXPECT_EQ(u32(kResultsStep.address), 0u);
  EXPECT_EQ(payout().start_request, 0);
  call(sub_82689370);  // the countdown reaches 0
  EXPECT_EQ(u32(kResultsStep.address), 1u);
  EXPECT_EQ(payout().start_request, 1);
  EXPECT_EQ(u32(kResultsFrames.address), 90u);

  // A button moves on at once; a roll already under way is not restarted.
  kResultsCountdown(base) = 90;
  kResultsStep(base) = 0;
  payout().start_request = 0;
  payout().count_state = results::kPayoutCounting;
  skip(1);
  call(sub_82689370);
  EXPECT_EQ(u32(kResultsStep.address), 1u);
  EXPECT_EQ(payout().start_request, 0);
}

TEST_F(SetEndPhaseTest, ResultsStepCreditsOnlyOnAButtonThenMayFinishInOneFrame) {
  kResultsStep(base) = 1;
  kResultsCountdown(base) = 0;
  payout().count_state = results::kPayoutCounting;
  payout().base_money = 1000;
  payout().amounts[0] = 240000;
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(call(sub_82689370), 0u);
  EXPECT_EQ(u32(kResultsStep.address), 1u);
  EXPECT_EQ(payout().count_state, results::kPayoutCounting);

  // The payout window (slot 8, window 3) is already gone: credit, close,
  // closing text, window test and the end all in the same frame.
  put_u8(ui::kSlotMap + results::kPayoutSlot, 3);
  ui::window(base, 3).state = ui::kWindowAbsent;
  skip(1);
  session_place(0);
  EXPECT_EQ(call(sub_82689370), 1u);
  EXPECT_EQ(payout().count_state, results::kPayoutFinished);
  EXPECT_EQ(payout().shown_money, 241000);
  EXPECT_EQ(u32(kResultsStep.address), 5u);
  EXPECT_EQ(u32(kResultsCountdown.address), 60u);
  EXPECT_EQ(u32(kFinishState), 1u);  // not the session host
  EXPECT_EQ(u8(kOutcome), 0);        // offline: no outcome byte
}

TEST_F(SetEndPhaseTest, ResultsStepClosesAfterTheCreditOnTheReactionOrItsCountdown) {
  put_u8(ui::kSlotMap + results::kPayoutSlot, 3);
  ui::window(base, 3).state = ui::kWindowAbsent;
  struct Case {
    uint32_t countdown, reaction_done, step;
  };
  for (const Case c : {Case{5, 0, 2}, Case{1, 0, 5}, Case{5, 1, 5}, Case{0, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << "countdown " << c.countdown << " done " << c.reaction_done);
    kResultsStep(base) = 2;
    kResultsCountdown(base) = c.countdown;
    put_u32(kReactionDone, c.reaction_done);
    call(sub_82689370);
    EXPECT_EQ(u32(kResultsStep.address), c.step);
  }
}

TEST_F(SetEndPhaseTest, OnlineResultsWaitForTheSessionFinish) {
  go_online();
  put_u8(ui::kSlotMap + results::kPayoutSlot, 3);
  ui::window(base, 3).state = ui::kWindowAbsent;
  kResultsStep(base) = 3;
  auto& session = minigame::kSession(base);
  session.finish_state = 2;  // the close waits for the session's mode to change
  session.finish_sub_state = 4;
  EXPECT_EQ(call(sub_82689370), 0u);
  EXPECT_EQ(u32(kResultsStep.address), 3u);
  session.finish_state = 3;  // finished
  EXPECT_EQ(call(sub_82689370), 1u);
  EXPECT_EQ(u32(kResultsStep.address), 5u);
  EXPECT_EQ(u8(kOutcome), 3);
}

TEST_F(SetEndPhaseTest, ResultsStepPastFiveOnlyCountsTheFrame) {
  kResultsStep(base) = 6;
  kResultsCountdown(base) = 3;
  kResultsFrames(base) = 10;
  skip(1);
  EXPECT_EQ(call(sub_82689370), 0u);
  EXPECT_EQ(u32(kResultsStep.address), 6u);
  EXPECT_EQ(u32(kResultsCountdown.address), 2u);
  EXPECT_EQ(u32(kResultsFrames.address), 11u);
}

// ---- Sequence 1: return without a payout ----

TEST_F(SetEndPhaseTest, ReturnSequenceAsksForTheReturnMenuOfflineOutsideThePayingMode) {
  put_bytes(minigame::kEndMenu.address, std::vector<uint8_t>(20, 0x77).data(), 20);
  EXPECT_EQ(call(sub_82689568), 1u);
  std::vector<uint8_t> expected(20, 0);
  expected[0] = 3;
  expected[1] = 1;
  expected[2] = 1;
  expected[16] = 0x82;
  expected[17] = 0xBF;
  expected[18] = 0x60;
  expected[19] = 0x58;
  EXPECT_EQ(bytes(minigame::kEndMenu.address, 20), expected);

  put_u32(kModeWord, 4);
  put_bytes(minigame::kEndMenu.address, std::vector<uint8_t>(20, 0x77).data(), 20);
  put_u32(kFinishState, 9);
  call(sub_82689568);
  EXPECT_EQ(bytes(minigame::kEndMenu.address, 20), std::vector<uint8_t>(20, 0x77));
  EXPECT_EQ(u32(kFinishState), 9u);

  go_online();
  session_place(1);
  call(sub_82689568);
  EXPECT_EQ(u32(kFinishState), 0u);
  EXPECT_EQ(bytes(minigame::kEndMenu.address, 20), std::vector<uint8_t>(20, 0x77));
}

TEST_F(SetEndPhaseTest, ReturnSequenceEndsOnTheMenuTheModeOrTheSessionFinish) {
  // Offline: the end menu decides (still choosing: not done).
  put_u8(kOutcome, 9);
  EXPECT_EQ(call(sub_82689618), 0u);
  EXPECT_EQ(u8(kOutcome), 9);
  // The paying mode ends at once with outcome 0.
  put_u32(kModeWord, 4);
  EXPECT_EQ(call(sub_82689618), 1u);
  EXPECT_EQ(u8(kOutcome), 0);
  // Online the session's finish ends it, with outcome 3.
  go_online();
  minigame::kSession(base).finish_state = 3;
  EXPECT_EQ(call(sub_82689618), 1u);
  EXPECT_EQ(u8(kOutcome), 3);
}

TEST_F(SetEndPhaseTest, MotionWaitEndsWhenEveryActingPlayersMotionHasEnded) {
  struct Case {
    uint8_t actor[4], ended[4];
    uint64_t skip;
    uint32_t done;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, {1, 1, 1, 0}, 0, 0},
      {{1, 1, 1, 0}, {1, 1, 1, 0}, 0, 1},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
      {{1, 1, 1, 1}, {0, 0, 0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 4; ++i) {
      player(i).reaction_actor = c.actor[i];
      player(i).wait_done = c.ended[i];
    }
    skip(c.skip);
    put_u8(kOutcome, 9);
    EXPECT_EQ(call(sub_826896A0), c.done);
    EXPECT_EQ(u8(kOutcome), c.done ? 0 : 9);
  }
}

}  // namespace
}  // namespace velra::test
