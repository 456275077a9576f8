// The box draw end to end into the UI list: the nine-piece fit with and
// without middles, the shadowed and the plain strips, the style variant
// switch, and the template records that every box of some area writes.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kBox = 0x83E00000;
constexpr uint32_t kLists = 0x83E01000;  // 0x100 per style
constexpr uint32_t kStyles = 0x82E25268;
constexpr uint32_t kPieceTemplate = 0x83DC9374, kPanelTemplate = 0x83DC9350;

struct Piece {
  uint32_t frame;
  float x, y, width, height;
  bool operator==(const Piece&) const = default;
};

class BoxDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);  // every frame 8 x 16
    auto& block = layout_frame(base);
    block.colour_factor = 1.0f;
    block.alpha_factor = 1.0f;
    put_f32(0x821CE4A4, 2.0f);         // two corners a side
    put_f32(kByteFactor, 1.0f / 128);  // factor byte 128 = 1
    put_f32(0x82289470, 200.0f);
    // Styles 0 to 2 and 3: nine (or three) groups of two or three references;
    // the letters tell the piece positions apart, the case the parts.
    for (uint32_t s = 0; s < 7; ++s) {
      const uint32_t list = kLists + 0x100 * s;
      const uint32_t n = s < 3 ? 3 : 2;
      put_u32(kStyles + 56 * s + 4, list);
      put_u32(kStyles + 56 * s + 8, n);
      for (uint32_t g = 0; g < 9; ++g)
        for (uint32_t p = 0; p < n; ++p)
          put_u32(list + 4 * (n * g + p), (s >= 4 ? 'Z' - 9 * (s - 4) : 'A') + g + 32 * p);
    }
    sub_824E4680(ctx, base);
    put_f32(kBox, 100.0f);
    put_f32(kBox + 4, 50.0f);
    put_u32(kBox + 16, 0xFF204080);
    put_u8(kBox + 28, 4);
    put_u8(kBox + 31, 128);
    put_u8(kBox + 32, 64);
  }
  std::vector<Piece> draw(uint32_t style, float width, float height, uint32_t presented = 0) {
    put_f32(kBox + 8, width);
    put_f32(kBox + 12, height);
    put_u32(kBox + 24, style);
    ctx.r3 = kBox;
    ctx.r4 = presented;
    sub_824E48C0(ctx, base);
    std::vector<Piece> out;
    for (const Drawn2D& d : drawn_2d(base)) {
      EXPECT_EQ(d.kind, 16u);
      EXPECT_EQ(d.layer, presented ? 7u : 4u);
      out.push_back({d.frame, d.x, d.y, d.width, d.height});
    }
    return out;
  }
};

TEST_F(BoxDrawTest, NinePiecesFitTheBoxAndDropTheMiddlesOfASmallOne) {
  // Style 3: corners 8 x 16, minimum 16 x 32; part 0 upper case, part 1
  // lower case at the same places.
  const struct {
    float width, height;
    std::vector<Piece> part0;
  } cases[] = {
      {40,
       48,
       {{'A', 100, 50, 8, 16},
        {'B', 108, 50, 24, 16},
        {'C', 132, 50, 8, 16},
        {'D', 100, 66, 8, 16},
        {'E', 108, 66, 24, 16},
        {'F', 132, 66, 8, 16},
        {'G', 100, 82, 8, 16},
        {'H', 108, 82, 24, 16},
        {'I', 132, 82, 8, 16}}},
      {12,
       48,  // narrow: corners at 0.75, no middle column
       {{'A', 100, 50, 6, 16},
        {'C', 106, 50, 6, 16},
        {'D', 100, 66, 6, 16},
        {'F', 106, 66, 6, 16},
        {'G', 100, 82, 6, 16},
        {'I', 106, 82, 6, 16}}},
      {40,
       24,  // low: corners at 0.75, no middle row
       {{'A', 100, 50, 8, 12},
        {'B', 108, 50, 24, 12},
        {'C', 132, 50, 8, 12},
        {'G', 100, 62, 8, 12},
        {'H', 108, 62, 24, 12},
        {'I', 132, 62, 8, 12}}},
  };
  for (const auto& c : cases) {
    SetUp();
    const auto pieces = draw(3, c.width, c.height);
    ASSERT_EQ(pieces.size(), 2 * c.part0.size()) << c.width << " x " << c.height;
    const std::vector<Piece> first(pieces.begin(), pieces.begin() + c.part0.size());
    EXPECT_EQ(first, c.part0) << c.width << " x " << c.height;
    for (size_t i = 0; i < c.part0.size(); ++i) {
      Piece lower = c.part0[i];
      lower.frame += 32;
      EXPECT_EQ(pieces[c.part0.size() + i], lower);
    }
  }

  // Through the presentation block: moved, scaled and layered.
  SetUp();
  auto& block = layout_frame(base);
  block.x = 10.0f;
  block.y = 5.0f;
  block.scale_x = 0.5f;
  block.scale_y = 1.0f;
  block.layer = 3;
  const auto pieces = draw(3, 80, 48, 1);
  ASSERT_EQ(pieces.size(), 18u);
  EXPECT_EQ(pieces[0], (Piece{'A', 110, 55, 8, 16}));
  EXPECT_EQ(pieces[2], (Piece{'C', 142, 55, 8, 16}));
}

