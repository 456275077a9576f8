/*
 * Exercises the step routines of the roulette table: the dispatcher, the chips shown at a place's
 * bet spot, the timed caption and a sequence of five parts. The caption and the sequence span
 * several frames, keep their progress in guest memory and report their end by writing 1 into the
 * done word of the running slot. The slot number is the byte at kStepList + 40, which SetUp makes
 * 2, so done() reads the word at offset 8. Nothing here clears that word by itself, so a test that
 * goes on after a finish zeroes it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "minigames/casino_games/bet_chip_piles.h"
#include "roulette_fixture.h"
#include "table_message_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlaceGirls = 0x83A7646F;
constexpr uint32_t kChipKinds = 0x8228A14C;
constexpr uint32_t kCaptionFrames = 0x83DC88B4;
constexpr uint32_t kSequence = 0x83A765A9;
constexpr uint32_t kRoutines = 0x82500000;

class RouletteStepsTest : public RouletteTest {
 protected:
  void SetUp() override {
    RouletteTest::SetUp();
    // Places 0 to 3 get girls 6, 5, 4 and 3, and girl g gets chip kind 0x40 + g. Place and girl
    // numbers differ, so a mix-up changes the kind: place 0 must show 0x46, not 0x40.
    for (uint32_t i = 0; i < 4; ++i) put_u8(kPlaceGirls + i, static_cast<uint8_t>(6 - i));
    for (uint32_t g = 0; g < 9; ++g) put_u8(kChipKinds + g, static_cast<uint8_t>(0x40 + g));
    no_places();
    put_u8(kStepList + 40, 2);  // the runner is running slot 2
  }
  // 255 stands for no spot. Place 0 takes its spot from the record, places 1 to 3 from the seats.
  void no_places() {
    record().selected_spot = 255;
    for (RouletteSeat& s : record().seats) s.current_spot = 255;
  }
  void piles() {
    ctx.r3 = 0;
    sub_8244EF10(ctx, base);
  }
  void caption() {
    ctx.r3 = 0;
    sub_8244EF20(ctx, base);
  }
  bool done() { return u32(kStepList + 8) == 1; }
};

TEST_F(RouletteStepsTest, DispatcherRunsTheStepNumbersRoutine) {
  uint64_t seen = 0;
  handler(0x8228A15C, 3, kRoutines, [&](PPCContext& c, uint8_t*) { seen = c.r3; });
  ctx.r3 = 3;
  sub_8244EEF8(ctx, base);
  EXPECT_EQ(seen, 3u);
}

TEST_F(RouletteStepsTest, PlaceShowsItsGirlsChipsOnlyWhenTheTopTripleIsHers) {
  struct Case {
    uint32_t place;
    // The show record expects spot, chip kind, n, m and the spot again. When the top triple
    // belongs to another girl, n and m are shown as 0: place 1 has girl 5, so bettor 3 gives kind
    // 0x45 without counts.
    uint8_t spot, top, bettor, n, m;
    std::vector<uint8_t> show;  // empty: the record is not written
    bool added;
  };
  const Case cases[] = {
      {0, 17, 2, 6, 4, 1, {17, 0x46, 4, 1, 17}, true},   // the player's own chips
      {1, 30, 0, 3, 4, 1, {30, 0x45, 0, 0, 30}, false},  // another girl's on top
      {3, 31, 1, 3, 0, 2, {31, 0x43, 0, 2, 31}, false},  // own, but none this round
      {2, 40, 0, 254, 4, 1, {}, false},                  // nobody's triple
      {2, 200, 0, 4, 4, 1, {}, false},                   // no such spot
      {0, 41, 25, 6, 4, 1, {}, false},                   // no such triple
  };
  // Each spot's pile already holds three chips of kind 0x20; shown chips are
  // stacked on them in the place girl's kind.
  for (const Case& c : cases) {
    // Just one place has a spot in each case, so no other place can write the record or stack
    // chips.
    no_places();
    put_bytes(kChipShowRecord, {9, 9, 9, 9, 9});
    if (c.place == 0) {
      record().selected_spot = c.spot;
    } else {
      record().seats[c.place - 1].current_spot = c.spot;
    }
    // Spot 200 lies past the 160 spots and top 25 past the 25 triples. The routine has to reject
    // both, and the test must not index with them either.
    if (c.spot < 160) {
      RouletteBetSpot& s = spot(c.spot);
      s.edited_triple = c.top;
      if (c.top < 25) s.triples[c.top].bettor = c.bettor;
      s.round_flag78 = c.n;
      s.round_flag79 = c.m;
      BetChipPile& pile = bet_chip_pile(base, c.spot);
      pile.count = 3;
      for (PileChip& chip : pile.chips) chip.kind = 0x20;
    }
    piles();
    EXPECT_EQ(bytes(kChipShowRecord, 5), c.show.empty() ? std::vector<uint8_t>(5, 9) : c.show)
        << int{c.spot};
    if (c.spot >= 160) continue;
    const BetChipPile& pile = bet_chip_pile(base, c.spot);
    // Only n is stacked, not m: with n = 4 and m = 1 the pile grows from 3 to 7.
    const uint32_t added = c.added ? c.n : 0;
    EXPECT_EQ(pile.count.get(), 3 + added) << int{c.spot};
    // Looks one chip past the new end as well: with 4 added, chips 3 to 6 change kind and chip 7
    // must keep 0x20.
    for (uint32_t i = 0; i < 3 + added + 1; ++i)
      EXPECT_EQ(pile.chips[i].kind, i >= 3 && i < 3 + added ? 0x46 : 0x20)
          << int{c.spot} << " chip " << i;
  }
}

TEST_F(RouletteStepsTest, BetCursorShowsWithTheRecordsCursorFlag) {
  // Flag 2 must come out as 1, so the byte is a yes or no and not a copy; the 0 after it shows
  // that the cursor is also hidden again.
  for (const uint8_t flag : {2, 0}) {
    record().cursor_flag = flag;
    piles();
    EXPECT_EQ(u8(kBetCursor + 44), flag != 0 ? 1 : 0);
  }
}

TEST_F(RouletteStepsTest, CaptionShowsOnceAndIsRemovedAfterNinetyEightFrames) {
  put_u32(0x51000000, 0);
  put_u32(0x82E95C64, 0x51000000);
  put_u8(0x51000004, 1);
  const uint32_t text = kMessageTexts;
  put_u16(text, u'R');
  put_u32(0x82E5FE70 + 4, text);
  // The first byte requests the caption and is cleared once it is shown. The second is set at
  // removal and keeps the count from finishing again.
  put_u8(kCaptionRecord, 1);
  put_u8(kCaptionRecord + 1, 0);
  put_u32(kCaptionFrames, 95);  // left over from an earlier use: it shortens the display
  caption();
  const auto& line = guest::at<game::captions::CaptionSlot>(base, game::captions::slot_address(0));
  EXPECT_EQ(line.request.id.get(), 261u);
  EXPECT_EQ(line.request.text.get(), text);
  EXPECT_EQ(line.request.display.get(), 85);
  EXPECT_EQ(line.request.backdrop_arg, 3);
  EXPECT_EQ(u8(kCaptionRecord), 0);
  EXPECT_EQ(u32(kCaptionFrames), 96u);
  // The counter goes 96, 97, 98 over the three calls; the third reaches the limit, reports done
  // and resets it.
  caption();
  EXPECT_FALSE(done());
  caption();
  EXPECT_TRUE(done());
  EXPECT_EQ(u8(kCaptionRecord + 1), 1);
  EXPECT_EQ(u32(kCaptionFrames), 0u);
  // Done once per request: later calls only count.
  put_u32(kStepList + 8, 0);
  // A hundred calls go past 98, so a second removal would have reset the counter and left less
  // than 100.
  for (int i = 0; i < 100; ++i) caption();
  EXPECT_FALSE(done());
  EXPECT_EQ(u32(kCaptionFrames), 100u);
}

TEST_F(RouletteStepsTest, NoRunningSlotTakesNoDoneWord) {
  put_u8(kStepList + 40, 255);
  // One call brings the count to 98, so the step finishes at once and meets the missing slot.
  put_u32(kCaptionFrames, 97);
  caption();
  EXPECT_EQ(u32(kCaptionFrames), 0u);
  EXPECT_EQ(u32(kStepList + 4 * 255), 0u);  // no done word past the eight slots
}

TEST_F(RouletteStepsTest, SequenceWalksItsFivePartsThenFinishesAndStartsOver) {
  std::vector<uint32_t> ran;
  for (uint32_t q = 0; q < 5; ++q)
    handler(0x82D6AECC, q, kRoutines + 0x10 * q, [&ran, q](PPCContext& c, uint8_t*) {
      // Pushed before the count below, so the second call of a part already counts itself and
      // answers 1.
      ran.push_back(q);
      // Each part takes two frames: it answers 1 on its second call.
      c.r3 = std::count(ran.begin(), ran.end(), q) == 2 ? 1 : 0;
    });
  put_u8(kSequence, 0);
  // Eight frames finish parts 0 to 3 and the ninth is part 4's first, hence index 4 and no done
  // word yet.
  for (int frame = 0; frame < 9; ++frame) {
    sub_8244EF30(ctx, base);
    EXPECT_FALSE(done()) << frame;
  }
  EXPECT_EQ(u8(kSequence), 4);
  sub_8244EF30(ctx, base);
  EXPECT_TRUE(done());
  EXPECT_EQ(u8(kSequence), 0);
  EXPECT_EQ(ran, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));

  // An index past the parts runs none and finishes at once.
  put_u32(kStepList + 8, 0);
  put_u8(kSequence, 7);
  sub_8244EF30(ctx, base);
  EXPECT_TRUE(done());
  EXPECT_EQ(u8(kSequence), 0);
  // Still the ten calls from the first walk.
  EXPECT_EQ(ran.size(), 10u);
}

}  // namespace
}  // namespace velra::test
