// The online list window: the cursor row, the open callback's reset, the
// step callback's highlight, frame count and virtual screen, and the draw of
// headings, title line, row bars, cursor bar and the rows by their kinds.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/window_manager/ui_menu.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {
namespace {

using namespace game::ui;

constexpr uint32_t kWindow = 0x8341F4F8;
constexpr uint32_t kListSource = 0x82E28BBC;
constexpr uint32_t kTexts = 0x83E40000;  // 32 bytes per placed text
constexpr uint32_t kSession = 0x83E50000;
constexpr uint32_t kUiWindow = 0x83E51000;
constexpr uint32_t kCounterWord = 0x83E52000;
constexpr uint32_t kGroup = 0x83E53000, kPieces = 0x83E53100;
constexpr uint32_t kSpriteRef = 0x00010005;  // a frame of a bank the font world leaves empty

uint32_t row_record(uint32_t i) { return kWindow + 576 + 44 * i; }

class OnlineListWindowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    set_up_drawn_box_styles(base);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82064468, 1.0f);  // the text scale
    put_f32(0x82003290, 1.0f / 255);
    put_f32(0x823EB9E8, 0.5f);  // the tween decay
    for (const uint32_t size : {0x82BF6D78u, 0x83DC8680u, 0x82BF6D68u}) {
      put_u32(size, 1280);
      put_u32(size + 4, 720);
    }
    // The name drawer shows one text once the online session is past its
    // early states.
    put_u32(0x82E27BD8, kSession);
    put_u32(kSession + 0x1BAC, 4);

    put_wide(0x823BCE08, u"|");
    put_wide(0x823BCE0C, u"%d/%d");
    put_wide(0x823BCE34, u"%d");
    put_wide(0x823BCE20, u"--");
    put_wide(0x823BCF54, u"%s:%d");
    message(1304, u"Rk");
    message(1307, u"Pic");
    message(1308, u"Name");
    message(1305, u"Val");
    message(1306, u"Wide");
    message(1299, u"Top");
    message(1300, u"Wk");
    message(1301, u"Pts");

    auto& frame = guest::at<UiMenuFrame>(base, kMenuFrame);
    frame.content_x = 100.75f;
    frame.content_width = 900.5f;
    const int16_t heading_widths[4] = {101, 60, 301, 140};
    const int16_t column_widths[4] = {100, 60, 300, 140};
    for (uint32_t k = 0; k < 4; ++k) {
      put_u16(kWindow + 988 + 2 * k, static_cast<uint16_t>(heading_widths[k]));
      put_u16(kWindow + 996 + 2 * k, static_cast<uint16_t>(column_widths[k]));
    }
    put_u16(kWindow + 566, 150);  // the headings' line
    put_u16(kWindow + 984, 54);   // the row height
    put_u8(kWindow + 960, 0xFF);
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(kWindow + 928 + 4 * i, 0x02020202);
      put_u16(row_record(i) + 24, 400);  // bar centre x, width and height
      put_u16(row_record(i) + 28, 300);
      put_u16(row_record(i) + 30, 40);
      arrived(i, 200.0f + 50.0f * static_cast<float>(i));
    }
  }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (uint32_t i = 0; i <= text.size(); ++i) put_u16(at + 2 * i, i < text.size() ? text[i] : 0);
  }
  void message(uint32_t id, std::u16string_view text) {
    const uint32_t at = kTexts + 32 * (id - 1299);
    put_wide(at, text);
    put_u32(game::ui_text::kTextTable + 4 * game::ui_text::kLanguageColumns * id, at);
  }
  // A row's tween: from start to end at progress t, no step.
  void tween(uint32_t i, float start, float end, float t) {
    put_f32(row_record(i) + 4, end);
    put_f32(row_record(i) + 8, start);
    put_f32(row_record(i) + 12, 0.0f);
    put_f32(row_record(i) + 16, t);
  }
  // A row that moved up into its place.
  void arrived(uint32_t i, float y) { tween(i, 700.0f, y, 1.0f); }
  void list_cursor(uint32_t first, uint32_t cursor) {
    put_u32(kListSource + 164, first);
    put_u32(kListSource + 168, cursor);
  }
  void draw(double opacity) {
    ctx.r3 = kWindow;
    ctx.f1 = opacity;
    sub_824E6BD8(ctx, base);
  }
  // The row bars: the 300 x 40 boxes, whatever the frame draws.
  std::vector<DrawnBox> bars() const {
    std::vector<DrawnBox> out;
    for (const DrawnBox& b : drawn_boxes(base))
      if (b.width == 300.0f && b.height == 40.0f) out.push_back(b);
    return out;
  }
  // The font-page glyphs (row separators and names) drawn at x, without
  // their shadows.
  std::vector<Drawn2D> page_glyphs_at(float x) const {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 18 && d.x == x && (d.colour & 0xFFFFFF) != 0x303030) out.push_back(d);
    return out;
  }
};

