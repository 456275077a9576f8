// The intro step sequencer: the side of a step, its end by the players'
// motions or its frame limit, and the walk over the step list.
#include "match_fixture.h"

namespace velra::test {
namespace {

// The step list is a row of type bytes ended by 0, and kIntroStep points at the byte of the
// current step.
constexpr uint32_t kList = 0x82AE4B00;
constexpr uint32_t kTypeCopy = 0x8346B392;
// This byte goes up by one at each step start, so the tests can count the starts.
constexpr uint32_t kStarted = 0x8349E0F7;

class IntroStepsTest : public MatchFixture {
 protected:
  // Runs one frame of the sequencer and returns 1 in the frame that reaches the end of the list.
  uint32_t update() {
    sub_82689E58(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Asks whether the current step is over. The call is not a pure query: it also clears the side
  // flag of each step player who has finished.
  uint32_t ended() {
    sub_82689D88(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint8_t> flags() { return bytes(kIntroSideFlags, 4); }
  // A speech state and players left over from an earlier step.
  void leave_step_state() {
    auto& s = guest::at<IntroSpeechState>(base, kIntroSpeech);
    s.reset_mark = 0;
    s.lines_done = 1;
    s.second_speaker = 2;
    s.line_countdown = 6;
    s.after_line_frames = 4;
    kSpeaker(base) = 3;
    for (uint32_t i = 0; i < 4; ++i) character(base, i).placed = 0;
  }
  // The step start set the players up: the speech state is reset and all
  // four players stand on their start spots.
  void expect_players_set_up() {
    const auto& s = guest::at<IntroSpeechState>(base, kIntroSpeech);
    EXPECT_EQ(s.reset_mark.get(), 1u);
    EXPECT_EQ(s.lines_done.get(), 0u);
    EXPECT_EQ(s.second_speaker.get(), -1);
    EXPECT_EQ(s.line_countdown.get(), 0u);
    EXPECT_EQ(s.after_line_frames.get(), 0u);
    EXPECT_EQ(kSpeaker(base).get(), 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(character(base, i).placed, 1) << i;
  }
};

TEST_F(IntroStepsTest, BitTwoOfTheTypeFlipsTheServingSide) {
  struct Case {
    uint8_t serving, type;
    std::vector<uint8_t> flags;
  };
  // The four flags belong to players 0 to 3, and a side is made up of players of equal parity.
  // Type 4 has bit 2 set, so with side 1 serving it marks players 0 and 2; type 7 with side 0
  // serving marks 1 and 3.
  const Case cases[] = {
      {0, 1, {1, 0, 1, 0}},
      {1, 1, {0, 1, 0, 1}},
      {1, 4, {1, 0, 1, 0}},
      {0, 7, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.serving} << " " << int{c.type});
    put_u32(kIntroSideFlags, 0);
    kServingTeam(base) = c.serving;
    kIntroStepType(base) = c.type;
    kStepFrames(base) = 40;
    leave_step_state();
    sub_82689D28(ctx, base);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(u8(kTypeCopy), c.type);
    EXPECT_EQ(kStepFrames(base).get(), 0u);
    expect_players_set_up();
  }
}

TEST_F(IntroStepsTest, AStepEndsWhenBothPlayersFinishedOrAtItsFrameLimit) {
  struct Case {
    const char* what;
    uint8_t type;
    uint32_t frames;
    bool first_done, second_done;
    uint32_t ended;
  };
  // The limit is 75 frames, or 150 for type 7. The count is compared as a signed number:
  // 0xFFFFFFFF is -1 and lies below the limit, while an unsigned comparison would end the step.
  const Case cases[] = {
      {"both finished", 1, 0, true, true, 1},
      {"one finished", 1, 74, true, false, 0},
      {"75 frames", 1, 75, false, false, 1},
      {"type 3 has the short limit", 3, 75, false, false, 1},
      {"type 7 at 149", 7, 149, false, true, 0},
      {"type 7 at 150", 7, 150, false, false, 1},
      {"a negative count", 1, 0xFFFFFFFF, false, false, 0},
  };
  kServingTeam(base) = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Type 7 concerns side 0 when side 1 serves, the others side 1.
    const uint32_t side = c.type == 7 ? 0 : 1;
    put_u32(kIntroSideFlags, 0);
    put_u8(kIntroSideFlags + side, 1);
    put_u8(kIntroSideFlags + side + 2, 1);
    // The other side's players count as finished from the start, which must neither end the step
    // nor touch their flags.
    for (uint32_t i = 0; i < 4; ++i) character(base, i).wait_done = 1;
    character(base, side).wait_done = c.first_done ? 1 : 0;
    character(base, side + 2).wait_done = c.second_done ? 1 : 0;
    // The record after the players has ended too: only the step's two
    // players are looked at.
    character(base, side + 4).wait_done = 1;
    put_u8(kIntroSideFlags + side + 4, 1);
    kIntroStepType(base) = c.type;
    kStepFrames(base) = c.frames;
    EXPECT_EQ(ended(), c.ended);
    // A flag falls only when its own player has finished. A step that ends at its frame limit
    // leaves the flags of unfinished players set.
    EXPECT_EQ(u8(kIntroSideFlags + side), c.first_done ? 0 : 1);
    EXPECT_EQ(u8(kIntroSideFlags + side + 2), c.second_done ? 0 : 1);
    EXPECT_EQ(u8(kIntroSideFlags + (side ^ 1)), 0) << "the other side's flags stay";
    EXPECT_EQ(u8(kIntroSideFlags + side + 4), 1) << "the byte after the flags stays";
  }
}

TEST_F(IntroStepsTest, EachStepLastsAtLeastOneUpdateAndTheNextStartsInTheSameFrame) {
  put_bytes(kList, {2, 5, 0});
  kIntroStep(base) = kList;
  put_u8(kTypeCopy, 9);
  // With everyone finished, a step could end at once, so the first update shows that a step is not
  // tested for its end in the frame that starts it.
  for (uint32_t i = 0; i < 4; ++i) character(base, i).wait_done = 1;
  EXPECT_EQ(update(), 0u);
  EXPECT_EQ(kIntroStepType(base), 2);
  EXPECT_EQ(kIntroStep(base).get(), kList) << "the first update does not advance";
  EXPECT_EQ(kStepFrames(base).get(), 1u);
  EXPECT_EQ(u8(kStarted), 1);
  EXPECT_EQ(u8(kTypeCopy), 2);

  EXPECT_EQ(update(), 0u);
  EXPECT_EQ(kIntroStepType(base), 5);
  EXPECT_EQ(kIntroStep(base).get(), kList + 1);
  // The start sets the count to 0 and the same update then adds one, so a count of 1 marks a fresh
  // step.
  EXPECT_EQ(kStepFrames(base).get(), 1u);
  EXPECT_EQ(u8(kStarted), 2);

  EXPECT_EQ(update(), 1u);
  EXPECT_EQ(kIntroStepType(base), 0);
  EXPECT_EQ(kIntroStep(base).get(), kList + 2);
  // The closing 0 starts no step, so the count is not reset and runs on from 1 to 2.
  EXPECT_EQ(kStepFrames(base).get(), 2u);
  EXPECT_EQ(u8(kStarted), 2);
  EXPECT_EQ(u8(kTypeCopy), 0);
}

TEST_F(IntroStepsTest, AWaitingStepCountsItsFramesAndAnEmptyListNeverEnds) {
  put_bytes(kList, {1, 0});
  kIntroStep(base) = kList;
  update();
  for (int n = 0; n < 3; ++n) EXPECT_EQ(update(), 0u);
  // One frame from the starting update and three from the loop. Nobody has finished and 75 is far
  // off, so the step goes on.
  EXPECT_EQ(kStepFrames(base).get(), 4u);
  EXPECT_EQ(u8(kStarted), 1);

  // The pointer still stands on the first byte, because step 1 never ended. Overwriting that byte
  // turns the list into an empty one.
  put_u8(kList, 0);
  kIntroStepType(base) = 0;
  put_u8(kStarted, 0);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(update(), 0u);
  EXPECT_EQ(u8(kStarted), 3) << "a type-0 step starts on every update";
  EXPECT_EQ(kIntroStep(base).get(), kList);
}

}  // namespace
}  // namespace velra::test
