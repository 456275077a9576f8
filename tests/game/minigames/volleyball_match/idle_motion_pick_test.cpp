// The idle motion pick by match phase and player, the intro server's and the
// driver's serve-ready motion and the serve wait.
#include "player_routines_fixture.h"

namespace velra::test {
namespace {

using game::volleyball::kIntroIdleMarks;
using game::volleyball::kIntroMotionMarks;
using game::volleyball::kOtherPhaseMarks;
using game::volleyball::kPickFlag;
using game::volleyball::kServeReadyMarks;
using game::volleyball::kServeReadyStarted;
using game::volleyball::kServeWait;

// Both tables, like the cheer table below, hold one 4-byte guest pointer per girl, so a test
// reaches a girl's list at table + 4 * girl.
constexpr uint32_t kServeReadyLists = 0x82ADD90C, kElevenLists = 0x82ADEFAC;
constexpr uint32_t kScriptOfMotion = 0x82515F30, kMotionLength = 0x8342D1F8;
constexpr uint32_t kCheerLists = 0x82B1EDA8, kCheerList = 0x82F50000;
constexpr uint8_t kGirl = 3;

// The fixture gives all four players the same girl and fills in only the columns and lists that
// the pick reads for her. Every column has a different set of motion numbers, so the motion a test
// finds in the pick record tells which column and which entry was taken.
class IdleMotionPickTest : public PlayerRoutinesTest {
 protected:
  void SetUp() override {
    PlayerRoutinesTest::SetUp();
    // No player has the number 0xFF, so nobody counts as a server. Tests of the serve-ready motion
    // or of the partner's cheer put a real player number here first.
    team_record(base, 0).server = 0xFF;
    team_record(base, 1).server = 0xFF;
    for (uint32_t i = 0; i < kPlayerCount; ++i) set_girl(i, kGirl);
    // The column lengths matter because a draw is reduced modulo the length: draw 1 takes entry 1
    // of columns 0, 1 and 7, but entry 0 of the one-entry column 8.
    column0 = put_column(kGirl, 0, {10, 11, 12});
    column1 = put_column(kGirl, 1, {20, 21});
    put_column(kGirl, 7, {30, 31});
    put_column(kGirl, 8, {40});
    for (const uint16_t id : {10, 11, 12, 20, 21, 30, 31, 40, 0x90, 0x91}) {
      // The second id is ten times the motion number, so a check on action_52 cannot pass by
      // accident when the plain motion number was stored.
      put_second_id(id, id * 10);
    }
    // Serve-ready motions {motion, ball value} and the 11-entry list.
    const uint32_t ready = 0x82F60000;
    // Each entry takes four bytes, the motion first and the ball value two bytes later, and 0xFFFF
    // in the place of a motion ends the list.
    put_u32(kServeReadyLists + 4 * kGirl, ready);
    put_u16(ready, 0x90), put_u16(ready + 2, 0x1111);
    put_u16(ready + 4, 0x91), put_u16(ready + 6, 0x2222);
    put_u16(ready + 8, 0xFFFF);
    const uint32_t eleven = 0x82F61000;
    put_u32(kElevenLists + 4 * kGirl, eleven);
    // The entries are 0x55 to 0x5F. The driver test relies on 0x55 being entry 0 and 0x56 being
    // another entry of the same list.
    for (uint32_t k = 0; k < 11; ++k) put_u16(eleven + 2 * k, static_cast<uint16_t>(0x55 + k));
    // The motion-length scan finds a length of 37 frames.
    fake(kScriptOfMotion, [this](PPCContext& c, uint8_t*) {
      // The two arguments are kept so that a test can check which player and which second id were
      // scanned. The length 37 then shows up as a fixed part of the serve wait.
      scans.push_back({guest::r32(c.r3), guest::r32(c.r4)});
      put_u16(kMotionLength, 37);
      c.r3 = 0;
    });
    // With equal codes the first pick does not take the player for a new character, which would
    // wipe the marks a test has prepared.
    for (uint32_t i = 0; i < kPlayerCount; ++i) pick_record(base, i).code = character(base, i).code;
  }
  // Calls the pick for player i. Flag 1 asks for an intro pick, or for the serve-ready motion if
  // the player is the intro's server; flag 0 asks for an idle pick.
  void choose(uint32_t i, uint32_t flag) {
    ctx.r3 = i;
    ctx.r4 = flag;
    sub_826923A0(ctx, base);
  }
  // Calls the driver, which decides by itself between an idle pick, a serve-ready motion and
  // counting down the serve wait.
  void drive(uint32_t i) {
    ctx.r3 = i;
    sub_82692BD8(ctx, base);
  }
  int16_t wait(uint32_t i) const { return static_cast<int16_t>(u16(pick(i) + kServeWait)); }
  VolleyPickRecord& pr(uint32_t i) { return game::volleyball::pick_record(base, i); }

