// Box frame pieces: the style measuring, the nine-piece and strip layouts
// with and without their middles, and the piece colours of the shadowed
// styles.
#include "draw_list_fixture.h"
#include "item_quad_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kBoxItem = 0x83E00000;
constexpr uint32_t kBoxRect = 0x83E00040;
constexpr uint32_t kBoxLayout = 0x83E00080;
constexpr uint32_t kBoxList = 0x83E00100;  // frame references
constexpr uint32_t kBoxBank = 0x83E01000;
constexpr uint32_t kStyle0 = 0x82E25268;

struct Piece {
  uint32_t frame;
  float x, y, sx, sy;
  uint32_t colour;
  uint8_t kind;
  bool operator==(const Piece&) const = default;
};

class BoxFrameTest : public Draw2DListFixture {
 protected:
  std::vector<Piece> pieces;
  void SetUp() override {
    Draw2DListFixture::SetUp();
    for (uint32_t i = 0; i < 4; ++i) put_f32(kVirtualFactorX + 4 * i, 1.0f);
    put_u32(0x82C04090, kBoxBank);
    for (uint32_t i = 0; i < 27; ++i) put_u32(kBoxList + 4 * i, 100 + i);
    // Box: colour, style 3 (one colour for every part), one reference per piece.
    put_u32(kBoxItem + 16, 0xFF204080);
    put_u32(kBoxItem + 24, 3);
    put_u32(kStyle0 + 56 * 3 + 4, kBoxList);
    put_u32(kStyle0 + 56 * 3 + 8, 1);
    put_f32(kBoxRect, 100.0f);  // centre x
    put_f32(kBoxRect + 4, 50.0f);
    put_f32(kBoxRect + 8, 40.0f);  // width
    put_f32(kBoxRect + 12, 20.0f);
    // Factors 1 and 1; corners 6 x 4, middles 28 x 12; corner scales 0.5,
    // 0.25; middle scales 2, 3.
    const float layout[14] = {0, 0, 0, 0, 1.0f, 1.0f, 6, 4, 28, 12, 0.5f, 0.25f, 2.0f, 3.0f};
    for (uint32_t i = 4; i < 14; ++i) put_f32(kBoxLayout + 4 * i, layout[i]);
  }
  void shape(uint32_t wide, uint32_t tall) {
    put_u32(kBoxLayout + 8, wide);
    put_u32(kBoxLayout + 12, tall);
  }
  void draw(void (*drawer)(PPCContext&, uint8_t*), uint32_t part = 0, uint32_t style = 3) {
    pieces.clear();
    ctx.r3 = part;
    ctx.r4 = kBoxRect;
    ctx.r5 = 5;
    ctx.r6 = kBoxItem;
    ctx.r7 = kStyle0 + 56 * style;
    ctx.r8 = kBoxLayout;
    // Frames 100 to 126 are 1 x 1, so that the quads written show the scales.
    for (uint32_t i = 100; i < 127; ++i) {
      put_u16(kBoxBank + 12 * i + 4, 1);
      put_u16(kBoxBank + 12 * i + 6, 1);
    }
    set_up_list(16, 64, 0x1000);
    guest::fill_guest(base, kArea, 0, 0x1000);
    drawer(ctx, base);
    // Each piece's item quad, read back as the piece item submitted.
    ItemSubmitProbe probe;
    probe.drain(base, [this](uint32_t, PPCContext& c) {
      const auto it = static_cast<uint32_t>(c.r3);
      pieces.push_back({u32(it + 4), f32(it + 12), f32(it + 16), f32(it + 24), f32(it + 28),
                        u32(it + 36), static_cast<uint8_t>(u8(it + 22) >> 4)});
    });
  }
};

