// One point of the match: the set-end, replay and deciding-contact tests,
// serve preparation, scoring in the rally and the choice after the point.
#include <algorithm>

#include "../volleyball/random_draws.h"
#include "match_fixture.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

namespace minigame = velra::game::minigame;
namespace ui_text = velra::game::ui_text;

// Stage of the serve. At 1 the serve preparation requests the rally (phase 3); at 2 the rally sees
// a struck serve and moves it to 3.
constexpr uint32_t kServeStage = kServeBlock + 8;
// Timer of the first of four message lines, which lie 88 bytes apart.
constexpr uint32_t kHudTimer = 0x83952738 + 64;
constexpr uint32_t kPadMode = 0x82BE4A90;
constexpr uint32_t kPauseMenu = 0x833B8515;
constexpr uint32_t kBallSound = 0x83950563;
// Guest floats the serve level step reads: the lower floor, the rate set with it, and the upper
// floor, which also serves as the rate set there.
constexpr uint32_t kLevelFloor = 0x82289470, kFloorRate = 0x82200960, kSecondFloor = 0x821CE7D4;

using MatchPointsTest = MatchFixture;

// Guest routines return their result in r3; the tests compare its low 32 bits.
uint32_t result(PPCContext& ctx) { return guest::r32(ctx.r3); }

// With target 7 and cap 10 from the fixture, a side wins with at least 7 points and a lead of two,
// or with 10 points at any lead. So 8-7 goes on and 10-9 ends.
TEST_F(MatchPointsTest, SetEndsAtTheTargetTwoAheadOrAtTheCap) {
  struct Case {
    uint8_t s0, s1;
    uint32_t over;
  };
  for (const Case c : {Case{7, 5, 1},
                       {7, 6, 0},
                       {8, 7, 0},
                       {9, 7, 1},
                       {10, 9, 1},
                       {5, 7, 1},
                       {6, 7, 0},
                       {9, 10, 1},
                       {6, 4, 0},
                       {0, 0, 0}}) {
    set_score(c.s0, c.s1);
    sub_82689C40(ctx, base);
    EXPECT_EQ(result(ctx), c.over) << int{c.s0} << "-" << int{c.s1};
  }
  // The cap of the set-up, not a fixed 10: cap 9 ends at 9-8.
  kScoreCap(base) = 9;
  set_score(9, 8);
  sub_82689C40(ctx, base);
  EXPECT_EQ(result(ctx), 1u);
}

TEST_F(MatchPointsTest, ReplayRequestNeedsABoundSlotHoldingTheButton) {
  const uint32_t record = minigame::cast_record_address(3);
  // Slot 2 reads input record 3: the index table leads from the slot to the record, and the active
  // word decides whether the slot counts at all.
  put_u32(minigame::kSlotInputIndex + 4 * 2, 3);
  // 0x4000 is the button; the extra bits 0x11 must not disturb the test. Further down, 0x2000 and
  // 0x8000, the bits on either side, must not count as it.
  put_u32(record, 0x4000 | 0x11);
  sub_8268AB68(ctx, base);
  EXPECT_EQ(result(ctx), 0u);  // slot 2 not bound
  put_u32(minigame::kSlotInputActive + 4 * 2, 1);
  sub_8268AB68(ctx, base);
  EXPECT_EQ(result(ctx), 1u);
  put_u32(record, 0x2000 | 0x8000);
  sub_8268AB68(ctx, base);
  EXPECT_EQ(result(ctx), 0u);
}

// Rally log records from the newest (at the index byte) back to older ones.
struct LogEntry {
  uint8_t player, kind, flag;
};

