// The roulette's presentation steps: the dispatch by step number, the chip
// piles of the four places, the caption's once-per-request display, and the
// five-part sequence with its finishing report.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "minigames/casino_games/bet_chip_piles.h"
#include "roulette_round_fixture.h"
#include "ui/menu_screens/caption_slots.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;
namespace captions = game::captions;

constexpr uint32_t kStepTable = 0x8228A15C, kPartTable = 0x82D6AECC;
constexpr uint32_t kSequenceIndex = 0x83A765A9;
constexpr uint32_t kCurrentSlot = cg::kStepList + 40;
constexpr uint32_t kPlaceGirls = 0x83A7646F;
constexpr uint32_t kChipKinds = 0x8228A14C;
constexpr uint32_t kCursorShown = cg::kBetCursor + 44;
constexpr uint32_t kCaptionFrames = 0x83DC88B4;
constexpr uint32_t kFakes = 0x82600000;  // fake step and part routines, 16 bytes apart

uint32_t done_word(uint32_t slot) { return cg::kStepList + 4 * slot; }

class RouletteTableStepTest : public RouletteRoundTest {
 protected:
  void SetUp() override {
    RouletteRoundTest::SetUp();
    put_u8(kCurrentSlot, 3);
    record().selected_spot = 255;
    for (auto& seat : record().seats) seat.current_spot = 255;
    put_bytes(kPlaceGirls, {3, 4, 5, 6});
    for (uint32_t g = 0; g < 9; ++g) put_u8(kChipKinds + g, static_cast<uint8_t>(10 + g));
  }
  void step(uint32_t n) {
    ctx.r3 = n;
    sub_8244EEF8(ctx, base);
  }
  void step_piles() {
    ctx.r3 = cg::kChipShowRecord;
    sub_8244EBB0(ctx, base);
  }
  std::vector<uint8_t> show_record() const { return bytes(cg::kChipShowRecord, 5); }
};

TEST_F(RouletteTableStepTest, DispatcherContinuesInTheStepTablesRoutineWithTheSameRegisters) {
  std::vector<std::pair<uint64_t, uint64_t>> seen[2];
  for (uint32_t k = 0; k < 2; ++k) {
    put_u32(kStepTable + 4 * (5 + k), kFakes + 16 * k);
    fake(kFakes + 16 * k, [&seen, k](PPCContext& c, uint8_t*) { seen[k].push_back({c.r3, c.r4}); });
  }
  ctx.r4 = 0x1234;
  step(6);
  EXPECT_TRUE(seen[0].empty());
  ASSERT_EQ(seen[1].size(), 1u);
  EXPECT_EQ(seen[1][0], (std::pair<uint64_t, uint64_t>{6, 0x1234}));

  // The two entries name the records of their steps.
  put_u32(kStepTable + 4 * 1, 0x8244EF10);
  put_u32(kStepTable + 4 * 2, 0x8244EF20);
  record().selected_spot = 20;
  record().spots[20].triples[0] = {7, 1, 0};
  step(1);
  EXPECT_EQ(show_record(), (std::vector<uint8_t>{20, 13, 0, 0, 20}));
  put_u8(cg::kCaptionRecord, 0);
  put_u32(kCaptionFrames, 97);
  step(2);
  EXPECT_EQ(u8(cg::kCaptionRecord + 1), 1);
}

