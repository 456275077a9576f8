// Computer girls leaving the poker table beyond their loss limits, and the
// arriving girl taking the leaving girl's record and seat.
#include "minigames/casino_games/casino_block.h"
#include "poker_round_fixture.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

using game::casino_games::CasinoBlock;

constexpr uint32_t kPanels = 0x83A95C40;   // 80 bytes per table slot
constexpr uint32_t kColours = 0x83C0ED30;  // 16 bytes per colour index
// One byte per table slot, indexed by slot and not by player.
constexpr uint32_t kPanelMarks = 0x83358510;
// Both words feed the colour writes. SetUp gives them 0.25 and 0.75, so a written colour shows
// which word each component came from: the first three from kZero, the fourth from kOne.
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;

// Seats four girls at a poker table with one possible newcomer, girl 8. The list given to
// seat_players runs by slot and holds player numbers, while seat(p) is the record of player p, so
// {0, 3, 1, 2} puts player 1 at slot 2. Tests that mix up the two indices still pass when everyone
// sits at her own number, hence the shuffled seatings below.
class PokerDepartureTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
    for (uint32_t p = 0; p < 4; ++p) seat(p).girl_code = kGirls[p];
    // Poker is played after blackjack: a newcomer comes from the roulette,
    // where only girl 8 sits.
    for (uint32_t g = 0; g < 9; ++g) block().girl_game[g] = 3;
    block().girl_game[8] = 0;
    block().last_game = 3;
    block().game_before = 1;
    put_f32(kZero, 0.25f);
    put_f32(kOne, 0.75f);
    give_lines();
  }
  CasinoBlock& block() { return guest::at<CasinoBlock>(base, 0x82E22540); }
  // Forgets earlier calls and lines first, so spoken() afterwards holds just what this run
  // started.
  void run(void (*routine)(PPCContext&, uint8_t*)) {
    calls.clear();
    forget_lines();
    ctx.r3 = kTable;
    routine(ctx, base);
  }
  std::vector<float> colour(uint32_t index) {
    std::vector<float> out;
    for (uint32_t c = 0; c < 4; ++c) out.push_back(f32(kColours + 16 * index + 4 * c));
    return out;
  }

  // Girl code by player number. Player 1 is girl 3, which is why her expected lines start with 3;
  // a Line reads girl, kind, slot.
  static constexpr uint32_t kGirls[4] = {6, 3, 7, 5};
};

// The chance is 10 * (beyond + 5) percent: 50 on the first hand past the limit, 70 with two hands
// counted, 100 with five. A stay adds one to the count, and end_pick 4 means that nobody leaves.
TEST_F(PokerDepartureTest, LeaveChanceRisesTenPointsWithEveryHandBeyondTheLimit) {
  seat(1).loss_limit = -100;
  int leaves[6] = {}, stays[6] = {};
  for (int round = 0; round < 10; ++round)
    for (uint32_t beyond = 0; beyond < 6; ++beyond) {
      // Both words are set again each time because a stay raises the count. -101 is the first
      // value beyond a limit of -100.
      seat(1).chips = -101;
      seat(1).hands_over_limit = beyond;
      // The prediction has to be drawn once per run to keep step with the routine's own draw. A
      // leaving girl's line uses one more, taken below by reference(); without it every later
      // prediction would be off by one.
      const uint32_t r = expected_below(100);
      const bool leaves_now = 10 * (beyond + 5) > r;
      run(sub_8245E708);
      if (leaves_now) {
        ++leaves[beyond];
        EXPECT_EQ(table().end_pick.get(), 1u) << beyond << " " << r;
        EXPECT_EQ(table().arriving_girl.get(), 8u);
        EXPECT_EQ(spoken(), (std::vector<Line>{{3, 15, 1}}));
        reference();  // the leaving line's chance draw
      } else {
        ++stays[beyond];
        EXPECT_EQ(table().end_pick.get(), 4u) << beyond << " " << r;
        EXPECT_EQ(seat(1).hands_over_limit.get(), beyond + 1);
        EXPECT_TRUE(spoken().empty());
      }
    }
  EXPECT_GT(leaves[0], 0);
  EXPECT_GT(stays[0], 0);
  // The draw lies in 0 to 99, so a threshold of 100 beats it in all ten rounds.
  EXPECT_EQ(leaves[5], 10) << "certain on the sixth hand beyond the limit";
}