// The search is for team 1, players 1 and 3. Contacts of players 0 and 2 are passed over if their
// kind is 8, or if it is 3 or 6 with flag 0. Anything else of theirs ends the search with 0, and
// so does a full turn of the eight records.
TEST_F(MatchPointsTest, DecidingContactWalksBackOverTheOtherTeamsPassingContacts) {
  struct Case {
    const char* name;
    std::vector<LogEntry> entries;  // newest first
    int found;                      // position in entries, -1 for none
  };
  const std::vector<Case> cases = {
      {"own newest", {{1, 4, 0}, {3, 2, 0}}, 0},
      {"over kind 8", {{0, 8, 1}, {3, 5, 0}}, 1},
      {"over kinds 3 and 6 without flag", {{2, 3, 0}, {0, 6, 0}, {1, 2, 0}}, 2},
      {"kind 3 with flag stops", {{0, 3, 1}, {1, 2, 0}}, -1},
      {"kind 6 with flag stops", {{2, 6, 1}, {1, 2, 0}}, -1},
      {"other kind stops", {{0, 4, 0}, {1, 2, 0}}, -1},
      {"empty record stops", {{0, 8, 0}, {0, 0xFF, 0}, {1, 2, 0}}, -1},
      {"eight passed", std::vector<LogEntry>(8, LogEntry{0, 8, 0}), -1},
  };
  kPhaseFourTeam(base) = 1;
  // Index byte 9: the newest record is 1, older ones are 0, 7, 6, ...
  kContactHistoryIndex(base) = 9;
  for (const Case& c : cases) {
    for (uint32_t k = 0; k < 8; ++k) {
      // Every record starts as a contact of player 1, so a walk that fails to stop where it should
      // finds one and returns an address instead of 0.
      put_u8(kContactHistory + 20 * k, 1);
      put_u8(kContactHistory + 20 * k + 1, 1);  // an accepted record past the entries
      put_u8(kContactHistory + 20 * k + 4, 0);
    }
    for (uint32_t n = 0; n < c.entries.size(); ++n) {
      // The unsigned subtraction wraps and the mask brings it back into the ring: n = 2 gives
      // 0xFFFFFFFF & 7 = 7.
      const uint32_t at = kContactHistory + 20 * ((1 - n) & 7);
      put_u8(at, c.entries[n].player);
      put_u8(at + 1, c.entries[n].kind);
      put_u8(at + 4, c.entries[n].flag);
    }
    sub_8268A520(ctx, base);
    const uint32_t expected =
        c.found < 0 ? 0 : kContactHistory + 20 * ((1 - static_cast<uint32_t>(c.found)) & 7);
    EXPECT_EQ(result(ctx), expected) << c.name;
  }
}

TEST_F(MatchPointsTest, ServePreparationAnnouncesSetPointAndTie) {
  struct Case {
    uint8_t s0, s1;
    uint32_t message;  // 0 none
  };
  // Set point (257) means that the next point can end the set: 6-4 can become 7-4, and 9-9 reaches
  // the cap of 10. At 6-6 and 8-8 one point is not enough, so the tie message 259 appears. 5-5 is
  // still too low for either.
  for (const Case c : {Case{6, 6, 259},
                       {6, 4, 257},
                       {4, 6, 257},
                       {9, 9, 257},
                       {8, 8, 259},
                       {5, 5, 0},
                       {5, 2, 0}}) {
    // Cleared for each case, since a message left by the case before would hide that 5-5 and 5-2
    // announce nothing.
    put_u32(kMessageId, 0);
    set_score(c.s0, c.s1);
    sub_82688448(ctx, base);
    EXPECT_EQ(u32(kMessageId), c.message) << int{c.s0} << "-" << int{c.s1};
  }
}

