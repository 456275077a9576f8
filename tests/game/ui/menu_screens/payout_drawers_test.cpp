// The payout panel drawers: what each amount line shows during the roll,
// the clamp of the shown numbers, the panel and text placement by the count,
// the volleyball panel's fixed lines and the money line on and off line.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/menu_screens/result_screens.h"

namespace velra::test {
namespace {

using namespace velra::game::result_screens;

constexpr uint32_t kLabels = 0x83E02000;
constexpr uint32_t kTexts = 0x83E02100;  // wide label texts, 32 bytes each
constexpr uint32_t kSession = 0x83E02400;

class PayoutDrawersTest : public GameTest {
 protected:
  uint32_t labels_ = 0;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x821CE4A4, 1.0f);
    set_up_drawn_box_styles(base);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82003290, 1.0f / 255);  // colour factor bytes 255: colours as they are
    const std::pair<uint32_t, float> consts[] = {
        {0x823E9438, 100.0f},  // backdrop x (and y before the offset)
        {0x823EC5C0, 400.0f},  // backdrop width
        {0x821CE848, 50.0f},   // backdrop height before the lines
        {0x821CE484, 120.0f},  // volleyball backdrop height
        {0x823EC948, 0.0f},    // no width fitting
        {0x823EBDFC, 26.0f},   // line step
        {0x821E2CE4, 10.0f},   // gap above the money line
        {0x823EBDE4, 300.0f},  // label column
        {0x823EC8CC, 900.0f},  // number column
        {0x82064468, 1.0f},   {0x821CD7D4, 1.0f},
    };
    for (auto [address, value] : consts) put_f32(address, value);
    put_wide(0x822A774C, u"%s");
    put_wide(0x822A362C, u"%d");
    put_wide(0x82399420, u"$%d");
    put_u16(0x822A761C, 0);
    put_wide(0x823BD064, u"U");
    put_wide(0x823BD070, u"R");
    label(10, u"Ten");
    label(12, u"Twelve");
    label(13, u"Thirteen");
    label(14, u"Fourteen");
    label(1196, u"Win");
    label(1197, u"Bonus");
    const int32_t ids[4] = {10, -1, 12, 13};
    for (uint32_t i = 0; i < 4; ++i) put_u32(kLabels + 4 * i, static_cast<uint32_t>(ids[i]));
  }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  void label(int32_t id, std::u16string_view text) {
    const uint32_t at = kTexts + 32 * (labels_++ % 16);
    put_wide(at, text);
    put_u32(0x82E55B08 + 4 * 9 * static_cast<uint32_t>(id), at);
  }
  PayoutRecord& record() { return guest::at<PayoutRecord>(base, kPayoutRecord); }
  void fill(int32_t minigame, int32_t base_money, int32_t shown, std::vector<int32_t> amounts) {
    record() = PayoutRecord{};
    record().minigame = minigame;
    record().base_money = base_money;
    record().shown_money = shown;
    for (size_t i = 0; i < amounts.size(); ++i) record().amounts[i] = amounts[i];
    record().amount_count = static_cast<int32_t>(amounts.size());
    record().label_table = kLabels;
  }
  // Runs a drawer and reads back what it drew.
  std::vector<DrawnText> draw(void (*drawer)(PPCContext&, uint8_t*)) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = 0;
    ctx.r4 = kPayoutRecord;
    drawer(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    return drawn_texts(base);
  }
  static std::vector<std::u16string> strings(const std::vector<DrawnText>& texts) {
    std::vector<std::u16string> out;
    for (const DrawnText& t : texts) out.push_back(t.text);
    return out;
  }
};

using Strings = std::vector<std::u16string>;

