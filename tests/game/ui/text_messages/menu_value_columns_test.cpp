// Menu value columns: the value texts and arrows of settings list 2 and the
// row texts of list 16.
#include "drawn_2d_reader.h"
#include "menu_list_fixture.h"

namespace velra::test {
namespace {

class MenuValueColumnsTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kIndexes = 0x83E32000;

  void SetUp() override {
    MenuListFixture::SetUp();
    for (uint32_t d : {tm::kList2Descriptor, tm::kList3Descriptor}) {
      put_u16(d + tm::kListX, 100);
      put_u16(d + tm::kListY, 50);
      put_u16(d + tm::kListWidth, 400);
      put_u16(d + tm::kRowSpacing, 30);
    }
    for (uint32_t r = 0; r < 10; ++r) put_f32(tm::row_fade_address(1, r), 0.5f + 0.1f * r);
    const uint16_t centres[] = {60, 70, 80, 90}, widths[] = {20, 30, 40, 50};
    for (uint32_t i = 0; i < 4; ++i) {
      put_u16(tm::kColumnCentres + 2 * i, centres[i]);
      put_u16(tm::kValueWidths + 2 * i, widths[i]);
    }
    const uint32_t lists[] = {1, 40, 0};
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(0x82B84FC8 + 8 * k, lists[k]);
      put_u16(kIndexes + 2 * k, static_cast<uint16_t>(5 + k));
    }
    put_f32(0x821CE4A4, 4.0f);  // arrow raise
    put_f32(0x821CD678, 2.0f);  // arrow scale
    // The arrow frames 329 and 330 of bank 0 are 1 x 1: their quads show the
    // arrows' scale.
    set_up_drawn_2d_world(base);
    for (uint32_t i = 0; i < 2; ++i) {
      put_u32(kDrawnFontBank + 12 * (329 + i) + 4, 0x00010001);
      put_u32(kDrawnFontBank + 12 * (329 + i) + 8, 0);
    }
    // The value texts are one character each, read back from their glyphs.
    const std::pair<uint32_t, char16_t> texts[] = {
        {text_of(1, 5), u'p'}, {text_of(0, 7), u'q'}, {text_of(1, 0), u'r'}, {text_of(0, 0), u's'}};
    for (const auto& [at, ch] : texts) put_wide(at, std::u16string(1, ch));
    for (uint32_t i = 0; i < 5; ++i)
      put_wide(text_of(16, i), std::u16string(1, static_cast<char16_t>(u'A' + i)));
    put_u16(tm::kShownList, 1);
    put_u16(tm::kSavedRows + 2, 1);
    // List 2 has five rows; rows 3 and 4 have no value.
  }
  // The texts drawn (character, left edge, top, scale, colour), without the
  // arrow sprites.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const DrawnText& t : drawn_texts(base)) {
      if (t.text[0] >= 0x100) continue;
      out.push_back(fmt::format("{} {} {} {} {:08X}", static_cast<char>(t.text[0]), t.x, t.y,
                                t.scale, t.colour));
    }
    return out;
  }
  // The sprites logged, without the glyphs of texts.
  std::vector<std::string> sprites() {
    std::vector<std::string> out;
    for (const std::string& c : log())
      if (c.rfind("sprite ", 0) != 0 || std::stoul(c.substr(7)) >= 0x100) out.push_back(c);
    return out;
  }
  void draw_list2(int16_t selected, uint32_t indexes) {
    ctx.r5 = guest::sign_extend(selected), ctx.r8 = indexes, ctx.f1 = 0.5;
    sub_824D2800(ctx, base);
    drain_items();
  }
  // A value text of `row` centred on the column at `centre`: its one glyph
  // is 8 x 16 at the row's fade scale.
  static std::string value(char ch, uint32_t row, int32_t centre) {
    const float v = 0.5f + 0.1f * row;
    return fmt::format("{} {} {} {} FFFFFFFF", ch,
                       100.0f + static_cast<float>(centre - 200) * v - 4.0f * v,
                       50.0f + 30.0f * row - 8.0f * v, v);
  }
};

TEST_F(MenuValueColumnsTest, ListTwoDrawsTheValuesOfCheckableRowsAndArrowsBesideTheSelected) {
  draw_list2(1, kIndexes);
  const float v = 0.6f;
  // Row 1's text list is past the tables: it has no text and nothing shows.
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         value('p', 0, 60), value('q', 2, 80),  // the third drawn row takes entry 2
                     }));
  // The 1 x 1 arrows are centred on their points: half their scaled size
  // to the left and up.
  EXPECT_EQ(
      sprites(),
      (std::vector<std::string>{
          fmt::format("sprite 329 {} {} {} 7FFFFFFF",
                      100.0f + static_cast<float>(70 - 200 - 15 - 12) * v - v, 84.0f - v, v * 2.0f),
          fmt::format("sprite 330 {} {} {} 7FFFFFFF",
                      100.0f + static_cast<float>(70 - 200 + 15 + 18) * v - v, 84.0f - v, v * 2.0f),
      }));
  calls.clear();
  set_up_item_quad_probe_list(base);
  draw_list2(3, 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{value('r', 0, 60), value('s', 2, 80)}))
      << "no index array gives index 0";
  EXPECT_TRUE(sprites().empty()) << "no arrows beside a row without a value";
}

TEST_F(MenuValueColumnsTest, ListSixteenFadesWithTheListThreePhaseAndEnlargesTheSelectedRow) {
  put_f32(0x821CE7D4, 10.0f);
  put_f32(0x82200B2C, 77.0f);
  put_f32(0x821CE348, 1.5f);
  put_f32(0x823EB984, 0.25f);
  put_u32(tm::kList3Descriptor + tm::kPhase, 2);
  put_u32(0x00000018, 3);  // low memory holds no game record and is not read
  ctx.r3 = 0xFFFFFFFF, ctx.f1 = 1.0, ctx.f2 = 2.0f * 0.25f * 0.8f;
  sub_824C48C8(ctx, base);
  const uint32_t colour = guest::r32(ctx.r3);
  ctx.r5 = 1, ctx.f1 = 0.8;
  sub_824D2DB8(ctx, base);
  std::vector<std::string> expected;
  for (uint32_t i = 0; i < 5; ++i) {           // list 16 has five rows
    const float scale = i == 1 ? 1.5f : 1.0f;  // centred on (110, row y)
    expected.push_back(fmt::format("{} {} {} {} {:08X}", static_cast<char>('A' + i),
                                   110.0f - 4.0f * scale, 50.0f + 30.0f * i - 8.0f * scale, scale,
                                   colour));
  }
  EXPECT_EQ(texts(), expected);
}

}  // namespace
}  // namespace velra::test