TEST_F(MatchPointsTest, ServePreparationResetsTheRally) {
  put_u32(0x834205F4, 77);
  // A logged contact that the rally reset empties.
  kContactHistoryIndex(base) = 5;
  put_u8(kContactHistory + 20 * 5 + 1, 3);
  sub_82688448(ctx, base);
  EXPECT_EQ(u32(kPadMode), 1u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(character(base, i).reaction_actor, 1) << i;
  // The enter routine loads the countdown that sub_826885F8 then takes down by one per frame.
  EXPECT_EQ(kPhaseFrames(base), 600);
  EXPECT_EQ(kContactHistoryIndex(base), 0);
  EXPECT_EQ(u8(kContactHistory + 20 * 5 + 1), kEmptyContact);
  EXPECT_EQ(u32(0x834205F4), 0u);
  EXPECT_EQ(u8(kBallSound), 1);
}

TEST_F(MatchPointsTest, ServePreparationStepsTheLevelAndWaitsForTheServe) {
  put_f32(kLevelFloor, 1.0f);
  put_f32(kFloorRate, 0.125f);
  put_f32(kSecondFloor, 3.0f);
  struct Case {
    float level, rate, new_level, new_rate;
  };
  // The rate is added first, then at most one floor applies. 0.25 + 0.5 = 0.75 is below 1, so
  // level and rate become 1 and 0.125. 1.5 + 0.5 = 2 is below 3, so both become 3. 3.5 - 0.25 =
  // 3.25 is above both and keeps its rate.
  for (const Case c : {Case{0.25f, 0.5f, 1.0f, 0.125f},
                       {1.5f, 0.5f, 3.0f, 3.0f},
                       {3.5f, -0.25f, 3.25f, -0.25f},
                       // A level exactly at a floor is not below it.
                       {0.5f, 0.5f, 3.0f, 3.0f},
                       {2.5f, 0.5f, 3.0f, 0.5f}}) {
    put_f32(kServeLevel, c.level);
    put_f32(kServeRate, c.rate);
    sub_826885F8(ctx, base);
    EXPECT_EQ(f32(kServeLevel), c.new_level) << c.level;
    EXPECT_EQ(f32(kServeRate), c.new_rate) << c.level;
  }

  kPhaseFrames(base) = 1;
  for (uint32_t n = 0; n < 4; ++n) put_u32(kHudTimer + 88 * n, 40 + n);
  sub_826885F8(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), 0);
  // The end of the countdown requests nothing by itself and leaves the message timers alone; only
  // serve stage 1 starts the rally.
  EXPECT_EQ(kRequestedPhase(base), 0u);
  EXPECT_EQ(u32(kHudTimer + 88 * 3), 43u);
  sub_826885F8(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), 0);  // stays at 0

  put_u8(kServeStage, 1);
  sub_826885F8(ctx, base);
  EXPECT_EQ(kRequestedPhase(base), 3u);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(u32(kHudTimer + 88 * n), 0u) << n;

  // Paused: nothing moves.
  kRequestedPhase(base) = 0;
  kPhaseFrames(base) = 5;
  // The serve stage is still 1, so it is the pause alone that holds back the request for phase 3.
  kPauseByte(base) = 1;
  sub_826885F8(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), 5);
  EXPECT_EQ(kRequestedPhase(base), 0u);
}

TEST_F(MatchPointsTest, RallyScoresThePointAndPassesTheServe) {
  struct Case {
    const char* name;
    uint8_t won0, won1, serving;
    uint8_t s0, s1, server0, server1, new_serving;
  };
  // The winner serves next. If it was not serving, the team that lost the serve changes its server
  // to the partner, 0 to 2 or 1 to 3. With both bytes set, only team 0 scores. The byte's value is
  // added, so 2 turns 3 into 5.
  for (const Case c : {
           Case{"server wins", 1, 0, 0, 4, 2, 0, 1, 0},
           Case{"serve lost", 0, 1, 0, 3, 3, 2, 1, 1},
           Case{"both bytes: team 0", 1, 1, 1, 4, 2, 0, 3, 0},
           Case{"value added", 2, 0, 0, 5, 2, 0, 1, 0},
       }) {
    set_score(3, 2);
    team(0).server = 0;
    team(1).server = 1;
    kServingTeam(base) = c.serving;
    put_u8(kPointWon, c.won0);
    put_u8(kPointWon + 1, c.won1);
    // 7 is no team, so the ball side must have been written from the new serving team.
    kBallSide(base) = 7;
    kRequestedPhase(base) = 3;
    sub_826886D0(ctx, base);
    EXPECT_EQ(u8(kScores), c.s0) << c.name;
    EXPECT_EQ(u8(kScores + 1), c.s1) << c.name;
    EXPECT_EQ(team(0).server, c.server0) << c.name;
    EXPECT_EQ(team(1).server, c.server1) << c.name;
    EXPECT_EQ(kServingTeam(base), c.new_serving) << c.name;
    EXPECT_EQ(kBallSide(base), c.new_serving) << c.name;
    EXPECT_EQ(kRequestedPhase(base), 4u) << c.name;
  }
}