TEST_F(BoxFrameTest, NinePiecesDropTheMiddleColumnAndRowOfASmallBox) {
  // Left 80, top 40; corners 6 x 4, middles 28 x 12.
  shape(1, 1);
  draw(sub_824E4E18);
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[4], (Piece{104, 86, 44, 2.0f, 3.0f, 0xFF204080, 0}));  // the centre
  EXPECT_EQ(pieces[8], (Piece{108, 114, 56, 0.5f, 0.25f, 0xFF204080, 0}));

  shape(0, 1);  // narrow: the right pieces follow the left ones directly
  draw(sub_824E4E18);
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[1].frame, 102u);  // the group advances past the top middle
  EXPECT_EQ(pieces[1].x, 86.0f);
  EXPECT_EQ(pieces[3].frame, 105u);

  shape(1, 0);  // low: no middle row, the bottom row follows the top
  draw(sub_824E4E18);
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[3].frame, 106u);
  EXPECT_EQ(pieces[3].y, 56.0f);
}

TEST_F(BoxFrameTest, StripDrawsItsMiddleOnlyWhenWide) {
  shape(1, 1);
  draw(sub_824E52F8, 2);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], (Piece{102, 80, 40, 0.5f, 3.0f, 0xFF204080, 0}));  // the part's reference
  EXPECT_EQ(pieces[1], (Piece{103, 86, 40, 2.0f, 3.0f, 0xFF204080, 0}));
  EXPECT_EQ(pieces[2], (Piece{104, 114, 40, 0.5f, 3.0f, 0xFF204080, 0}));
  shape(0, 1);
  draw(sub_824E52F8, 0);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].frame, 102u);
  EXPECT_EQ(pieces[1].x, 86.0f);
}

TEST_F(BoxFrameTest, ShadowedStylesColourTheirThreeParts) {
  put_u32(kStyle0 + 56 * 1 + 4, kBoxList);
  put_u32(kStyle0 + 56 * 1 + 8, 3);
  put_u32(kBoxItem + 24, 1);
  put_f32(kBoxLayout + 16, 0.5f);  // colour factor
  shape(0, 1);
  struct Case {
    uint32_t part, colour;
    uint8_t kind;
  } cases[] = {{0, 0x60000000, 0}, {1, 0xFF102040, 10}, {2, 0x607F7F7F, 0}};
  for (const Case& k : cases) {
    draw(sub_824E52F8, k.part, 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].frame, 100 + k.part);
    EXPECT_EQ(pieces[1].frame, 106 + k.part);
    EXPECT_EQ(pieces[0].colour, k.colour) << k.part;
    EXPECT_EQ(pieces[0].kind, k.kind) << k.part;
  }
}

TEST_F(BoxFrameTest, StyleSetUpMeasuresCornersMiddlesAndMinimums) {
  put_f32(0x821CE4A4, 2.0f);
  // Frames 100 (corner 10 x 6) and 104 / 101 (middles 30 x 8, 20 x 5).
  auto frame = [&](uint32_t index, int16_t w, int16_t h) {
    put_u16(kBoxBank + 12 * index + 4, static_cast<uint16_t>(w));
    put_u16(kBoxBank + 12 * index + 6, static_cast<uint16_t>(h));
  };
  put_u32(kBoxList, 100);
  frame(100, 10, 6);
  frame(104, 30, 8);
  frame(101, 20, 5);
  for (uint32_t s = 0; s < 7; ++s) {
    put_u32(kStyle0 + 56 * s, s == 4 ? 3 : 0);
    put_u32(kStyle0 + 56 * s + 4, kBoxList);
    put_u32(kStyle0 + 56 * s + 8, 1);
    put_f32(kStyle0 + 56 * s + 16, 1.0f);
    put_f32(kStyle0 + 56 * s + 20, 2.0f);
  }
  sub_824E4680(ctx, base);
  const uint32_t nine = kStyle0, row = kStyle0 + 56 * 4;
  EXPECT_EQ(f32(nine + 24), 10.0f);
  EXPECT_EQ(f32(nine + 36), 4.0f);
  EXPECT_EQ(f32(nine + 40), 30.0f);
  EXPECT_EQ(f32(nine + 48), 18.0f);
  EXPECT_EQ(f32(nine + 52), 8.0f);
  EXPECT_EQ(f32(row + 40), 20.0f);  // a single row's middle is entry n
  EXPECT_EQ(f32(row + 52), 4.0f);   // its minimum height without the factor
}

}  // namespace
}  // namespace velra::test