TEST_F(RouletteTableStepTest, EachPlaceShowsItsOwnNewChipsOnItsSpot) {
  const struct {
    const char* name;
    uint32_t place;  // 0 the player, 1..3 seats 0..2
    uint8_t spot, edited, bettor, chips, second;
    std::vector<uint8_t> shown;  // empty: the record is not written
    uint16_t pile;
  } cases[] = {
      {"the player's own triple", 0, 20, 2, 3, 3, 2, {20, 13, 3, 2, 20}, 3},
      {"seat 1's own triple", 2, 41, 0, 5, 4, 0, {41, 15, 4, 0, 41}, 4},
      {"another girl's triple", 3, 52, 0, 4, 3, 2, {52, 16, 0, 0, 52}, 0},
      {"own triple with no new chips", 1, 63, 1, 4, 0, 4, {63, 14, 0, 4, 63}, 0},
      {"no girl in the triple", 1, 63, 0, 254, 3, 2, {}, 0},
      {"a spot past the layout", 1, 200, 0, 4, 3, 2, {}, 0},
      {"an edited triple past the triples", 1, 63, 25, 4, 3, 2, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_bytes(cg::kChipShowRecord, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    record().selected_spot = 255;
    for (auto& seat : record().seats) seat.current_spot = 255;
    if (c.place == 0) {
      record().selected_spot = c.spot;
    } else {
      record().seats[c.place - 1].current_spot = c.spot;
    }
    if (c.spot < cg::kRouletteSpotCount) {
      cg::RouletteBetSpot& s = record().spots[c.spot];
      s.triples[0] = {7, 1, 0};  // someone else's chips below
      s.edited_triple = c.edited;
      if (c.edited < cg::kSpotTriples) s.triples[c.edited] = {c.bettor, c.chips, 0};
      s.round_flag78 = c.chips;
      s.round_flag79 = c.second;
      cg::bet_chip_pile(base, c.spot).count = 0;
    }
    step_piles();
    EXPECT_EQ(show_record(), c.shown.empty() ? std::vector<uint8_t>(5, 0xEE) : c.shown);
    if (c.spot < cg::kRouletteSpotCount) {
      const cg::BetChipPile& pile = cg::bet_chip_pile(base, c.spot);
      EXPECT_EQ(pile.count.get(), c.pile);
      if (c.pile != 0) {
        EXPECT_EQ(pile.chips[0].kind, c.shown[1]);
      }
    }
  }
}

TEST_F(RouletteTableStepTest, CursorIsShownWhileTheRecordsCursorFlagIsSet) {
  for (const uint8_t flag : {5, 0}) {
    record().cursor_flag = flag;
    put_u8(kCursorShown, 7);
    step_piles();
    EXPECT_EQ(u8(kCursorShown), flag != 0 ? 1 : 0) << int{flag};
  }
}

TEST_F(RouletteTableStepTest, CaptionShowsOnceAndFinishesNinetyEightCountedFramesLater) {
  // Language 2 names the caption's text.
  put_u32(0x82E95C64, 0x83E00000);
  put_u8(0x83E00000 + 4, 2);
  put_u32(0x82E5FE70 + 8, 0x83E10000);
  put_u16(0x83E10000, u'O');
  put_u16(0x83E10002, u'K');
  put_u16(0x83E10004, 0);
  // A caption of the same id runs in the slot the id names; the removal stops it.
  auto& named = guest::at<captions::CaptionSlot>(base, captions::slot_address(1));
  named.request.id = 261;
  named.state = captions::kCaptionRunning;

  const struct {
    uint32_t frames_before, finishing_call;
  } cases[] = {{0, 98}, {50, 48}};  // a count left from before shortens the display
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames_before);
    put_bytes(cg::kCaptionRecord, {1, 0});
    put_u32(kCaptionFrames, c.frames_before);
    named.state = captions::kCaptionRunning;
    for (uint32_t call = 1; call <= c.finishing_call + 5; ++call) {
      put_u32(done_word(3), 0);
      ctx.r3 = cg::kCaptionRecord;
      sub_8244EDC0(ctx, base);
      if (call == 1) {
        auto& shown = guest::at<captions::CaptionSlot>(base, captions::slot_address(0));
        EXPECT_EQ(shown.state, captions::kCaptionRunning);
        EXPECT_EQ(shown.request.id.get(), 261u);
        EXPECT_EQ(shown.request.text.get(), 0x83E10000u);
        EXPECT_EQ(shown.request.display.get(), 85);
        EXPECT_EQ(shown.request.placement, 85);
        EXPECT_EQ(shown.request.font, 2);
        EXPECT_EQ(u8(cg::kCaptionRecord), 0);
      }
      const bool finishing = call == c.finishing_call;
      ASSERT_EQ(u32(done_word(3)), finishing ? 1u : 0u) << call;
      if (finishing) {
        EXPECT_EQ(u8(cg::kCaptionRecord + 1), 1);
        EXPECT_EQ(u32(kCaptionFrames), 0u);
        EXPECT_EQ(named.state, captions::kCaptionStopping);
      }
    }
    EXPECT_EQ(u32(kCaptionFrames), 5u);  // counting goes on after the step finished
  }
}

TEST_F(RouletteTableStepTest, SequenceRunsEachPartUntilItAnswersOneThenFinishesAndStartsOver) {
  std::vector<uint32_t> order;
  // Answers of parts 0..4 on their successive calls.
  std::vector<std::vector<uint32_t>> answers = {{0, 1}, {1}, {2, 1}, {1}, {1}};
  std::vector<size_t> taken(5, 0);
  for (uint32_t k = 0; k < 5; ++k) {
    put_u32(kPartTable + 4 * k, kFakes + 16 * k);
    fake(kFakes + 16 * k, [&, k](PPCContext& c, uint8_t*) {
      order.push_back(k);
      c.r3 = answers[k][std::min(taken[k]++, answers[k].size() - 1)];
    });
  }
  const std::vector<uint8_t> index_after = {0, 1, 2, 2, 3, 4, 0};
  for (size_t frame = 0; frame < index_after.size(); ++frame) {
    put_u32(done_word(3), 0);
    sub_8244EF30(ctx, base);
    EXPECT_EQ(u8(kSequenceIndex), index_after[frame]) << frame;
    EXPECT_EQ(u32(done_word(3)), frame + 1 == index_after.size() ? 1u : 0u) << frame;
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 0, 1, 2, 2, 3, 4}));

  // A part that moves the index itself: it is read again after the call.
  fake(kFakes + 16, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
         guest::store_u8(b, kSequenceIndex, 4);
         c.r3 = 1;
       }));
  put_u8(kSequenceIndex, 1);
  put_u32(done_word(3), 0);
  sub_8244EF30(ctx, base);
  EXPECT_EQ(u8(kSequenceIndex), 0);
  EXPECT_EQ(u32(done_word(3)), 1u);

  // An index past the parts calls none and finishes.
  order.clear();
  put_u8(kSequenceIndex, 9);
  put_u32(done_word(3), 0);
  sub_8244EF30(ctx, base);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(u8(kSequenceIndex), 0);
  EXPECT_EQ(u32(done_word(3)), 1u);

  // Outside the step runner (current slot 255) no done word is written.
  put_u8(kCurrentSlot, 255);
  put_u8(kSequenceIndex, 9);
  put_u32(cg::kStepList + 4 * 255, 0xABCD);
  sub_8244EF30(ctx, base);
  EXPECT_EQ(u32(cg::kStepList + 4 * 255), 0xABCDu);
}

}  // namespace
}  // namespace velra::test
