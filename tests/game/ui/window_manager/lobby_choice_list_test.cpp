// The lobby choice list window: rows, greyed choices, cursor and region note.
#include <algorithm>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/layout_walk_probe.h"

namespace velra::test {
namespace {

class LobbyChoiceListTest : public GameTest {
 protected:
  static constexpr uint32_t kWindow = 0x83E00000;
  static constexpr uint32_t kPanel = 0x833BB258;
  static constexpr uint32_t kRows = 0x83E00100;   // list kind 0
  static constexpr uint32_t kRowsB = 0x83E00200;  // list kind 5
  static constexpr uint32_t kSession = 0x83E01000;
  static constexpr uint32_t kIndex = 0x83E00300;
  static constexpr uint32_t kCursor = 0x83E00400;  // UI resource window 18
  static constexpr uint32_t kE0 = 0x83E00500, kE8 = 0x83E00540, kE12 = 0x83E00580;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821E2778, 20.0f);
    put_f32(0x822A77C4, 44.0f);
    put_f32(0x82194838, 0.5f);
    put_f32(0x823EC99C, 3.0f);
    put_f32(0x823EC998, 100.0f);
    put_f32(0x821CE7D4, 16.0f);
    put_f32(0x821CD640, 0.8f);
    put_f32(kWindow + 16, 1.0f);
    // Backdrop {100, 200, 500, 200}: centre y 300; bottom bar {120, 500, 400, 60}.
    const float panel[8] = {100, 200, 500, 200, 120, 500, 400, 60};
    for (uint32_t k = 0; k < 8; ++k) put_f32(kPanel + 4 * k, panel[k]);
    const std::pair<uint32_t, uint32_t> lists[4] = {{0, kRows}, {5, kRowsB}, {6, 0}, {7, 0}};
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x82C0A1F0 + 12 * k, lists[k].first);
      put_u32(0x82C0A1F0 + 12 * k + 8, lists[k].second);
    }
    put_u32(0x82C0A1F0 + 4, 3);
    put_u32(0x82C0A1F0 + 16, 2);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kRows + 8 * i, 0xFFFFFFFF);  // empty captions
    put_u32(kRowsB, 0xFFFFFFFF);
    put_u32(kRowsB + 8, 0xFFFFFFFF);
    put_u32(0x82E27BD8, kSession);
    put_u32(0x83984128, kIndex);
    put_u32(0x82C08998, 0x83E00600);
    put_u32(0x83E00600 + 4 * 18, kCursor);
    put_u32(kCursor, kE0);
    put_u32(kCursor + 8, kE8);
    put_u32(kCursor + 12, kE12);
    put_f32(kE8 + 12, 7.9f);
    set_up_drawn_2d_world(base);
    put_f32(0x821CE4A4, 1.0f);
    set_up_drawn_box_styles(base);
    put_f32(0x82003290, 1.0f / 255);  // factor bytes 255: the colours as they are
    // The panel sets a 1280 x 720 virtual screen: a display of that size
    // keeps every factor at 1.
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    // The empty caption reads "E" and the region note "N" here.
    put_u16(0x822A761C, u'E');
    put_u16(0x822A761C + 2, 0);
    put_u16(0x823BCD90, u'N');
    put_u16(0x823BCD90 + 2, 0);
    watch_layout(base, 10, 0);
    watch_layout(base, 0x00120000, 1);
    // The layout walk of a watched reference is logged with how many boxes
    // and texts were drawn before it.
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address != kLayoutWalk) return;
      cursors.push_back(fmt::format("cursor {:X} after {} boxes {} texts", guest::r32(c.r3),
                                    drawn_boxes(b).size(), drawn_texts(b).size()));
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // The probe's UI list with 128 layers (heads and tails of the test's own),
  // since the list's texts go to layer 80.
  void set_up_list() {
    set_up_item_quad_probe_list(base);
    constexpr uint32_t kHeads = 0x83E0A000, kTails = 0x83E0A400;
    put_u32(0x82BFC858, kHeads);
    put_u32(0x82BFC858 + 4, kTails);
    put_u32(0x82BFC858 + 16, 128);
    for (uint32_t l = 0; l < 128; ++l) {
      put_u32(kHeads + 8 * l, 0);
      put_u32(kHeads + 8 * l + 4, 0);
      put_u32(kTails + 4 * l, kHeads + 8 * l);
    }
  }
  struct Drawn {
    std::vector<std::string> boxes, texts, cursors;
  };
  // Runs the list window and returns what it draws after the shared panel
  // window: the boxes by their centres, sizes and alpha, the texts by their
  // glyphs, first glyph's corner and colour, and the layout walks after the
  // panel's. The panel draws first, at the window's fade: its backdrop box
  // (the panel's first rectangle, alpha FF at progress 1) first and its
  // layout element 10 last.
  Drawn run(uint32_t kind) {
    put_u32(kPanel + 0x40, kind);
    cursors.clear();
    set_up_list();
    ctx.r3 = kWindow;
    sub_824C79E8(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    Drawn out;
    for (const DrawnBox& b : drawn_boxes(base))
      out.boxes.push_back(fmt::format("box {} {} {} {} {:02X}", b.x + b.width / 2,
                                      b.y + b.height / 2, b.width, b.height, b.colour >> 24));
    for (const DrawnText& t : drawn_texts(base)) {
      std::string text;
      for (char16_t ch : t.text) text += static_cast<char>(ch);
      out.texts.push_back(fmt::format("text {} {} {} {:08X}", text, t.x, t.y, t.colour));
    }
    const auto panel_end = std::find_if(cursors.begin(), cursors.end(), [](const std::string& c) {
      return c.starts_with("cursor A ");
    });
    if (panel_end == cursors.end() || out.boxes.empty()) {
      ADD_FAILURE() << "the panel window was not drawn";
      return out;
    }
    // The backdrop and the bottom bar {120, 500, 400, 60}, at full factor
    // (the box colours as they are).
    EXPECT_EQ(out.boxes.front(), "box 350 300 500 200 B4");
    EXPECT_EQ(*panel_end, "cursor A after 2 boxes 0 texts");
    out.boxes.erase(out.boxes.begin(), out.boxes.begin() + std::min<size_t>(2, out.boxes.size()));
    out.cursors.assign(panel_end + 1, cursors.end());
    return out;
  }
  std::vector<std::string> cursors;
};

