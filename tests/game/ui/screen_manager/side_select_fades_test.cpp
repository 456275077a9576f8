// Step rules of the side selection fades in both modes and their copy into
// the screen state.
#include "game_test.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select_fades.h"

namespace velra::test {
namespace {

using game::screens::SideSelectFades;
constexpr uint32_t kState = 0x83C444A0;

// Each step test seeds the fades, sets the players, phase and manager state, runs the step and
// reads the fades back. With a start of 0.5 and a step of 0.25, a result of 0.75 means raised
// once, 0.25 lowered once and 0.5 untouched. These values are exact in binary, so EXPECT_EQ on
// floats is sound.
class SideSelectFadesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::screens::kFadeHigh, 1.0f);
    put_f32(game::screens::kFadeLow, 0.0f);
    put_f32(game::screens::kFadeStepValue, 0.25f);
    // Ties player k to input slot k and marks the four slots as joined; a test drops a player by
    // zeroing its word.
    for (uint32_t k = 0; k < 4; ++k) {
      put_u8(0x82E2D948 + 8 * k, static_cast<uint8_t>(k));
      put_u32(0x83426238 + 4 * k, 1);
    }
  }
  SideSelectFades& f() { return game::screens::side_select_fades(base); }
  void set_all(float v) {
    f().screen = f().list = f().timer = f().phase_two = v;
    for (auto& p : f().position) p = v;
    for (auto& i : f().item) i = v;
  }
  void player(uint32_t k, uint8_t placed, uint32_t progress) {
    put_u8(kState + 16 * k + 2, placed);
    put_u32(kState + 16 * k + 8, progress);
  }
  // Phase and manager state together choose the rule, so both are stored before the step runs. In
  // the default state 1 the players' own rules apply during phase 1.
  void step(int32_t mode, int32_t phase, int32_t manager_state = 1) {
    game::screens::manager(base).state = manager_state;
    put_u32(kState + 920, static_cast<uint32_t>(phase));
    game::screens::step_side_select_fades(base, kState, mode);
  }
  std::vector<float> positions() {
    return {f().position[0], f().position[1], f().position[2], f().position[3]};
  }
  std::vector<float> items() { return {f().item[0], f().item[1], f().item[2], f().item[3]}; }
};

TEST_F(SideSelectFadesTest, MainFadesByPhaseAndManagerState) {
  struct Case {
    int32_t mode, phase, manager_state;
    float screen, list, timer, phase_two, position, item;
  };
  // Items keep 0.5 in the mode 1 rows because that mode does not drive them. In the returning rows
  // the positions and items hold still in both modes, whatever the players are doing.
  const Case cases[] = {
      {1, 1, 3, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f},  // returning: four main fall
      {2, 2, 3, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f},
      {1, 0, 1, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f},  // phase 0: all but timer rest
      {2, 0, 1, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f},
      {1, 2, 2, 0.25f, 0.25f, 0.25f, 0.5f, 0.75f, 0.5f},  // closing while changing
      {2, 2, 2, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f},
      {1, 2, 1, 0.75f, 0.25f, 0.75f, 0.75f, 0.75f, 0.5f},  // closing menu
      {2, 2, 1, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f},
      {1, 5, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f},  // any other phase
      {2, 5, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " phase " << c.phase << " state " << c.manager_state);
    set_all(0.5f);
    // Cleared for each case so that a copy left by an earlier mode 2 case cannot pass for one made
    // in mode 1.
    put_f32(kState + 1316, 0.0f);
    step(c.mode, c.phase, c.manager_state);
    EXPECT_EQ(f().screen, c.screen);
    EXPECT_EQ(f().list, c.list);
    EXPECT_EQ(f().timer, c.timer);
    EXPECT_EQ(f().phase_two, c.phase_two);
    EXPECT_EQ(positions(), std::vector<float>(4, c.position));
    EXPECT_EQ(items(), std::vector<float>(4, c.item));
    EXPECT_EQ(f32(kState + 1080), c.list);
    EXPECT_EQ(f32(kState + 1264), c.timer);
    // The position copies are consecutive floats, so +12 is the fourth; the item copies start
    // right after it at +1316 and are written in mode 2 only.
    EXPECT_EQ(f32(kState + 1300 + 12), c.position);
    EXPECT_EQ(f32(kState + 1316), c.mode == 2 ? c.item : 0.0f);
  }
}

