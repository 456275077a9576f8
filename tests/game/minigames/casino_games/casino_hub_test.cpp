// The casino hub: the girls of a game and their portraits, the stake panel
// with its texts and pulse, and the hub screen's input (stake and cursor
// wrapping, the input delay before confirm and cancel, cancel winning over a
// confirm of the same frame, the portraits resting during the fade).
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/hub_display.h"
#include "minigames/casino_games/poker_table.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kBlock = cg::kCasinoBlockAddress;
constexpr uint32_t kGames = kBlock + 44;
constexpr uint32_t kList = 0x83E00000;
constexpr uint32_t kPanelGame = 0x82D71324;
constexpr uint32_t kPhase = 0x83DC882C;
constexpr uint32_t kTexts = 0x83E10000;  // wide texts 64 bytes apart

class CasinoHubTest : public GameTest {
 protected:
  cg::CasinoBlock& block() { return cg::casino_block(base); }
  cg::AnimatedPicture& portrait(uint32_t k) { return cg::hub_portrait(base, k); }
  void seat(std::initializer_list<int32_t> games) {
    uint32_t g = 0;
    for (int32_t game : games) block().girl_game[g++] = game;
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // Game c's stake levels: the ids of its options and each id's amount.
  void stakes(uint32_t c, std::initializer_list<std::pair<uint32_t, int32_t>> levels) {
    const uint32_t list = 0x83E20000 + 0x100 * c;
    put_u32(cg::kStakeLevelLists + 4 * c, list);
    put_u32(cg::kStakeLevelCounts + 4 * c, static_cast<uint32_t>(levels.size()));
    uint32_t o = 0;
    for (const auto& [id, amount] : levels) {
      put_u32(list + 4 * o++, id);
      put_u32(cg::kStakeAmounts + 4 * id, static_cast<uint32_t>(amount));
    }
  }
};

// ---- Hub display ----

class CasinoHubDisplayTest : public CasinoHubTest {
 protected:
  static constexpr uint32_t kSave = 0x83E30000;

  void SetUp() override {
    CasinoHubTest::SetUp();
    set_up_drawn_2d_world(base);  // unit 1, zero 0, half 0.5
    put_f32(0x8228AD50, 100.0f);  // first portrait at (100, 50)
    put_f32(0x8228AD54, 50.0f);
    put_f32(0x8228AD60, 32.5f);  // then 32.5 right and 8 up each
    put_f32(0x8228AD64, -8.0f);
    put_f32(0x8228A5C0, 0.25f);
    put_f32(0x821CE85C, 0.75f);
    put_f32(0x823EC8CC, 400.0f);
    put_f32(0x823EC8C8, 600.0f);
    put_f32(0x8228AD74, 90.0f);
    put_f32(0x821CD7A4, 1.0f);
    put_f32(0x8228AD98, 0.125f);  // pulse step
    // The player's language is 2: its format and title column are read.
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, 2);
    put_wide(kTexts, u"L0 %d");
    put_wide(kTexts + 64, u"Stake %d");
    put_u32(0x82E5F498, kTexts);
    put_u32(0x82E5F498 + 8, kTexts + 64);
    put_wide(kTexts + 128, u"Poker");
    put_u32(0x82E55B08 + 36 * 40 + 8, kTexts + 128);
    put_u32(0x82D71210 + 8 * 3 + 4, 40);
    put_u32(0x82D71210 + 8 * 1 + 4, 0xFFFFFFFF);  // blackjack has no title
    stakes(3, {{5, 100}, {2, 2500}, {7, 40000}});
    stakes(1, {{1, 70}});
  }
  void panel(uint32_t cursor) {
    ctx.r3 = cursor;
    ctx.r4 = 0;
    ctx.r5 = kGames;
    sub_82443048(ctx, base);
  }
};

