// A character leaving the blackjack table and its replacement: who leaves
// after a deal, the newcomer's asset requests and loading display, and the
// swap with its fade-in and greeting. The casino's choice of the newcomer
// and its move of the leaver read the seating placed in the casino block.
#include "sound/sound_manager/sound_records.h"
#include "table_seats_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x82E22540;
constexpr uint32_t kPokerTable = 0x83A8DAD8;
constexpr uint32_t kSprings = 0x83C0ED30;
constexpr uint32_t kCommentLists = 0x51000000, kRecords = 0x51100000;

class SeatDeparturesTest : public TableSeatsTest {
 protected:
  void SetUp() override {
    TableSeatsTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    table().seats_in_use = 4;
    table().positions[2] = 0;
    table().positions[0] = 1;
    table().positions[1] = 2;
    table().positions[4] = 3;
    for (uint32_t k = 0; k < 4; ++k) seat(k).character = static_cast<int32_t>(5 + k);
  }
  // The casino's seating for the newcomer's choice: the player played poker
  // last and the roulette before, so blackjack is the only other table, and
  // `girl` (none when negative) is the one girl there: chosen without a draw.
  void only_at_blackjack(int32_t girl) {
    for (uint32_t g = 0; g < 9; ++g) put_u32(kBlock + 44 + 4 * g, 4);
    put_u32(kBlock + 116, 3);
    put_u32(kBlock + 120, 0);
    if (girl >= 0) put_u32(kBlock + 44 + 4 * static_cast<uint32_t>(girl), 1);
  }
  cg::AnimatedPicture& portrait(uint32_t p) {
    return guest::at<cg::TablePresentation>(base, cg::kPresentation).values[p];
  }
  void spring(uint32_t c, float a, float v, float x, float t) {
    put_f32(kSprings + 16 * c, a);
    put_f32(kSprings + 16 * c + 4, v);
    put_f32(kSprings + 16 * c + 8, x);
    put_f32(kSprings + 16 * c + 12, t);
  }
  std::vector<float> spring(uint32_t c) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(f32(kSprings + 16 * c + 4 * i));
    return out;
  }
  // Character c's comment of `kind` always speaks with `event`.
  void speaks(uint32_t c, uint32_t kind, uint32_t event) {
    put_u32(0x82D72EC4 + 4 * c, kCommentLists + 0x100 * c);
    put_u32(kCommentLists + 0x100 * c + 4 * kind, kRecords + 0x100 * c + 0x10 * kind);
    const uint32_t r = kRecords + 0x100 * c + 0x10 * kind;
    put_u32(r, 100);
    put_u32(r + 8, event);
    put_u32(r + 12, 0xFFFFFFFF);
  }
  void leave() {
    ctx.r3 = kTable;
    sub_82435B40(ctx, base);
  }
  uint32_t money_mode() const { return u32(cg::kMoneyPanel); }
};

TEST_F(SeatDeparturesTest, AMoodAboveSixLeavesWithTwiceItsSizeInPercent) {
  const struct {
    int32_t mood;
    double draw;
    bool leaves;
    uint32_t draws;
  } cases[] = {
      {7, 0.135, true, 2},  {7, 0.145, false, 1},  {-7, 0.135, true, 2},  {-7, 0.145, false, 1},
      {50, 0.995, true, 2}, {-50, 0.995, true, 2}, {49, 0.985, false, 1}, {6, 0.0, false, 0},
      {-6, 0.0, false, 0},  {0, 0.0, false, 0},
  };
  for (const auto& c : cases) {
    for (uint32_t k = 0; k < 4; ++k) seat(k).mood = 0;
    seat(2).mood = c.mood;  // at position 1
    table().replacement = 7;
    put_u32(cg::kMoneyPanel, 0);
    only_at_blackjack(3);
    script_draws({c.draw});  // the farewell's chance draw comes next
    leave();
    EXPECT_EQ(table().departing_seat, c.leaves ? 2 : 4) << c.mood << " " << c.draw;
    EXPECT_EQ(table().replacement, c.leaves ? 3 : 7) << c.mood;
    EXPECT_EQ(draws_taken(), c.draws) << c.mood << " " << c.draw;
    EXPECT_EQ(money_mode(), 4u) << c.mood;
  }
}

TEST_F(SeatDeparturesTest, ThePlayersSeatNeverLeaves) {
  seat(0).mood = 100;
  only_at_blackjack(3);
  table().replacement = 7;
  script_draws({0.0});
  leave();
  EXPECT_EQ(table().departing_seat, 4);
  EXPECT_EQ(draws_taken(), 0u);
  EXPECT_EQ(table().replacement, 7);  // no newcomer was chosen
}

