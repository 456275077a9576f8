// The payout's amount label: the amount formatted into the label's text, the
// two panel pictures left of the point by half the text's width, the text
// half the panel's width right of it, all with the opacity of the fade.
#include <string>

#include "drawn_2d_reader.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kFormat = 0x822A362C, kText = 0x83DCA600;

class AmountLabelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u16(kFormat, '%');
    put_u16(kFormat + 2, 'd');
    put_u16(kFormat + 4, 0);
    put_f32(0x82200B40, 1.0f);    // scale
    put_f32(0x82289470, 200.0f);  // opacity to alpha
    put_f32(0x821CE610, 6.0f);    // the panel stands 6 above the point
    // Picture 444 of the bank, 40 wide: the text starts 20 right of the point.
    put_u16(kDrawnFontBank + 12 * 444, 0);
    put_u16(kDrawnFontBank + 12 * 444 + 4, 40);
  }
  void label(int32_t amount, float x, float y, float opacity) {
    ctx.r3 = guest::sign_extend(amount);
    guest::v128_set_element(ctx.v[1], 0, x);
    guest::v128_set_element(ctx.v[1], 1, y);
    ctx.f2 = opacity;
    sub_82454278(ctx, base);
  }
  std::u16string text() const {
    std::u16string out;
    for (uint32_t a = kText; u16(a) != 0; a += 2) out.push_back(static_cast<char16_t>(u16(a)));
    return out;
  }
  // The panel pictures drawn, in order, with their x.
  std::vector<std::pair<uint32_t, float>> panels() const {
    std::vector<std::pair<uint32_t, float>> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.frame == 444 || d.frame == 533) out.push_back({d.frame, d.x});
    return out;
  }
};

// "-1234" and "56": the panel of the longer text stands 3 glyphs x 8 / 2 =
// 12 further left, both texts are centred half the panel's width right of
// the point; the alpha byte is the opacity times 200, truncated.
TEST_F(AmountLabelTest, ThePanelIsCentredOnTheTextAndTheTextFollowsThePanel) {
  label(-1234, 300.0f, 100.0f, 0.5f);
  EXPECT_EQ(text(), u"-1234");
  const auto long_panels = panels();
  const auto long_texts = drawn_texts(base);
  ASSERT_EQ(long_texts.size(), 1u);
  EXPECT_EQ(long_texts[0].text, u"-1234");
  EXPECT_EQ(long_texts[0].colour >> 24, 100u);

  set_up_item_quad_probe_list(base);
  label(56, 300.0f, 100.0f, 0.499f);
  EXPECT_EQ(text(), u"56");
  const auto short_panels = panels();
  const auto short_texts = drawn_texts(base);
  ASSERT_EQ(short_texts.size(), 1u);
  EXPECT_EQ(short_texts[0].colour >> 24, 99u);
  // Both texts are centred 20 (half the panel) right of the point.
  EXPECT_EQ(long_texts[0].x + 5 * 8 / 2.0f, 320.0f);
  EXPECT_EQ(short_texts[0].x + 2 * 8 / 2.0f, 320.0f);
  EXPECT_EQ(short_texts[0].y, long_texts[0].y);

  ASSERT_FALSE(long_panels.empty());
  ASSERT_EQ(short_panels.size(), long_panels.size());
  EXPECT_EQ(long_panels.front().first, 444u);
  EXPECT_EQ(long_panels.back().first, 533u);
  for (size_t i = 0; i < long_panels.size(); ++i)
    EXPECT_EQ(short_panels[i].second - long_panels[i].second, 12.0f) << i;
}

}  // namespace
}  // namespace velra::test
