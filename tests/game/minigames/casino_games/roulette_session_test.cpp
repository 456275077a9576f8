/*
 * Checks how a roulette session starts, runs a frame and ends, and which girl counts as the one
 * being played. A test lays out guest memory, calls one of the game's routines and compares memory
 * and r3 afterwards. For the frame tests, handlers() puts four recording routines into the state
 * table, and frame() lets the session pick one by the record's state word. The recorder's answer
 * steers the rest of the frame: after 0 the session goes on, after 1 it ends and the table money
 * is settled. What the recorder saw comes back to the test through ran and seen_mode_changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "item_table_pack_probe.h"
#include "current_girl_money.h"
#include "minigames/casino_games/roulette_seat_panels.h"
#include "roulette_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPurse = 0x83986DA0;
constexpr uint32_t kResultRecord = 0x83A7645C;
constexpr uint32_t kItemTemplate = 0x833BC6C0;
constexpr uint32_t kOverride = 0x833B7458;
constexpr uint32_t kGirlCode = 0x83989EA9, kGirlTable = 0x82BE4B58;
constexpr uint32_t kHandlers = 0x82500000;
constexpr uint32_t kSeatPanels = 0x83A76488;

class RouletteSessionTest : public RouletteTest {
 protected:
  void SetUp() override {
    RouletteTest::SetUp();
    velra::test::make_money_girl(base, 1);
  }
  // The state handlers are test routines that record the frame's state and
  // the mode-changed byte they saw and answer `result`.
  void handlers(uint32_t result) {
    // Each state gets an address of its own and its own copy of s, so ran names exactly the state
    // that was dispatched.
    for (uint32_t s = 0; s < 4; ++s)
      handler(kRouletteStateTable, s, kHandlers + 0x10 * s,
              [this, s, result](PPCContext& c, uint8_t*) {
                ran.push_back(s);
                seen_mode_changed = record().mode_changed;
                EXPECT_EQ(c.r3, kRecord);
                c.r3 = result;
              });
  }
  uint32_t frame() {
    ctx.r3 = kRecord;
    sub_82447830(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Grows over all frames of a test; a test that counts the handlers of a single frame has to
  // clear it first.
  std::vector<uint32_t> ran;
  uint8_t seen_mode_changed = 0xFF;
};

TEST_F(RouletteSessionTest, StartTakesMoneyAndChipValueOfTheChosenTable) {
  put_u32(kPurse, 123456);
  // The chip value is found in four steps: the cursor gives game 1, its option is 2, entry 2 of
  // its stakes is 5, and value 5 is 250. Game 0 has a complete chain too, ending in 10, so a
  // lookup in the wrong game cannot give 250.
  put_u32(0x82E2254C, 1);               // hub cursor: game 1
  put_u32(0x82E22558, 0);               // game 0's stake option
  put_u32(0x82E22558 + 4, 2);           // game 1's
  put_u32(0x82D711F0, 0x82D71400);      // game 0's stake entries
  put_u32(0x82D711F0 + 4, 0x82D71300);  // game 1's
  put_u32(0x82D71300 + 8, 5);           // its entry 2: chip value 5
  put_u32(0x82D71400, 1);
  put_u32(0x82D711A0 + 4 * 5, 250);
  put_u32(0x82D711A0 + 4 * 1, 10);
  // The non-zero fill makes the expected zeros count: in fresh memory they would be there even if
  // the start wrote nothing.
  guest::fill_guest(base, kResultRecord, 0x12, 29);
  guest::fill_guest(base, kRoundBytes, 0x77, 14);
  record().state = 1;
  record().set_up = 0;
  record().spin_counter = 3;
  ctx.r3 = kRecord;
  sub_82447680(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kCasinoTableMoney), 123456u);
  EXPECT_EQ(u32(kCasinoChipValue), 250u);
  EXPECT_EQ(record().state.get(), kRouletteInit);
  EXPECT_EQ(record().set_up, 1);
  EXPECT_EQ(record().spin_counter.get(), 20);
  EXPECT_EQ(bytes(kRoundBytes, 14),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  std::vector<uint8_t> result(19, 0);
  result.insert(result.end(), {254, 254, 254, 254, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(bytes(kResultRecord, 29), result);
  EXPECT_EQ(bytes(kChipShowRecord, 5), (std::vector<uint8_t>{0, 9, 0, 0, 0}));
  EXPECT_EQ(u32(kStepList + 88), 0x8244EEF8u);
  // The panel is set up with the table's money, shown at once on counter 0.
  EXPECT_EQ(u64(0x83AB38C0 + 32), 123456u);
  for (uint32_t word : {0u, 4u, 8u}) EXPECT_EQ(u32(0x83975640 + word), 123456u) << word;
}

TEST_F(RouletteSessionTest, FirstFrameAfterTheStartRunsTheInitialiserState) {
  handlers(0);
  record().state = 0;
  record().set_up = 1;
  record().mode_changed = 1;
  put_u8(0x83983E12, 1);  // the dialogue window is open: its frame counts
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(ran, std::vector<uint32_t>{0});
  EXPECT_EQ(seen_mode_changed, 0);  // cleared before the handler runs
  EXPECT_EQ(u32(0x83984028), 1u) << "the dialogue window's frame";
}

TEST_F(RouletteSessionTest, FrameWithoutSetUpBuildsTheItemAndRunsNoHandler) {
  // The handlers would answer 1, so the frame's 0 below also shows that none was asked.
  handlers(1);
  record().state = 1;
  record().set_up = 0;
  EXPECT_EQ(frame(), 0u);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(record().set_up, 1);
  EXPECT_EQ(bytes(kItemTemplate, 24), (std::vector<uint8_t>{1, 9, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0,
                                                            0, 0, 0, 0, 3, 2, 0, 0, 0, 0,  0, 0}));
  EXPECT_EQ(girl_money(), 0u);
}

TEST_F(RouletteSessionTest, SeatPanelsRunOnlyWhileTablePreparesOrPlays) {
  handlers(0);
  record().set_up = 1;
  // Empty seats and panels showing nobody: a panel step lays the panels out
  // (seat k's at x 270 + 130k) and draws nothing.
  auto& panels = guest::at<SeatPanelBlock>(base, kSeatPanels);
  panels.draw_enable = 1;
  for (RouletteSeat& seat : record().seats) seat.girl_code = kNoGirl;
  struct Case {
    uint32_t state;
    bool panels;
    size_t handlers;
  };
  // A state word past the four-entry table runs no handler.
  for (const Case c : {Case{0, false, 1}, Case{1, true, 1}, Case{2, true, 1}, Case{3, false, 1},
                       Case{4, false, 0}}) {
    ran.clear();
    // Positions go back to 0 before each case; otherwise state 3 would still show the layout left
    // by state 2.
    for (SeatPanel& p : panels.panels) {
      p.shown_girl = kNoGirl;
      p.x = 0;
      p.y = 0;
    }
    record().state = c.state;
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(ran.size(), c.handlers) << c.state;
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(panels.panels[k].x.get(), c.panels ? 270 + 130 * static_cast<int>(k) : 0)
          << c.state << " panel " << k;
      EXPECT_EQ(panels.panels[k].y.get(), c.panels ? 320 : 0) << c.state << " panel " << k;
    }
  }
}

TEST_F(RouletteSessionTest, GameOverReturnsTheTableMoneyUnlessPlayedWithoutMoney) {
  put_u8(kGirlCode, 3);
  put_u8(kGirlTable + 3, 6);
  // Word 0 is play with money, where the table money is paid back; with 1 the girl's money and the
  // packed tables stay as they were.
  for (const uint32_t override_word : {0u, 1u}) {
    calls.clear();
    arm_pack_probe(base);
    handlers(1);
    put_u32(kOverride, override_word);
    put_u32(kCasinoTableMoney, 4500);
    // The girl's 77 is replaced, not added to: the result is 4500, not 4577.
    put_u32(girl_money_word(), 77);
    game::records::girl_profile(base, 6).play_time = 0;
    record().state = 1;
    record().set_up = 1;
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(record().state.get(), kRouletteInit);
    if (override_word != 0) {
      EXPECT_EQ(girl_money(), 77u);
      EXPECT_FALSE(tables_packed(base));
    } else {
      EXPECT_EQ(girl_money(), 4500u);
      EXPECT_TRUE(tables_packed(base));
      EXPECT_EQ(u8(kResumeKind), 8);
      EXPECT_NE(girl_play_time(), 0u) << "girl 6's time counted";
    }
  }
}

TEST_F(RouletteSessionTest, PlayingGirlFollowsTheFlowCharacterWhilePlayedWithoutMoney) {
  struct Case {
    uint32_t override_word;
    uint8_t code;
    uint32_t girl;
  };
  put_u8(kGirlTable + 4, 7);
  put_u8(kGirlTable + 2, 1);
  put_u8(0x833B8521, 2);
  // Code 4 is looked up in the girl table and gives 7, while 254 and 255 come back unchanged. With
  // the override set, the byte 2 written above takes the place of code 4, and entry 2 gives girl
  // 1.
  for (const Case c : {Case{0, 4, 7}, Case{0, 254, 254}, Case{0, 255, 255}, Case{1, 4, 1}}) {
    put_u32(kOverride, c.override_word);
    put_u8(kGirlCode, c.code);
    // The upper half starts filled because the check compares all 64 bits: the routine must
    // replace the whole register, not just its low word.
    ctx.r3 = 0xFFFFFFFF00000000ull;
    sub_82447620(ctx, base);
    EXPECT_EQ(ctx.r3, c.girl) << c.override_word << " " << int{c.code};
  }
}

}  // namespace
}  // namespace velra::test
