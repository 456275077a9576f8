// The girl profile panel: its three rows of label and value, the counter
// with the current girl's extra visit, the second value and the play time
// as hours and minutes digits.
#include <string>

#include "menu_panels_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPanel = 0x83E05000;
constexpr uint32_t kSave = 0x83E20000;  // a SaveDataRecord of 50,104 bytes
constexpr uint32_t kTexts = 0x83E06000;
constexpr uint32_t kFormat = 0x83E05F00;  // "%d" in the formatter's text width
constexpr uint32_t kGirl = 2;
constexpr uint32_t kTables[5] = {0x82E5D8C0, 0x82E5D950, 0x82E5D908, 0x82E5D9E0, 0x82E5D9BC};
constexpr char kTableLetters[5] = {'A', 'B', 'C', 'm', 'h'};
constexpr uint32_t kDigits[10] = {0x823BCD7C, 0x82391134, 0x82391138, 0x8239113C, 0x823BCD78,
                                  0x823BCD74, 0x823BCD70, 0x823BCD6C, 0x823BCD68, 0x823BCD64};

struct Seen {
  std::string text;
  float left, right, bottom;
};

class GirlProfilePanelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_menu_text_world(base);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82064468, 1.0f);    // label scale
    put_f32(0x823EC950, 1.0f);    // value scale
    put_f32(0x823E9438, 100.0f);  // second value factor
    put_f32(0x83DB9C24 + 4 * kGirl, 0.4567f);
    put_u32(0x83DC8A20, 0);  // font of the second value
    put_u32(0x83DC8A24, 3);  // gap of the minutes ones digit
    put_bytes(kFormat, {'%', 'd', 0, 0});
    for (uint32_t l = 0; l < 9; ++l) {
      for (uint32_t t = 0; t < 5; ++t) {
        const uint32_t text = kTexts + 8 * (9 * t + l);
        put_u16(text, static_cast<uint16_t>(kTableLetters[t]));
        put_u16(text + 2, static_cast<uint16_t>('0' + l));
        put_u16(text + 4, 0);
        put_u32(kTables[t] + 4 * l, text);
      }
      put_u32(0x82E5D8E4 + 4 * l, kFormat);
      put_u32(0x82E5D974 + 4 * l, kFormat);
      put_u32(0x82E71B2C + 4 * l, 20 + l);  // Wm
      put_u32(0x82E71B50 + 4 * l, 30 + l);  // Wh
    }
    for (uint32_t d = 0; d < 10; ++d) put_u16(kDigits[d], static_cast<uint16_t>('0' + d));
    for (uint8_t code = 0; code < 25; ++code) put_u8(0x82BE4B58 + code, code % 9);
    put_f32(kPanel + 76, 0.5f);
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, 3);
    put_u8(kSave + 38871, 0x80);  // no current girl bonus
  }
  void play_time(uint32_t ticks) { put_u32(kSave + 31360 + 312 * kGirl, ticks); }
  std::vector<Seen> draw() {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kPanel;
    ctx.r4 = kGirl;
    sub_824ED090(ctx, base);
    std::vector<Seen> out;
    for (const DrawnText& t : drawn_texts(base)) {
      EXPECT_EQ(t.colour, 0x7FFFFFFFu);
      EXPECT_EQ(t.layer, 2u);
      const float width = static_cast<float>(kDrawnGlyphWidth * t.text.size());
      out.push_back({std::string(t.text.begin(), t.text.end()), t.x, t.x + width, t.y + 16});
    }
    return out;
  }
  // The digits of the time row, lowest first.
  static std::string time_digits(const std::vector<Seen>& seen) {
    std::string digits;
    for (const Seen& s : seen)
      if (s.bottom == 418 && s.text.size() == 1) digits += s.text;
    return digits;
  }
  // The drawn pieces other than the two formatted values.
  static std::vector<Seen> fixed_pieces(const std::vector<Seen>& seen) {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.bottom != 281 && s.bottom != 350) out.push_back(s);
    return out;
  }
  // A formatted value buffer holds what the formatter makes of the format
  // and the value (not nothing: the format is written in the width the C
  // runtime's formatter reads).
  bool formatted(uint32_t buffer, int32_t value) {
    constexpr uint32_t kScratch = 0x83E05E00;
    for (uint32_t i = 0; i < 64; i += 4) put_u32(kScratch + i, 0);
    ctx.r3 = kScratch;
    ctx.r4 = kFormat;
    ctx.r5 = guest::sign_extend(value);
    sub_82410D20(ctx, base);
    if (u8(kScratch) == 0) return false;
    for (uint32_t i = 0; i < 32; ++i)
      if (u8(buffer + i) != u8(kScratch + i)) return false;
    return true;
  }
};

