// Seat changes at the roulette table: the first seating from the participant
// list, a girl leaving at her threshold, the newcomer's arrival after the
// farewell, and the published seat girls.
#include <vector>

#include "minigames/casino_games/poker_table.h"
#include "roulette_seats_fixture.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

constexpr uint32_t kSeatGirls = kRouletteResultRecord + 19;
constexpr uint32_t kStepByte = 0x82E2272C;
// The seat panels: 68 bytes a panel, +12 the girl shown; +211 the modes.
constexpr uint32_t kPanelShownGirl = kSeatPanelBlock + 12, kPanelModes = kSeatPanelBlock + 211;
constexpr uint8_t kFadingOut = 2;

class RouletteSeatChangesTest : public RouletteSeatsTest {
 protected:
  void SetUp() override {
    RouletteSeatsTest::SetUp();
    // Every girl chooses strategy 4, one draw and no parameter.
    for (uint32_t g = 0; g < 9; ++g) weights(kStrategyWeights, g, {0, 0, 0, 0, 1});
    for (uint32_t j = 0; j < 4; ++j) reaction(j) = {-1, 0, 0};
    record().arriving_girl = kNoGirl;
    record().leaving_girl = kNoGirl;
  }
  void manage(uint32_t frame_number) {
    ctx.r3 = kRecord;
    ctx.r4 = frame_number;
    sub_8244CAB8(ctx, base);
  }
  // The line banks of the places (group 3 in records 0-3, girl g under the
  // character code 0x40 + g) made ready to be asked for.
  void line_banks() {
    put_bytes(0x82B2151C + 9, {0, 4, 1, 4, 4, 1});
    for (uint32_t k = 0; k < 8; ++k) put_bytes(0x8394745C + 24 * k, {0xFF, 0, 0, 0xFF, 0xFF});
    for (uint32_t g = 0; g < 10; ++g) put_u8(0x82BE4B74 + g, static_cast<uint8_t>(0x40 + g));
  }
  // The girls whose line banks were asked for, in place order.
  std::vector<uint32_t> lines_requested() const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k)
      if (u8(0x8394745C + 24 * k + 3) == 3) out.push_back(u16(0x8394745C + 24 * k + 6) - 0x40u);
    return out;
  }
  std::vector<uint8_t> seat_girls() const { return {base + kSeatGirls, base + kSeatGirls + 4}; }
  std::vector<uint8_t> panel_modes() const { return {base + kPanelModes, base + kPanelModes + 3}; }
  // Panels fading out, showing the girls `shown`: a refresh turns those
  // whose seat has another girl now back to springing in.
  void panels_showing(std::initializer_list<uint8_t> shown) {
    uint32_t k = 0;
    for (uint8_t g : shown) {
      put_u8(kPanelShownGirl + 68 * k, g);
      put_u8(kPanelModes + k++, kFadingOut);
    }
  }
  std::vector<uint8_t> seated() {
    std::vector<uint8_t> out;
    for (auto& s : record().seats) out.push_back(s.seat_empty == 0 ? s.girl_code : 99);
    return out;
  }
  // Girls 2 and 5 in seats 0 and 1 after the first spin; participants
  // {player 8, 2, 5, empty}.
  void table_after_first_spin() {
    participants({8, 2, 5, 9});
    occupy(0, 2);
    occupy(1, 5);
    record().spin_counter = 21;
    record().empty_seats = 1;
    params(2).leave_threshold = -100;
    params(5).leave_threshold = -200;
    params(6).seat_state = kSeated;
    // The casino's choice of the newcomer: poker is the one game the player
    // has played neither last nor before, and girl 6 its only girl.
    CasinoBlock& casino = casino_block(base);
    for (auto& game : casino.girl_game) game = kGameNone;
    casino.girl_game[6] = kGamePoker;
    casino.last_game = kGameBlackjack;
    casino.game_before = kGameRoulette;
  }
};

