// The options a hand allows and the player's choice from the pad.
#include <gtest/gtest.h>

#include <vector>

#include "table_decisions_fixture.h"

namespace velra::test {
namespace {

// Drives two guest routines separately: option() derives the option code from the table, and
// choose() resolves pad buttons under a given code.
class TableOptionsTest : public TableDecisionTest {
 protected:
  int32_t option() {
    ctx.r3 = kTable;
    sub_82434838(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // Writes the option code straight into the table, so the input tests do not depend on how
  // option() would judge the hand. The buttons must be pressed before the call, which reads them
  // from the pad.
  int32_t choose(int32_t option_code, uint32_t buttons, uint32_t seat_index = 0) {
    table().option = option_code;
    press(buttons);
    ctx.r3 = kTable;
    ctx.r4 = seat_index;
    sub_82434900(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

struct OptionCase {
  const char* what;
  int32_t state;
  std::vector<int32_t> points;  // hand 0's cards
  int32_t hands_in_play;
  int32_t split_declined;
  int32_t expected;
};

TEST_F(TableOptionsTest, OptionCodeFollowsTheHandAndThePhase) {
  // The hands {1, 10} and {5, 6} both have a hard total of 11, so only the ace separates even
  // money from insurance. A refused pair falls back to the code for its hand count: first cards at
  // one hand, split cards at three.
  const OptionCase cases[] = {
      {"king and queen: equal points split", kTableSeatTurns, {10, 10}, 1, 0, kOptionPair},
      {"a split pair again at two hands", kTableSeatTurns, {10, 10}, 2, 0, kOptionPair},
      {"no split at three hands", kTableSeatTurns, {10, 10}, 3, 0, kOptionSplitCards},
      {"a declined split is not offered", kTableSeatTurns, {8, 8}, 1, 1, kOptionFirstCards},
      {"two cards of the only hand", kTableSeatTurns, {9, 10}, 1, 0, kOptionFirstCards},
      {"two cards after a split", kTableSeatTurns, {9, 10}, 2, 0, kOptionSplitCards},
      {"three cards", kTableSeatTurns, {5, 6, 2}, 1, 0, kOptionHitStand},
      {"ace and ten in the insurance phase", kTableInsurance, {1, 10}, 1, 0, kOptionEvenMoney},
      {"ace and nine in the insurance phase", kTableInsurance, {1, 9}, 1, 0, kOptionInsurance},
      {"a pair in the insurance phase", kTableInsurance, {10, 10}, 1, 0, kOptionInsurance},
      {"hard eleven without an ace", kTableInsurance, {5, 6}, 1, 0, kOptionInsurance},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    table().state = c.state;
    CasinoHand& hand = hand_of(c.points);
    // The points stay 10 while the ranks become 13 and 12, so the pair rows pass only if points
    // are compared and not ranks.
    if (c.points.size() == 2 && c.points[0] == 10 && c.points[1] == 10) {
      hand.cards[0].rank = 13;  // a king and a queen
      hand.cards[1].rank = 12;
    }
    seat().hands_in_play = c.hands_in_play;
    hand.split_declined = c.split_declined;
    EXPECT_EQ(option(), c.expected);
  }
}

TEST_F(TableOptionsTest, InsuranceLooksAtHandZeroAndTurnsAtHandsPlay) {
  // In the insurance phase the seat's first hand counts, whatever hand is
  // current; in the turns the current hand does.
  hand_of({1, 10}, 0);
  hand_of({7, 7}, 1);
  // Two hands in play still allow another split, so the sevens read as a pair. Hand 0 with its ace
  // and ten would not, which shows that the second check looked at hand 1.
  seat().hands_in_play = 2;
  table().state = kTableInsurance;
  EXPECT_EQ(option(), kOptionEvenMoney);
  table().state = kTableSeatTurns;
  EXPECT_EQ(option(), kOptionPair);
}

TEST_F(TableOptionsTest, NoSeatAtThePositionGivesNoOption) {
  hand_of({8, 8});
  table().position = 5;  // all positions done
  EXPECT_EQ(option(), kOptionNone);
  table().position = 1;  // an empty position
  EXPECT_EQ(option(), kOptionNone);
}

// The sounds are listed in the order they must be played, and an empty list means that the call
// must stay silent.
struct InputCase {
  const char* what;
  int32_t option;
  uint32_t buttons;
  int32_t money;
  int32_t expected;
  std::vector<uint32_t> sounds;
};

// The bet is 1,500: money 1,500 pays a double or a split, 750 only the
// insurance (half the bet), 749 neither.
TEST_F(TableOptionsTest, PlayerInputResolvesButtonsWithSounds) {
  // Each allowed button plays its sound, in the order surrender, double, hit, stand, and the last
  // one decides the action: all four together play four sounds and give a stand. A split or
  // insurance that cannot be paid is declined without a sound, even with no button pressed,
  // whereas an unaffordable double gives no action. 0x3F0 sets bits 4 to 9, which covers every
  // button used in the other rows.
  const InputCase cases[] = {
      {"nothing pressed", kOptionFirstCards, 0, 1500, kActionNone, {}},
      {"surrender", kOptionFirstCards, 0x80, 1500, kActionSurrender, {kSurrender}},
      {"double over surrender",
       kOptionFirstCards,
       0xC0,
       1500,
       kActionDouble,
       {kSurrender, kDouble}},
      {"stand over hit over double over surrender",
       kOptionFirstCards,
       0x80 | 0x40 | 0x100 | 0x200,
       1500,
       kActionStand,
       {kSurrender, kDouble, kHit, kStand}},
      {"double not affordable", kOptionFirstCards, 0x40, 1499, kActionNone, {}},
      {"no surrender after a split", kOptionSplitCards, 0x80, 1500, kActionNone, {}},
      {"double after a split", kOptionSplitCards, 0x40, 1500, kActionDouble, {kDouble}},
      {"no double on three cards", kOptionHitStand, 0x40, 1500, kActionNone, {}},
      {"hit", kOptionHitStand, 0x100, 1500, kActionHit, {kHit}},
      {"stand", kOptionHitStand, 0x20, 1500, kActionStand, {kStand}},
      {"split accepted", kOptionPair, 0x40, 1500, kActionSplit, {kAccept}},
      {"split declined", kOptionPair, 0x80, 1500, kActionDecline, {kDecline}},
      {"split waits", kOptionPair, 0x10, 1500, kActionNone, {}},
      {"split not affordable", kOptionPair, 0x40, 1499, kActionDecline, {}},
      {"insurance at half the bet", kOptionInsurance, 0x40, 750, kActionInsurance, {kAccept}},
      {"insurance not affordable", kOptionInsurance, 0, 749, kActionDecline, {}},
      {"even money without money", kOptionEvenMoney, 0x40, 0, kActionEvenMoney, {kAccept}},
      {"even money declined", kOptionEvenMoney, 0x80, 0, kActionDecline, {kDecline}},
      {"no option", kOptionNone, 0x3F0, 1500, kActionNone, {}},
      {"unknown option", 7, 0x3F0, 1500, kActionNone, {}},
  };
  // Three units of 500 make the 1,500 that the money limits in the rows are measured against.
  bet(3, 500);
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    money(c.money);
    // Cleared for each row so that the check for 1 below proves this call set it, including the
    // rows that end with no action.
    table().prompt_waiting = 0;
    EXPECT_EQ(choose(c.option, c.buttons), c.expected);
    EXPECT_EQ(sound.take_cues(), c.sounds);
    EXPECT_EQ(table().prompt_waiting.get(), 1);
  }
}

TEST_F(TableOptionsTest, DecliningASplitOrInsuranceClearsTheOfferWord) {
  bet(3, 500);
  money(1500);
  // The row with no button and 1,499 shows that a decline forced by lack of money clears the word
  // just as the decline button does. Accepting the split leaves it at 1.
  struct {
    int32_t option;
    uint32_t buttons;
    int32_t money;
    int32_t word_after;
  } cases[] = {
      {kOptionPair, 0x80, 1500, 0},      {kOptionPair, 0, 1499, 0},
      {kOptionPair, 0x40, 1500, 1},      {kOptionInsurance, 0, 749, 0},
      {kOptionEvenMoney, 0x80, 1500, 1},  // even money keeps it
  };
  for (const auto& c : cases) {
    money(c.money);
    // Set again for each row, because a row that declines leaves 0 behind and the next would then
    // start from the wrong value.
    table().offer_word = 1;
    choose(c.option, c.buttons);
    EXPECT_EQ(table().offer_word.get(), c.word_after) << c.option << " " << c.buttons;
  }
}

TEST_F(TableOptionsTest, MoneyIsTestedForTheSeatIndexGiven) {
  bet(3, 500);
  money(0);
  // With no money at all the double still goes through, so the money test did not apply to index
  // 1.
  EXPECT_EQ(choose(kOptionSplitCards, 0x40, 1), kActionDouble);  // a computer seat's index skips
  // Seat 0 has no money either, but even money asks for no further stake and is accepted.
  EXPECT_EQ(choose(kOptionEvenMoney, 0x40), kActionEvenMoney);
}

}  // namespace
}  // namespace velra::test