TEST_F(CasinoHubDisplayTest, GirlsOfAGameGetPortraitsLeftToRight) {
  seat({3, 0, 3, 4, 1, 4, 3, 0, 4});
  for (uint32_t k = 0; k < 4; ++k) portrait(k).visible = 1;
  portrait(2).tick = 17;
  ctx.r3 = 3;
  ctx.r4 = kGames;
  ctx.r5 = kList;
  sub_824433D0(ctx, base);
  ASSERT_EQ(ctx.r3, 3u);
  EXPECT_EQ(u32(kList), 0u);
  EXPECT_EQ(u32(kList + 4), 2u);
  EXPECT_EQ(u32(kList + 8), 6u);

  ctx.r4 = ctx.r3;
  ctx.r3 = kList;
  sub_824434D8(ctx, base);
  const float xs[] = {100.0f, 132.5f, 165.0f}, ys[] = {50.0f, 42.0f, 34.0f};
  for (uint32_t k = 0; k < 3; ++k) {
    const auto& p = portrait(k);
    EXPECT_EQ(p.id, u32(kList + 4 * k)) << k;
    EXPECT_EQ(p.x, xs[k]) << k;
    EXPECT_EQ(p.y, ys[k]) << k;
    EXPECT_EQ(p.wobble_value, 1.0f);
    EXPECT_EQ(p.wobble_velocity, 0.0f);
    EXPECT_EQ(p.wobble_stiffness, 0.25f);
    EXPECT_EQ(p.wobble_damping, 0.75f);
    EXPECT_EQ(p.tick, 0u) << k;
    EXPECT_EQ(p.visible, 1u);
    EXPECT_EQ(p.mode, cg::kPictureWobble);
  }
  EXPECT_EQ(portrait(3).visible, 0u);

  // The slots seat nobody: every portrait is hidden and none is set up.
  ctx.r3 = 2;
  ctx.r4 = kGames;
  ctx.r5 = kList;
  sub_824433D0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r4 = 0;
  ctx.r3 = kList;
  sub_824434D8(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(portrait(k).visible, 0u) << k;
  EXPECT_EQ(portrait(0).id, 0u);
}

TEST_F(CasinoHubDisplayTest, ALongListFillsOnlyTheFourPortraits) {
  for (uint32_t g = 0; g < 6; ++g) put_u32(kList + 4 * g, 8 - g);
  const auto after = bytes(cg::kHubPortraits + 4 * 80, 80);
  ctx.r3 = kList;
  ctx.r4 = 6;
  sub_824434D8(ctx, base);
  EXPECT_EQ(portrait(3).id, 5u);
  EXPECT_EQ(portrait(3).x, 197.5f);
  EXPECT_EQ(bytes(cg::kHubPortraits + 4 * 80, 80), after);
}

TEST_F(CasinoHubDisplayTest, PanelShowsTheStakeOfTheCursorsOptionAndTheTitle) {
  seat({3, 4, 4, 4, 3, 4, 4, 4, 4});
  put_u32(kPanelGame, 3);  // already built for poker
  block().cursor = 3;
  block().stake_option[3] = 1;
  put_f32(kPhase, 0.25f);
  panel(3);
  EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"Stake 2500", u"Poker"}));
  EXPECT_EQ(portrait(0).visible, 0u);  // the portraits were not rebuilt
  EXPECT_EQ(f32(kPhase), 0.375f);
  // The panel box record.
  EXPECT_EQ(u32(0x83DCA8C0 + 16), 127u);
  EXPECT_EQ(u32(0x83DCA8C0 + 20), 0xFFFFFFFFu);
  EXPECT_EQ(bytes(0x83DCA8C0 + 28, 7), (std::vector<uint8_t>{8, 1, 16, 255, 255, 0, 0}));

  // A kept option past the game's levels shows the first level, not a word
  // past its list; a new cursor rebuilds the portraits; a title of -1 is
  // the empty text. The stake text follows the block's cursor.
  set_up_drawn_2d_world(base);
  block().stake_option[3] = 3;
  put_u32(0x83E20000 + 0x300 + 12, 9);
  put_u32(cg::kStakeAmounts + 36, 123);
  panel(1);
  EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{u"Stake 100"});
  EXPECT_EQ(u32(kPanelGame), 1u);
  EXPECT_EQ(portrait(0).visible, 0u);  // nobody at blackjack

  seat({1, 4, 4, 4, 4, 4, 4, 4, 7});
  panel(0);
  EXPECT_EQ(portrait(0).visible, 0u);
  panel(1);  // back on blackjack, where girl 0 now sits
  EXPECT_EQ(portrait(0).visible, 1u);
  EXPECT_EQ(portrait(0).id, 0u);
}