TEST_F(OnlineListWindowTest, CursorRowIsTheCursorEntryLessTheFirstHeldToTheEightRows) {
  struct Case {
    uint32_t first, cursor;
    int32_t row;
  } cases[] = {{5, 3, 0}, {0, 12, 7}, {2, 5, 3}, {4, 4, 0}, {10, 17, 7}, {10, 18, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.cursor);
    list_cursor(c.first, c.cursor);
    sub_824E7858(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.row);
  }
}

TEST_F(OnlineListWindowTest, OpenResetsTheRecordToEightBarOnlyRows) {
  guest::fill_guest(base, kWindow, 0xAA, 1004);
  put_f32(0x821CE348, 0.375f);
  put_u8(0x82AA741E, 1);
  put_u16(0x82C0A294, 12);
  put_u16(0x8398412C, 3);
  sub_824E6538(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(guest::load_f32(base, kWindow + 28), 0.375f);
  EXPECT_EQ(guest::load_f32(base, kWindow + 24), 1.0f);
  EXPECT_EQ(u16(kWindow + 20), 0xFFFF);
  EXPECT_EQ(u16(kWindow + 528), 8);
  EXPECT_EQ(u32(kWindow + 532), 0u);
  EXPECT_EQ(u8(kWindow + 524), 0);
  EXPECT_EQ(u8(kWindow + 960), 0xFF);
  EXPECT_EQ(u8(kWindow + 961), 0) << "names closed";
  EXPECT_EQ(u32(kWindow + 964), 0u) << "no counter";
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kWindow + 928 + 4 * i), 0x02020202u) << i;
  EXPECT_EQ(bytes(kWindow + 264, 256), std::vector<uint8_t>(256, 0));
  EXPECT_EQ(u32(kWindow + 520), 0xAAAAAAAAu) << "the names end where the variant word starts";
  EXPECT_EQ(u8(0x82AA741E), 0);
  EXPECT_EQ(u16(0x82C0A294), 0);
  EXPECT_EQ(u16(0x8398412C), 0);
  EXPECT_EQ(u32(0x839848C4), 1u);
  // The layout ran over the eight slots: the last row starts after seven
  // others, and the frame counter starts again.
  EXPECT_EQ(u16(row_record(7) + 32), 7);
  EXPECT_EQ(u32(kWindow + 980), 0u);
}

