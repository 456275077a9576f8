// The settings menu draw's grid: row 0 and an odd last row centred at 640,
// the two columns between, the row lines, the cursor box around the cursor
// row and the changed flag cleared after the draw.
#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMenu = 0x833BB368;
constexpr uint32_t kItems = 0x83E00000, kDesc = 0x83E01000, kStyle = 0x83E01100;
constexpr uint32_t kGroup = 0x83E02000, kPieces = 0x83E02100;

class OptionMenuDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82200B94, 1.0f);  // the icons' fade factor: the mark and arrows are seen
    put_f32(0x821CE350, 1.0f);
    put_u16(kMenu + 0x02, 4);    // rows built
    put_u16(kMenu + 0x24, 100);  // left x
    put_u16(kMenu + 0x26, 200);  // row width
    put_u16(kMenu + 0x2C, 60);   // pitch
    put_u16(kMenu + 0x38, 10);   // scroll position
    put_u8(kDesc + 0x0C, 1);     // one self-drawn sprite cell per row
    put_u16(kDesc + 0x0A, 0x02);
    put_u32(kDesc + 0x60, kStyle);
    put_u8(kStyle, 1);
    for (int k = 0; k < 4; ++k) {
      const uint32_t item = kItems + 152 * k;
      put_u32(kMenu + 0x48 + 4 * k, item);
      put_u32(item + 0x64, kDesc);
      put_u32(item + 0x94, 1);
      put_u16(item + 0x04, 100);
      put_u16(item + 0x06, 40);
    }
    // The cursor box's frame layout: every piece record at its own place.
    put_u32(0x82C089E0, kGroup);
    put_u32(kGroup + 40, kPieces);
    put_u32(kGroup + 72, kPieces + 0x40);
    for (uint32_t offset = 32; offset <= 68; offset += 4) {
      put_u32(kPieces + 0x40 + offset, kPieces + 0x100 + 0x40 * offset);
    }
  }
};

TEST_F(OptionMenuDrawTest, RowsSitInTheGridAndTheCursorBoxFramesTheCursorRow) {
  set_up_drawn_2d_world(base);
  put_f32(0x821CE4A4, 2.0f);
  put_f32(0x82003290, 1.0f / 255.0f);
  put_f32(0x82E238E0, 1.0f);
  put_f32(0x82064468, 1.0f);
  put_f32(kMenu + 0x0C, 1.0f);  // the menu's own fade
  set_up_drawn_box_styles(base);
  for (const uint32_t size : {0x82BF6D78u, 0x83DC8680u, 0x82BF6D68u}) {
    put_u32(size, 1280);
    put_u32(size + 4, 720);
  }
  put_f32(0x833BB258 + 0x20 + 8, 300.0f);  // the panel's plate: 300 x 200
  put_f32(0x833BB258 + 0x20 + 12, 200.0f);
  put_u16(kMenu + 0x3C, 0);  // every row inside the band: full edge fade
  put_u16(kMenu + 0x3E, 720);
  put_u8(kMenu + 0x2E, 1);
  ctx.r4 = 2;
  ctx.f1 = 1.0;
  sub_824CC8F8(ctx, base);

  const std::vector<Drawn2D> drawn = drawn_2d(base);
  const auto is_box_piece = [](const Drawn2D& d) {
    return d.frame >= kDrawnBoxFrames && d.frame < kDrawnBoxFrames + 36;
  };
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(is_box_piece(drawn.front())) << "the panel comes first";
  std::vector<Drawn2D> sprites;
  for (const Drawn2D& d : drawn)
    if (!is_box_piece(d)) sprites.push_back(d);
  // The panel's title mark, the two arrows beside the cursor row (2, at y
  // 100), then one cell per row: the cursor row at full alpha, the others at
  // half of half.
  ASSERT_EQ(sprites.size(), 7u);
  EXPECT_EQ(sprites[0].frame, 0x001200EBu);
  EXPECT_EQ(sprites[1].y, 100.0f);
  EXPECT_EQ(sprites[2].y, 100.0f);
  EXPECT_LT(sprites[1].x, 480.0f);
  EXPECT_GT(sprites[2].x, 480.0f);
  const float want_x[4] = {640, 240, 480, 640};
  const float want_y[4] = {40, 100, 100, 160};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sprites[3 + k].x, want_x[k]);
    EXPECT_EQ(sprites[3 + k].y, want_y[k]);
    EXPECT_EQ(sprites[3 + k].colour >> 24, k == 2 ? 0xFFu : 0x3Fu);
    EXPECT_EQ(guest::load_u32(base, kItems + 152 * k + 0x8C), 1u);
  }
  // Cursor row 2 at (480, 100), 100 x 40: box from (430, 80), root 13 further out.
  const uint32_t root = kPieces + 0x100 + 0x40 * 32;
  EXPECT_EQ(guest::load_f32(base, root + 4), 417.0f);
  EXPECT_EQ(guest::load_f32(base, root + 8), 67.0f);
  EXPECT_EQ(guest::load_u8(base, kMenu + 0x2E), 0);
}

}  // namespace
}  // namespace velra::test
