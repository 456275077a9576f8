// The side selection frame drawing: the countdown text, the placed mark of
// the partner positions, the selector's hidden character and the item models
// of mode 2, observed through what the panels leave in the preview record and
// what the 2D layer is handed.
#include <string>

#include "drawn_2d_reader.h"
#include "menu_widget_fixture.h"
#include "online/network/session_roles.h"
#include "ui/screen_manager/side_select.h"

namespace velra::test {
namespace {

using namespace game::screens;
constexpr uint32_t kS = game::side_select::kSideSelectState;
constexpr uint32_t kEntries = 0x83E40000;
constexpr uint32_t kPreview = game::side_select::kPreview;

class SideSelectDrawTest : public MenuWidgetFixture {
 protected:
  void SetUp() override {
    MenuWidgetFixture::SetUp();
    // "%d" as a wide format text.
    put_bytes(0x823BF9A8, {0, '%', 0, 'd', 0, 0});
    put_f32(0x82289470, 255.0f);
    for (uint32_t j = 0; j < 9; ++j) put_u32(0x82AAA178 + 12 * j, 20 + j);
    put_u8(0x833B9361, 0xFF);  // no message window
    fake(kRoleProvider, role_provider);
    put_session_role(base, -1);  // the local player is not in the session's member list
  }
  // Draws with a fresh draw list of the 2D font world and reads the texts
  // written into it (without their shadows) back into `texts` and `colours`.
  void draw_and_read_texts(int mode) {
    set_up_drawn_2d_world(base);
    draw(mode);
    texts.clear();
    colours.clear();
    for (const DrawnText& t : drawn_texts(base)) {
      texts.emplace_back(t.text.begin(), t.text.end());
      colours.push_back(t.colour);
    }
  }
  void draw(int mode) {
    ctx.r3 = kScreenManager;
    ctx.r4 = kS;
    (mode == 1 ? sub_825993E8 : sub_82599EC8)(ctx, base);
  }
  void player(uint32_t k, uint8_t highlighted, uint8_t filled, uint8_t side_key, uint32_t state) {
    put_u8(kS + 16 * k, highlighted);
    put_u8(kS + 16 * k + 2, filled);
    put_u8(kS + 16 * k + 4, side_key);
    put_u32(kS + 16 * k + 8, state);
  }
  void position(uint32_t n, uint8_t active, uint8_t code) {
    put_u8(kS + 64 + 200 * n, active);
    put_u8(kS + 64 + 200 * n + 2, code);
  }

  // What the player cards, item columns and slot manager leave in the
  // preview record: each card's portrait, each column's 3D preview id, the
  // wanted ids and the x of the last backdrop drawn.
  uint32_t portrait(uint32_t k) { return u32(kPreview + 144 + 4 * k); }
  uint32_t column_model(uint32_t k) { return u32(kPreview + 1492 + 4 * k); }
  uint32_t wanted(uint32_t w) { return u32(kPreview + 212 + 4 * w); }
  float backdrop_x() { return f32(kPreview + 40); }
  // Marks the four portraits as not drawn by any card.
  void mark_portraits() {
    for (uint32_t k = 0; k < 4; ++k) put_u32(kPreview + 144 + 4 * k, 77);
  }

  std::vector<uint32_t> colours;
  std::vector<std::string> texts;
};

TEST_F(SideSelectDrawTest, CountdownShowsWholeSecondsWithTheTimerAlpha) {
  put_f32(0x8228BBA8, 1.0f);                      // countdown scale
  put_f32(0x82E71D24, 40.0f);                     // label row
  put_f32(0x82E71D28, 80.0f);                     // countdown row
  put_bytes(0x823BA4E0, {0, 'L', 0, 'B', 0, 0});  // the label text
  const std::pair<int32_t, const char*> cases[] = {
      {1799, "59"}, {29, "0"}, {-45, "-1"}, {1800, "60"}};
  put_u32(kS + 920, 2);  // the closing menu keeps the timer's fade (no fade step set)
  put_f32(0x83984F78, 0.5f);
  for (const auto& [frames, shown] : cases) {
    put_u32(kS + 2864, static_cast<uint32_t>(frames));
    draw_and_read_texts(2);
    ASSERT_EQ(texts.size(), 1u) << frames;
    EXPECT_EQ(texts[0], shown) << frames;
    EXPECT_EQ(colours[0], 0x7FFFFFFFu) << frames;
  }

  // Past the closing menu: no panels, and the timer faded out to alpha 0
  // leaves nothing of the countdown in the list.
  put_u32(kS + 920, 3);
  mark_portraits();
  put_u16(game::side_select::kStrip, 0);  // the strip's scratch item, filled by every strip draw
  draw_and_read_texts(2);
  EXPECT_TRUE(texts.empty());
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(portrait(k), 77u) << k;
  EXPECT_EQ(u16(game::side_select::kStrip), 0u);

  put_u32(kS + 920, 2);
  put_f32(0x83984F78, 0.5f);
  draw_and_read_texts(1);  // mode 1 puts its label before the countdown
  EXPECT_EQ(texts, (std::vector<std::string>{"LB", "60"}));
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x7FFFFFFFu, 0x7FFFFFFFu}));
}

