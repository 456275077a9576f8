// Drawing of the lobby's choice menu: the panel's place beside the anchor
// and inside the screen, its growth, and the text rows with their stagger,
// brightness, cursor highlight and the display size put back.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_choice_menu.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {
namespace {

namespace on = game::online;
namespace ui_text = game::ui_text;

class LobbyChoiceMenuDrawTest : public GameTest {
 protected:
  static constexpr uint32_t kItems = 0x83E11000;
  static constexpr uint32_t kTexts = 0x83E10000;
  static constexpr uint32_t kSave = 0x83E12000;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);  // K0 0, K1 1, HY 0.5
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    put_f64(0x823EB800, 0.0), put_f64(0x823EB870, 1.0);
    put_f32(0x8219441C, 640.0f), put_f32(0x821E30F4, 360.0f);    // SX, SY
    put_f32(0x82E2AE6C, 100.0f);                                 // GX
    put_f32(0x823E9438, 20.0f);                                  // AY
    put_f32(0x823EB98C, 50.0f);                                  // HW
    put_f32(0x823BD024, 200.5f), put_f32(0x823EBB6C, 1100.75f);  // ML, MR
    put_f32(0x821CB630, 10.5f), put_f32(0x823EBB68, 680.25f);    // MT, MB
    put_f32(0x82E2AE70, 30.0f), put_f32(0x822006C8, 10.0f);      // RH, PH
    put_f32(0x82E71AB4, 1.0f);                                   // NA
    put_f32(0x821CE10C, 0.0f);  // OA: the panel never grows, its driver draws nothing
    put_f32(0x823EB99C, 0.25f), put_f32(0x823EBEA0, 4.0f);  // RS, RG
    put_f32(0x821E286C, 0.5f), put_f32(0x8228A5C0, 0.25f);  // TE, TD
    put_f32(0x82289470, 255.0f);                            // TA
    put_f32(0x82200B94, 1.0f), put_f32(0x8206434C, 0.0f);   // TS, TZ
    put_f32(0x821E2874, 3.0f);                              // CH
    for (uint32_t kind = 0; kind < 4; ++kind) {
      put_u32(on::kChoiceKindTexts + 4 * kind, 700 + kind);
      for (uint32_t column = 0; column < 9; ++column)
        text(700 + kind, column,
             std::u16string(1, static_cast<char16_t>(u'A' + kind)) +
                 (column ? std::u16string(1, u'0' + column) : u""));
    }
  }
  void text(uint32_t id, uint32_t column, const std::u16string& s) {
    const uint32_t at = kTexts + 0x40 * (9 * (id - 700) + column);
    for (size_t i = 0; i < s.size(); ++i) put_u16(at + 2 * i, s[i]);
    put_u16(at + 2 * s.size(), 0);
    put_u32(0x82E55B08 + 36 * id + 4 * column, at);
  }
  void items(const std::vector<uint32_t>& kinds) {
    for (size_t i = 0; i < kinds.size(); ++i) put_u32(kItems + 4 * i, kinds[i]);
  }
  std::vector<DrawnText> draw(uint32_t count, int32_t cursor, float shown, float hidden,
                              float highlight) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kItems;
    ctx.r4 = count;
    ctx.r7 = static_cast<uint32_t>(cursor);
    ctx.f1 = shown;
    ctx.f2 = hidden;
    ctx.f3 = highlight;
    sub_82589DB8(ctx, base);
    return drawn_texts(base);
  }
};

// The centre of a drawn row: its item is centred on (x, y) with glyphs of
// 8 x 16 at its scale.
struct Row {
  std::u16string text;
  float x, y;
  uint32_t colour;
  float scale;
  bool operator==(const Row&) const = default;
};
std::vector<Row> rows(const std::vector<DrawnText>& drawn) {
  std::vector<Row> out;
  for (const DrawnText& t : drawn)
    out.push_back({t.text, t.x + 4 * t.scale * static_cast<float>(t.text.size()), t.y + 8 * t.scale,
                   t.colour, t.scale});
  return out;
}
void PrintTo(const Row& r, std::ostream* os) {
  *os << std::string(r.text.begin(), r.text.end()) << " (" << r.x << ", " << r.y << ") " << std::hex
      << r.colour << std::dec << " x" << r.scale;
}