  uint32_t column0 = 0, column1 = 0;
  std::vector<std::pair<uint32_t, uint32_t>> scans;
};

TEST_F(IdleMotionPickTest, ColumnFollowsThePhaseAndComputerPlayersHaveTheirOwn) {
  struct Case {
    uint8_t phase, control, params;
    uint16_t id;
  };
  const Case cases[] = {
      {1, 0, 0, 11}, {2, 0, 0, 11}, {4, 0, 0, 11}, {3, 0, 0, 21}, {5, 0, 0, 21},
      {0, 0, 0, 21}, {4, 1, 2, 31}, {3, 1, 0, 40}, {3, 1, 3, 21}, {1, 1, 3, 11},
  };
  for (const Case& c : cases) {
    kMatchPhase(base) = c.phase;
    CharacterState& cs = character(base, 0);
    cs.control = c.control;
    guest::at<VolleyMovePlan>(base, kMovePlans).params = c.params;
    // All 43 bytes of marks and flag are cleared, so a motion used in one case cannot push the
    // next case on to another entry.
    put_bytes(pick(0) + kOtherPhaseMarks, std::vector<uint8_t>(43, 0).data(), 43);
    // The 7 is a marker: the pick has to move the old index to previous_index before it stores the
    // new one.
    pr(0).index = 7;
    cs.placed = 0;
    cs.hand_side = 1;
    cs.motion_live = 0;
    draws({1});
    choose(0, 0);
    EXPECT_EQ(pr(0).motion.get(), c.id) << int{c.phase} << int{c.control} << int{c.params};
    EXPECT_EQ(cs.action_52.get(), c.id * 10) << int{c.phase};
    // Draw 1 gives 1 mod 1 = 0 in the column that holds only motion 40, and 1 in the columns with
    // two or three entries.
    EXPECT_EQ(pr(0).index.get(), c.id == 40 ? 0 : 1) << int{c.phase};
    EXPECT_EQ(pr(0).previous_index.get(), 7) << int{c.phase};
    EXPECT_EQ(pr(0).word_88.get(), c.phase);
    EXPECT_EQ(cs.action_48.get(), kStandard);
    EXPECT_EQ(cs.motion_live, 1);
    EXPECT_EQ(cs.placed, 1);
    EXPECT_EQ(cs.hand_side, 0);
  }
}

TEST_F(IdleMotionPickTest, EachPhaseAndFlagKeepsItsOwnMarks) {
  struct Case {
    uint8_t phase, flag;
    uint32_t marks;
    uint8_t written;
  };
  const Case cases[] = {
      {3, 0, kOtherPhaseMarks, 1},
      {1, 0, kIntroIdleMarks, 1},
      {2, 0, kIntroIdleMarks, 1},
      {2, 1, kIntroMotionMarks, 1},
  };
  for (const Case& c : cases) {
    kMatchPhase(base) = c.phase;
    put_bytes(pick(1) + kOtherPhaseMarks, std::vector<uint8_t>(43, 0).data(), 43);
    put_u8(pick(1) + kPickFlag, 0);
    CharacterState& cs = character(base, 1);
    cs.placed = 0;
    cs.hand_side = 1;
    draws({2});
    choose(1, c.flag);
    std::vector<uint8_t> expected(43, 0);
    // Phase 3 uses the two-entry column, so draw 2 lands on 2 mod 2 = 0; phases 1 and 2 use the
    // three-entry column, where it lands on 2 mod 3 = 2.
    const uint32_t n = c.phase == 3 ? 2 : 3, k = 2 % n;
    expected[c.marks - kOtherPhaseMarks + k] = c.written;
    // An intro pick also leaves the list length in the intro idle marks.
    if (c.flag == 1) expected[kIntroIdleMarks - kOtherPhaseMarks + k] = static_cast<uint8_t>(n);
    expected[kPickFlag - kOtherPhaseMarks] = c.flag;
    EXPECT_EQ(bytes(pick(1) + kOtherPhaseMarks, 43), expected) << int{c.phase} << int{c.flag};
    // Only the idle pick places the player and resets her hand side; a flagged pick leaves both as
    // they were.
    EXPECT_EQ(cs.placed, c.flag == 0 ? 1 : 0);
    EXPECT_EQ(cs.hand_side, c.flag == 0 ? 0 : 1);
  }
  // The stored list word of the column ends at the list's end mark.
  EXPECT_EQ(pr(1).lists[0].get(), column0 + 6);
}

TEST_F(IdleMotionPickTest, TheFirstIdleCallAfterAnIntroPickOnlyClearsItsFlag) {
  kMatchPhase(base) = 1;
  draws({0, 1});
  choose(0, 1);
  EXPECT_EQ(pr(0).motion.get(), 10);
  // Cleared by hand, so that the zero found after the next call proves that no motion was
  // committed.
  character(base, 0).action_52 = 0;
  choose(0, 0);
  EXPECT_EQ(u8(pick(0) + kPickFlag), 0);
  EXPECT_EQ(character(base, 0).action_52.get(), 0);
  EXPECT_EQ(draws_taken(), 1u);
  choose(0, 0);
  EXPECT_EQ(pr(0).motion.get(), 11);
  EXPECT_EQ(draws_taken(), 2u);
}

TEST_F(IdleMotionPickTest, ANewCharacterStartsItsIdleMarksAfresh) {
  kMatchPhase(base) = 3;
  // A code other than the character's own makes the pick treat her as new. It then clears the
  // first 14 mark bytes before it marks its own entry.
  pr(2).code = 99;
  put_bytes(pick(2) + kOtherPhaseMarks, std::vector<uint8_t>(20, 7).data(), 20);
  draws({0});
  choose(2, 0);
  std::vector<uint8_t> expected(20, 0);
  expected[0] = 1;                                     // the new pick (entry 0 of column 1)
  for (uint32_t k = 14; k < 20; ++k) expected[k] = 7;  // intro line marks stay
  EXPECT_EQ(bytes(pick(2) + kOtherPhaseMarks, 20), expected);
  EXPECT_EQ(pr(2).code, character(base, 2).code);
  EXPECT_EQ(pr(2).lists[0].get(), column0);
  // Only the column in use has been walked to its end mark, two 2-byte entries on; the other list
  // word is back at the start of its column.
  EXPECT_EQ(pr(2).lists[1].get(), column1 + 4);
}

TEST_F(IdleMotionPickTest, TheServersPartnerCheersOncePerServePhase) {
  kMatchPhase(base) = 2;
  kServingTeam(base) = 1;
  team_record(base, 1).server = 3;
  // The girl's usual cheer list holds one entry: event 0x1234.
  put_u32(kCheerLists + 4 * kGirl, kCheerList);
  put_u8(kCheerList, 0), put_u8(kCheerList + 1, 1);
  put_u32(kCheerList + 4, 0x1234), put_u16(kCheerList + 8, 0x56);
  put_u8(kCheerList + 12, 0xFF);
  hear_voices();
  auto& speech = guest::at<IntroSpeechState>(base, kIntroSpeech);
  speech.reset_mark = 1;
  // The last pick was made in another phase, so this call is the first of phase 2. The pick stores
  // the new phase, and the second call therefore brings no cheer.
  pr(1).word_88 = 3;
  draws({0, 0, 0, 0});
  choose(1, 0);
  // Reading the voices also empties the record, so the later check sees only what was said after
  // this point.
  EXPECT_EQ(voices_heard(), (std::vector<Voice>{{1, 0x1234}}));
  EXPECT_EQ(draws_taken(), 2u);  // the cheer's choice and the idle pick
  choose(1, 0);
  choose(3, 0);  // the server herself
  EXPECT_TRUE(voices_heard().empty());
  EXPECT_EQ(draws_taken(), 4u);  // two more idle picks, no other cheer
  EXPECT_EQ(speech.reset_mark.get(), 0u);
}

TEST_F(IdleMotionPickTest, TheIntroServerPlaysAServeReadyMotion) {
  kMatchPhase(base) = 1;
  kServingTeam(base) = 0;
  team_record(base, 0).server = 2;
  CharacterState& cs = character(base, 2);
  // Draw 1 takes the second entry, motion 0x91 with ball value 0x2222; draw 250 goes into the
  // serve wait.
  draws({1, 250});
  choose(2, 1);
  EXPECT_EQ(cs.action_48.get(), kStandard);
  EXPECT_EQ(cs.motion_live, 1);
  EXPECT_EQ(cs.action_52.get(), 0x91 * 10);
  const VolleyBallState& b = ball(base);
  EXPECT_EQ(b.pending_code, 0);
  EXPECT_EQ(b.pending_player, 2);
  EXPECT_EQ(b.pending_argument.get(), kStandard);
  EXPECT_EQ(b.path_number.get(), 0x2222);
  EXPECT_EQ(u8(ball_field(7403)), 1);
  EXPECT_EQ(b.serve_mark, 1);
  EXPECT_EQ(u8(pick(2) + kServeReadyStarted), 1);
  EXPECT_EQ(u8(pick(2) + kServeReadyMarks + 1), 1);
  EXPECT_EQ(scans, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 0x91 * 10}}));
  // The wait is 250 mod 120 = 10, plus 60, plus the scanned length 37, which makes 107 frames.
  EXPECT_EQ(wait(2), 250 % 120 + 60 + 37);
  // No intro flag is kept: the serve-ready path leaves the idle fields alone.
  EXPECT_EQ(u8(pick(2) + kPickFlag), 0);
  // While that motion is not live, no new one starts.
  cs.motion_live = 0;
  draws({0, 0});
  choose(2, 1);
  EXPECT_EQ(draws_taken(), 0u);
}

