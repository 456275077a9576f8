// The lobby flow's text entry steps: opening and closing the entry box, the
// choice step's end in the frame the player leaves the entry, and the timed
// opening and closing Updates.
#include "lobby_flow_step_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

class LobbyTextEntryStepsTest : public LobbyFlowStepFixture {
 protected:
  static constexpr uint32_t kEntry = 0x82E2A558;
  static constexpr uint32_t kStepTime = 0x821E2790;

  void SetUp() override {
    LobbyFlowStepFixture::SetUp();
    put_f32(kStepTime, 0.75f);
    put_f32(kEntry + 8, 4.0f);   // show frames
    put_f32(kEntry + 20, 8.0f);  // hide frames
  }
};

TEST_F(LobbyTextEntryStepsTest, OpeningEnterResetsTheBoxAndFadesItInShown) {
  put_f32(kStep + on::kStepTimer, 9.0f);
  flags().choice_open = 1;
  flags().opened_signal = 1;
  window(kEntry, 1.0f, 0.0f, 0.5f, 0.5f, 4.0f);
  put_f32(kEntry + 20, 8.0f);
  run(sub_82588028);
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.0f);
  EXPECT_EQ(flags().choice_open, 0);
  EXPECT_EQ(flags().opened_signal, 0);
  EXPECT_EQ(u8(kEntry + 200), 1) << "shown";
  EXPECT_EQ(u8(kEntry + 202), 1) << "active after the reset";
  // Fade-in from fully hidden over the show frames.
  EXPECT_EQ(f32(kEntry + 0), 0.0f);
  EXPECT_EQ(f32(kEntry + 4), 0.25f);
  EXPECT_EQ(f32(kEntry + 12), 0.0f);
  EXPECT_EQ(f32(kEntry + 16), 0.0f);
}

TEST_F(LobbyTextEntryStepsTest, ClosingEnterEndsOnlyAShownBox) {
  for (const uint8_t shown : {1, 0}) {
    SCOPED_TRACE(int{shown});
    open_window(kEntry);
    put_f32(kEntry + 20, 8.0f);
    put_u8(kEntry + 200, shown);
    put_u8(kEntry + 202, 1);
    flags().choice_open = 1;
    run(sub_825881A8);
    EXPECT_EQ(f32(kEntry + 16), 0.125f) << "fade-out over the hide frames";
    EXPECT_EQ(u8(kEntry + 200), 0);
    EXPECT_EQ(u8(kEntry + 202), shown ? 0 : 1);
    EXPECT_EQ(flags().choice_open, 0);
  }
}

TEST_F(LobbyTextEntryStepsTest, ChoiceEndsInTheFrameThePlayerLeavesTheEntry) {
  ctx.r3 = kEntry;
  sub_8257CBC0(ctx, base);
  flags().choice_open = 1;
  // The flow's requests play no part here.
  flags().request1 = 1;
  flags().request2 = 1;
  flags().request3 = 1;
  EXPECT_EQ(run(sub_82588140), 0u);
  EXPECT_EQ(flags().choice_open, 1);
  press(0x20);  // the entry ends on this button
  EXPECT_EQ(run(sub_82588140), 1u);
  EXPECT_EQ(u8(kEntry + 202), 0);
  EXPECT_EQ(flags().choice_open, 0);
  EXPECT_EQ(flags().request1, 1);
  EXPECT_EQ(flags().request2, 1);
  EXPECT_EQ(flags().request3, 1);
}

TEST_F(LobbyTextEntryStepsTest, TimedStepsFinishAtTheEntryStepTimeWithTheirSignal) {
  struct Case {
    Routine update;
    uint32_t signal, other;  // offsets in the flag bytes
    uint32_t phase;          // the lobby scene's word +20 when done
  };
  const Case cases[] = {
      {sub_825880C8, 5, 6, 7},  // opening: the word is left
      {sub_82588230, 6, 5, 1},  // closing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    set_scene(20, 7);
    put_u8(on::kLobbyFlowFlags + 5, 0);
    put_u8(on::kLobbyFlowFlags + 6, 0);
    put_f32(kStep + on::kStepTimer, 0.0f);
    window(kEntry, 0.0f, 0.125f, 0.0f, 0.0f, 4.0f);
    put_u8(kEntry + 202, 0);
    // The limit is 0.75, reached exactly on the third frame.
    EXPECT_EQ(run(c.update), 0u);
    EXPECT_EQ(run(c.update), 0u);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + c.signal), 0);
    EXPECT_EQ(scene(20), 7u);
    EXPECT_EQ(run(c.update), 2u);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + c.signal), 1);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + c.other), 0);
    EXPECT_EQ(scene(20), c.phase);
    EXPECT_EQ(f32(kEntry + 0), 0.375f) << "the box's frame runs every call";
  }
}

}  // namespace
}  // namespace velra::test
