// The album's grid pictures: background, thumbnails with their fade-in,
// cell frames, marks and the cursor, in both layouts.
#include "album_draw_fixture.h"

namespace velra::test {
namespace {

// The expected positions follow one cell order: cell i is in block i / 6, row (i % 6) / 2 and
// column i % 2. Rows start at y 116 and are 165 apart, columns within a block are 264 apart, and
// the layout decides where the blocks start.
class AlbumGridDrawTest : public AlbumDrawFixture {};

TEST_F(AlbumGridDrawTest, BackgroundIsFourQuartersInTheAlbumLayer) {
  // The quarter and three-quarter points of the 1280 x 720 screen, at which the four sprites are
  // placed.
  put_f32(0x823EC074, 320.0f);
  put_f32(0x823EC070, 960.0f);
  put_f32(0x822006C8, 180.0f);
  put_f32(0x823EC06C, 540.0f);
  put_f32(kAlbum + 24, 0.5f);
  put_u32(kDrawRecord, 0xAB05);  // only the low byte is the layer
  run(sub_824E7A30);
  const auto s = sprites();
  ASSERT_EQ(s.size(), 4u);
  const float xs[4] = {320, 960, 320, 960}, ys[4] = {180, 180, 540, 540};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(s[k].sprite, 0x1B0000u + k);
    EXPECT_EQ(s[k].x, xs[k]);
    EXPECT_EQ(s[k].y, ys[k]);
    EXPECT_EQ(s[k].width, 16.0f);
    EXPECT_EQ(s[k].layer, 5u);
    EXPECT_EQ(s[k].colour, 0x7FFFFFFFu);  // 127.5 truncated
  }
}

TEST_F(AlbumGridDrawTest, ThumbnailsFadeInOverTenFramesAndNeedATexture) {
  put_f32(0x823EC05C, 240.0f);
  put_f32(0x823EC060, 150.0f);
  struct Case {
    uint32_t age;
    uint32_t alpha;
  };
  const Case cases[] = {{0, 0},
                        {9, static_cast<uint32_t>(9.0f * 0.1f * 1.0f * 255.0f)},
                        {10, 255},
                        {0xFFFFFFFF, 255}};  // a negative counter counts as large
  uint32_t cell = 0;
  for (const Case& c : cases) {
    // Pictures 20 to 23 go into cells 0 to 3. Texture addresses 64 bytes apart show that each cell
    // looks up its own picture.
    fill_cell(cell, static_cast<int32_t>(cell + 20));
    put_u32(kAlbum + 64 + 4 * cell, c.age);
    put_u32(0x82E95C68 + 4 * (cell + 20), 0x83E20000 + 64 * cell);
    ++cell;
  }
  fill_cell(4, 512);  // past the texture table: nothing
  fill_cell(5, 30);   // no texture: nothing
  run(sub_824E8478);
  const auto q = quads();
  // The cell of age 0 counts as well: its quad is submitted with alpha 0 rather than left out.
  ASSERT_EQ(q.size(), 4u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(q[k].texture, 0x83E20000u + 64 * k);
    EXPECT_EQ(q[k].colour >> 24, cases[k].alpha) << k;
    EXPECT_EQ(q[k].mode, 2u);
    EXPECT_EQ(q[k].width, 240.0f);
    EXPECT_EQ(q[k].height, 150.0f);
    EXPECT_EQ(q[k].layer, 3u);
    EXPECT_EQ((std::vector<uint16_t>{q[k].texel, q[k].texel + 4}),
              (std::vector<uint16_t>{1, 12, 62, 53}));
  }
  // Cells 0 to 3: block 0, rows 0 and 1, columns 145 and 409.
  EXPECT_EQ(q[1].x, 409.0f);
  EXPECT_EQ(q[2].y, 281.0f);
  EXPECT_TRUE(sprites().empty());
}

TEST_F(AlbumGridDrawTest, PlaceholderCellsShowTheirSpriteInsteadOfTheThumbnail) {
  // Scale factors for the 16 x 16 frame, giving the expected 32 x 48.
  put_f32(0x823EC064, 2.0f);
  put_f32(0x823EC068, 3.0f);
  put_u32(0x834A3250, 0);  // narrow layout
  fill_cell(11, 70);       // block 1, row 2, column 1
  // The picture does have a texture, so the missing quad below can only come from the placeholder
  // flag.
  put_u32(0x82E95C68 + 4 * 70, 0x83E20000);
  // The placeholder flags are one word per cell; 44 is 4 * 11.
  put_u32(kAlbum + 208 + 44, 1);
  run(sub_824E8478);
  EXPECT_TRUE(quads().empty());
  const auto s = sprites();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].sprite, 0x1B000Bu);
  EXPECT_EQ(s[0].x, 706.0f);
  EXPECT_EQ(s[0].y, 446.0f);
  EXPECT_EQ(s[0].width, 32.0f);
  EXPECT_EQ(s[0].height, 48.0f);
}

