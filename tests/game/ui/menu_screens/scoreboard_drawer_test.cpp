// The volleyball scoreboard drawer: which digits are drawn where and how
// faded as a score changes (9 to 10 on either side, digits 1 with their
// shifts, tens 0 never), the intro that holds the scores until the window is
// fully faded in, the pop springs that stand still while paused, and the
// gains and virtual screen it puts back.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::result_screens;
namespace ui = velra::game::ui;

constexpr uint32_t kWindow = 0x83E03000;  // the window's UiWindow
constexpr uint32_t kScores = 0x839528B6;

struct Glyph {
  char16_t character;
  float x;  // relative to the separator's centre
  uint32_t alpha;
  bool operator==(const Glyph&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Glyph& g) {
  return os << "{'" << static_cast<char>(g.character) << "' x " << g.x << " alpha " << g.alpha
            << "}";
}

class ScoreboardDrawerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82003290, 1.0f / 255);
    const std::pair<uint32_t, float> consts[] = {
        {0x821CD7C4, 0.5f},     // frame step of the springs
        {0x823EB9D8, 0.0625f},  // flip step
        {0x82BF6DE0, 0.25f},    // fade of a new digit at the flip's start
        {0x82BF6DE4, 1.0f},     // and at its end
        {0x821CE85C, 1.0f},     // pop start: at rest, so the glyphs keep their size
        {0x823EC94C, 0.0f},     // glyph y
        {0x82194838, 1.0f},     // glyph scale
        {0x822002D4, -200.0f},  // team 0 tens
        {0x82289380, 9.0f},     // team 0 shift of a 1
        {0x821E28D0, 100.0f},   // team 0 units (left of the separator)
        {0x821CE848, 50.0f},    // team 1 tens
        {0x821E2CE4, 7.0f},     // team 1 shift of a 1
        {0x82200B40, 1.0f},     // picture scale
        {0x821CE4A4, 3.0f},     // the gains put back
        {0x821CE4C8, 4.0f},
    };
    for (auto [address, value] : consts) put_f32(address, value);
    auto& r = record();
    r.intro = 0;
    r.damping = 0.5f;
    r.stiffness = 2.0f;
    for (ScoreDigitEntry& e : r.digits) e = {0, 0, 16, 1.0f};
    for (uint32_t i = 1; i <= 4; ++i) spring(i) = {0.0f, 0.0f, 1.0f, 1.0f};
    guest::at<ui::UiWindow>(base, kWindow).progress = 1.0f;
  }
  ScoreboardRecord& record() { return guest::at<ScoreboardRecord>(base, kScoreboardRecord); }
  ui::UiSpring& spring(uint32_t i) {
    return guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * i);
  }
  void set_team(uint32_t team, int8_t score, int8_t previous) {
    record().score[team] = score;
    record().previous_score[team] = previous;
    record().digits[2 * team] = {static_cast<int8_t>(score % 10), 0, 16, 1.0f};
    record().digits[2 * team + 1] = {static_cast<int8_t>(score / 10), 0, 16, 1.0f};
    put_u8(kScores + team, static_cast<uint8_t>(score));
  }
  // One frame; the glyphs drawn after the separator, placed relative to it.
  std::vector<Glyph> frame() {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kWindow;
    ctx.r4 = kScoreboardRecord;
    sub_824F0A60(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    const auto texts = drawn_texts(base);
    std::vector<Glyph> out;
    if (texts.empty() || texts[0].text != u"-") {
      ADD_FAILURE() << "no separator first";
      return out;
    }
    // The 8-wide separator is centred on x 0.
    const float centre = texts[0].x + 4.0f;
    for (size_t i = 1; i < texts.size(); ++i) {
      for (size_t c = 0; c < texts[i].text.size(); ++c) {
        out.push_back({texts[i].text[c], texts[i].x + 8.0f * static_cast<float>(c) - centre,
                       texts[i].colour >> 24});
      }
    }
    return out;
  }
};

// Glyph positions: a digit of side 0 ends at its x, one of side 1 starts
// there (centred glyphs shifted by half their width of 8).
float left_of(float x) { return x - 8.0f; }
float right_of(float x) { return x; }