TEST_F(MatchPointsTest, RallyCountsFramesAndMarksOneTouchAndTheStruckServe) {
  kPhaseFrames(base) = 41;
  put_u8(kServeStage, 2);
  kRequestedPhase(base) = 3;
  kRallyContacts(base) = 1;
  sub_826886D0(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), 42);
  EXPECT_EQ(u8(kServeStage), 3);
  EXPECT_EQ(kRequestedPhase(base), 3u);  // no point yet
  // One contact alone is not a one-touch point: the mark needs a point won as well.
  EXPECT_EQ(kOneTouch(base), 0);

  put_u8(kPointWon + 1, 1);
  put_u8(kPauseMenu, 1);
  sub_826886D0(ctx, base);
  EXPECT_EQ(kOneTouch(base), 1);
  EXPECT_EQ(u32(kPadMode), 1u);
  kRallyContacts(base) = 2;
  put_u8(kPauseMenu, 2);
  put_u8(kServeStage, 1);
  sub_826886D0(ctx, base);
  EXPECT_EQ(kOneTouch(base), 0);
  EXPECT_EQ(u32(kPadMode), 0u);
  EXPECT_EQ(u8(kServeStage), 1);  // only a struck serve moves on

  kPauseByte(base) = 1;
  put_u8(kServeStage, 2);
  sub_826886D0(ctx, base);
  // 41 plus the three unpaused runs; the paused one adds nothing and leaves the struck serve at
  // stage 2.
  EXPECT_EQ(kPhaseFrames(base), 44);
  EXPECT_EQ(u8(kServeStage), 2);
}

// At 5-7 the set is over, so entering the point phase counts a set win for team 1, shows message
// 258 and waits 60 frames. The count stops at 99: 98 becomes 99 and 99 stays.
TEST_F(MatchPointsTest, PointEnterCountsSetWinsUpToNinetyNine) {
  kPhaseFourTeam(base) = 1;
  set_score(5, 7);
  kReactingPlayer(base) = 0x55;  // the reaction choice sets it to a player or 0xFF
  for (const uint8_t wins : {uint8_t{0}, uint8_t{98}, uint8_t{99}}) {
    put_u8(kSetWins + 1, wins);
    put_u32(kMessageId, 0);
    sub_826887C8(ctx, base);
    EXPECT_EQ(u8(kSetWins + 1), wins == 0 ? 1 : 99) << int{wins};
    EXPECT_EQ(u8(kSetWins), 0);
    EXPECT_EQ(u32(kMessageId), 258u);
    EXPECT_EQ(kPhaseFrames(base), 60);
  }
  // The marker 0x55 survives because a finished set skips the reaction choice.
  EXPECT_EQ(kReactingPlayer(base), 0x55);

  // 5-6 does not end the set: the wait is 30 frames, no win is counted, and the reaction choice
  // replaces the marker.
  set_score(5, 6);
  put_u32(kMessageId, 0);
  RandomDraws::give(base, {99});  // no random reaction
  sub_826887C8(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), 30);
  EXPECT_NE(kReactingPlayer(base), 0x55);
  EXPECT_EQ(u32(kMessageId), 0u);
  EXPECT_EQ(u8(kSetWins + 1), 99);
}

TEST_F(MatchPointsTest, SideBytesPastTheTwoTeamsWriteNoScoreOrServer) {
  // A side byte of 2 would count a set win into team 0's score; a serving
  // byte of 2 would toggle a byte past the team records.
  kPhaseFourTeam(base) = 2;
  set_score(7, 5);
  // 7-5 takes the set-end branch, as the 60 frames show, so the unchanged score is not due to a
  // skipped branch.
  sub_826887C8(ctx, base);
  EXPECT_EQ(u8(kScores), 7);
  EXPECT_EQ(kPhaseFrames(base), 60);
  kServingTeam(base) = 2;
  put_u8(kPointWon, 1);
  const uint32_t past = kTeamRecords + 2 * sizeof(VolleyTeamRecord) + 2;
  put_u8(past, 5);
  sub_826886D0(ctx, base);
  EXPECT_EQ(u8(past), 5);
  EXPECT_EQ(kServingTeam(base), 0);
  EXPECT_EQ(u8(kScores), 8);
}