TEST_F(CasinoHubDisplayTest, PanelDrawsNothingDuringTheFadeAndThePhaseWraps) {
  seat({0, 4, 4, 4, 4, 4, 4, 4, 4});
  block().fade_counter = 1;
  put_u32(kPanelGame, 3);
  put_f32(kPhase, 0.25f);
  panel(0);
  EXPECT_TRUE(drawn_2d(base).empty());
  EXPECT_EQ(u32(kPanelGame), 3u);
  EXPECT_EQ(portrait(0).visible, 0u);
  EXPECT_EQ(f32(kPhase), 0.25f);

  block().fade_counter = 0;
  const struct {
    float before, after;
  } cases[] = {{0.875f, 1.0f}, {0.9375f, 0.0f}};  // the limit itself is kept
  for (const auto& c : cases) {
    put_f32(kPhase, c.before);
    panel(3);
    EXPECT_EQ(f32(kPhase), c.after) << c.before;
  }
}

// ---- Hub screen ----

class CasinoHubScreenTest : public CasinoHubTest {
 protected:
  static constexpr uint32_t kPad = 0x839848D8;  // the pad record of an unbound slot 0
  static constexpr uint32_t kSounds = 0x83E40000;
  static constexpr uint32_t kStakeCue = 1312, kCursorCue = 1308, kConfirmCue = 1320;
  static constexpr uint32_t kCancelCue = 1008;

  void SetUp() override {
    CasinoHubTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x839866A0, kSounds);
    put_u32(kSounds + 312, kStakeCue);
    put_u32(kSounds + 308, kCursorCue);
    put_u32(kSounds + 320, kConfirmCue);
    put_u32(kSounds + 8, kCancelCue);
    probe.ready({kStakeCue, kCursorCue, kConfirmCue, kCancelCue});
    stakes(0, {{1, 10}, {2, 20}, {3, 30}});
    stakes(1, {{1, 10}, {2, 20}});
    stakes(2, {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    stakes(3, {{1, 10}});
    block().last_game = 4;
    block().game_before = 4;
    block().state = cg::kCasinoHub;
    block().next_state = cg::kCasinoHub;
  }
  void pad(uint32_t directions, uint32_t buttons, bool high = false) {
    put_u32(kPad, high ? 0x00010000 : 0);
    put_u32(kPad + 16, directions);
    put_u32(kPad + 8, buttons);
  }
  void update() {
    ctx.r3 = 0;
    sub_82442358(ctx, base);
  }
  void ready() {  // past the first frame and the input delay
    block().hub_first_frame = 0;
    block().input_delay = 0;
  }

  SoundProbe probe{ctx, base};
};

TEST_F(CasinoHubScreenTest, ConfirmIsFirstReadOnThe32ndUpdate) {
  seat({0, 4, 4, 0, 4, 4, 4, 4, 4});
  sub_82442308(ctx, base);
  EXPECT_EQ(block().hub_first_frame, 1u);
  EXPECT_EQ(u8(0x833B8514), 1u);
  EXPECT_EQ(block().input_delay, 30);

  pad(0x8, 0x10);  // cursor forward and confirm held from the start
  update();
  EXPECT_EQ(block().cursor, 0);  // the first update only builds the portraits
  EXPECT_EQ(portrait(1).visible, 1u);
  EXPECT_EQ(portrait(1).id, 3u);
  EXPECT_TRUE(probe.cues().empty());

  pad(0, 0x10);
  int first = 0;
  for (int n = 2; n <= 40 && first == 0; ++n) {
    update();
    if (block().next_state != cg::kCasinoHub) first = n;
  }
  EXPECT_EQ(first, 32);
  EXPECT_EQ(block().next_state, cg::kCasinoRoulette);
  EXPECT_EQ(block().last_game, 0);
  EXPECT_EQ(block().game_before, 4);
  EXPECT_EQ(portrait(1).visible, 0u);
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{kConfirmCue});
}

