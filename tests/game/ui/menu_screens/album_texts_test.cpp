// The album's texts: captions, page indicator, large view and title bar.
#include "album_draw_fixture.h"

namespace velra::test {
namespace {

// Checks four album drawing routines by writing the album's state, texts and image constants into
// guest memory, calling one routine through run with an x offset, and reading back the texts,
// sprites and quads it drew. Guest memory keeps its contents between the calls of one test, so a
// later case inherits the set-up of the earlier ones and changes only the field under test. The
// draw list is emptied with clear_drawn before a repeated call, because the old items would
// otherwise be counted again.
class AlbumTextDrawTest : public AlbumDrawFixture {};

TEST_F(AlbumTextDrawTest, PlaceholderCaptionsShowTheFixedMessageUnlessHidden) {
  put_f32(0x821CE538, 160.0f);
  put_f32(0x823EC05C, 240.0f);
  put_u32(0x834A3250, 0);  // captions keep their own narrow layout
  fill_cell(7, 1);         // placeholder
  put_u32(kAlbum + 208 + 28, 1);
  // Rows of the text table are 36 bytes, nine addresses of 4 bytes, and this fills the first
  // address of row 0x5AF.
  put_u32(0x82E55B08 + 36 * 0x5AF, 0x83E30000);
  put_wide(0x83E30000, u"broken");
  // The offset of -160 is passed to show that captions ignore it: if it were added, the x of 706
  // expected below would be 546.
  run(sub_824E94F8, -160);
  auto t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, u"broken");
  EXPECT_EQ(t[0].x, 706.0f);  // cell 7: block 1, row 0, column 1, left-aligned, no offset
  EXPECT_EQ(t[0].y, 276.0f);
  EXPECT_EQ(t[0].scale, 0.5f);
  EXPECT_EQ(t[0].colour, 0xC8FFFFFFu);  // text alpha 1 x 200
  EXPECT_EQ(t[0].layer, 3u);

  clear_drawn();
  // The cell is still a placeholder with its message in place, so the flag at +48 alone accounts
  // for the empty result.
  put_u32(kAlbum + 48, 1);  // captions hidden
  run(sub_824E94F8);
  EXPECT_TRUE(texts().empty());
}

TEST_F(AlbumTextDrawTest, CaptionsShowThePicturesTenRecordDigitsRightAligned) {
  put_u32(0x834A3250, 0);
  fill_cell(7, 0);
  put_u32(kAlbum + 280, kRecordTable);
  put_u32(kRecordTable, kRecords);
  const char digits[] = "2026122012";
  // The record holds characters, not numbers. The format prints integers, so the routine has to
  // turn each one into its digit value first: '2' passed as it is would print as 50. The loop ends
  // at ten and leaves out the array's closing zero.
  for (uint32_t k = 0; k < 10; ++k) put_u8(kRecords + 264 + k, static_cast<uint8_t>(digits[k]));
  put_wide(0x823BCFD8, u"%d%d%d%d%d%d%d%d%d%d");
  run(sub_824E94F8, -160);
  auto t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, u"2026122012");
  EXPECT_EQ(t[0].layer, 3u);
}

TEST_F(AlbumTextDrawTest, PageIndicatorArrowsDependOnThePage) {
  put_u32(kAlbum + 40, 1);
  put_f32(0x823EC010, 100.0f);
  put_f32(0x823EC97C, 900.0f);
  put_f32(0x82064468, 1.0f);
  put_f32(0x821E2778, 100.0f);
  put_f32(0x82063E7C, 100.0f);
  put_f32(0x82E71AA8, 600.0f);
  put_f32(0x823EC978, 560.0f);
  put_f32(0x823EC974, 640.0f);
  struct Case {
    uint32_t page, pages;
    std::vector<uint32_t> arrows;
  };
  // Pages count from 0, so the last of 3 is page 2. 0x14D needs an earlier page and 0x14E a later
  // one; a single page has neither. The vectors also fix the order, 0x14D before 0x14E.
  const Case cases[] = {{0, 3, {0x14E}}, {1, 3, {0x14D, 0x14E}}, {2, 3, {0x14D}}, {0, 1, {}}};
  for (const Case& c : cases) {
    clear_drawn();
    put_u32(kAlbum + 272, c.page);
    put_u32(kAlbum + 276, c.pages);
    run(sub_824E9138, -160);
    std::vector<uint32_t> arrows;
    for (const auto& a : sprites()) arrows.push_back(a.sprite);
    EXPECT_EQ(arrows, c.arrows) << c.page << "/" << c.pages;
  }
}

TEST_F(AlbumTextDrawTest, PageIndicatorArrowsShiftByTheOffset) {
  put_u32(kAlbum + 40, 1);
  put_f32(0x823EC010, 100.0f);
  put_u32(kAlbum + 272, 1);
  put_u32(kAlbum + 276, 2);
  run(sub_824E9138, -160);
  // Page 1 of 2 is the last, so only 0x14D is left, at 100 - 160 = -60.
  ASSERT_EQ(sprites().size(), 1u);
  EXPECT_EQ(sprites()[0].x, -60.0f);
  clear_drawn();
  put_u32(kAlbum + 40, 0);  // grid not active
  run(sub_824E9138);
  EXPECT_TRUE(drawn_2d(base).empty());
}

