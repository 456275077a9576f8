// The score overlay of the pushing contest and the tug of war, drawn through
// the real 2D layer and read back from the UI draw list: the fade, the
// markers of each row and the girls' labels.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/pushing_contests/push_contest.h"
#include "minigames/pushing_contests/tug_of_war.h"

namespace velra::test {
namespace {

namespace pc = velra::game::push_contest;
namespace tw = velra::game::tug_of_war;

constexpr uint32_t kBank = 0x83E20000;  // sprite sheets 11 and 12
constexpr uint32_t kLabelSheet = 0x000C0000;

class ScoreDisplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x82C04090 + 4 * 11, kBank);
    put_u32(0x82C04090 + 4 * 12, kBank);
    for (uint32_t e = 0; e < 64; ++e) {
      put_u16(kBank + 12 * e + 4, 10);
      put_u16(kBank + 12 * e + 6, 20);
      put_u32(kBank + 12 * e + 8, 0x00010000);
    }
    // Label g is sheet 12's frame 32 + g.
    for (uint32_t g = 0; g < 9; ++g) put_u32(0x82BFC800 + 4 * g, kLabelSheet | (32 + g));
    put_f32(0x82289470, 255.0f);
    put_f32(0x823EBFF4, 40.0f);  // marker height
    put_f32(0x82200B40, 1.0f);   // label scale
    put_f32(0x821CD814, 1.0f);
    put_u32(0x834A3250, 1);
    // Character codes 3 and 5 are girls 6 and 2.
    put_u8(pc::kCharacterStates + 1, 3);
    put_u8(pc::kCharacterStates + pc::kCharacterStateSize + 1, 5);
    put_u8(pc::kGirlIndexTable + 3, 6);
    put_u8(pc::kGirlIndexTable + 5, 2);
  }
  std::vector<Drawn2D> contest_frame() {
    set_up_item_quad_probe_list(base);
    ctx.r3 = pc::kPushContestState;
    sub_8269F5C8(ctx, base);
    return drawn_2d(base);
  }
};

// One drawn item: its sprite, place and alpha (labels are centred on their
// place, 10 x 20 at scale 1).
struct Item {
  uint32_t frame;
  float x;
  uint32_t alpha;
  bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << std::hex << "{" << i.frame << std::dec << " x " << i.x << " alpha " << i.alpha
            << "}";
}

std::vector<Item> items(const std::vector<Drawn2D>& drawn) {
  std::vector<Item> out;
  for (const Drawn2D& d : drawn) out.push_back({d.frame, d.x, d.colour >> 24});
  return out;
}

// The rows of markers: the frame and the marker at each place, row 0 from
// 389 toward the left, row 1 from 828 toward the right.
std::vector<Item> rows(uint32_t per_row, uint32_t wins0, uint32_t wins1, uint32_t alpha) {
  std::vector<Item> out;
  for (uint32_t p = 0; p < 2; ++p) {
    for (uint32_t j = 0; j < per_row; ++j) {
      const float x =
          p == 0 ? 389.0f - 62.0f * static_cast<float>(j) : 828.0f + 62.0f * static_cast<float>(j);
      const bool won = j < (p == 0 ? wins0 : wins1);
      out.push_back({0xB0016, x, alpha});
      out.push_back({won ? (p == 0 ? 0xB0018u : 0xB0019u) : 0xB0017u, x, alpha});
    }
  }
  return out;
}

// The girls' labels (girls 6 and 2), centred on 190 and 1090.
std::vector<Item> labels(uint32_t alpha) {
  return {{kLabelSheet | 38, 185.0f, alpha}, {kLabelSheet | 34, 1085.0f, alpha}};
}

std::vector<Item> joined(std::vector<Item> a, const std::vector<Item>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ScoreDisplayTest, ContestFadesInFromTheFirstCallAndIsOpaqueAtTheMaximum) {
  auto& r = pc::contest_state(base);
  r.fade_rate = 1;
  r.fade_level = 0;
  r.fade_max = 20;
  // Level 1: alpha 255 / 20.
  EXPECT_EQ(items(contest_frame()), joined(rows(3, 0, 0, 12), labels(12)));
  EXPECT_EQ(r.fade_level, 1);
  for (int i = 2; i < 20; ++i) contest_frame();
  EXPECT_EQ(items(contest_frame()), joined(rows(3, 0, 0, 255), labels(255)));
  EXPECT_EQ(r.fade_level, 20);
  contest_frame();
  EXPECT_EQ(r.fade_level, 20);
}

TEST_F(ScoreDisplayTest, ContestLevelIsKeptWithinZeroAndTheMaximum) {
  auto& r = pc::contest_state(base);
  struct Case {
    int32_t level, rate, max, after;
    bool drawn;
  } const cases[] = {
      {19, 5, 20, 20, true},  // clamped to the maximum
      {1, -1, 20, 0, false},  // faded out in this call: nothing drawn
      {3, -9, 20, 0, false}, {0, 0, 20, 0, false},
      {5, 1, 0, 0, false},  // no maximum: nothing drawn, nothing divided
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " " << c.rate << " " << c.max);
    r.fade_level = c.level;
    r.fade_rate = c.rate;
    r.fade_max = c.max;
    const auto drawn = contest_frame();
    EXPECT_EQ(r.fade_level, c.after);
    EXPECT_EQ(drawn.size(), c.drawn ? 14u : 0u);
  }
}

