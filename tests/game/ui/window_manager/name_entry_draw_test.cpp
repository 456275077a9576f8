// The name entry field: the entered text with its suffix, the caret row and
// its block cell, and no mode indicator on a console in English.
#include "drawn_2d_reader.h"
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
    set_up_drawn_2d_world(base);
  }
  void put_wide(uint32_t address, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(address + 2 * i, text[i]);
    put_u16(address + 2 * text.size(), 0);
  }
  // The field's texts go through the page font: each drawn text as the
  // count of its glyphs (drop shadows left out) and its colour.
  std::vector<std::pair<size_t, uint32_t>> runs() {
    std::vector<std::pair<size_t, uint32_t>> out;
    bool after_shadow = false;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind != 18) continue;
      const bool shadow = (d.colour & 0xFFFFFF) == 0x303030;
      if (shadow) {
        after_shadow = true;  // a shadow pass starts every text
        continue;
      }
      if (after_shadow || out.empty()) out.push_back({0, d.colour});
      after_shadow = false;
      ++out.back().first;
    }
    return out;
  }
  void draw() {
    calls.clear();
    set_up_item_quad_probe_list(base);
    ctx.r3 = kItem;
    ctx.r4 = kEntry;
    ctx.r5 = 300;
    ctx.r6 = 150;
    ctx.f1 = 1.0;
    sub_824CA440(ctx, base);
  }
};

TEST_F(NameEntryDrawTest, CaretRowThenTextWithSuffix) {
  put_wide(kEntered, u"AB");
  put_u32(kEntry + 0x0C, kEntered);
  put_u32(kEntry + 0x08, 2);
  // The caret row (one cell more than the length, in the blinking colour)
  // comes before the text with its suffix "!", in white; no mode indicator
  // follows on a console in English.
  for (int32_t cursor : {-1, 0, 2}) {
    SCOPED_TRACE(cursor);
    put_u32(kEntry + 0x00, static_cast<uint32_t>(cursor));
    draw();
    const auto got = runs();
    ASSERT_EQ(got.size(), cursor < 0 ? 1u : 2u);
    if (cursor >= 0) {
      EXPECT_EQ(got[0].first, 3u);
      EXPECT_NE(got[0].second, 0xFFFFFFFFu);
    }
    EXPECT_EQ(got.back(), (std::pair<size_t, uint32_t>{3u, 0xFFFFFFFFu}));
  }
}

TEST_F(NameEntryDrawTest, MissingTextShowsTheSuffixAndLongTextsAreCut) {
  put_u32(kEntry + 0x00, static_cast<uint32_t>(-1));
  draw();
  EXPECT_EQ(runs(), (std::vector<std::pair<size_t, uint32_t>>{{1u, 0xFFFFFFFFu}}));

  std::u16string longer(300, u'x');
  put_wide(kEntered, longer);
  put_u32(kEntry + 0x0C, kEntered);
  put_u32(kEntry + 0x00, 0);
  put_u32(kEntry + 0x08, 1000);
  draw();
  const auto got = runs();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 127u);
  EXPECT_EQ(got[1].first, 127u);
}

}  // namespace
}  // namespace velra::test