TEST_F(SeatDeparturesTest, PositionsAreTriedInOrderAndOneSeatLeavesAtMost) {
  seat(1).mood = 20;   // position 0
  seat(3).mood = -20;  // position 4
  only_at_blackjack(3);
  script_draws({0.0});
  leave();
  EXPECT_EQ(table().departing_seat, 1);
  EXPECT_EQ(draws_taken(), 2u);  // the leave draw and the farewell's chance

  script_draws({0.99, 0.0});  // seat 1 stays; seat 3 draws next
  leave();
  EXPECT_EQ(table().departing_seat, 3);
  EXPECT_EQ(draws_taken(), 3u);
}

TEST_F(SeatDeparturesTest, NoCharacterAtAnotherTableBringsCharacter0) {
  seat(3).mood = 60;
  table().replacement = 7;
  only_at_blackjack(-1);
  script_draws({0.0});
  leave();
  EXPECT_EQ(table().departing_seat, 3);
  EXPECT_EQ(table().replacement, 0);
}

TEST_F(SeatDeparturesTest, TheLeavingSeatSaysFarewellAndItsPortraitsFadeOut) {
  table().positions[3] = 2;  // seat 2 at positions 1 and 3
  seat(2).mood = 60;
  portrait(1).id = 6;
  portrait(3).id = 254;  // no character: no spring to reset
  portrait(1).tick = 40;
  portrait(3).tick = 41;
  portrait(0).tick = 42;
  spring(6, 5.0f, 5.0f, 5.0f, 5.0f);
  const auto beyond = bytes(kSprings + 16 * 254, 16);
  probe.ready({1101});
  speaks(7, 1, 1101);  // seat 2's character
  script_draws({0.0});
  leave();
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{1101});
  EXPECT_EQ(f32(probe.voices()[0].address + 112), f32(u32(0x82D71DF0 + 4)));  // position 1
  EXPECT_EQ(table().wait, 60);
  for (uint32_t p : {1u, 3u}) {
    EXPECT_EQ(portrait(p).mode, 2) << p;
    EXPECT_EQ(portrait(p).tick, 0) << p;
  }
  EXPECT_EQ(portrait(0).tick, 42);
  EXPECT_EQ(spring(6), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(bytes(kSprings + 16 * 254, 16), beyond);
}

TEST_F(SeatDeparturesTest, NobodyLeavingMakesTheNextStepsDoNothing) {
  table().departing_seat = 4;
  put_u32(0x8394720C, 3);  // loading would be in progress
  const auto before = bytes(kTable, sizeof(cg::CasinoTableState));
  ctx.r3 = kTable;
  sub_82435DB8(ctx, base);
  ctx.r3 = kTable;
  sub_82435F08(ctx, base);
  EXPECT_EQ(bytes(kTable, sizeof(cg::CasinoTableState)), before);
  EXPECT_EQ(u8(0x83DC9309), 0u);  // no loading display
  EXPECT_TRUE(calls.empty());
}

TEST_F(SeatDeparturesTest, TheNewcomersAssetsAreRequestedForTheSeatsSlot) {
  namespace sm = game::sound_manager;
  // Groups 3 and 4: records 2 to 4 and 6 to 8, one per character slot.
  put_bytes(0x82B2151C + 9, {2, 3, 1, 6, 3, 1});
  auto& manager = guest::at<sm::AssetStreamManager>(base, sm::kAssetStreamManager);
  for (auto& r : manager.sound_banks) {
    r.state = 0xFF;
    r.requested_group = r.current_group = 0xFF;
    r.requested_id = r.current_id = 0xFFFF;
  }
  table().departing_seat = 3;
  table().replacement = 4;
  put_u8(0x82BE4B74 + 4, 0x2B);
  ctx.r3 = kTable;
  sub_82435DB8(ctx, base);
  EXPECT_EQ(manager.sound_banks[4].requested_group, 3u);  // slot 2 of group 3
  EXPECT_EQ(manager.sound_banks[4].requested_id, 0x2Bu);
  EXPECT_EQ(manager.sound_banks[4].requested_second_id, 1u);
  EXPECT_EQ(manager.sound_banks[8].requested_group, 4u);
  EXPECT_EQ(manager.sound_banks[8].requested_id, 0x2Bu);
  EXPECT_EQ(manager.sound_banks[8].requested_second_id, 7u);
  for (uint32_t k : {2u, 3u, 6u, 7u}) EXPECT_EQ(manager.sound_banks[k].requested_group, 0xFFu);
  EXPECT_EQ(u8(0x83DC9309), 0u);  // nothing left to load: no display
}