TEST_F(ScoreboardDrawerTest, TeamOneReachingTenPopsTheTensAndFadesTheNineThere) {
  set_team(0, 0, 0);
  set_team(1, 9, 8);
  record().digits[2].previous = 8;
  put_u8(kScores + 1, 10);
  const std::vector<Glyph> expected = {
      {u'0', left_of(-100.0f), 0xFF},  // team 0 units, settled
      {u'1', right_of(50.0f), 0x3F},   // new tens at a quarter of its fade
      {u'9', right_of(50.0f), 0xBF},   // the 9 leaves from the tens position
      {u'0', right_of(85.0f), 0x3F},   // units at 85, without an old units digit
  };
  EXPECT_EQ(frame(), expected);
  EXPECT_EQ(record().score[1], 10);
  EXPECT_EQ(record().previous_score[1], 9);
  EXPECT_EQ(record().digits[2].previous, 9);
  EXPECT_EQ(record().digits[3].counter, 1);
}

TEST_F(ScoreboardDrawerTest, TeamZeroReachingTenFadesTheNineAtTheUnits) {
  set_team(0, 9, 8);
  set_team(1, 3, 2);
  put_u8(kScores, 10);
  const std::vector<Glyph> expected = {
      {u'1', left_of(-200.0f), 0x3F},  // new tens; its previous 0 is not drawn
      {u'0', left_of(-100.0f), 0x3F},
      {u'9', left_of(-100.0f), 0xBF},
      {u'3', right_of(48.0f), 0xFF},  // team 1 without tens: units at 48
  };
  EXPECT_EQ(frame(), expected);
}

TEST_F(ScoreboardDrawerTest, TensZeroIsNeverDrawnAndOnesTakeTheirShift) {
  set_team(0, 0, 0);
  set_team(1, 0, 0);
  EXPECT_EQ(frame(),
            (std::vector<Glyph>{{u'0', left_of(-100.0f), 0xFF}, {u'0', right_of(48.0f), 0xFF}}));
  // Both go to 1: the new 1s and the fading 0s, each by its own shift.
  put_u8(kScores, 1);
  put_u8(kScores + 1, 1);
  EXPECT_EQ(frame(), (std::vector<Glyph>{{u'1', left_of(9.0f - 100.0f), 0x3F},
                                         {u'0', left_of(-100.0f), 0xBF},
                                         {u'1', right_of(7.0f + 48.0f), 0x3F},
                                         {u'0', right_of(48.0f), 0xBF}}));
  // A 1 leaving is shifted too; a tens 1 of team 1 only below 10.
  set_team(1, 11, 10);
  record().digits[2] = {1, 0, 16, 1.0f};
  put_u8(kScores + 1, 12);
  const auto glyphs = frame();
  ASSERT_EQ(glyphs.size(), 5u);
  EXPECT_EQ(glyphs[2], (Glyph{u'1', right_of(50.0f), 0xFF}));
  EXPECT_EQ(glyphs[3], (Glyph{u'2', right_of(85.0f), 0x3F}));
  EXPECT_EQ(glyphs[4], (Glyph{u'1', right_of(7.0f + 85.0f), 0xBF}));
}

TEST_F(ScoreboardDrawerTest, SwappedSidesShowTheOtherScoreOnTheLeft) {
  record().side_swap = 1;
  set_team(0, 0, 0);
  set_team(1, 0, 0);
  put_u8(kScores, 4);      // team 1 shown on the right
  put_u8(kScores + 1, 0);  // team 0 shown on the left
  const auto glyphs = frame();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0], (Glyph{u'0', left_of(-100.0f), 0xFF}));
  EXPECT_EQ(glyphs[1], (Glyph{u'4', right_of(48.0f), 0x3F}));
}

TEST_F(ScoreboardDrawerTest, IntroHoldsTheScoresUntilTheWindowIsFullyIn) {
  set_team(0, 0, 0);
  set_team(1, 0, 0);
  record().intro = 1;
  put_u8(kScores, 5);
  guest::at<ui::UiWindow>(base, kWindow).progress = 0.5f;
  frame();
  EXPECT_EQ(record().intro, 1u);
  EXPECT_EQ(record().score[0], 0);
  EXPECT_EQ(record().digits[0].counter, 16);
  // Faded in fully (alpha 255): the intro ends and the score is taken over in
  // the same frame.
  guest::at<ui::UiWindow>(base, kWindow).progress = 1.0f;
  frame();
  EXPECT_EQ(record().intro, 0u);
  EXPECT_EQ(record().score[0], 5);
  EXPECT_EQ(record().digits[0].counter, 1);
  EXPECT_EQ(float{record().alpha}, 1.0f);
}