TEST_F(PayoutDrawersTest, AmountLinesCountDownAsTheMoneyRollsUp) {
  // Three amounts 500, 300, 200 on a balance of 1000; the second label is
  // -1 (the empty text, which draws nothing).
  struct Case {
    int32_t shown;
    Strings expected;
  } cases[] = {
      // Not started: every line full, the money at the base.
      {1000, {u"Ten", u"500", u"300", u"Twelve", u"200", u"$1000"}},
      // 301 moved: line 2 already falls, since it counts only a1 as moved.
      {1301, {u"Ten", u"199", u"300", u"Twelve", u"199", u"$1301"}},
      {1600, {u"Ten", u"0", u"200", u"Twelve", u"0", u"$1600"}},
      // Finished: every line 0.
      {2000, {u"Ten", u"0", u"0", u"Twelve", u"0", u"$2000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    fill(2, 1000, c.shown, {500, 300, 200});
    EXPECT_EQ(strings(draw(sub_824F1D40)), c.expected);
    EXPECT_EQ(strings(draw(sub_824F2018)), c.expected);
  }
}

TEST_F(PayoutDrawersTest, ShownNumbersAreClampedToEightDigits) {
  fill(3, 0, 0, {150000000, -40});
  EXPECT_EQ(strings(draw(sub_824F1D40)), (Strings{u"Ten", u"99999999", u"0", u"$0"}));
  fill(3, 0, 123456789, {});
  EXPECT_EQ(strings(draw(sub_824F1D40)), (Strings{u"$99999999"}));
  fill(3, 0, -5, {});
  EXPECT_EQ(strings(draw(sub_824F1D40)), (Strings{u"$0"}));
}

// The shared text buffer holds 256 wide characters: a longer label is cut to
// its first 255 and the word right past the buffer stays as it was. The
// later texts overwrite only the buffer's start, so the label's tail is still
// there after the drawing.
TEST_F(PayoutDrawersTest, LongLabelIsCutToTheSharedBuffer) {
  constexpr uint32_t kLong = 0x83E03000, kBuffer = 0x833DE328, kPastBuffer = kBuffer + 512;
  std::u16string text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
  put_wide(kLong, text);
  put_u32(0x82E55B08 + 4 * 9 * 14, kLong);
  put_u32(kLabels, 14);
  put_u32(kPastBuffer, 0xBEEF5A5A);
  fill(2, 1000, 1000, {500});
  draw(sub_824F1D40);
  EXPECT_EQ(u16(kBuffer + 2 * 5), 0);  // "$1000"
  for (uint32_t i = 6; i < 255; ++i) ASSERT_EQ(u16(kBuffer + 2 * i), text[i]) << i;
  EXPECT_EQ(u16(kBuffer + 2 * 255), 0);
  EXPECT_EQ(guest::load_u32(base, kPastBuffer), 0xBEEF5A5Au);
}

TEST_F(PayoutDrawersTest, PanelAndTextsFollowTheCountAndOnlyTheBackdropTakesTheOffset) {
  struct Case {
    std::vector<int32_t> amounts;
    int8_t offset;
  } cases[] = {{{}, 0}, {{1, 2, 3, 4}, 0}, {{1, 2}, 0}, {{1, 2}, -39}};
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.amounts.size());
    SCOPED_TRACE(n);
    SCOPED_TRACE(int{c.offset});
    fill(5, 0, 0, c.amounts);
    record().backdrop_offset = c.offset;
    const auto texts = draw(sub_824F2018);
    const auto boxes = drawn_boxes(base);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].height, 50.0f + 26.0f * static_cast<float>(n + 1));
    // The lines start at 614 - 26 n (510 for four), 26 apart, so the money
    // line, 10 below the last, always stands at 624; the 16-high glyphs are
    // centred on those lines.
    ASSERT_EQ(texts.size(), static_cast<size_t>(n == 0 ? 1 : n + 1 + (n > 1 ? n - 1 : 0)));
    if (n > 0) {
      EXPECT_EQ(texts.front().y, 614.0f - 26.0f * static_cast<float>(n) - 8.0f);
    }
    EXPECT_EQ(texts.back().y, 624.0f - 8.0f);
  }
  // The offset moves only the backdrop.
  fill(5, 0, 0, {1, 2});
  draw(sub_824F2018);
  const float y0 = drawn_boxes(base)[0].y;
  const auto texts = draw(sub_824F2018);
  record().backdrop_offset = -39;
  // (The backdrop is placed from the bottom of the screen: its +4 value 39
  // lower puts it 39 further down.)
  const auto moved = draw(sub_824F2018);
  EXPECT_FLOAT_EQ(drawn_boxes(base)[0].y, y0 + 39.0f);
  ASSERT_EQ(moved.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(moved[i].y, texts[i].y);
}

TEST_F(PayoutDrawersTest, VolleyballPanelHasTwoFixedLines) {
  struct Case {
    int32_t shown;
    Strings expected;
  } cases[] = {
      {1000, {u"Win", u"500", u"Bonus", u"300", u"$1000"}},
      // The second line falls only once the first is used up.
      {1400, {u"Win", u"100", u"Bonus", u"300", u"$1400"}},
      {1700, {u"Win", u"0", u"Bonus", u"100", u"$1700"}},
      // Line 0 has no bound by its amount; the line routine clamps at 0.
      {900, {u"Win", u"600", u"Bonus", u"300", u"$900"}},
      {1900, {u"Win", u"0", u"Bonus", u"0", u"$1900"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    fill(0, 1000, c.shown, {500, 300});
    record().label_table = 0;  // not used
    const auto texts = draw(sub_824F22C8);
    EXPECT_EQ(strings(texts), c.expected);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().y, 562.0f - 8.0f);
  }
  const auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FLOAT_EQ(boxes[0].height, 120.0f);
}

TEST_F(PayoutDrawersTest, MoneyLineCarriesTheSessionLabelOnlineForRaceAndVolleyball) {
  put_u32(0x82E27BD8, kSession);
  struct Case {
    uint32_t online, ranked;
    int32_t minigame;
    void (*drawer)(PPCContext&, uint8_t*);
    std::u16string label;  // empty: the plain balance
  } cases[] = {
      {0, 0, 1, sub_824F1D40, u""}, {1, 0, 1, sub_824F1D40, u"U"}, {1, 1, 1, sub_824F1D40, u"R"},
      {1, 1, 2, sub_824F1D40, u""}, {1, 1, 4, sub_824F2018, u""},  {1, 0, 0, sub_824F22C8, u"U"},
      {0, 1, 0, sub_824F22C8, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minigame);
    SCOPED_TRACE(c.online * 10 + c.ranked);
    put_u32(0x83985094, c.online);
    put_u32(kSession + 280, c.ranked);
    fill(c.minigame, 50, 50, {});
    const Strings drawn = strings(draw(c.drawer));
    const Strings expected = c.label.empty() ? Strings{u"$50"} : Strings{c.label, u"50"};
    EXPECT_EQ(std::vector(drawn.end() - static_cast<long>(expected.size()), drawn.end()), expected);
  }
  // Without a session record the session counts as unranked.
  put_u32(0x82E27BD8, 0);
  put_u32(0x83985094, 1);
  fill(1, 50, 50, {});
  EXPECT_EQ(strings(draw(sub_824F1D40)), (Strings{u"U", u"50"}));
}

}  // namespace
}  // namespace velra::test
