// The layout engine over page-font glyphs: lines aligned on their own
// widths, pen shifts of one letter, the character limit and a full list.
#include "draw_list_fixture.h"
#include "ui/drawing_2d/text_layout.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kLayoutState = 0x83E00000;  // 116 bytes
constexpr uint32_t kLayoutTextItem = 0x83E00100;
constexpr uint32_t kLayoutText = 0x83E00200;

class TextLayoutEngineTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_f32(0x823BD028, 10.0f);  // page glyph width and fixed advance
    put_f32(0x82BF6D90, 1.0f);
    put_f32(0x82BF6D94, 1.0f);
    put_f32(kLayoutState + 12, 16.0f);   // line height
    put_f32(kLayoutState + 20, 100.0f);  // line start
    put_f32(kLayoutState + 24, 50.0f);
    put_f32(kLayoutState + 36, 1.0f);
    put_f32(kLayoutState + 40, 1.0f);
    put_f32(kLayoutState + 44 + 24, 1.0f);  // glyph scales
    put_f32(kLayoutState + 44 + 28, 1.0f);
    put_u32(kLayoutState + 44 + 36, 0xFFFFFFFF);
    put_u32(kLayoutState + 108, 1);
  }
  void text(std::u16string_view value) {
    for (size_t i = 0; i < value.size(); ++i) put_u16(kLayoutText + 2 * i, value[i]);
    put_u16(kLayoutText + 2 * value.size(), 0);
  }
  uint32_t lay_out(uint8_t alignment = 0, float first_width = 0, uint8_t markup = 0,
                   uint32_t limit = 0) {
    put_u8(kLayoutState + 112, alignment);
    put_f32(kLayoutState + 8, first_width);
    put_u8(kLayoutState + 99, markup);
    put_u32(kLayoutState + 104, limit);
    ctx.r3 = kLayoutState;
    ctx.r4 = kLayoutText;
    ctx.r5 = kLayoutTextItem;
    ctx.r6 = 0;
    ctx.r7 = 0;
    sub_824DFB88(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // x and y of the queued page glyphs.
  std::vector<std::pair<float, float>> glyphs() const {
    std::vector<std::pair<float, float>> out;
    for (uint32_t at = kArea; at < ui_list_next(); at += u16(at + 2))
      if (u8(at) == 18) out.push_back({f32(at + 4), f32(at + 8)});
    return out;
  }
  uint32_t ui_list_next() const { return u32(kUiDrawList + 32); }
};

TEST_F(TextLayoutEngineTest, EachLineIsCentredOnItsOwnWidth) {
  text(u"\u4E00\u4E00\n\u4E00");
  EXPECT_EQ(lay_out(0x40, 20.0f), 1u);
  using P = std::pair<float, float>;
  EXPECT_EQ(glyphs(), (std::vector<P>{{90, 50}, {100, 50}, {95, 66}}));
}

TEST_F(TextLayoutEngineTest, AShiftMovesOneLetterAndTheLimitCountsSpaces) {
  text(u"@s-3\u4E00\u4E00");
  lay_out(0, 0, 1);
  using P = std::pair<float, float>;
  EXPECT_EQ(glyphs(), (std::vector<P>{{97, 50}, {107, 50}}));

  set_up_list(16, 64, 0x1000);
  put_f32(kLayoutState + 100, 4.0f);  // the space unit
  text(u"\u4E00 \u4E00\u4E00");
  lay_out(0, 0, 0, 3);
  EXPECT_EQ(glyphs(), (std::vector<P>{{100, 50}, {114, 50}}));

  // Without markup the same control is printed.
  set_up_list(16, 64, 0x1000);
  text(u"@s-3");
  lay_out(0, 0, 0);
  EXPECT_EQ(glyphs().size(), 0u);  // '@', 's', '-', '3' are sprite-font glyphs
}

TEST_F(TextLayoutEngineTest, AFullListEndsThePageText) {
  set_up_list(16, 64, 36);  // room for one page glyph
  text(u"\u4E00\u4E00\u4E00");
  EXPECT_EQ(lay_out(), 0u);
  EXPECT_EQ(glyphs().size(), 1u);
  EXPECT_EQ(f32(kLayoutState + 0), 110.0f);  // the pen stopped after the first
}

}  // namespace
}  // namespace velra::test