TEST_F(LobbyChoiceListTest, OddListCentresOnThePanelAndGreysWithoutASessionMember) {
  put_u32(kIndex, 2);
  using Calls = std::vector<std::string>;
  // No member slot tagged 254: rows 0 and 1 are greyed; row 2 is selected.
  // The rows are boxes centred at x 320, drawn before the cursor.
  const Drawn drawn = run(0);
  EXPECT_EQ(drawn.boxes,
            (Calls{"box 320 270 380 44 B4", "box 320 330 380 44 B4", "box 320 390 380 44 B4"}));
  EXPECT_EQ(drawn.cursors, (Calls{"cursor 120000 after 5 boxes 0 texts"}));
  EXPECT_EQ(u32(kRows + 4), 1u);
  EXPECT_EQ(u32(kRows + 12), 1u);
  // The cursor sits on row 2: 270 + 120 - 29.
  EXPECT_EQ(f32(kE0 + 8), 361.0f);
  EXPECT_EQ(f32(kE0 + 4), 84.0f);
  EXPECT_EQ(f32(kE8 + 24), 3.0f);
  EXPECT_EQ(f32(kE12 + 12), 107.0f);
}

TEST_F(LobbyChoiceListTest, CompleteMemberSlotMakesTheFirstChoicesAvailable) {
  put_u32(kSession + 7140 + 12, 254);  // the second slot is the first tagged 254
  put_u32(kSession + 7140 + 16, 1);
  put_u32(kSession + 7140 + 20, 2);
  run(0);
  EXPECT_EQ(u32(kRows + 4), 3u);
  put_u32(kSession + 7140 + 20, 0);
  run(0);
  EXPECT_EQ(u32(kRows + 4), 1u);
}

TEST_F(LobbyChoiceListTest, EvenListStartsAtTheCentreAndUnmatchedKindDrawsOnlyThePanel) {
  const Drawn drawn = run(5);
  ASSERT_EQ(drawn.boxes.size(), 2u);
  EXPECT_EQ(drawn.boxes[0], "box 320 300 380 44 B4");
  EXPECT_EQ(drawn.boxes[1], "box 320 360 380 44 B4");
  EXPECT_EQ(drawn.cursors, std::vector<std::string>{"cursor 120000 after 4 boxes 0 texts"});
  EXPECT_EQ(u32(kRowsB + 4), 0u);  // only list 0 has its states written
  // The captions are drawn at once, not through the list: the text element
  // left in the routine's frame (0xC0 bytes, element at +0x70) holds the last
  // caption, that of unselected row 1 (alpha 255 x 0.5, truncated). Only state
  // 1 greys it.
  const uint32_t caption = static_cast<uint32_t>(ctx.r1) - 0xC0 + 0x70;
  for (const auto& [state, colour] :
       {std::pair<uint32_t, uint32_t>{1, 0x7F888888}, {2, 0x7FFFFFFF}, {0, 0x7FFFFFFF}}) {
    put_u32(kRowsB + 12, state);
    run(5);
    EXPECT_EQ(u32(caption + 16), colour) << state;
  }
  const Drawn none = run(9);
  EXPECT_TRUE(none.boxes.empty());
  EXPECT_TRUE(none.texts.empty());
  EXPECT_TRUE(none.cursors.empty());
}

}  // namespace
}  // namespace velra::test