// Each record has a different reason to stay: the user's player number, a limit of zero, chips
// equal to the limit, and chips above it.
TEST_F(PokerDepartureTest, UserNonNegativeLimitsAndPlayersWithinTheirLimitStay) {
  // The user's girl sits at slot 2 here: player 0 never leaves, wherever.
  seat_players({1, 2, 0, 3});
  seat(0).loss_limit = -10;
  seat(0).chips = -500;
  seat(1).loss_limit = 0;
  seat(1).chips = -500;
  seat(2).loss_limit = -50;
  seat(2).chips = -50;  // at the limit is within it
  // A count left from earlier hands must drop to 0 once she is back within the limit, so only
  // hands in a row build up the chance.
  seat(2).hands_over_limit = 4;
  seat(3).loss_limit = -50;
  seat(3).chips = 20;
  seat(3).hands_over_limit = 2;
  // A stale pick of player 1, so the 4 expected below must have been written by this run.
  table().end_pick = 1;
  run(sub_8245E708);
  EXPECT_EQ(table().end_pick.get(), 4u);
  EXPECT_EQ(seat(0).hands_over_limit.get(), 0u);
  EXPECT_EQ(seat(1).hands_over_limit.get(), 0u);
  EXPECT_EQ(seat(2).hands_over_limit.get(), 0u);
  EXPECT_EQ(seat(3).hands_over_limit.get(), 0u);
}

// If the leaving girl's slot is also the slot of interest, that word falls back to 0; another
// girl's slot, 3 here, is kept.
TEST_F(PokerDepartureTest, LeavingGirlsPanelIsMarkedAndHerWinningSlotGoesToZero) {
  struct Case {
    uint32_t winner, winner_after;
  };
  for (const Case& c : {Case{2, 0}, Case{3, 3}}) {
    SCOPED_TRACE(c.winner);
    // Player 1 sits at slot 2, three hands beyond her limit: she leaves.
    seat_players({0, 3, 1, 2});
    seat(1).loss_limit = -100;
    seat(1).chips = -300;
    // Five counted hands make the chance 100 percent, so no draw has to be predicted here.
    seat(1).hands_over_limit = 5;
    table().seat_of_interest = c.winner;
    put_u32(kPanels + 80 * 2, 5);  // the panel's colour index
    put_u32(kPanels + 80 * 2 + 0x38, 0x55);
    put_u32(kPanels + 80 * 2 + 0x40, 1);
    put_u8(kPanelMarks + 2, 0);
    // 9.0 differs from both constant words, so a component the routine skipped would show.
    for (uint32_t k = 0; k < 4; ++k) put_f32(kColours + 16 * 5 + 4 * k, 9.0f);
    run(sub_8245E708);
    EXPECT_EQ(table().end_pick.get(), 1u);
    EXPECT_EQ(table().seat_of_interest.get(), c.winner_after);
    EXPECT_EQ(spoken(), (std::vector<Line>{{3, 15, 2}}));
    EXPECT_EQ(u8(kPanelMarks + 2), 1u);
    // The mark follows her slot 2, not her player number 1.
    EXPECT_EQ(u8(kPanelMarks + 1), 0u);
    EXPECT_EQ(u32(kPanels + 80 * 2 + 0x40), 2u);
    EXPECT_EQ(u32(kPanels + 80 * 2 + 0x38), 0u);
    EXPECT_EQ(colour(5), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.75f}));
    EXPECT_EQ(table().wait.get(), 60u);
    // Leaving neither raises nor clears the count.
    EXPECT_EQ(seat(1).hands_over_limit.get(), 5u);
  }
}