TEST_F(SideSelectFadesTest, RaiseAndLowerStopExactlyAtTheLimits) {
  // One step would overshoot both limits: 0.9 + 0.25 = 1.15 must stop at 1.0, and 0.1 - 0.25 =
  // -0.15 at 0.0.
  set_all(0.9f);
  f().phase_two = 0.1f;
  step(1, 1);
  EXPECT_EQ(f().screen, 1.0f);
  EXPECT_EQ(f().phase_two, 0.0f);
  step(1, 1);
  EXPECT_EQ(f().screen, 1.0f);
  EXPECT_EQ(f().phase_two, 0.0f);
}

TEST_F(SideSelectFadesTest, ModeOnePlayersMoveTheirSidesPanels) {
  set_all(0.5f);
  player(0, 0, 0);              // choosing, nothing placed
  player(1, 0, 1);              // nothing placed, not choosing: nothing
  // Having one placed is enough to act here: progress 3 does not hold this player back as progress
  // 1 holds back player 1.
  player(2, 1, 3);              // one placed: panels 1 and 3
  put_u32(0x83426238 + 12, 0);  // player 3 not joined
  player(3, 0, 0);
  step(1, 1);
  // Player 0 raised 0 and lowered 2; player 2 raised 1 and 3.
  EXPECT_EQ(positions(), (std::vector<float>{0.75f, 0.75f, 0.25f, 0.75f}));
  EXPECT_EQ(u32(kState + 1356), 9u);
  EXPECT_EQ(u32(kState + 1360), 0u) << "player 3 is not joined";

  // Player 3 is still not joined, and players 0 and 2 now have nothing placed and are not
  // choosing. Only player 1 acts, raising panel 1 and lowering panel 3.
  set_all(0.5f);
  player(0, 0, 1);
  player(2, 0, 1);
  player(1, 0, 0);
  step(1, 1);
  EXPECT_EQ(positions(), (std::vector<float>{0.5f, 0.75f, 0.5f, 0.25f}));
  // This word was still 0 after the first half, so the 9 comes from player 1 choosing.
  EXPECT_EQ(u32(kState + 1360), 9u);
}

TEST_F(SideSelectFadesTest, ModeTwoPlayersSwapPositionForItemAsTheyProgress) {
  set_all(0.5f);
  player(0, 0, 0);
  player(1, 0, 1);
  player(2, 0, 2);
  player(3, 0, 4);
  // In phase 1, progress 0 raises the position and lowers the item, and 2 does the reverse; 1 and
  // 4 leave both alone.
  step(2, 1);
  EXPECT_EQ(positions(), (std::vector<float>{0.75f, 0.5f, 0.25f, 0.5f}));
  EXPECT_EQ(items(), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));

  set_all(0.5f);
  put_u32(0x83426238 + 4, 0);  // player 1's pad slot leaves
  // In phase 2 progress no longer matters: players 0, 2 and 3, at 0, 2 and 4, all swap to their
  // items, while the departed player 1 keeps 0.5.
  step(2, 2);
  EXPECT_EQ(positions(), (std::vector<float>{0.25f, 0.5f, 0.25f, 0.25f}));
  EXPECT_EQ(items(), (std::vector<float>{0.75f, 0.5f, 0.75f, 0.75f}));
}

TEST_F(SideSelectFadesTest, ResetAtEntry) {
  // A low limit other than zero tells the fades that reset to the limit from the positions and
  // items, which reset to a plain 0.
  put_f32(game::screens::kFadeLow, 0.125f);
  set_all(0.5f);
  game::screens::reset_side_select_fades(base, 1);
  EXPECT_EQ(f().screen, 0.125f);
  EXPECT_EQ(f().phase_two, 0.125f);
  EXPECT_EQ(positions(), std::vector<float>(4, 0.0f));
  EXPECT_EQ(items(), std::vector<float>(4, 0.5f));
  game::screens::reset_side_select_fades(base, 2);
  EXPECT_EQ(items(), std::vector<float>(4, 0.0f));
}

}  // namespace
}  // namespace velra::test