TEST_F(IdleMotionPickTest, TheDriverPicksIdlesStartsServeReadyOrCountsTheWait) {
  kMatchPhase(base) = 3;
  CharacterState& cs = character(base, 1);
  struct Case {
    uint16_t action;
    uint8_t live, gate, started;
    int16_t wait;
    const char* outcome;  // "idle", "ready", "count", "held"
    int16_t wait_after;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 5, "idle", 5},
      {0x55, 1, 1, 0, 0, "ready", 250 % 120 + 60 + 37},
      {0x55, 0, 1, 1, 0, "held", 0},
      {0x55, 1, 1, 1, 0, "ready", 250 % 120 + 60 + 37},
      {0x55, 1, 1, 1, 5, "count", 4},
      {0x56, 1, 1, 1, 0, "count", 0},  // not entry 0 of the 11-entry list
      {0x55, 1, 0, 0, 3, "count", 2},
      {0, 0, 1, 0, 1, "count", 0},  // motion 0 without its live flag
  };
  // The fields are set again for each case because the outcomes write to them. The values -1 in
  // word_88, 0 in action_52 and 0xFF in pending_code stand for "not touched" and tell the four
  // outcomes apart.
  for (const Case& c : cases) {
    cs.action = c.action;
    cs.motion_live = c.live;
    cs.serve_ready = c.gate;
    cs.action_52 = 0;
    put_u8(pick(1) + kServeReadyStarted, c.started);
    put_u16(pick(1) + kServeWait, static_cast<uint16_t>(c.wait));
    put_bytes(pick(1) + kServeReadyMarks, {0, 0});
    pr(1).word_88 = -1;
    ball(base).pending_code = 0xFF;
    // Draw 0 serves both kinds of pick: entry 0 of column 1 (motion 20, second id 200) for an
    // idle, entry 0 of the ready list (0x90) for a serve-ready motion.
    draws({0, 250});
    drive(1);
    const std::string outcome = c.outcome;
    EXPECT_EQ(wait(1), c.wait_after) << c.action << outcome;
    EXPECT_EQ(pr(1).word_88.get(), outcome == "idle" ? 3 : -1) << outcome;
    EXPECT_EQ(cs.action_52.get(), outcome == "ready"  ? 0x90 * 10
                                  : outcome == "idle" ? 200
                                                      : 0)
        << outcome;
    EXPECT_EQ(ball(base).pending_code, outcome == "ready" ? 0 : 0xFF) << outcome;
    // Counting clears the started byte, even when the wait is already 0 and stays there. A held
    // player keeps hers.
    EXPECT_EQ(u8(pick(1) + kServeReadyStarted), outcome == "count"   ? 0
                                                : outcome == "ready" ? 1
                                                                     : c.started)
        << outcome;
  }
  // The driver's serve-ready motion does not set the intro's ball bytes.
  EXPECT_EQ(u8(ball_field(7403)), 0);
  EXPECT_EQ(ball(base).serve_mark, 0);
}