TEST_F(OnlineListWindowTest, StepEasesTheHighlightCountsAndDrawsAtTheWindowsProgress) {
  put_f32(0x821CD7A4, 4.0f);  // target of value A
  put_f32(0x821CE348, 2.0f);  // start of A, target and limit of B
  put_f32(0x8228A5C0, 0.25f);
  for (const uint32_t size : {0x83DC8680u, 0x82BF6D68u}) {
    put_u32(size, 640);
    put_u32(size + 4, 480);
  }
  list_cursor(2, 5);
  put_u16(kWindow + 20, 0);
  put_u32(kWindow + 980, 41);
  guest::at<UiWindow>(base, kUiWindow).progress = 0.5f;
  ctx.r3 = kUiWindow;
  sub_824E6610(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u16(kWindow + 20), 3) << "the cursor row is the new key";
  EXPECT_EQ(guest::load_f32(base, kWindow + 24), 2.5f);   // 2 + (4 - 2) x 0.25
  EXPECT_EQ(guest::load_f32(base, kWindow + 28), 1.25f);  // 1 + (2 - 1) x 0.25
  EXPECT_EQ(u32(kWindow + 980), 42u);
  EXPECT_EQ(u32(0x82BF6D68), 640u) << "the display size is back";
  EXPECT_EQ(u32(0x82BF6D6C), 480u);
  const std::vector<DrawnText> texts = drawn_texts(base);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, u"Rk");
  EXPECT_EQ(texts[0].colour >> 24, 127u) << "drawn at the window's progress";
}