// end_pick names the leaving player and arriving_girl a girl code, so player 1's record passes
// from girl 3 to girl 8 while the two girls swap their seat and game entries.
TEST_F(PokerDepartureTest, ArrivingGirlTakesTheRecordSeatAndTableOfTheLeavingOne) {
  // Player 1 (girl 3) leaves slot 2; girl 8 arrives from the roulette.
  seat_players({0, 3, 1, 2});
  table().end_pick = 1;
  table().arriving_girl = 8;
  // Two different seat numbers make the swap visible: afterwards girl 8 holds 2 and girl 3 holds
  // 5.
  block().girl_seat[3] = 2;
  block().girl_seat[8] = 5;
  put_u32(kPanels + 80 * 2, 3);
  put_u32(kPanels + 80 * 2 + 0x38, 0x55);
  put_u32(kPanels + 80 * 2 + 0x40, 2);
  // What the leaving girl's record held.
  seat(1).money = 4321;
  seat(1).chips = -300;
  seat(1).loss_limit = -100;
  seat(1).hands_over_limit = 5;
  run(sub_8245EA20);
  // Her record goes to the newcomer afresh; the other records stay.
  EXPECT_EQ(seat(1).girl_code.get(), 8u);
  EXPECT_EQ(seat(1).money.get(), 0);
  EXPECT_EQ(seat(1).chips.get(), 0);
  EXPECT_EQ(seat(1).loss_limit.get(), 0) << "girl 8 has no loss limit base here";
  EXPECT_EQ(seat(1).hands_over_limit.get(), 0u);
  for (uint32_t p : {0u, 2u, 3u}) EXPECT_EQ(seat(p).girl_code.get(), kGirls[p]) << p;
  EXPECT_EQ(block().girl_seat[8].get(), 2);
  EXPECT_EQ(block().girl_seat[3].get(), 5);
  EXPECT_EQ(block().girl_game[8].get(), 3) << "she sits at the poker table now";
  EXPECT_EQ(block().girl_game[3].get(), 0) << "the leaving girl goes to the roulette";
  EXPECT_EQ(u32(kPanels + 80 * 2 + 0x40), 1u);
  EXPECT_EQ(u8(kPanels + 80 * 2 + 0x3C), 1u);
  // The panel's colour index becomes the newcomer's girl code, so the colour reset below is that
  // of entry 8 and not of the old entry 3.
  EXPECT_EQ(u32(kPanels + 80 * 2), 8u);
  EXPECT_EQ(u32(kPanels + 80 * 2 + 0x38), 0u);
  EXPECT_EQ(colour(8), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.75f}));
  EXPECT_EQ(spoken(), (std::vector<Line>{{8, 16, 2}}));
  EXPECT_EQ(table().wait.get(), 0u) << "her greeting started";

  // Nobody leaving: nothing changes hands.
  table().end_pick = 4;
  // A value that a fresh record would set to 0, as the first run showed.
  seat(1).chips = -300;
  run(sub_8245EA20);
  EXPECT_EQ(seat(1).chips.get(), -300) << "no record is set up afresh";
  for (uint32_t p : {0u, 2u, 3u}) EXPECT_EQ(seat(p).girl_code.get(), kGirls[p]) << p;
  EXPECT_EQ(seat(1).girl_code.get(), 8u);
  EXPECT_EQ(block().girl_seat[8].get(), 2);
  EXPECT_TRUE(spoken().empty());
}

// Player 1 is missing from the seating, so a search for her slot ends at 4, one past the last
// panel. The handover and the greeting still take place.
TEST_F(PokerDepartureTest, LeavingPlayerAtNoSlotMarksNoPanelPastTheFour) {
  seat_players({0, 3, 4, 2});
  table().end_pick = 1;
  // Each word gets its own pattern, so a single stray write would be seen and located by its
  // offset.
  table().arriving_girl = 8;
  // The words after the four panels (slot "4") keep what they hold.
  for (uint32_t off = 0; off < 80; off += 4) put_u32(kPanels + 80 * 4 + off, 0xA5A50000 + off);
  run(sub_8245EA20);
  for (uint32_t off = 0; off < 80; off += 4)
    EXPECT_EQ(u32(kPanels + 80 * 4 + off), 0xA5A50000 + off) << off;
  EXPECT_EQ(spoken(), (std::vector<Line>{{8, 16, 0}})) << "she greets from slot 0";
  EXPECT_EQ(block().girl_game[8].get(), 3);
}

// The record requested is the group's first record plus the leaving girl's slot: 4 + 2 = 6 for
// group 3 and 8 + 2 = 10 for group 4. Both carry the newcomer's asset number and differ in the
// second id, 1 against 7.
TEST_F(PokerDepartureTest, ArrivingGirlsBanksAreRequestedForTheLeavingSlot) {
  namespace sm = game::sound_manager;
  seat_players({0, 3, 1, 2});
  table().arriving_girl = 8;
  put_u8(0x82BE4B74 + 8, 0x2C);  // her asset number
  // Groups 3 and 4 hold four records each from records 4 and 8: the
  // entry of the leaving girl's slot 2 is record 6, respectively 10.
  for (uint32_t group : {3u, 4u}) {
    put_u8(0x82B2151C + 3 * group, static_cast<uint8_t>(4 * (group - 2)));
    put_u8(0x82B2151C + 3 * group + 1, 4);
    put_u8(0x82B2151C + 3 * group + 2, 1);
  }
  auto record = [&](uint32_t k) -> const sm::SoundBankRecord& {
    return sm::asset_manager(base).sound_banks[k];
  };
  // The run without a leaver comes first, since a request from the other run would stay in the
  // record.
  table().end_pick = 4;
  run(sub_8245E8D0);
  EXPECT_EQ(record(6).requested_id.get(), 0u) << "nobody leaving: nothing requested";
  table().end_pick = 1;
  run(sub_8245E8D0);
  EXPECT_EQ(record(6).requested_group, 3u);
  EXPECT_EQ(record(6).requested_id.get(), 0x2Cu);
  EXPECT_EQ(record(6).requested_second_id.get(), 1u);
  EXPECT_EQ(record(10).requested_group, 4u);
  EXPECT_EQ(record(10).requested_id.get(), 0x2Cu);
  EXPECT_EQ(record(10).requested_second_id.get(), 7u);
}

}  // namespace
}  // namespace velra::test