TEST_F(GirlProfilePanelTest, RowsTakeTheirTextsPlacesAndAlignments) {
  put_u16(kSave + 31364 + 312 * kGirl, 41);
  play_time(2 * (12 * 108000 + 34 * 1800) + 1);  // 12 h 34 min, the odd tick dropped
  const auto seen = fixed_pieces(draw());
  ASSERT_EQ(seen.size(), 9u);
  const int wm = 23, wh = 33;  // language 3
  const struct {
    const char* text;
    char align;  // l: left edge, r: right edge, c: centre
    float x, bottom;
  } want[] = {
      {"A3", 'l', 666, 244},
      {"B3", 'l', 666, 311},
      {"C3", 'l', 666, 378},
      {"m3", 'r', 1172, 418},
      {"h3", 'r', 1115.0f - wm, 418},
      {"4", 'c', 1172.0f - wm - 3, 418},
      {"3", 'c', 1144.0f - wm, 418},
      {"2", 'c', 1098.0f - wh - wm, 418},
      {"1", 'c', 1070.0f - wh - wm, 418},
  };
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(seen[i].text, want[i].text) << i;
    const float at = want[i].align == 'l'   ? seen[i].left
                     : want[i].align == 'r' ? seen[i].right
                                            : (seen[i].left + seen[i].right) / 2;
    EXPECT_EQ(at, want[i].x) << i;
    EXPECT_EQ(seen[i].bottom, want[i].bottom) << i;
  }
  EXPECT_TRUE(formatted(0x83DCB268, 41));
  EXPECT_TRUE(formatted(0x83DCB1E8, 45));  // trunc(100 x 0.4567)
}

TEST_F(GirlProfilePanelTest, PlayTimeShowsOnlyTheHourDigitsItNeeds) {
  const struct {
    uint32_t ticks;
    const char* digits;  // minutes ones, minutes tens, hours ones, tens, hundreds
  } cases[] = {
      {0, "000"},
      {215999, "950"},  // just under an hour
      {216000, "001"},
      {2 * (10 * 108000), "0001"},
      {2 * (99 * 108000 + 59 * 1800), "9599"},
      {2 * (100 * 108000), "00001"},
      {2 * (907 * 108000 + 5 * 1800), "50709"},
      {2 * (1234 * 108000), "0043"},  // a hundreds count of two digits is not drawn
      {0xFFFFFFFF, "9599"},           // 9999 h 59 min
  };
  for (const auto& c : cases) {
    play_time(c.ticks);
    EXPECT_EQ(time_digits(draw()), c.digits) << c.ticks;
  }
}

TEST_F(GirlProfilePanelTest, TheCurrentGirlCountsOneMoreWhileHerFlagIsLow) {
  put_u16(kSave + 31364 + 312 * kGirl, 41);
  put_u8(0x82BE4B58 + 254, kGirl);  // past the code table: never read
  put_u8(0x82BE4B58 + 255, kGirl);
  const struct {
    uint8_t flag, code;
    int32_t counter;
  } cases[] = {
      {0x00, kGirl, 42},     {0x7F, kGirl + 9, 42}, {0x80, kGirl, 41},
      {0x00, kGirl + 1, 41}, {0x00, 254, 41},       {0x00, 255, 41},
  };
  for (const auto& c : cases) {
    put_u8(kSave + 38871, c.flag);
    put_u8(kSave + 38873, c.code);
    draw();
    EXPECT_TRUE(formatted(0x83DCB268, c.counter)) << int(c.flag) << " " << int(c.code);
  }
}

TEST_F(GirlProfilePanelTest, LanguagesPickTextsAndWidths) {
  // Without save data: counter 0, no time, language 0.
  put_u32(0x82E95C64, 0);
  auto seen = fixed_pieces(draw());
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].text, "A0");
  EXPECT_EQ(seen[4].right, 1115.0f - 20);
  EXPECT_EQ(time_digits(seen), "000");
  EXPECT_TRUE(formatted(0x83DCB268, 0));
  EXPECT_TRUE(formatted(0x83DCB1E8, 45));

  // Language 9 and above: widths of language 1, texts of the first column.
  put_u32(0x82E95C64, kSave);
  for (const uint8_t language : {9, 200}) {
    put_u8(kSave + 4, language);
    seen = fixed_pieces(draw());
    ASSERT_EQ(seen.size(), 8u) << int(language);
    EXPECT_EQ(seen[0].text, "A0") << int(language);
    EXPECT_EQ(seen[4].text, "h0") << int(language);
    EXPECT_EQ(seen[4].right, 1115.0f - 21) << int(language);
    EXPECT_EQ((seen[7].left + seen[7].right) / 2, 1098.0f - 31 - 21) << int(language);
  }
}

}  // namespace
}  // namespace velra::test