TEST_F(OnlineListWindowTest, DrawShowsHeadingsBarsCursorBarAndRowsByKind) {
  // The cursor box's frame layout, each piece record at its own place.
  put_u32(0x82C089E0, kGroup);
  put_u32(kGroup + 40, kPieces);
  put_u32(kGroup + 72, kPieces + 0x40);
  const auto piece = [](uint32_t offset) { return kPieces + 0x100 + 0x40 * offset; };
  for (uint32_t offset = 32; offset <= 68; offset += 4)
    put_u32(kPieces + 0x40 + offset, piece(offset));

  put_u16(kWindow + 528, 4);
  list_cursor(10, 11);
  put_u8(kWindow + 960, 2);
  const uint32_t kinds[4] = {0, 1, 3, 0x02020202};
  for (uint32_t i = 0; i < 4; ++i) put_u32(kWindow + 928 + 4 * i, kinds[i]);
  tween(1, 750.0f, 250.0f, 0.5f);   // moving up, half-way: fade 0.5, y 500
  tween(2, 300.0f, 800.0f, 0.25f);  // moving down: fade 0.75, y 425
  put_u32(kWindow + 72, 5);         // entry 0: rank 5, sprite 3, value 1234
  put_u16(kWindow + 76, 3);
  put_u32(kWindow + 80, 1234);
  put_u32(0x82200760 + 4 * 3, kSpriteRef);
  put_wide(kWindow + 264, u"Al");
  put_wide(kWindow + 264 + 32, u"Bob");
  put_wide(kWindow + 264 + 64, u"Cara");
  draw(0.5);

  // Headings centred on x0 + the column widths (halves toward zero),
  // separators on the column edges; then the rows' numbers: the rank (or
  // the row number) over the number of slots right-aligned 8 inside the
  // rank column, the value or placeholder 8 inside the value column. The
  // yellow ones: kind 1 throughout, the marked row 2's numbers.
  struct Text {
    std::u16string text;
    float left, top;
    uint32_t colour;
  } want[] = {
      {u"Rk", 150 - 8, 143, 0x7FFFFFFF},    {u"|", 201 - 4, 143, 0x7FFFFFFF},
      {u"Pic", 231 - 12, 143, 0x7FFFFFFF},  {u"|", 261 - 4, 143, 0x7FFFFFFF},
      {u"Name", 411 - 16, 143, 0x7FFFFFFF}, {u"|", 562 - 4, 143, 0x7FFFFFFF},
      {u"Val", 632 - 12, 143, 0x7FFFFFFF},  {u"5/4", 192 - 24, 195, 0x7FFFFFFF},
      {u"1234", 692 - 32, 195, 0x7FFFFFFF}, {u"2/4", 192 - 24, 495, 0x3FFFFF00},
      {u"--", 692 - 16, 495, 0x3FFFFF00},   {u"3/4", 192 - 24, 420, 0x5FFFFF00},
      {u"--", 692 - 16, 420, 0x5FFFFF00},
  };
  const std::vector<DrawnText> texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), std::size(want));
  for (size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(texts[k].text, want[k].text);
    EXPECT_EQ(texts[k].x, want[k].left);
    EXPECT_EQ(texts[k].y, want[k].top);
    EXPECT_EQ(texts[k].colour, want[k].colour);
  }

  // Four bars centred on (400, y), the cursor row's lighter; their colour
  // bytes scaled by the row's fade times the opacity (0.5, 0.25, 0.375, 0.5).
  const std::vector<DrawnBox> b = bars();
  ASSERT_EQ(b.size(), 4u);
  const float ys[4] = {200, 500, 425, 350};
  const uint32_t colours[4] = {0x80191919, 0x802E2E2E, 0x80131313, 0x80191919};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i].colour, colours[i]);
    EXPECT_EQ(b[i].x, 250.0f);
    EXPECT_EQ(b[i].y, ys[i] - 20);
    EXPECT_EQ(u16(row_record(i) + 26), static_cast<uint16_t>(ys[i]));
  }
  // The cursor bar: the content width (900) by the row height (54) centred
  // on row 1's line, at the row's fade; the box's root lies 13 further out.
  EXPECT_EQ(guest::load_f32(base, piece(32) + 4), 100.0f - 13);
  EXPECT_EQ(guest::load_f32(base, piece(32) + 8), 500.0f - 27 - 13);
  EXPECT_EQ(guest::load_f32(base, kPieces + 24), 900.0f - 18);
  EXPECT_EQ(guest::load_f32(base, piece(48) + 28), 54.0f - 18);
  EXPECT_EQ(u8(piece(32) + 22), 63);

  // Only the entry row has a sprite, centred in its column.
  std::vector<Drawn2D> sprites;
  for (const Drawn2D& d : drawn_2d(base))
    if (d.kind == 16 && d.frame == kSpriteRef) sprites.push_back(d);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].x, 230.0f);
  EXPECT_EQ(sprites[0].y, 200.0f);

  // Names centred in the name column, one glyph each: white, kind 1's
  // yellow; the marked row's name stays white. The separators of the three
  // text rows sit on the row edges; the bar-only row has none.
  const std::vector<Drawn2D> names = page_glyphs_at(410.0f);
  const std::vector<uint32_t> want_names = {0x7FFFFFFF, 0x7FFFFFFF, 0x3FFFFF00,
                                            0x3FFFFF00, 0x3FFFFF00, 0x5FFFFFFF,
                                            0x5FFFFFFF, 0x5FFFFFFF, 0x5FFFFFFF};
  std::vector<uint32_t> name_colours;
  for (const Drawn2D& d : names) name_colours.push_back(d.colour);
  EXPECT_EQ(name_colours, want_names);
  for (const float x : {200.0f, 260.0f, 560.0f}) {
    std::vector<float> tops;
    for (const Drawn2D& d : page_glyphs_at(x)) tops.push_back(d.y);
    EXPECT_EQ(tops, (std::vector<float>{192, 492, 417})) << x;
  }
}

TEST_F(OnlineListWindowTest, EntrySpritesComeFromTheTableAndNoneBeforeIt) {
  // Entries 0 to 2 name sprite indexes -1 (before the table), 2 (whose
  // reference is -1) and 0.
  put_u16(kWindow + 528, 3);
  const int16_t indexes[3] = {-1, 2, 0};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(kWindow + 928 + 4 * i, 0);
    put_u16(kWindow + 72 + 24 * i + 4, static_cast<uint16_t>(indexes[i]));
  }
  put_u32(0x82200760 - 4, kSpriteRef);
  put_u32(0x82200760 + 4 * 2, 0xFFFFFFFF);
  put_u32(0x82200760, kSpriteRef);
  draw(1.0);
  std::vector<float> sprite_ys;
  for (const Drawn2D& d : drawn_2d(base))
    if (d.kind == 16 && d.frame == kSpriteRef) sprite_ys.push_back(d.y);
  EXPECT_EQ(sprite_ys, std::vector<float>{300.0f});
}