constexpr uint32_t kPlain = 0x7F000000, kCursor = 0x7F0000FF;  // alpha 0.5 x 255, truncated

TEST_F(LobbyChoiceMenuDrawTest, PanelSitsBesideTheAnchorInsideTheScreenOnWholePixels) {
  // (x, y) projected; SX 640, SY 360, GX 100, AY 20, half width 50, limits
  // 200.5 / 1100.75 across and 10.5 / 680.25 down; half height 35 for three
  // rows, 50 for four.
  struct Case {
    const char* what;
    float x, y;
    int32_t count;
    float ax, ay, px, py;
  } cases[] = {
      {"anchor exactly at SX: right half", 0.0f, 0.5f, 3, 640, 180, 540, 160},
      {"left half", -0.5f, 0.5f, 3, 320, 180, 420, 160},
      {"floored, no overshoot", 1.0f / 1280, 0.5f, 3, 640.5f, 180, 540, 160},
      {"past the right limit by 49.25", 0.875f, 0.5f, 3, 1200, 180, 1050, 160},
      {"past the left limit by 70.5", -0.875f, 0.5f, 3, 80, 180, 250, 160},
      {"past the top by 20.5", 0.0f, 0.875f, 3, 640, 45, 540, 45},
      {"past the bottom by 9.75", 0.0f, -0.875f, 3, 640, 675, 540, 645},
      {"four rows: past the bottom by 24.75", 0.0f, -0.875f, 4, 640, 675, 540, 630},
      // 30 rows, half height 440: 110.5 past the top and 99.75 past the
      // bottom, both taken back.
      {"taller than the screen", 0.0f, 0.0f, 30, 640, 360, 540, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const on::ChoiceMenuPlace p = on::place_choice_menu(base, c.x, c.y, c.count);
    EXPECT_EQ(p.ax, c.ax);
    EXPECT_EQ(p.ay, c.ay);
    EXPECT_EQ(p.px, c.px);
    EXPECT_EQ(p.py, c.py);
  }
  // Wider than the screen (half width 500): at 660, 40.5 past the left and
  // 59.25 past the right, both taken back.
  put_f32(0x823EB98C, 500.0f);
  EXPECT_EQ(on::place_choice_menu(base, -0.125f, 0.5f, 3).px, 641.0f);
}

TEST_F(LobbyChoiceMenuDrawTest, PanelGrowsOutOfTheAnchorWithAWobble) {
  put_f32(0x821CE10C, 2.0f);  // OA
  put_f32(0x823EBB64, 2.0f);  // OW
  put_f32(0x823EB9C8, 1.0f);  // OO
  put_f32(0x821CE4BC, 0.5f);  // OK
  const on::ChoiceMenuPlace at{600, 200, 500, 100};
  struct Case {
    const char* what;
    float shown, hidden, frequency;
    float cx, cy, scale, t;
  } cases[] = {
      {"growing, wobble not started", 0.125f, 0.0f, 0.0f, 575, 175, 0.25f, 0.25f},
      {"half closed, wobble over", 1.0f, 0.75f, 3.0f, 550, 150, 0.5f, 0.5f},
      {"grown, wobble at its peak", 0.75f, 0.0f, 3.14159265f, 500, 100, 1.25f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(0x82E2AE74, c.frequency);
    const on::ChoicePanelGrowth g = on::grow_choice_panel(ctx, base, c.shown, c.hidden, at);
    EXPECT_EQ(g.cx, c.cx);
    EXPECT_EQ(g.cy, c.cy);
    EXPECT_FLOAT_EQ(g.scale, c.scale);
    EXPECT_EQ(g.t, c.t);
  }
}

TEST_F(LobbyChoiceMenuDrawTest, RowsAppearInIndexOrderWithTheCursorRowLast) {
  // Rows 130 + 30 i, centred on the panel (540, 160); the cursor row (1)
  // blue and 3 x 0.5 the size. With the row opacity gain 2, row i shows once
  // the menu is shown 0.125 (i + 1); the gained value is clamped to 1.
  put_f32(0x82E71AB4, 2.0f);  // NA
  items({2, 0, 1});
  put_u32(0x83C29A8C, 1);
  const Row c{u"C", 540, 130, kPlain, 1}, b{u"B", 540, 190, kPlain, 1};
  const Row a{u"A", 540, 160, kCursor, 1.5f};
  struct Case {
    float shown, hidden;
    std::vector<Row> want;
  } cases[] = {
      {0.1f, 0.0f, {}},          {0.125f, 0.0f, {c}},  {0.25f, 0.0f, {c, a}},
      {0.375f, 0.0f, {c, b, a}}, {1.0f, 0.5f, {c, a}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.shown << " " << k.hidden);
    EXPECT_EQ(rows(draw(3, 1, k.shown, k.hidden, 0.5f)), k.want);
  }
  // A highlight progress past 1 counts as 1: the cursor row 3 x 1 the size.
  const Row big{u"A", 540, 160, kCursor, 3.0f};
  EXPECT_EQ(rows(draw(3, 1, 1.0f, 0.0f, 2.5f)), (std::vector<Row>{c, b, big}));
}

TEST_F(LobbyChoiceMenuDrawTest, CursorOutsideTheRowsDrawsEveryRowPlain) {
  items({2, 0, 1});
  put_u32(0x83C29A8C, 1);
  const std::vector<Row> want{
      {u"C", 540, 130, kPlain, 1}, {u"A", 540, 160, kPlain, 1}, {u"B", 540, 190, kPlain, 1}};
  for (const int32_t cursor : {3, -1}) {
    SCOPED_TRACE(cursor);
    EXPECT_EQ(rows(draw(3, cursor, 1.0f, 0.0f, 0.5f)), want);
  }
}

TEST_F(LobbyChoiceMenuDrawTest, KindsTextsAndBrightness) {
  // The empty text of id -1 marked so that it can be seen; the word after
  // the four text ids names text "B".
  put_u16(ui_text::kEmptyText, u'E'), put_u16(ui_text::kEmptyText + 2, 0);
  put_u32(on::kChoiceKindTexts + 4 * 5, 701);
  put_u32(kSave, 0);
  constexpr uint32_t kDim = 0x3F000000;  // 0.25 x 255 = 63.75, truncated
  struct Case {
    const char* what;
    std::vector<uint32_t> kinds;
    uint32_t kind0_allowed;
    int32_t language;  // -1: no save data
    std::vector<std::pair<std::u16string, uint32_t>> want;
  } cases[] = {
      {"kind 0 dim while not allowed", {0, 3}, 0, -1, {{u"A", kDim}, {u"D", kPlain}}},
      {"kind 0 allowed", {0, 3}, 7, -1, {{u"A", kPlain}, {u"D", kPlain}}},
      {"a kind above 3: dim, the empty text", {5, 1}, 1, -1, {{u"E", kDim}, {u"B", kPlain}}},
      {"the save data's language", {1}, 1, 2, {{u"B2", kPlain}}},
      {"a language past the columns reads column 0", {1}, 1, 9, {{u"B", kPlain}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    items(c.kinds);
    put_u32(0x83C29A8C, c.kind0_allowed);
    put_u32(ui_text::kSaveDataPointer, c.language < 0 ? 0 : kSave);
    put_u8(kSave + 4, static_cast<uint8_t>(c.language));
    std::vector<std::pair<std::u16string, uint32_t>> got;
    for (const DrawnText& t : draw(static_cast<uint32_t>(c.kinds.size()), -1, 1.0f, 0.0f, 0.0f))
      got.emplace_back(t.text, t.colour);
    EXPECT_EQ(got, c.want);
  }
  // An alpha above 255 is limited to 255; a negative one keeps its low byte
  // (-0.25 x 255 = -63.75: -63, byte 0xC1).
  put_f32(0x821E286C, 2.0f), put_f32(0x8228A5C0, -0.25f);
  items({1, 5});
  put_u32(ui_text::kSaveDataPointer, 0);
  std::vector<uint32_t> colours;
  for (const DrawnText& t : draw(2, -1, 1.0f, 0.0f, 0.0f)) colours.push_back(t.colour);
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF000000, 0xC1000000}));
  put_f32(0x821E286C, 0.5f), put_f32(0x8228A5C0, 0.25f);
  // A text id of -1 reads the empty text too.
  put_u32(on::kChoiceKindTexts + 4 * 3, 0xFFFFFFFF);
  items({3});
  put_u32(ui_text::kSaveDataPointer, 0);
  draw(1, -1, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{u"E"});
}

TEST_F(LobbyChoiceMenuDrawTest, DrawsOnTheVirtualScreenAndPutsTheDisplaySizeBack) {
  put_u32(0x83DC8680, 640), put_u32(0x83DC8684, 360);
  items({1});
  // A menu without items puts the display size back after its rows as well.
  draw(0, 0, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(static_cast<int32_t>(u32(ui_text::kVirtualWidth)), 640);
  EXPECT_EQ(static_cast<int32_t>(u32(ui_text::kVirtualHeight)), 360);
  const std::vector<DrawnText> drawn = draw(1, 0, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(static_cast<int32_t>(u32(ui_text::kVirtualWidth)), 640);
  EXPECT_EQ(static_cast<int32_t>(u32(ui_text::kVirtualHeight)), 360);
  // The row was laid out at (540, 160) of the 1280 x 720 screen: half of it
  // on this display.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x + 4 * drawn[0].scale, 270.0f);
}

TEST_F(LobbyChoiceMenuDrawTest, MenuDrawsWhileVisibleWithTheHighlightOfItsCountdown) {
  items({2, 0, 1});
  put_u32(0x83C29A8C, 1);
  put_f32(0x820021F0, 0.125f);  // H8: (8 - 6) x 0.125 = 0.25, the cursor row 3 x 0.25
  const uint32_t menu = on::kLobbyMenu;
  put_u32(menu + 24, 1);
  put_u32(menu + 28, kItems);
  put_u32(menu + 32, 3);
  put_u32(menu + 36, 6);
  struct Case {
    float shown, hidden;
    std::vector<std::u16string> want;
  } cases[] = {{1.0f, 0.0f, {u"C", u"B", u"A"}}, {1.0f, 1.0f, {}}, {0.5f, 0.5f, {u"C"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << c.hidden);
    put_f32(menu + 0, c.shown);
    put_f32(menu + 12, c.hidden);
    set_up_item_quad_probe_list(base);
    ctx.r3 = menu;
    sub_82589C88(ctx, base);
    const std::vector<DrawnText> drawn = drawn_texts(base);
    std::vector<std::u16string> got;
    for (const DrawnText& t : drawn) got.push_back(t.text);
    EXPECT_EQ(got, c.want);
    if (got.size() == 3) {
      EXPECT_EQ(drawn[2].scale, 0.75f);
    }
  }
  // The flow's draws of the menu steps: the menu's rows (the legend, if
  // any, comes after them).
  put_f32(menu + 0, 1.0f);
  put_f32(menu + 12, 0.0f);
  for (const auto draw_step : {sub_82587948, sub_82587828}) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = 0x83E13000;  // the step
    draw_step(ctx, base);
    std::vector<std::u16string> got = drawn_strings(base);
    got.resize(std::min<size_t>(got.size(), 3));
    EXPECT_EQ(got, (std::vector<std::u16string>{u"C", u"B", u"A"}));
  }
}

}  // namespace
}  // namespace velra::test