TEST_F(AlbumTextDrawTest, LargeViewDrawsThePictureAndItsTwoLines) {
  put_u32(0x82E2D7F8, 1);
  put_u32(0x82E2D7F0, 0x83E40000);
  put_f32(kAlbum + 32, 0.5f);
  put_u32(0x82E2D810, 37);
  put_u32(0x82E2D814, 4);
  put_u32(0x82E2D818, 5);
  for (uint32_t k = 0; k < 5; ++k) put_u32(0x82E2D7FC + 4 * k, 10 + k);
  put_f32(0x823EC988, 832.0f);
  put_f32(0x823EB9CC, 554.0f);
  put_f32(0x823EC984, 650.0f);
  put_f32(0x823EC980, 1000.0f);
  put_f32(0x82064468, 1.0f);
  put_f32(0x821CD814, 1.0f);
  run(sub_824E8808, -160);
  const auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].texture, 0x83E40000u);
  // A picture 832 wide centred at 640 starts at 640 - 416 = 224, and the offset of -160 moves it
  // to 64.
  EXPECT_EQ(q[0].x, 64.0f);
  EXPECT_EQ(q[0].width, 832.0f);
  EXPECT_EQ(q[0].mode, 0u);
  EXPECT_EQ(q[0].texel[2], 832u);
  EXPECT_EQ(q[0].texel[3], 554u);
  // The album's 0.5 becomes the alpha: 0.5 x 255 = 127.5, cut to 127 or 0x7F.
  EXPECT_EQ(q[0].colour, 0x7FFFFFFFu);
  clear_drawn();
  put_u32(0x82E2D7F8, 0);
  run(sub_824E8808);
  EXPECT_TRUE(drawn_2d(base).empty());
}

TEST_F(AlbumTextDrawTest, TitleNamesTheCharacterOfItsListEntry) {
  put_f32(0x82200DFC, 40.0f);
  put_f32(0x823EC968, 1000.0f);
  put_f32(0x82194838, 1.0f);
  put_wide(0x83E50000, u"Album");
  put_wide(0x83E50100, u"Album of %s");
  put_wide(0x83E50200, u"Mira");
  put_wide(0x83E50300, u"Lune");
  put_u32(0x82E5D5F0, 0x83E50000);
  put_u32(0x82E5D5CC, 0x83E50100);
  put_u8(0x82BE4B58 + 1, 3);    // code 1 -> girl 3
  put_u8(0x82BE4B58 + 13, 12);  // code 13 -> 12: not a name index, entry 0
  put_u32(0x82C0ABA8 + 4 * 3, 0x83E50200);
  put_u32(0x82C0ABA8, 0x83E50300);
  struct Case {
    int32_t k;
    std::u16string title;
  };
  // Entry 3 leads to code 1 and so to name 3, entry 2 to code 13, whose 12 falls back to name 0.
  // Entry 0 has the plain title. For 10 and -1 no text at all is submitted, which the loop tells
  // apart by the empty string.
  const Case cases[] = {
      {0, u"Album"}, {3, u"Album of Mira"}, {2, u"Album of Lune"}, {10, u""}, {-1, u""}};
  for (const Case& c : cases) {
    clear_drawn();
    put_u32(kAlbum + 10596, static_cast<uint32_t>(c.k));
    run(sub_824E9970, -160);
    const auto t = texts();
    if (c.title.empty()) {
      EXPECT_TRUE(t.empty()) << c.k;
      continue;
    }
    ASSERT_EQ(t.size(), 1u) << c.k;
    EXPECT_EQ(t[0].text, c.title);
    const float width = 8.0f * static_cast<float>(c.title.size());
    // Letters are 8 wide here: "Album" takes 40 and starts at 460, "Album of Mira" takes 104 and
    // starts at 428.
    EXPECT_EQ(t[0].x, 480.0f - width / 2) << c.k;  // centred at -160 + 640
    EXPECT_EQ(t[0].y, 40.0f - 8.0f);
    EXPECT_EQ(t[0].layer, 0u);
  }
  EXPECT_TRUE(sprites().empty());  // cursor on the grid: no selector arrows
}

TEST_F(AlbumTextDrawTest, TitleArrowsShowWhileTheCursorIsOnThePageSelector) {
  // The value 12 puts the cursor on the page selector. With an offset of 0 the arrows stand
  // exactly at the two x constants below.
  put_u32(kAlbum + 256, 12);
  put_f32(0x823EC964, 500.0f);
  put_f32(0x823EC960, 780.0f);
  put_f32(0x821E2D54, 40.0f);
  run(sub_824E9970, 0);
  const auto s = sprites();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].sprite, 0x14Du);
  EXPECT_EQ(s[0].x, 500.0f);
  EXPECT_EQ(s[1].sprite, 0x14Eu);
  EXPECT_EQ(s[1].x, 780.0f);
  EXPECT_EQ(s[1].y, 40.0f);
  EXPECT_EQ(s[1].layer, 1u);
  EXPECT_EQ(s[1].colour, 0xC8FFFFFFu);
}

}  // namespace
}  // namespace velra::test