TEST_F(OnlineListWindowTest, TitleAndCounterLineOnlyWithACounterAndTheVariantTexts) {
  auto& frame = guest::at<UiMenuFrame>(base, kMenuFrame);
  frame.header_y = 30.0f;
  frame.header_height = 25.0f;
  put_u16(kWindow + 528, 0);
  put_u32(kCounterWord, 42);
  struct Case {
    uint32_t counter, variant;
    std::vector<std::u16string> texts;
  } cases[] = {
      {0, 0, {u"Rk", u"|", u"Pic", u"|", u"Name", u"|", u"Val"}},
      {kCounterWord, 0, {u"Rk", u"|", u"Pic", u"|", u"Name", u"|", u"Val", u"Top", u"Pts:42"}},
      {kCounterWord, 1, {u"Rk", u"|", u"Pic", u"|", u"Name", u"|", u"Wide", u"Wk", u"Pts:42"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " " << c.variant);
    set_up_item_quad_probe_list(base);
    put_u32(kWindow + 964, c.counter);
    put_u32(kWindow + 520, c.variant);
    draw(1.0);
    EXPECT_EQ(drawn_strings(base), c.texts);
    if (c.counter == 0) continue;
    // The title from the content's left edge, the counter up to its right
    // edge (100.75 + 900.5), both centred on the header line (30 + 25 / 2).
    const std::vector<DrawnText> texts = drawn_texts(base);
    const DrawnText& title = texts[7];
    const DrawnText& counter = texts[8];
    EXPECT_EQ(title.x, 100.0f);
    EXPECT_EQ(title.y, 42.0f - 8);
    EXPECT_EQ(counter.x + 8.0f * static_cast<float>(counter.text.size()), 1001.0f);
    EXPECT_EQ(counter.y, 42.0f - 8);
    EXPECT_EQ(title.layer, 2u);
  }
}

TEST_F(OnlineListWindowTest, ACounterLineLongerThanTheSharedBufferIsLeftEmpty) {
  constexpr uint32_t kLongLabel = 0x83E48000;
  put_wide(kLongLabel, std::u16string(300, u'x'));
  put_u32(game::ui_text::kTextTable + 4 * game::ui_text::kLanguageColumns * 1301, kLongLabel);
  put_u32(0x833DE328 + 512, 0x5A5A5A5A);  // just past the 256 characters
  put_u16(kWindow + 528, 0);
  put_u32(kCounterWord, 42);
  put_u32(kWindow + 964, kCounterWord);
  draw(1.0);
  EXPECT_EQ(u32(0x833DE328 + 512), 0x5A5A5A5Au);
  EXPECT_EQ(u16(0x833DE328), 0);
  EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"Rk", u"|", u"Pic", u"|", u"Name",
                                                              u"|", u"Val", u"Top"}));
}

TEST_F(OnlineListWindowTest, RowSlotsStopAtTheEightRowRecords) {
  struct Case {
    int16_t count;
    size_t bars;
  } cases[] = {{9, 8}, {0x7FFF, 8}, {8, 8}, {3, 3}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    set_up_item_quad_probe_list(base);
    for (uint32_t i = 0; i < 8; ++i) arrived(i, 200.0f + 50.0f * static_cast<float>(i));
    put_u16(kWindow + 528, static_cast<uint16_t>(c.count));
    draw(1.0);
    EXPECT_EQ(bars().size(), c.bars);
    // The kind words right after the eighth row record stay as they are.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kWindow + 928 + 4 * i), 0x02020202u) << i;
    EXPECT_TRUE(drawn_texts(base).size() == 7u) << "headings only";
  }
}

}  // namespace
}  // namespace velra::test