TEST_F(BoxDrawTest, StylesByNumberAndTheTemplateRecords) {
  // Shadow sizes: the fixed one (4), moved by half of it and a quarter.
  const auto shadow_constants = [this] {
    put_f32(0x821CE540, 0.0f);
    put_f32(0x82063E7C, 0.0f);
    put_f64(0x823EB870, 4.0);
    put_f32(0x821CE610, 0.5f);
    put_f32(0x821CE354, 0.25f);
  };
  const struct {
    uint32_t style;
    uint8_t variant;
    std::vector<uint32_t> frames;
  } cases[] = {
      {1, 0, {'A', 'B', 'C', 'a', 'b', 'c', 'A' + 64, 'B' + 64, 'C' + 64}},
      {5, 0, {'Q', 'R', 'S'}},
      {5, 1, {'H', 'I', 'J'}},  // drawn as style 6
      {4, 0, {'Z', '[', '\\'}},
      {7, 0, {}},
      {9, 0, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    shadow_constants();
    put_u8(kBox + 34, c.variant);
    guest::fill_guest(base, kPieceTemplate, 0xAA, 40);
    guest::fill_guest(base, kPanelTemplate, 0xAA, 36);
    const auto pieces = draw(c.style, 40, 48);
    std::vector<uint32_t> frames;
    for (const Piece& p : pieces) frames.push_back(p.frame);
    EXPECT_EQ(frames, c.frames) << c.style;
    EXPECT_EQ(u32(kBox + 24), c.style);  // the style word as on entry
    // The templates, whatever the style.
    EXPECT_EQ(u32(kPieceTemplate), 0x00280101u);
    EXPECT_EQ(u32(kPieceTemplate + 4), 0u);
    EXPECT_EQ(u8(kPieceTemplate + 20), 4u);
    EXPECT_EQ(u8(kPieceTemplate + 23), 0x0Cu);
    EXPECT_EQ(f32(kPieceTemplate + 24), 1.0f);
    EXPECT_EQ(u32(kPieceTemplate + 36), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kPanelTemplate), 0u);
    EXPECT_EQ(u32(kPanelTemplate + 20), 0xC8646464u);  // alpha from a, grey from b
    EXPECT_EQ(u8(kPanelTemplate + 24), 4u);
    EXPECT_EQ(u8(kPanelTemplate + 26), 1u);
    EXPECT_EQ(f32(kPanelTemplate + 32), 1.0f);
  }

  // Style 1: shadow moved by (2, 1) in 0x60000000, body of item kind 10 in
  // the box colour, overlay in 0x60FFFFFF; the factors scale the colours.
  SetUp();
  shadow_constants();
  put_u8(kBox + 32, 128);
  draw(1, 40, 16);
  const auto all = drawn_2d(base);
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0].x, 102.0f);
  EXPECT_EQ(all[0].y, 51.0f);
  EXPECT_EQ(all[0].colour, 0x60000000u);
  EXPECT_EQ(all[0].item_kind, 0u);
  EXPECT_EQ(all[3].x, 100.0f);
  EXPECT_EQ(all[3].colour, 0xFF204080u);
  EXPECT_EQ(all[3].item_kind, 10u);
  EXPECT_EQ(all[6].colour, 0x60FFFFFFu);

  // A box of no area draws nothing and writes no template.
  SetUp();
  guest::fill_guest(base, kPieceTemplate, 0xAA, 40);
  EXPECT_TRUE(draw(3, 40, 0).empty());
  EXPECT_EQ(u32(kPieceTemplate), 0xAAAAAAAAu);
}

}  // namespace
}  // namespace velra::test