TEST_F(SeatDeparturesTest, WhileLoadingTheLoadingDisplayIsStarted) {
  put_f32(0x823EBDD0, 320.0f);
  put_f32(0x821CE840, 400.0f);
  put_f32(0x8228BBA8, 0.75f);
  put_u32(0x8394720C, 4);  // a batch of four steps, some still to load
  put_bytes(0x83DC9300 + 8, {9, 9, 9, 9, 9, 9, 9, 9});
  table().departing_seat = 1;
  table().replacement = 2;
  ctx.r3 = kTable;
  sub_82435DB8(ctx, base);
  ASSERT_NE(static_cast<float>(ctx.f1), 1.0f);
  const uint32_t d = 0x83DC9300;
  EXPECT_EQ(f32(d), 320.0f);
  EXPECT_EQ(f32(d + 4), 400.0f);
  EXPECT_EQ(bytes(d + 8, 8), (std::vector<uint8_t>{0, 0xAA, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(u32(d + 16), 0u);
  EXPECT_EQ(u16(d + 20), 0xFFFFu);
  EXPECT_EQ(f32(d + 24), 0.0f);
  EXPECT_EQ(f32(d + 28), 0.75f);
  EXPECT_EQ(f32(d + 32), 0.0f);
}

TEST_F(SeatDeparturesTest, TheSwapSeatsTheNewcomerAndMovesTheLeaverToItsTable) {
  constexpr uint32_t kOld = 6, kNew = 1;  // seat 1 at position 0 leaves
  table().departing_seat = 1;
  table().replacement = kNew;
  seat(1).character = kOld;
  seat(1).mood = -30;
  seat(1).chips = 900;
  seat(1).is_player = 1;
  seat(1).seated_word = 5;
  // Words of the last deal, which the seat reset clears; seat 2 keeps its own.
  for (uint32_t k : {1u, 2u}) {
    seat(k).hands_in_play = 2;
    seat(k).insured = 1;
    seat(k).talk_delay = 9;
    seat(k).decision = 3;
    seat(k).hands[1].card_count = 2;
    seat(k).hands[1].result = 2;
  }
  put_u32(kBlock + 80 + 4 * kNew, 3);
  put_u32(kBlock + 80 + 4 * kOld, 0);
  put_u32(kBlock + 44 + 4 * kNew, 3);  // the newcomer came from poker
  put_u32(kBlock + 44 + 4 * kOld, 1);
  put_u32(kBlock + 116, 1);
  put_u32(kPokerTable + 12 + 4 * 3, 2);  // poker seat 3 is player record 2
  spring(kNew, 3.0f, 3.0f, 3.0f, 3.0f);
  portrait(0).id = static_cast<int32_t>(kOld);
  portrait(0).tick = 30;
  portrait(0).mode = 2;
  portrait(0).visible = 0;
  probe.ready({1000});
  speaks(kNew, 0, 1000);
  script_draws({0.0});
  ctx.r3 = kTable;
  sub_82435F08(ctx, base);

  EXPECT_EQ(u32(kBlock + 80 + 4 * kNew), 0u);
  EXPECT_EQ(u32(kBlock + 80 + 4 * kOld), 3u);
  EXPECT_EQ(seat(1).character, static_cast<int32_t>(kNew));
  EXPECT_EQ(seat(1).mood, 0);
  EXPECT_EQ(seat(1).chips, 0);
  EXPECT_EQ(seat(1).is_player, 0);
  EXPECT_EQ(seat(1).seated_word, 0);
  EXPECT_EQ(seat(1).hands_in_play, 0);
  EXPECT_EQ(seat(1).insured, 0);
  EXPECT_EQ(seat(1).talk_delay, 0);
  EXPECT_EQ(seat(1).decision, 0);
  EXPECT_EQ(seat(1).hands[1].card_count, 0);
  EXPECT_EQ(seat(1).hands[1].result, 0);
  EXPECT_EQ(seat(2).hands_in_play, 2);
  EXPECT_EQ(seat(2).hands[1].card_count, 2);

  // The leaver takes the newcomer's poker seat (her seat word is now 3):
  // that seat's player record is set up again for her.
  EXPECT_EQ(u32(kPokerTable + 32 + 3992 * 2 + 168), kOld);  // record 2's character
  EXPECT_EQ(u32(kPokerTable + 32 + 3992 * 2 + 196), 5u);    // reset: cursor 5
  EXPECT_EQ(u32(kBlock + 44 + 4 * kOld), 3u);

  EXPECT_EQ(spring(kNew), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(portrait(0).mode, 1);
  EXPECT_EQ(portrait(0).visible, 1u);
  EXPECT_EQ(portrait(0).id, static_cast<int32_t>(kNew));
  EXPECT_EQ(portrait(0).tick, 0);
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{1000});  // the newcomer greets
  EXPECT_EQ(table().wait, 0);
}

TEST_F(SeatDeparturesTest, AGreetingThatDoesNotStartWaits60Frames) {
  table().departing_seat = 3;
  table().replacement = 0;
  script_draws({0.0});
  ctx.r3 = kTable;
  sub_82435F08(ctx, base);
  EXPECT_EQ(seat(3).character, 0);
  EXPECT_EQ(table().wait, 60);
}

}  // namespace
}  // namespace velra::test