TEST_F(CasinoHubScreenTest, StakeAndCursorWrap) {
  const struct {
    uint32_t directions;
    bool high;
    int32_t cursor, option;  // before
    int32_t cursor_after, option_after;
    std::vector<uint32_t> cues;
  } cases[] = {
      {0x2, false, 2, 0, 2, 3, {kStakeCue}},  // down at 0: the last of four levels
      {0x1, false, 2, 3, 2, 0, {kStakeCue}},  // up at the last: 0
      {0x1, false, 0, 1, 0, 2, {kStakeCue}},
      {0x4, false, 0, 0, 3, 0, {kCursorCue}},    // back at 0: 3
      {0x8, false, 3, 0, 0, 0, {kCursorCue}},    // forward at 3: 0
      {0x20000, true, 1, 0, 1, 1, {kStakeCue}},  // the high set
      {0x2, true, 1, 1, 1, 1, {}},               // a low bit under the high set
      {0x40000, false, 1, 0, 1, 0, {}},          // a high bit under the low set
      // Stake on the game under the cursor before it moves on.
      {0x1 | 0x8, false, 1, 1, 2, 0, {kStakeCue, kCursorCue}},
  };
  for (const auto& c : cases) {
    ready();
    block().cursor = c.cursor;
    for (uint32_t g = 0; g < 4; ++g) block().stake_option[g] = 0;
    block().stake_option[static_cast<uint32_t>(c.cursor)] = c.option;
    pad(c.directions, 0, c.high);
    probe.forget();
    update();
    EXPECT_EQ(block().cursor, c.cursor_after) << c.directions << " at " << c.cursor;
    EXPECT_EQ(block().stake_option[static_cast<uint32_t>(c.cursor)], c.option_after)
        << c.directions << " at " << c.cursor;
    EXPECT_EQ(probe.cues(), c.cues) << c.directions;
  }
}

TEST_F(CasinoHubScreenTest, ConfirmAndCancelTogetherLeaveTheCasino) {
  const struct {
    uint32_t buttons;
    int32_t cursor, next_state;
    std::vector<uint32_t> cues;
  } cases[] = {
      {0x100 | 0x20, 1, cg::kCasinoLeaving, {kConfirmCue, kCancelCue}},
      {0x200, 1, cg::kCasinoLeaving, {kCancelCue}},
      {0x100, 3, cg::kCasinoPoker, {kConfirmCue}},
  };
  for (const auto& c : cases) {
    ready();
    block().cursor = c.cursor;
    block().next_state = cg::kCasinoHub;
    block().last_game = 2;
    block().game_before = 4;
    portrait(2).visible = 1;
    guest::at<cg::PokerTable>(base, cg::kPokerTable).state = 9;
    pad(0, c.buttons);
    probe.forget();
    update();
    EXPECT_EQ(block().next_state, c.next_state) << c.buttons;
    EXPECT_EQ(portrait(2).visible, 0u) << c.buttons;
    EXPECT_EQ(probe.cues(), c.cues) << c.buttons;
    const bool confirmed = (c.buttons & 0x110) != 0;
    EXPECT_EQ(block().last_game, confirmed ? c.cursor : 2) << c.buttons;
    EXPECT_EQ(block().game_before, confirmed ? 2 : 4) << c.buttons;
    EXPECT_EQ(guest::at<cg::PokerTable>(base, cg::kPokerTable).state, c.cursor == 3 ? 0 : 9);
  }
}

TEST_F(CasinoHubScreenTest, PortraitsRestDuringTheFade) {
  ready();
  pad(0, 0);
  for (uint32_t k = 0; k < 4; ++k) portrait(k).mode = 7;  // modes past the table only count
  block().fade_counter = 4;
  update();
  EXPECT_EQ(portrait(0).tick, 0u);
  block().fade_counter = 0;
  update();
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(portrait(k).tick, 1u) << k;
}

}  // namespace
}  // namespace velra::test
