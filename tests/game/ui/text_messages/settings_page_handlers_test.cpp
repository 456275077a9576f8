// Settings page step handlers: the slide phase, the page values and arrows.
#include "front_end_test.h"
#include "ui/text_messages/text_messages.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E00000;
constexpr uint32_t kSave = 0x83E00100;

class SettingsPageStepTest : public FrontEndMenuTest {
 protected:
  uint32_t step(PPCFunc* handler, uint32_t phase) {
    ctx.r3 = kWindow;
    ctx.r4 = phase;
    handler(ctx, base);
    const uint32_t result = guest::r32(ctx.r3);
    drain_items();
    return result;
  }
  // Texts are told apart by their contents: each is one character, read
  // back from its glyph quad (the frame is the character; shadows are left
  // out). `seen` gets the character of each text glyph as it is drawn.
  void on_text_glyph(std::function<void(char16_t)> seen) {
    on_call[0x824DF090] = [this, seen](PPCContext& c, uint8_t*) {
      const uint32_t item = guest::r32(c.r3), frame = u32(item + 4);
      if (frame >= 0x100 || (u32(item + 36) & 0xFFFFFF) == 0x303030) return;
      seen(static_cast<char16_t>(frame));
    };
  }
  // Row `row` of a choice table reads as the one-character text `ch`, kept
  // at `text`.
  void put_choice_char(uint32_t table, uint32_t stride, uint32_t row, uint32_t text, char16_t ch) {
    put_wide(text, std::u16string(1, ch));
    put_choice_text(table, stride, row, text);
  }
  // The sprites drawn, without the glyphs of texts.
  size_t sprites_drawn() {
    size_t n = 0;
    for (const auto& c : calls_to(0x824DF090))
      if (u32(c.r3 + 4) >= 0x100) ++n;
    return n;
  }
};

TEST_F(SettingsPageStepTest, LeavingFinishesOnTheFourthCall) {
  const std::pair<PPCFunc*, uint32_t> pages[] = {
      {sub_824D36B0, 0x82C09E58}, {sub_824D3F18, 0x82C09E74}, {sub_824D40D0, 0x82C09E90}};
  for (const auto& [handler, desc] : pages) {
    put_u32(desc + 24, 0);
    std::vector<uint32_t> results;
    for (int i = 0; i < 5; ++i) results.push_back(step(handler, 3));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 1, 1})) << std::hex << desc;
    EXPECT_EQ(u32(desc + 24), 3u);
    // Entering after the enter handler set the counter to 3: finished at once.
    EXPECT_EQ(step(handler, 2), 1u);
  }
  // Each frame refreshes the list, draws the backgrounds and the labels in
  // order: the refresh gives the rows of the leaving page their slide (phase 2:
  // 1 - 2 x 0.25), the background drawer sees it in each row, and the labels
  // of list 1 ask for their texts after the last background.
  namespace tm = velra::game::text_messages;
  constexpr uint32_t kBackgroundDrawer = 0x82500300;
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x823EB984, 0.25f);
  put_u32(0x82C09E58 + 24, 1);
  put_u32(0x82C09E58 + tm::kListId, 1);
  put_u32(0x82C09E58 + tm::kDrawKind, 1);  // the value rows use drawer 1, the backgrounds 0
  put_u16(tm::kShownList, 0);
  // List 1 has seven rows; row r's label reads as the text at kLabels + 4 r.
  constexpr uint32_t kLabels = 0x83E50000;
  for (uint32_t r = 0; r < 7; ++r)
    put_choice_char(0x82B84F94, 8, r, kLabels + 4 * r, static_cast<char16_t>(u'A' + r));
  std::vector<std::pair<char, int32_t>> order;  // 'b'ackground row y, 'l'abel row
  put_u32(tm::kMenuRowKindTable + 8, kBackgroundDrawer);
  fake(kBackgroundDrawer, [this, &order](PPCContext& c, uint8_t* b) {
    drain_items();
    EXPECT_EQ(float{guest::at<tm::MenuRowItem>(b, tm::kMenuRowItem).fade}, 0.5f);
    const auto& item = guest::at<tm::MenuRowItem>(b, tm::kMenuRowItem);
    EXPECT_EQ(uint32_t{item.check}, 256u);
    order.push_back({'b', int32_t{item.y}});
  });
  on_text_glyph([&order](char16_t ch) {
    if (ch >= u'A' && ch < u'A' + 7) order.push_back({'l', static_cast<int32_t>(ch - u'A')});
  });
  calls.clear();
  put_u16(0x834A3932, 2);
  step(sub_824D36B0, 3);
  std::vector<std::pair<char, int32_t>> expected(7, {'b', 0});
  for (int32_t r = 0; r < 7; ++r) expected.push_back({'l', r});
  EXPECT_EQ(order, expected);
}