TEST_F(AlbumGridDrawTest, FramesSurroundEveryFilledCellEvenWithoutThumbnail) {
  put_f32(0x821CE610, 4.0f);
  put_f32(0x823EC05C, 240.0f);
  put_f32(0x823EC060, 150.0f);
  put_f32(0x821CE354, 10.0f);
  put_f32(0x821E2790, 2.0f);
  // Picture 600 has no place in the texture table, yet the cell counts as filled because it is not
  // 0xFFFFFFFF.
  fill_cell(6, 600);  // block 1, row 0, column 0: (714, 116)
  run(sub_824E8E48);
  const auto s = sprites();
  ASSERT_EQ(s.size(), 4u);
  // The near corners lie 4 outside the cell: 714 - 4 = 710 and 116 - 4 = 112. The far ones are 714
  // + 240 - 10 - 2 = 942 and 116 + 150 - 10 - 2 = 254.
  const float xs[4] = {710, 942, 710, 942}, ys[4] = {112, 112, 254, 254};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(s[k].sprite, 0x1B0004u + k);
    EXPECT_EQ(s[k].x, xs[k]);
    EXPECT_EQ(s[k].y, ys[k]);
  }
}

TEST_F(AlbumGridDrawTest, MarksFollowThePictureFlagsOfTheAlbum) {
  put_f32(0x82200DF8, 200.0f);
  put_f32(0x821947F0, 5.0f);
  fill_cell(0, 7);
  fill_cell(1, 8);
  fill_cell(2, 600);  // beyond the flag words: unmarked
  put_u32(0x82E2C7E4 + 4 * 7, 1);
  // A non-zero word sits where picture 600's flag would be, so only a range check on the picture
  // number keeps cell 2 unmarked.
  put_u32(0x82E2C7E4 + 4 * 600, 1);
  run(sub_824E8C90);
  const auto s = sprites();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].sprite, 0x1B0009u);
  // Cell 0 starts at (145, 116); the mark is offset by the two constants 200 and 5.
  EXPECT_EQ(s[0].x, 345.0f);
  EXPECT_EQ(s[0].y, 121.0f);
}

TEST_F(AlbumGridDrawTest, CursorMapsPositionsToCellsAndHidesOnTheTitleBar) {
  struct Case {
    int32_t position;
    uint32_t grid;
    bool wide;
    bool drawn;
    float x, y;
  };
  // Positions run along the screen rows through both blocks, while cells run block by block, so
  // position 2 is cell 6 and position 5 is cell 3. The cursor sits 104 right of and 31 above the
  // cell's corner: 116 - 31 = 85.
  const Case cases[] = {
      {2, 1, true, true, 714 + 104, 85},    // cell 6: third screen column, first row
      {11, 1, true, true, 978 + 104, 415},  // cell 11
      {5, 1, false, true, 276 + 104, 250},  // cell 3 in the narrow layout
      {12, 1, true, false, 0, 0},           // the title bar's page selector
      {13, 1, true, false, 0, 0},           // past the order table
      {-1, 1, true, false, 0, 0},          {0, 0, true, false, 0, 0},  // grid not active
  };
  for (const Case& c : cases) {
    // Drawn commands pile up in the list, so without a fresh one the hidden cases would still find
    // the previous cursor.
    clear_drawn();
    put_u32(kAlbum + 256, static_cast<uint32_t>(c.position));
    put_u32(kAlbum + 40, c.grid);
    put_u32(0x834A3250, c.wide ? 1 : 0);
    run(sub_824E8AB8);
    const auto s = sprites();
    ASSERT_EQ(s.size(), c.drawn ? 1u : 0u) << c.position;
    if (!c.drawn) continue;
    EXPECT_EQ(s[0].sprite, 0x1B0008u);
    EXPECT_EQ(s[0].x, c.x) << c.position;
    EXPECT_EQ(s[0].y, c.y) << c.position;
  }
}

}  // namespace
}  // namespace velra::test