TEST_F(SideSelectDrawTest, PartnerPositionShowsThePlacedMarkWhileItsFadeRests) {
  put_u32(kS + 920, 1);
  put_u32(kS + 2860, 2);
  for (uint32_t n = 0; n < 4; ++n) position(n, 1, static_cast<uint8_t>(n + 1));
  player(0, 0, 1, 0, 0);  // player 0 has placed one character
  // Card columns of the player-column screen, and of the item-choice
  // layouts: the screen kind 3 places the cards by the first table.
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x82BF6BC0 + 4 * k, 100 + k);
    put_u32(0x82BF6BE0 + 4 * k, 200 + k);
    put_u32(0x82BF6BF0 + 4 * k, 300 + k);
  }
  for (const float fade : {0.0f, 0.25f}) {
    mark_portraits();
    put_f32(0x83984F70 + 12 + 8, fade);  // position fade 2
    draw(1);
    EXPECT_EQ(portrait(0), 1u);
    EXPECT_EQ(portrait(1), 2u);
    EXPECT_EQ(portrait(2), fade > 0.0f ? 3u : 9u) << fade;
    EXPECT_EQ(portrait(3), 4u);  // player 1 has placed nothing
    EXPECT_EQ(backdrop_x(), 103.0f);
  }
}

TEST_F(SideSelectDrawTest, SelectorHidesTheCharacterOfTheLocalPlayersFirstPosition) {
  put_u32(kS + 920, 1);
  position(1, 1, 23);  // selector entry 3
  player(0, 4, 0, 0, 0);
  player(1, 6, 1, 1, 0);
  player(2, 2, 0, 0, 0);
  player(3, 0, 0, 1, 0);
  put_u32(0x83426238 + 8, 0);  // pad slot 2 is not joined

  // The strip takes the cursor words as its players' last cursors (a cursor
  // of 9 leaves the word) and fades its entries by the enable bytes.
  constexpr uint32_t kStrip = game::side_select::kStrip;
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x820BD90C, 0.25f);
  put_f32(0x82064494, 0.125f);
  put_u32(kStrip + 96, 4);
  auto reset_strip = [&] {
    for (uint32_t j = 0; j < 4; ++j) put_u32(kStrip + 44 + 4 * j, 7);
    for (uint32_t i = 0; i < 9; ++i) put_f32(kStrip + 100 + 4 * i, 0.5f);
  };
  auto last_cursors = [&] {
    std::vector<uint32_t> out;
    for (uint32_t j = 0; j < 4; ++j) out.push_back(u32(kStrip + 44 + 4 * j));
    return out;
  };
  auto levels = [&] {
    std::vector<float> out;
    for (uint32_t i = 0; i < 9; ++i) out.push_back(f32(kStrip + 100 + 4 * i));
    return out;
  };
  const float a = 0.625f, u = 0.375f;

  reset_strip();
  draw(1);  // no local player found: no enable bytes
  EXPECT_EQ(last_cursors(), (std::vector<uint32_t>{4, 6, 0, 7}));
  EXPECT_EQ(levels(), std::vector<float>(9, 0.5f));
  EXPECT_EQ(u32(kS + 2860), 3u);

  put_session_role(base, 1);  // position 1: matches player 1's side key first
  reset_strip();
  draw(1);
  EXPECT_EQ(levels(), (std::vector<float>{a, a, a, u, a, a, a, a, a}));

  manager(base).state = kStateReturning;  // nobody is counted while returning
  reset_strip();
  draw(1);
  EXPECT_EQ(last_cursors(), (std::vector<uint32_t>{7, 7, 7, 7}));
  EXPECT_EQ(u32(kS + 2860), 0u);
}

TEST_F(SideSelectDrawTest, ItemModelsFollowTheShownItemsOfModeTwo) {
  put_u32(kS + 920, 1);
  position(0, 1, 3);
  position(1, 1, 4);
  player(0, 0, 0, 0, 2);  // item widget
  player(1, 0, 0, 1, 2);
  for (uint32_t w = 0; w < 8; ++w) put_u32(0x834BC8A0 + 4 * w, 255);
  put_u32(0x834BC8A0, 5);  // player 0 showed item 5
  // Entries: present id 3, absent, present id 7.
  const uint32_t ids[] = {3, 99, 7};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(kEntries + 32 * i + 20, ids[i]);
    put_u32(kEntries + 32 * i + 28, i == 1 ? 0 : 1);
  }
  for (uint32_t k = 0; k < 2; ++k) {
    put_u32(0x834A9DC0 + 8 * k, kEntries);
    put_u32(0x834A9DC0 + 8 * k + 4, 3);
    put_u16(0x834A7AC8 + 84 * k + 52, 3);  // widget entry count
  }
  put_u32(0x834A7AC8 + 40, 1);       // player 0 selects the second present entry
  put_u32(0x834A7AC8 + 84 + 40, 2);  // player 1 wants a third: falls back to the first

  mark_portraits();
  draw(2);
  EXPECT_EQ(column_model(0), 635u);  // item 7
  EXPECT_EQ(column_model(1), 631u);  // item 3
  EXPECT_EQ(u32(0x834BC8A0), 7u);
  EXPECT_EQ(u32(0x834BC8A4), 5u);
  const uint32_t expected_wanted[8] = {635, 631, 794, 794, 633, 794, 794, 794};
  for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(wanted(w), expected_wanted[w]) << w;
  // Only the two active positions have cards.
  EXPECT_EQ(portrait(0), 3u);
  EXPECT_EQ(portrait(1), 4u);
  EXPECT_EQ(portrait(2), 77u);
  EXPECT_EQ(portrait(3), 77u);

  draw(2);  // unchanged items keep their pairs
  EXPECT_EQ(u32(0x834BC8A4), 5u);
}

}  // namespace
}  // namespace velra::test