TEST_F(RouletteSeatChangesTest, FirstSeatingFillsTheSeatsFromTheList) {
  struct Case {
    std::vector<uint32_t> list;
    std::vector<uint8_t> seats;  // 99 empty
    uint32_t empty;
    std::vector<uint8_t> published;
  } cases[] = {
      {{8, 2, 9, 5}, {2, 99, 5}, 1, {8, 2, 254, 5}},
      {{8}, {99, 99, 99}, 3, {8, 254, 254, 254}},
      {{8, 1, 3, 4}, {1, 3, 4}, 0, {8, 1, 3, 4}},
      {{8, 8, 0}, {8, 0, 99}, 1, {8, 254, 0, 254}},  // the player's girl is published as 254
  };
  for (const Case& c : cases) {
    uint32_t places = 0;
    for (uint32_t code : c.list) put_u32(kParticipantList + 4 + 4 * places++, code);
    put_u32(kParticipantList + 20, places);
    occupy(1, 7);  // whoever sat before is gone
    record().spin_counter = 20;
    record().arriving_girl = 3;
    put_u8(kSeatPanelBlock + 204, 0);
    put_bytes(kSeatPanelBlock + 214, {7, 7, 7});
    panels_showing({7, 7, 7});
    manage(1);
    EXPECT_EQ(seated(), c.seats) << c.list.size();
    EXPECT_EQ(record().empty_seats.get(), c.empty);
    EXPECT_EQ(seat_girls(), c.published);
    for (uint32_t k = 0; k < 3; ++k) {
      if (c.seats[k] == 99) continue;
      EXPECT_EQ(params(c.seats[k]).seat_state, kSeated);
      EXPECT_EQ(params(c.seats[k]).seat, k);
      EXPECT_EQ(seat(k).strategy, 4);
      EXPECT_EQ(seat(k).cycle_running, 0);
    }
    EXPECT_EQ(panel_modes(), (std::vector<uint8_t>{1, 1, 1}));  // the panels were refreshed
    EXPECT_EQ(u8(kSeatPanelBlock + 204), 1);
    EXPECT_EQ(std::vector<uint8_t>(base + kSeatPanelBlock + 214, base + kSeatPanelBlock + 217),
              (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(record().arriving_girl.get(), kNoGirl);
    EXPECT_EQ(record().leaving_girl.get(), kNoGirl);
  }
  // Only on the first betting frame of a fresh table.
  for (auto [spins, frame_number] : {std::pair<uint16_t, uint32_t>{20, 2}, {21, 1}}) {
    participants({8, 2, 9, 5});
    occupy(1, 7);
    record().spin_counter = spins;
    panels_showing({7, 7, 7});
    manage(frame_number);
    EXPECT_EQ(seated()[1], 7);
    EXPECT_EQ(panel_modes(), (std::vector<uint8_t>{2, 2, 2}));
  }
}

TEST_F(RouletteSeatChangesTest, OneGirlLeavesAtHerThresholdOnFrameFifteen) {
  table_after_first_spin();
  seat(0).balance = -100;  // at the threshold
  seat(1).balance = -500;  // also due; waits for a later phase
  manage(15);
  EXPECT_EQ(record().leaving_girl.get(), 2u);
  EXPECT_EQ(record().leaving_participant.get(), 1u);
  EXPECT_EQ(record().leaving_seat.get(), 0u);
  EXPECT_EQ(params(2).seat_state, kLeaving);
  EXPECT_EQ(seated(), (std::vector<uint8_t>{99, 5, 99}));
  EXPECT_EQ(seat(0).girl_code, kNoGirl);
  EXPECT_EQ(record().empty_seats.get(), 2u);
  EXPECT_EQ(reaction(1).event.get(), kReactionFarewell);
  EXPECT_EQ(reaction(1).pending.get(), 1);
  EXPECT_EQ(record().arriving_girl.get(), 6u);  // the casino's choice
  EXPECT_EQ(record().seat_change_countdown.get(), 90u);
  EXPECT_EQ(params(6).seat_state, kChosenToJoin);
  EXPECT_EQ(u8(kStepByte), 1);
  // While a change is under way nobody else leaves and no other newcomer is
  // chosen (girl 7 would be now).
  casino_block(base).girl_game[6] = kGameNone;
  casino_block(base).girl_game[7] = kGamePoker;
  params(7).seat_state = kSeated;
  manage(15);
  EXPECT_EQ(seated(), (std::vector<uint8_t>{99, 5, 99}));
  EXPECT_EQ(record().arriving_girl.get(), 6u);
  EXPECT_EQ(params(7).seat_state, kSeated);
}

TEST_F(RouletteSeatChangesTest, DepartureOnlyOnFrameFifteenAfterTheFirstSpin) {
  struct Case {
    uint16_t spins;
    uint32_t frame_number;
    int32_t balance;
    bool leaves;
  } cases[] = {{21, 15, -100, true},
               {21, 15, -99, false},
               {21, 14, -300, false},
               {21, 16, -300, false},
               {20, 15, -300, false}};
  for (const Case& c : cases) {
    table_after_first_spin();
    record().leaving_girl = kNoGirl;
    record().arriving_girl = kNoGirl;
    record().spin_counter = c.spins;
    seat(0).balance = c.balance;
    manage(c.frame_number);
    EXPECT_EQ(seat(0).seat_empty, c.leaves ? 1 : 0) << c.spins << " " << c.frame_number;
  }
}

TEST_F(RouletteSeatChangesTest, NewcomerSitsDownAfterTheCountdownAndTheFarewell) {
  table_after_first_spin();
  seat(0).balance = -100;
  CasinoBlock& casino = casino_block(base);
  casino.girl_game[2] = kGameRoulette;
  casino.girl_seat[2] = 1;
  casino.girl_game[6] = kGamePoker;
  casino.girl_seat[6] = 3;
  casino.last_game = kGameBlackjack;
  put_u32(kTalkingParticipant, 1);
  // The poker seats' player records: seat 3 (the newcomer's) has record 1,
  // seat 1 record 0.
  auto& poker = guest::at<PokerTable>(base, kPokerTable);
  for (auto& p : poker.seat_players) p = kEmptySeat;
  poker.seat_players[3] = 1;
  poker.seat_players[1] = 0;
  line_banks();
  manage(15);
  put_u8(kStepByte, 0);
  // 90 frames of countdown, then the farewell is still queued.
  for (uint32_t n = 16; n < 16 + 90; ++n) manage(n);
  EXPECT_EQ(record().seat_change_countdown.get(), 0u);
  EXPECT_EQ(record().leaving_girl.get(), 2u);
  manage(200);
  manage(201);
  EXPECT_EQ(seat(0).seat_empty, 1);
  EXPECT_TRUE(lines_requested().empty());

  reaction(1).event = -1;  // the talk has spoken it
  reaction(1).pending = 0;
  calls.clear();
  panels_showing({2, 5, 254});
  manage(202);
  EXPECT_EQ(seated(), (std::vector<uint8_t>{6, 5, 99}));
  EXPECT_EQ(params(6).seat_state, kSeated);
  EXPECT_EQ(params(6).seat, 0);
  EXPECT_EQ(seat(0).strategy, 4);
  EXPECT_EQ(u32(kParticipantList + 8), 6u);  // her place is the leaver's
  EXPECT_EQ(casino.girl_seat[6].get(), 1);
  EXPECT_EQ(casino.girl_seat[2].get(), 3);
  EXPECT_EQ(casino.girl_game[6].get(), kGameBlackjack);
  EXPECT_EQ(casino.girl_game[2].get(), kGamePoker);
  // The leaver is reseated at poker in the newcomer's seat 3: its player
  // record is set up again.
  EXPECT_EQ(guest::at<PokerTable>(base, kPokerTable).seats[1].girl_code.get(), 2u);
  EXPECT_EQ(guest::at<PokerTable>(base, kPokerTable).seats[1].card_cursor.get(), 5u);
  EXPECT_EQ(u32(kTalkingParticipant), 0xFFFFFFFFu);
  EXPECT_EQ(lines_requested(), std::vector<uint32_t>{6});
  EXPECT_EQ(reaction(1).event.get(), kReactionGreeting);
  EXPECT_EQ(reaction(1).pending.get(), 1);
  EXPECT_EQ(record().leaving_girl.get(), kNoGirl);
  EXPECT_EQ(record().arriving_girl.get(), kNoGirl);
  EXPECT_EQ(record().empty_seats.get(), 1u);
  EXPECT_EQ(u8(kStepByte), 1);
  EXPECT_EQ(panel_modes(), (std::vector<uint8_t>{1, 2, 2}));  // seat 0's panel springs in
  EXPECT_EQ(seat_girls(), (std::vector<uint8_t>{8, 6, 5, 254}));
}

TEST_F(RouletteSeatChangesTest, GirlMissingFromTheListQueuesNothing) {
  table_after_first_spin();
  participants({8, 9, 5, 9});  // girl 2 is not listed
  seat(0).balance = -100;
  put_bytes(kRouletteInputFlags, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::vector<uint8_t> before(base + kSeatReactions, base + kSeatReactions + 60);
  manage(15);
  EXPECT_EQ(record().leaving_participant.get(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(base + kSeatReactions, base + kSeatReactions + 60), before);
  // Nothing was queued, so nothing holds the arrival back.
  for (uint32_t n = 16; n < 16 + 90; ++n) manage(n);
  EXPECT_EQ(seated(), (std::vector<uint8_t>{6, 5, 99}));
  EXPECT_EQ(std::vector<uint8_t>(base + kParticipantList + 4, base + kParticipantList + 20),
            (std::vector<uint8_t>{0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0, 9}));
  EXPECT_EQ(std::vector<uint8_t>(base + kSeatReactions, base + kSeatReactions + 60), before);
}

TEST_F(RouletteSeatChangesTest, ArrivalWithNobodyWaitingChangesNothing) {
  table_after_first_spin();
  record().leaving_girl = 2;
  record().leaving_seat = 2;
  const std::vector<uint8_t> before(base + kRecord, base + kRecord + sizeof(RouletteRecord));
  ctx.r3 = kRecord;
  sub_8244D038(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(std::vector<uint8_t>(base + kRecord, base + kRecord + sizeof(RouletteRecord)), before);
}

}  // namespace
}  // namespace velra::test
