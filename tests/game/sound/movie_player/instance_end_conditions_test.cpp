// End conditions and stream bookkeeping of a decoder instance: the end rule
// by option 25, the play-time limit and its default, the stream-ended and
// data-present tests, the switch-off of a drained stream and the move of the
// clock source.
#include "instance_control_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class InstanceEndTest : public InstanceControlTest {};

TEST_F(InstanceEndTest, EndRuleFollowsOption25) {
  struct Case {
    int32_t video, second, rule;
    uint32_t a, b;  // ended flags of components 6 and 7
    uint32_t ended;
  };
  const Case cases[] = {
      {0, 0, 7, 0, 0, 1},  // no stream: ended at once, whatever the rule
      {1, 1, 0, 1, 0, 0}, {1, 1, 0, 1, 1, 1}, {1, 1, 0, 2, 1, 0},  // flags combine bitwise
      {1, 1, 1, 1, 0, 0}, {1, 1, 1, 0, 1, 1}, {1, 1, 2, 1, 0, 1},
      {1, 1, 2, 0, 1, 0}, {1, 1, 3, 0, 0, 0}, {1, 1, 3, 0, 1, 1},
      {1, 0, 3, 2, 1, 3}, {1, 1, 7, 1, 1, 0}, {1, 1, -1, 1, 1, 0},  // never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " " << c.a << " " << c.b);
    set_option(5, c.video);
    set_option(6, c.second);
    set_option(25, c.rule);
    component(kPictureOutput, PlayerNode::kEnded, c.a);
    component(kPlayingOutput, PlayerNode::kEnded, c.b);
    EXPECT_EQ(run(sub_829C2830, instance), c.ended);
  }
}

TEST_F(InstanceEndTest, UnsetTimeLimitTakesTheClockSourcesDefault) {
  put_u32(kDisplayRefreshRate, 60000);
  put_u32(kDisplayClockRate, 90000);
  word(VDI::kState, 4);
  set_clock({100, 1000});
  struct Case {
    int32_t source;
    uint32_t rate018;
    int32_t limit;
  };
  const Case cases[] = {
      {1, 60000, 23859000},  // 0x7FFFFFFF / 90,000 = 23,860 s, less one
      {2, 60000, 35790000},  // 0x7FFFFFFF / 60,000 = 35,791 s, less one
      {0, 0, -1000},         // no rate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    put_u32(kDisplayRefreshRate, c.rate018);
    set_option(15, c.source);
    set_option(54, -1);
    EXPECT_EQ(run(sub_829C2970, instance), c.limit < 0 ? 1u : 0u);
    EXPECT_EQ(get_option(54), c.limit);
    EXPECT_EQ(static_cast<int32_t>(retained(instance, 54)), 0);
  }
}

TEST_F(InstanceEndTest, TimeLimitComparesThePlayClock) {
  word(VDI::kState, 4);
  set_option(54, 1500);
  struct Case {
    int32_t state, pause, hold;
    std::pair<int32_t, int32_t> clock;
    uint32_t reached;
  };
  const Case cases[] =
      {
          {4, 0, 0, {134999, 90000}, 0}, {4, 0, 0, {135000, 90000}, 1},
          {3, 0, 0, {135000, 90000}, 0}, {4, 1, 0, {135000, 90000}, 0},
          {4, 2, 0, {135000, 90000}, 1},  // only a pause word of 1 turns the test off
          {4, 0, 1, {135000, 90000}, 0}, {4, 0, 0, {-1, 90000}, 0},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock.first);
    word(VDI::kState, c.state);
    word(VDI::kPause, c.pause);
    word(VDI::kHold, c.hold);
    set_clock(c.clock);
    EXPECT_EQ(run(sub_829C2970, instance), c.reached);
  }
}

TEST_F(InstanceEndTest, StreamEndedForGood) {
  set_option(5, 0);
  component(kPictureOutput, PlayerNode::kEnded, 1);  // disabled stream
  EXPECT_EQ(run(sub_829C25E8, instance), 0u);
  set_option(5, 1);
  EXPECT_EQ(run(sub_829C25E8, instance), 1u);
  component(kPictureOutput, PlayerNode::kEnded, 0);
  set_option(6, 1);
  component(kPlayingOutput, PlayerNode::kEnded, 1);
  EXPECT_EQ(run(sub_829C25E8, instance), 1u);
  component(kPlayingOutput, PlayerNode::kEnded, 0);
  // Every channel 0..7 is asked; the last one finished counts.
  finished[7] = 1;
  EXPECT_EQ(run(sub_829C25E8, instance), 1u);
  finished[7] = 0;
  finished[0] = 1;
  EXPECT_EQ(run(sub_829C25E8, instance), 1u);
  finished[0] = 0;
  EXPECT_EQ(run(sub_829C25E8, instance), 0u);
}

TEST_F(InstanceEndTest, DisabledStreamCountsAsHavingData) {
  struct Case {
    int32_t video, second;
    uint32_t status6, ended6, status7, ended7, ready;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 1},
      {1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 1, 1}, {0, 1, 0, 0, 5, 0, 1},
  };
  for (const Case& c : cases) {
    set_option(5, c.video);
    set_option(6, c.second);
    component(kPictureOutput, PlayerNode::kStatus, c.status6);
    component(kPictureOutput, PlayerNode::kEnded, c.ended6);
    component(kPlayingOutput, PlayerNode::kStatus, c.status7);
    component(kPlayingOutput, PlayerNode::kEnded, c.ended7);
    EXPECT_EQ(run(sub_829C2348, instance), c.ready);
  }
}

TEST_F(InstanceEndTest, DrainedStreamIsSwitchedOff) {
  // Video (channel 1) is drained; the second stream (channel 2) still has
  // data in its ring buffer.
  // The enables as they end up are noted in the linked save area, whose
  // words are still unset.
  constexpr uint32_t kSaveArea = 0x40600000;
  put_u32(instance + VDI::kBlock13760, kSaveArea);
  put_u32(kSaveArea + 3512, 0xFFFFFFFF);
  put_u32(kSaveArea + 3516, 0xFFFFFFFF);
  set_option(5, 1);
  set_option(6, 1);
  set_held(2, 40);
  run(sub_829C23F0, instance);
  EXPECT_EQ(get_option(5), 0);
  EXPECT_EQ(get_option(6), 1);
  EXPECT_EQ(u32(kSaveArea + 3512), 0u);
  EXPECT_EQ(u32(kSaveArea + 3516), 1u);

  // A channel whose read total is set is not drained; an option of 2 is left.
  set_option(5, 1);
  put_u32(channel_address(instance, 1) + StreamSlot::kAmount, 3);
  set_option(6, 2);
  set_held(2, 0);
  run(sub_829C23F0, instance);
  EXPECT_EQ(get_option(5), 1);
  EXPECT_EQ(get_option(6), 2);
}

TEST_F(InstanceEndTest, ClockSourceFollowsTheRemainingStream) {
  struct Case {
    int32_t video, second, source, moved;
  };
  const Case cases[] = {
      {1, 0, 2, 1}, {0, 1, 1, 2}, {0, 0, 2, 2},  // to 1, then back to 2 in the same call
      {1, 1, 2, 2}, {1, 1, 1, 1}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.video << c.second << c.source);
    set_option(5, c.video);
    set_option(6, c.second);
    set_option(15, c.source);
    run(sub_829C24A0, instance);
    EXPECT_EQ(get_option(15), c.moved);
  }
}

}  // namespace
}  // namespace velra::test