TEST_F(ScoreboardDrawerTest, PopsStandStillWhilePausedAndTheDrawingPutsItsStateBack) {
  put_f32(0x821CE85C, 0.5f);  // a changed digit pops from half size
  put_u32(0x83DC8680, 1000);
  put_u32(0x83DC8684, 600);
  set_team(0, 0, 0);
  set_team(1, 0, 0);
  put_u8(kScores, 2);
  put_u8(ui::kPauseByte, 1);
  frame();
  EXPECT_EQ(float{spring(1).position}, 0.5f);
  EXPECT_EQ(float{spring(1).velocity}, 0.0f);
  EXPECT_EQ(record().digits[0].counter, 1);
  // Unpaused the pop moves with the record's gains: a = (1 - 0.5) * 2 - 0.5 * 0
  // = 1; v = 0.5; p = 0.5 + 0.25.
  put_u8(ui::kPauseByte, 0);
  frame();
  EXPECT_EQ(float{spring(1).acceleration}, 1.0f);
  EXPECT_EQ(float{spring(1).velocity}, 0.5f);
  EXPECT_EQ(float{spring(1).position}, 0.75f);
  EXPECT_EQ(record().digits[0].counter, 2);
  EXPECT_EQ(float{record().digits[0].fade}, guest::fma(0.75f, 0.0625f, 0.25f));
  EXPECT_EQ(f32(ui::kDamping), 3.0f);
  EXPECT_EQ(f32(ui::kStiffness), 4.0f);
  EXPECT_EQ(u32(0x82BF6D68), 1000u);
  EXPECT_EQ(u32(0x82BF6D6C), 600u);
  EXPECT_EQ(u8(0x833BB6AE), 0u);
  EXPECT_EQ(u32(kScoreboardRecord), 0x8340F320u);
}

TEST_F(ScoreboardDrawerTest, PicturesShowEachSidesPlayersFadedWithTheWindow) {
  // Player p has character code 10 + p, whose girl is p + 3; girl g's picture
  // is frame 390 + g of the font world's bank (8 x 16).
  put_f32(0x821CD814, 1.0f);
  for (uint32_t p = 0; p < 4; ++p) {
    put_u8(0x833B8520 + 152 * p + 1, static_cast<uint8_t>(10 + p));
    put_u8(0x82BE4B58 + 10 + p, static_cast<uint8_t>(p + 3));
  }
  for (uint32_t g = 0; g < 9; ++g) {
    put_u32(0x82BFC800 + 4 * g, 390 + g);
    const uint32_t frame = kDrawnFontBank + 12 * (390 + g);
    put_u32(frame, 0);
    put_u16(frame + 4, 8);
    put_u16(frame + 6, 16);
    put_u32(frame + 8, 0x00010000);
  }
  const int32_t table[4] = {-300, 200, -250, 250};  // the narrow screen's table
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x82BF6B30 + 4 * i, static_cast<uint32_t>(table[i]));
  struct Picture {
    uint32_t girl;
    float centre;
    bool operator==(const Picture&) const = default;
  };
  struct Case {
    uint32_t swap;
    float fade;
    uint32_t alpha;
    std::vector<Picture> expected;  // team 0 first, second, team 1 first, second
  } cases[] = {
      {0, 1.0f, 0xFF, {{3, 340}, {5, 390}, {6, 890}, {4, 840}}},
      {1, 0.5f, 0x7F, {{4, 340}, {6, 390}, {5, 890}, {3, 840}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swap);
    record().side_swap = c.swap;
    guest::at<ui::UiWindow>(base, kWindow).progress = c.fade;
    frame();
    std::vector<Picture> drawn;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind != 16 || d.frame < 390 || d.frame >= 399) continue;
      drawn.push_back({d.frame - 390, d.x + d.width / 2});
      EXPECT_EQ(d.colour >> 24, c.alpha);
      EXPECT_EQ(d.y + d.height / 2, 136.0f);
    }
    EXPECT_EQ(drawn, c.expected);
  }
}

}  // namespace
}  // namespace velra::test