// The serve-ready marks end with the pick record: a longer list counts as its
// first eight entries, so no mark lands in the next record.
TEST_F(IdleMotionPickTest, AServeReadyListLongerThanItsMarksCountsEight) {
  const uint32_t ready = u32(kServeReadyLists + 4 * kGirl);
  for (uint32_t k = 0; k < 10; ++k) {
    put_u16(ready + 4 * k, static_cast<uint16_t>(0x90 + k));
    put_second_id(static_cast<uint16_t>(0x90 + k), static_cast<uint16_t>(0x100 + k));
  }
  // The end mark moves behind the tenth 4-byte entry, at 10 * 4 = 40, so the list really is longer
  // than its eight marks.
  put_u16(ready + 40, 0xFFFF);
  put_u8(pick(1), 0x77);  // the first byte of the next record
  kMatchPhase(base) = 1;
  team_record(base, 0).server = 0;
  draws({9, 0});
  choose(0, 1);
  // A count of ten would have given entry 9 and the second id 0x109.
  EXPECT_EQ(character(base, 0).action_52.get(), 0x101);  // 9 mod 8
  EXPECT_EQ(u8(pick(1)), 0x77);
}

// A girl without serve-ready motions would divide by zero in the pick: no
// motion starts and nothing is committed.
TEST_F(IdleMotionPickTest, AnEmptyServeReadyListStartsNothing) {
  put_u16(u32(kServeReadyLists + 4 * kGirl), 0xFFFF);
  kMatchPhase(base) = 3;
  CharacterState& cs = character(base, 0);
  // With this action, the live motion, the gate and a wait of 0, the driver would start a
  // serve-ready motion if the list had an entry.
  cs.action = 0x55;
  cs.motion_live = 1;
  cs.serve_ready = 1;
  cs.action_52 = 0x44;
  draws({3, 3});
  drive(0);
  // The second way in is the intro server's own pick, which has to stop at the empty list as well.
  kMatchPhase(base) = 1;
  team_record(base, 0).server = 0;
  choose(0, 1);
  EXPECT_EQ(draws_taken(), 0u);
  EXPECT_EQ(cs.action_52.get(), 0x44);
  EXPECT_EQ(ball(base).pending_code, 0xFF);
  EXPECT_EQ(u8(pick(0) + kServeReadyStarted), 0);
  EXPECT_EQ(wait(0), 0);
  EXPECT_TRUE(scans.empty());
}

}  // namespace
}  // namespace velra::test
