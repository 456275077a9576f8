// The name entry field: the entered text with its suffix, the caret row and
// its block cell, and no mode indicator on a console in English.
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kItem = 0x83E00000, kEntry = 0x83E00100, kEntered = 0x83E00200;

class NameEntryDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82289470, 255.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(kItem + 0x6C, 0.75f);
    put_wide(0x823BCD0C, u"!");
    answers[0x82432818] = [this](PPCContext& cc, uint8_t* b) {
      texts.push_back(guest::read_wstring(b, static_cast<uint32_t>(cc.r4), 4096));
    };
  }
  void put_wide(uint32_t address, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(address + 2 * i, text[i]);
    put_u16(address + 2 * text.size(), 0);
  }
  void draw() {
    calls.clear();
    texts.clear();
    ctx.r3 = kItem;
    ctx.r4 = kEntry;
    ctx.r5 = 300;
    ctx.r6 = 150;
    ctx.f1 = 1.0;
    sub_824CA440(ctx, base);
  }
  std::vector<std::u16string> texts;
};

TEST_F(NameEntryDrawTest, CaretRowThenTextWithSuffix) {
  put_wide(kEntered, u"AB");
  put_u32(kEntry + 0x0C, kEntered);
  put_u32(kEntry + 0x08, 2);
  struct Case {
    int32_t cursor;
    std::vector<std::u16string> want;
  } cases[] = {
      {-1, {u"AB!"}},
      {0, {u"\u25A0  ", u"AB!"}},
      {2, {u"  \u25A0", u"AB!"}},  // the last cell of the caret row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    put_u32(kEntry + 0x00, static_cast<uint32_t>(c.cursor));
    draw();
    EXPECT_EQ(texts, c.want);
    const auto shown = calls_to(0x824DF368);
    ASSERT_EQ(shown.size(), c.want.size());  // no mode indicator in English
    EXPECT_EQ(shown.back().u32(0x10), 0xFFFFFFFFu);
    EXPECT_EQ(shown.back().element[0x14], 80);
    EXPECT_EQ(shown.back().f32(0x1C), 0.75f);
  }
}

TEST_F(NameEntryDrawTest, MissingTextShowsTheSuffixAndLongTextsAreCut) {
  put_u32(kEntry + 0x00, static_cast<uint32_t>(-1));
  draw();
  EXPECT_EQ(texts, std::vector<std::u16string>{u"!"});

  std::u16string longer(300, u'x');
  put_wide(kEntered, longer);
  put_u32(kEntry + 0x0C, kEntered);
  put_u32(kEntry + 0x00, 0);
  put_u32(kEntry + 0x08, 1000);
  draw();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].size(), 127u);
  EXPECT_EQ(texts[1], std::u16string(127, u'x'));
}

}  // namespace
}  // namespace velra::test