TEST_F(ScoreDisplayTest, ContestMarkersFillPerBoutWonAndLabelsTakeTheIntegerAlpha) {
  auto& r = pc::contest_state(base);
  r.fade_level = 10;
  r.fade_max = 20;
  r.players[0].bouts_won = 1;
  r.players[1].bouts_won = 2;
  // The markers take the alpha scale, the labels (level * 255) / maximum.
  put_f32(0x82289470, 200.0f);
  EXPECT_EQ(items(contest_frame()), joined(rows(3, 1, 2, 100), labels(127)));
  // Three bouts fill a whole row.
  r.players[0].bouts_won = 3;
  r.players[1].bouts_won = 0;
  EXPECT_EQ(items(contest_frame()), joined(rows(3, 3, 0, 100), labels(127)));
}

TEST_F(ScoreDisplayTest, SecondScaleUnlessTheScaleSettingBitIsSet) {
  auto& r = pc::contest_state(base);
  r.fade_level = 20;
  r.fade_max = 20;
  put_f32(0x821CD814, 0.5f);
  for (uint32_t setting : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(setting);
    put_u32(0x834A3250, setting);
    const auto drawn = contest_frame();
    ASSERT_EQ(drawn.size(), 14u);
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(drawn[i].width, 10.0f);
      EXPECT_EQ(drawn[i].height, (setting & 1) != 0 ? 20.0f : 10.0f);
    }
  }
}

TEST_F(ScoreDisplayTest, ContestPutsThePresentationStateBackAndLabelsGoToLayerZero) {
  auto& r = pc::contest_state(base);
  r.fade_level = 20;
  r.fade_max = 20;
  put_f32(0x823E7244, 0.25f);  // Q1
  put_f32(0x8228AD70, 0.75f);  // Q2
  put_u8(0x8340F341, 3);
  put_u32(0x8340F2A4, 9);
  put_u8(0x833BB6AE, 1);
  put_u8(0x833BB6AF, 1);
  put_u32(0x833BE0C8, 9);
  put_u8(0x833BE0CC, 1);
  put_f32(0x833DE52C, 9.0f);
  const auto drawn = contest_frame();
  ASSERT_EQ(drawn.size(), 14u);
  EXPECT_EQ(drawn[12].layer, 0u);
  EXPECT_EQ(drawn[13].layer, 0u);
  const float block[12] = {0, 0, 0.25f, 0.75f, 1, 1, 1, 1, 0, 0.25f, 0.75f, 0};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(f32(0x8340F320 + 4 * i), block[i]) << i;
  EXPECT_EQ(u8(0x8340F341), 0);
  EXPECT_EQ(u32(0x8340F2A4), 0u);
  EXPECT_EQ(u8(0x833BB6AE), 0);
  EXPECT_EQ(u8(0x833BB6AF), 0);
  EXPECT_EQ(u32(0x833BE0C8), 0u);
  EXPECT_EQ(u8(0x833BE0CC), 0);
  EXPECT_EQ(f32(0x833DE52C), 0.0f);
}

class TugOfWarDisplayTest : public ScoreDisplayTest {
 protected:
  void SetUp() override {
    ScoreDisplayTest::SetUp();
    tw::reset_hud_fade(base);
    tw::state_record(base).bouts_needed = 3;
  }
  std::vector<Drawn2D> frame() {
    set_up_item_quad_probe_list(base);
    sub_826A0F80(ctx, base);
    return drawn_2d(base);
  }
};

TEST_F(TugOfWarDisplayTest, ShownDuringBoutsAndOnceTheFirstCountdownRuns) {
  struct Case {
    uint8_t state, step;
    int32_t bout;
    bool active;
  } const cases[] = {
      {0, 5, 3, false}, {1, 1, 0, false}, {1, 2, 0, true},  {1, 0, 1, true},
      {3, 0, 0, true},  {4, 0, 0, true},  {7, 0, 0, false},
  };
  auto& fade = tw::hud_fade(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.state) << " " << int(c.step) << " " << c.bout);
    auto& s = tw::state_record(base);
    s.state = c.state;
    s.step = c.step;
    s.bout_counter = c.bout;
    fade.step = 1;
    fade.level = 4;
    const auto drawn = frame();
    EXPECT_EQ(fade.level, c.active ? 5 : 4);
    EXPECT_EQ(drawn.size(), c.active ? 14u : 0u);
  }
}

TEST_F(TugOfWarDisplayTest, MarksPerBoutNeededWithSignedWinsAndLabelsAtTheMarksAlpha) {
  auto& s = tw::state_record(base);
  auto& fade = tw::hud_fade(base);
  s.state = 3;
  fade.level = 10;
  put_f32(0x82289470, 200.0f);
  s.wins[0] = 3;
  s.wins[1] = 0;
  EXPECT_EQ(items(frame()), joined(rows(3, 3, 0, 100), labels(100)));
  s.bouts_needed = 2;
  s.wins[0] = -1;  // below every mark
  s.wins[1] = 1;
  EXPECT_EQ(items(frame()), joined(rows(2, 0, 1, 100), labels(100)));
  // A character code without a girl (index 9) shows no label.
  put_u8(pc::kGirlIndexTable + 3, 9);
  EXPECT_EQ(items(frame()), joined(rows(2, 0, 1, 100), {labels(100)[1]}));
  // Level 0: nothing at all.
  fade.level = 0;
  fade.step = 0;
  EXPECT_TRUE(frame().empty());
}

}  // namespace
}  // namespace velra::test
