#include <gtest/gtest.h>

#include <vector>

#include "minigame_dialogue_probe.h"
#include "roulette_fixture.h"
#include "table_message_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kPrepareStep = 0x82E22735, kDialogueStep = 0x82E2272C;
constexpr uint32_t kCoverageHandlers = 0x8228A480, kKindZeroCover = 0x82510000;
constexpr uint32_t kSeatPanels = 0x83A76488, kPlaces = 0x83A7645C;
constexpr uint32_t kDescriptors = 0x8228A188;

uint32_t girl_row(uint32_t code) { return kRouletteGirlParams + 26 * code; }

class RoulettePrepareTest : public RouletteTest {
 protected:
  void step() {
    ctx.r3 = kRecord;
    sub_82447968(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
};

TEST_F(RoulettePrepareTest, ThreeFramesOpenTheTableAndStartTheRounds) {
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  put_u32(0x8228A5C8, 1201);
  put_message(base, 1201, u"Welcome");
  put_u8(kDialogueStep, 0);
  record().state = kRoulettePrepare;
  record().presentation = 5;
  record().prompt_choice = 2;
  record().arriving_girl = 3;
  record().leaving_girl = 4;
  // Every spot is of kind 0 here, so the coverage hands all 160 to its handler.
  put_u32(kCoverageHandlers, kKindZeroCover);
  uint32_t covered = 0;
  fake(kKindZeroCover, [&](PPCContext&, uint8_t*) { ++covered; });

  step();
  EXPECT_EQ(u8(kPrepareStep), 1);
  EXPECT_EQ(record().arriving_girl.get(), 254u);
  EXPECT_EQ(record().leaving_girl.get(), 254u);
  EXPECT_EQ(record().presentation.get(), 0u);
  EXPECT_EQ(record().mode_changed, 1);
  EXPECT_EQ(record().prompt_choice, 0);
  EXPECT_EQ(record().phase_countdown.get(), 80);
  EXPECT_EQ(shown_message_key(base), 264u);  // table message 0
  EXPECT_EQ(shown_message_text(base), u"Welcome");
  EXPECT_EQ(covered, 0u);

  step();
  EXPECT_EQ(u8(kPrepareStep), 2);
  EXPECT_EQ(record().state.get(), kRoulettePrepare);
  EXPECT_EQ(covered, 160u);
  EXPECT_FALSE(dialogue.opened());

  step();
  EXPECT_EQ(u8(kPrepareStep), 0);
  EXPECT_EQ(u8(kDialogueStep), 127);
  EXPECT_EQ(record().state.get(), kRouletteRounds);
  EXPECT_TRUE(dialogue.opened());
  EXPECT_TRUE(dialogue.shown());
  EXPECT_EQ(dialogue.line(), 0x822A761Cu);
}

TEST_F(RoulettePrepareTest, SetUpStepBuildsCategoryListsAndReadiesTheSeats) {
  put_u8(kPrepareStep, 1);
  // Spot h has category h % 7, but spots 20..29 are in category 9 (none)
  // and spots 60..142 all in category 2, which then overflows its 58 places.
  for (uint32_t h = 0; h < 160; ++h) {
    uint8_t t = static_cast<uint8_t>(h % 7);
    if (h >= 20 && h < 30) t = 9;
    if (h >= 60) t = 2;
    put_u8(kDescriptors + 3 * h + 1, t);
  }
  for (uint32_t code = 0; code < 9; ++code) {
    put_u8(girl_row(code) + 7, 0x41);
    put_u16(girl_row(code) + 8, 999);
  }
  record().seats[0].girl_code = 4;
  record().seats[1].girl_code = 254;
  record().seats[2].girl_code = 7;
  record().seats[2].balance = 500;
  record().chip_result = -40;
  record().input_enabled = 0;
  record().pause = 1;
  put_u8(0x83989EA9, 1);
  put_u8(0x82BE4B58 + 1, 6);  // the playing girl is 6
  put_f32(0x823EB9F8, 1.0f);
  put_f32(0x821CB0B4, 2.0f);
  put_f32(0x82063DE0, 3.0f);
  put_f32(0x82064494, 4.0f);
  put_f32(0x820BD90C, 5.0f);
  put_f32(0x823EB9F4, 6.0f);
  put_f32(kRecord + 19344 + 12, 9.0f);
  const uint32_t pockets = kRecord + offsetof(RouletteRecord, pockets);
  put_u8(pockets + 5, 0x11);
  put_u8(pockets + 78, 9);
  guest::fill_guest(base, kPlaces + 19, 0x33, 4);
  for (uint32_t k = 0; k < 3; ++k) put_u8(kSeatPanels + 68 * k + 12, 0x33);
  // The coverage of the spots of kind 0 runs before the girls' rows are
  // readied and the seats reset, on the pocket lists already emptied.
  put_u32(kCoverageHandlers, kKindZeroCover);
  std::vector<uint32_t> covered;
  bool covered_first = true;
  fake(kKindZeroCover, [&](PPCContext& c, uint8_t*) {
    covered.push_back(guest::r32(c.r7));
    covered_first = covered_first && guest::r32(c.r3) == kRecord && guest::r32(c.r5) == pockets &&
                    u8(pockets + 5) == 255 && u8(pockets + 78) == 0 &&
                    u8(girl_row(7) + 7) == 0x41 && record().seats[0].girl_code == 4;
  });

  step();
  EXPECT_EQ(u8(kPrepareStep), 2);
  EXPECT_EQ(covered, (std::vector<uint32_t>{0, 7, 14, 35, 42, 49, 56}));
  EXPECT_TRUE(covered_first);
  // The seats are reset before the panels take their girls and the seat
  // girls are published, so every panel and seat byte shows nobody.
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(record().seats[k].girl_code, 254) << k;
    EXPECT_EQ(record().seats[k].seat_empty, 1) << k;
    EXPECT_EQ(u8(kSeatPanels + 68 * k + 12), 254) << k;
    EXPECT_EQ(u8(kSeatPanels + 211 + k), 1) << k;  // springing in
  }
  EXPECT_EQ(record().seats[2].balance.get(), 0);
  EXPECT_EQ(bytes(kPlaces + 19, 4), (std::vector<uint8_t>{6, 254, 254, 254}));
  for (uint32_t code = 0; code < 8; ++code) {
    EXPECT_EQ(u8(girl_row(code) + 7), 3) << code;
    EXPECT_EQ(u16(girl_row(code) + 8), 120) << code;
  }
  EXPECT_EQ(u8(girl_row(8) + 7), 0x41);
  EXPECT_EQ(u16(girl_row(8) + 8), 999);

  const RouletteRecord& r = record();
  // Category 0: spots 0, 7, 14, 35, 42, 49, 56 (21 and 28 have none).
  EXPECT_EQ(r.categories[0].count, 7);
  EXPECT_EQ(bytes(kRecord + 18697, 7), (std::vector<uint8_t>{0, 7, 14, 35, 42, 49, 56}));
  // Category 2: 2, 9, 16, 30, 37, 44, 51, 58, then 60.. until its 58 places
  // are full.
  EXPECT_EQ(r.categories[2].count, 58);
  EXPECT_EQ(r.categories[2].spots[7], 58);
  EXPECT_EQ(r.categories[2].spots[8], 60);
  EXPECT_EQ(r.categories[2].spots[57], 109);
  EXPECT_EQ(r.categories[6].count, 6);  // 6, 13, 34, 41, 48, 55
  EXPECT_EQ(r.categories[6].spots[5], 55);
  EXPECT_EQ(u8(kRecord + 18697 + 59 * 7), 0);  // nothing past the seventh list

  EXPECT_EQ(r.chip_result.get(), 0);
  EXPECT_EQ(r.input_enabled, 1);
  EXPECT_EQ(r.pause, 0);
  EXPECT_EQ(r.word19336.get(), 8u);
  EXPECT_EQ(r.placement_rate.get(), 6u);
  const float vectors[3][3] = {{1, 2, 3}, {2, 4, 5}, {6, 2, 3}};
  for (uint32_t v = 0; v < 3; ++v)
    for (uint32_t lane = 0; lane < 3; ++lane)
      EXPECT_EQ(r.table_vectors[v][lane].get(), vectors[v][lane]);
  EXPECT_EQ(r.table_vectors[0][3].get(), 9.0f);
  EXPECT_EQ(u8(kStepList + 32), 255);
  EXPECT_EQ(u32(kStepList), 1u);
}

TEST_F(RoulettePrepareTest, DialogueSubStepDecidesWhatTheLastStepDoes) {
  struct Case {
    uint8_t d;
    size_t opened, lines;
    uint32_t state;
    uint8_t d_after;
  };
  // 3 or more (127 included), and negative values, leave the table in state 2
  // with the step byte reset, so the next frame starts over.
  for (const Case c :
       {Case{0, 1, 1, kRouletteRounds, 127}, Case{1, 0, 1, kRouletteRounds, 127},
        Case{2, 0, 0, kRouletteRounds, 127}, Case{3, 0, 0, kRoulettePrepare, 3},
        Case{127, 0, 0, kRoulettePrepare, 127}, Case{0xFF, 0, 0, kRoulettePrepare, 0xFF}}) {
    calls.clear();
    const MinigameDialogueProbe dialogue{base};
    dialogue.arm();
    put_u8(MinigameDialogueProbe::kActive, 1);  // a line shows in an open window
    put_u8(kPrepareStep, 2);
    put_u8(kDialogueStep, c.d);
    record().state = kRoulettePrepare;
    step();
    EXPECT_EQ(dialogue.opened(), c.opened != 0) << int{c.d};
    EXPECT_EQ(dialogue.shown(), c.lines != 0) << int{c.d};
    EXPECT_EQ(record().state.get(), c.state) << int{c.d};
    EXPECT_EQ(u8(kDialogueStep), c.d_after) << int{c.d};
    EXPECT_EQ(u8(kPrepareStep), 0);
  }
}

TEST_F(RoulettePrepareTest, OtherStepValuesDoNothing) {
  for (const uint8_t s : {3, 0x80}) {
    put_u8(kPrepareStep, s);
    record().state = kRoulettePrepare;
    record().arriving_girl = 1;
    step();
    EXPECT_EQ(u8(kPrepareStep), s);
    EXPECT_EQ(record().state.get(), kRoulettePrepare);
    EXPECT_EQ(record().arriving_girl.get(), 254u);
    EXPECT_TRUE(calls.empty());
  }
}

}  // namespace
}  // namespace velra::test