TEST_F(SettingsPageStepTest, ListTwoHandsItsThreeValuesToTheColumnDrawer) {
  struct Case {
    uint8_t b6, b7;
    uint16_t third;
  };
  const Case cases[] = {{4, 0, 0}, {4, 1, 5}, {0, 2, 1}};
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 3);
  put_u8(kSave + 5, 9);
  // The column drawer draws list 2's three checkable rows; the k-th takes
  // the text of value k from the value text list of its row (lists 28, 27
  // and 29), whose entry i reads as the text at kValues + 0x100 k + 4 i.
  constexpr uint32_t kValues = 0x83E50000;
  const std::pair<uint32_t, uint32_t> lists[] = {
      {28, 0x821E2684}, {27, 0x821E2504}, {29, 0x821E26AC}};
  for (uint32_t k = 0; k < 3; ++k) {
    put_u32(0x82B84FC8 + 8 * k, lists[k].first);
    for (uint32_t i = 0; i < 9 + (k == 0); ++i)
      put_choice_char(lists[k].second, 4, i, kValues + 0x100 * k + 4 * i,
                      static_cast<char16_t>(u'a' + 10 * k + i));
  }
  for (const Case& c : cases) {
    calls.clear();
    put_u8(kSave + 6, c.b6);
    put_u8(kSave + 7, c.b7);
    uint16_t seen[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    int texts = 0;
    on_text_glyph([&](char16_t ch) {
      if (ch < u'a' || ch >= u'a' + 30) return;
      seen[(ch - u'a') / 10] = static_cast<uint16_t>((ch - u'a') % 10);
      ++texts;
    });
    step(sub_824D3F18, 4);
    ASSERT_EQ(texts, 3);
    EXPECT_EQ(seen[0], 9u);
    EXPECT_EQ(seen[1], 3u);
    EXPECT_EQ(seen[2], c.third) << int{c.b6} << " " << int{c.b7};
  }
}

TEST_F(SettingsPageStepTest, ListOneArrowsOnlyForRowsThreeAndFour) {
  put_u32(0x82B45CA0, 0x40);  // index 0 maps to no record: no row-4 text
  // The value rows of list 1 go to the drawer of its draw kind (1 here).
  namespace tm = velra::game::text_messages;
  constexpr uint32_t kValueRowDrawer = 0x82500310;
  put_u32(0x82C09E58 + tm::kDrawKind, 1);
  put_u32(tm::kMenuRowKindTable + 12 + 8, kValueRowDrawer);
  // The seven label texts of list 1 are told apart from the value texts.
  constexpr uint32_t kLabels = 0x83E50000;
  for (uint32_t r = 0; r < 7; ++r)
    put_choice_char(0x82B84F94, 8, r, kLabels + 4 * r, static_cast<char16_t>(u'A' + r));
  // The row-3 choice (entry 0 of list 33, no save data) reads as "z".
  put_choice_char(0x821E26E4, 4, 0, kLabels + 0x40, u'z');
  // List 1 is shown at full progress, so that its arrows are visible.
  put_u16(tm::kShownList, 1);
  put_f32(kWindow + 16, 1.0f);
  int value_texts = 0;
  on_text_glyph([&value_texts](char16_t ch) {
    if (ch < u'A' || ch >= u'A' + 7) ++value_texts;
  });
  int value_rows = 0;
  fake(kValueRowDrawer, [&value_rows](PPCContext&, uint8_t*) { ++value_rows; });
  for (int16_t cur : {0, 2, 3, 4}) {
    calls.clear();
    value_rows = 0;
    value_texts = 0;
    put_u16(0x834A3932, static_cast<uint16_t>(cur));
    step(sub_824D36B0, 4);
    ASSERT_EQ(sprites_drawn(), (cur == 3 || cur == 4) ? 2u : 0u) << cur;
    EXPECT_EQ(value_rows, 3);
    EXPECT_EQ(value_texts, 1);  // the row-3 choice text only
  }
}

}  // namespace
}  // namespace velra::test
