// The cross-fading text: two overlaid elements while the session is early,
// one element otherwise.
#include <tuple>

#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTextA = 0x83E00100, kTextB = 0x83E00200;

class CrossfadeTextTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82289470, 255.0f);
    put_f32(0x821CE4BC, 0.05f);
    put_u32(0x82E27BD8, 0x83E01000);
    set_up_drawn_2d_world(base);
    put_u8(0x8340F320 + 33, 3);  // the presentation block: unit factors, layer offset 3
    for (uint32_t w : {16u, 20u, 24u, 28u}) put_f32(0x8340F320 + w, 1.0f);
    put_text(kTextA, std::u16string(60, u'a'));  // 240 wide at scale 0.5: fitted into 200
    put_text(kTextB, u"bb");
  }
  void put_text(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // The first text goes through the page font: its glyphs (without the
  // drop shadow), as (count, colour, y, layer) per line.
  std::vector<std::tuple<size_t, uint32_t, float, uint32_t>> page_texts() {
    std::vector<std::tuple<size_t, uint32_t, float, uint32_t>> out;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind != 18 || (d.colour & 0xFFFFFF) == 0x303030) continue;
      if (out.empty() || std::get<1>(out.back()) != d.colour || std::get<2>(out.back()) != d.y)
        out.push_back({0, d.colour, d.y, d.layer});
      ++std::get<0>(out.back());
    }
    return out;
  }
  void draw(uint32_t session_state, int16_t level, uint32_t text_a) {
    calls.clear();
    put_u32(0x83E01000 + 0x1BAC, session_state);
    put_u16(0x82C0A294, static_cast<uint16_t>(level));
    guest::Frame frame(ctx, base, 0x80);
    guest::set_stack_arg(base, frame.sp(), 8, uint64_t{16});
    guest::set_stack_arg(base, frame.sp(), 9, uint64_t{0xFFFF00C8});  // width 200
    ctx.r3 = text_a;
    ctx.r4 = kTextB;
    ctx.r5 = 40;
    ctx.r6 = 70;
    ctx.r7 = 2;
    ctx.r9 = 0x00ABCDEF;
    ctx.f1 = 1.0;
    ctx.f2 = 0.5;
    sub_824C9A90(ctx, base);
  }
};

TEST_F(CrossfadeTextTest, EarlySessionCrossFadesTheTwoTexts) {
  struct Case {
    int16_t level;
    uint32_t text_a, first_text;
    uint8_t first_alpha, second_alpha;
  } cases[] = {
      {0, kTextA, kTextA, 0, 255},
      {20, kTextA, kTextA, 255, 0},
      {10, 0, kTextB, 127, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    set_up_item_quad_probe_list(base);
    draw(3, c.level, c.text_a);
    // A text of alpha 0 draws nothing; the others in their colours,
    // centred vertically on their lines (alignment 16), on the presentation
    // block's layer 3 plus the style 2. The first text (size 1) is drawn
    // with the page font, the second with the sprite font at scale 0.5.
    using Page = std::tuple<size_t, uint32_t, float, uint32_t>;
    std::vector<Page> first;
    if (c.first_alpha != 0)
      first.push_back(
          {c.first_text == kTextA ? 60u : 2u, uint32_t{c.first_alpha} << 24 | 0xABCDEF, 66.0f, 5u});
    EXPECT_EQ(page_texts(), first);
    const auto drawn = drawn_texts(base);
    ASSERT_EQ(drawn.size(), c.second_alpha != 0 ? 1u : 0u);
    if (c.second_alpha != 0) {
      EXPECT_EQ(drawn[0].text, u"bb");
      EXPECT_EQ(drawn[0].colour, uint32_t{c.second_alpha} << 24 | 0xABCDEF);
      EXPECT_EQ(drawn[0].y, 68.0f);
      EXPECT_EQ(drawn[0].scale, 0.5f);
      EXPECT_EQ(drawn[0].layer, 5u);
    }
  }
}

TEST_F(CrossfadeTextTest, LaterSessionShowsTextAOnlyAndNothingWithoutIt) {
  draw(4, 10, kTextA);
  EXPECT_TRUE(drawn_texts(base).empty());
  EXPECT_EQ(
      page_texts(),
      (std::vector<std::tuple<size_t, uint32_t, float, uint32_t>>{{60u, 0xFFABCDEFu, 66.0f, 5u}}));
  set_up_item_quad_probe_list(base);
  draw(7, 10, 0);
  EXPECT_TRUE(drawn_2d(base).empty());
}

}  // namespace
}  // namespace velra::test
