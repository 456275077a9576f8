// The lobby flow's options panel steps: opening and closing the panel, the
// choice step's end in the call the panel is confirmed, and the timed
// Updates counting the frame step they were given.
#include "lobby_flow_step_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

class LobbyOptionsStepsTest : public LobbyFlowStepFixture {
 protected:
  static constexpr uint32_t kPanel = on::kOptionsWindow;
  static constexpr uint32_t kSave = 0x83300000;
  static constexpr uint32_t kStepTime = 0x821CE7D4;
  static constexpr uint8_t kSaved = 4 << 5 | 1 << 2 | 2;

  void SetUp() override {
    LobbyFlowStepFixture::SetUp();
    put_f32(kStepTime, 0.5f);
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 8115, kSaved);
    put_f32(kPanel + 8, 4.0f);   // show frames
    put_f32(kPanel + 20, 8.0f);  // hide frames
  }
  uint8_t active() const { return u8(kPanel + 62); }
};

TEST_F(LobbyOptionsStepsTest, EntersOpenTheResetPanelAndCloseIt) {
  put_f32(kStep + on::kStepTimer, 9.0f);
  put_u8(kPanel + 24, 0);
  flags().choice_open = 1;
  flags().opened_signal = 1;
  run(sub_82588CB0);
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.0f);
  EXPECT_EQ(flags().choice_open, 0);
  EXPECT_EQ(flags().opened_signal, 0);
  EXPECT_EQ(u8(kPanel + 24), kSaved) << "the panel is reset from the save data";
  EXPECT_EQ(active(), 1);
  // Reset first, then the fade-in: the opening survives the reset's close.
  EXPECT_EQ(f32(kPanel + 4), 0.25f);
  EXPECT_EQ(f32(kPanel + 16), 0.0f);

  put_f32(kStep + on::kStepTimer, 9.0f);
  flags().choice_open = 1;
  flags().opened_signal = 1;
  run(sub_82588E10);
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.0f);
  EXPECT_EQ(flags().choice_open, 0);
  EXPECT_EQ(flags().opened_signal, 0);
  EXPECT_EQ(f32(kPanel + 16), 0.125f) << "fade-out over the hide frames";
}

TEST_F(LobbyOptionsStepsTest, ChoiceEndsInTheCallThatClearsActive) {
  struct Case {
    uint8_t active;
    uint32_t press;
    uint32_t result;
  };
  const Case cases[] = {
      {1, 0, 0},
      {1, 0x200, 1},  // the panel is confirmed in this very call
      {0, 0, 1},      // not active from the start: done at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.active} << " " << c.press);
    ctx.r3 = kPanel;
    sub_8257D6D8(ctx, base);
    put_u8(kPanel + 62, c.active);
    flags().choice_open = 1;
    press(c.press);
    EXPECT_EQ(run(sub_82588D98), c.result);
    EXPECT_EQ(active(), c.result == 0 ? 1 : 0);
    EXPECT_EQ(flags().choice_open, c.result == 0 ? 1 : 0);
    release();
  }
}

TEST_F(LobbyOptionsStepsTest, TimedStepsCountTheFrameStepTheyWereGiven) {
  struct Case {
    Routine update;
    uint32_t signal;
    uint32_t phase;  // the lobby scene's word +20 when done
  };
  const Case cases[] = {
      {sub_82588D20, 5, 7},  // opening: the word is left
      {sub_82588E68, 6, 1},  // closing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    ctx.r3 = kPanel;
    sub_8257D6D8(ctx, base);  // fully hidden and active
    set_scene(20, 7);
    put_u8(on::kLobbyFlowFlags + 5, 0);
    put_u8(on::kLobbyFlowFlags + 6, 0);
    put_f32(kStep + on::kStepTimer, 0.0f);
    // The panel is confirmed in the first frame: its sound leaves another
    // value in f1, which the step's timer must not take.
    press(0x20);
    EXPECT_EQ(run(c.update), 0u);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(f32(kStep + on::kStepTimer), 0.25f);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + c.signal), 0);
    EXPECT_EQ(scene(20), 7u);
    release();
    // The limit 0.5 is reached exactly, the panel still fully hidden.
    EXPECT_EQ(run(c.update), 2u);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + c.signal), 1);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + (c.signal == 5 ? 6 : 5)), 0);
    EXPECT_EQ(scene(20), c.phase);
  }
}

}  // namespace
}  // namespace velra::test