// Priority is replay request, finished set, reaction, then a deciding contact of kind 5 or 7, and
// otherwise the next serve. The set-end case also carries a reaction and kind 5 and still gives 7;
// the reaction case carries kind 5 and still gives 6.
TEST_F(MatchPointsTest, PointPicksTheNextPhaseWhenTheCountdownEnds) {
  struct Case {
    const char* name;
    bool replay;
    uint8_t s0, s1, reaction, decider_kind;  // kind 0xFF: no deciding record
    uint32_t next;
  };
  const uint32_t record = minigame::cast_record_address(0);
  kPhaseFourTeam(base) = 0;
  kContactHistoryIndex(base) = 0;
  for (const Case c : {
           Case{"replay beats set end", true, 7, 5, 0, 0xFF, 5},
           Case{"set end", false, 7, 5, 2, 5, 7},
           Case{"reaction", false, 3, 2, 2, 5, 6},
           Case{"spike replay 5", false, 3, 2, 0, 5, 5},
           Case{"spike replay 7", false, 3, 2, 0, 7, 5},
           Case{"kind 4 serves", false, 3, 2, 0, 4, 2},
           Case{"no decider serves", false, 3, 2, 0, 0xFF, 2},
       }) {
    trace.clear();
    // The closing step fades display item 1 over 10 frames (a length of 9).
    auto& closing = guest::at<ui_text::DisplayItem>(base, ui_text::display_item_address(1));
    closing.phase = ui_text::kItemIdle;
    closing.length = 0;
    // The button is held in every case; only this binding word turns it into a replay request.
    put_u32(minigame::kSlotInputActive, c.replay ? 1 : 0);
    put_u32(record, 0x4000);
    set_score(c.s0, c.s1);
    kReactionKind(base) = c.reaction;
    put_u8(kContactHistory, 0);
    put_u8(kContactHistory + 1, c.decider_kind);
    kRequestedPhase(base) = 4;
    // The first call takes 1 down to 0 and does nothing more. The choice and the closing fade come
    // with the second call, which finds the countdown already at 0.
    kPhaseFrames(base) = 1;
    sub_826888F0(ctx, base);
    EXPECT_EQ(kPhaseFrames(base), 0) << c.name;
    EXPECT_EQ(kRequestedPhase(base), 4u) << c.name;
    EXPECT_EQ(closing.phase.get(), ui_text::kItemIdle) << c.name;
    sub_826888F0(ctx, base);
    EXPECT_EQ(kRequestedPhase(base), c.next) << c.name;
    EXPECT_EQ(closing.phase.get(), ui_text::kItemFadeIn) << c.name;
    EXPECT_EQ(closing.kind, 1) << c.name;
    EXPECT_EQ(closing.length.get(), 9) << c.name;
  }
}

// A countdown below 0 counts as ended, so the phase is chosen at once. Only the way to the
// reaction phase resets it to 0; on the way to the serve -4 stays.
TEST_F(MatchPointsTest, PointWithAReactionClearsANegativeCountdown) {
  set_score(3, 2);
  kReactionKind(base) = 1;
  kPhaseFrames(base) = -4;
  sub_826888F0(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), 0);
  EXPECT_EQ(kRequestedPhase(base), 6u);

  kReactionKind(base) = 0;
  kPhaseFrames(base) = -4;
  sub_826888F0(ctx, base);
  EXPECT_EQ(kPhaseFrames(base), -4);
  EXPECT_EQ(kRequestedPhase(base), 2u);

  // The countdown has ended, yet under pause no phase is chosen and the request stays at 4.
  kPauseByte(base) = 1;
  kRequestedPhase(base) = 4;
  sub_826888F0(ctx, base);
  EXPECT_EQ(kRequestedPhase(base), 4u);
}

}  // namespace
}  // namespace velra::test
