// The race control step: the all-waiting and first-finisher flags, online
// racers whose peer has gone, and the start of the online finish sequence.
#include "online/network/session_roles.h"
#include "minigames/watercraft_race/race_flow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPeerTable = 0x83C118A0;
constexpr uint32_t kSessionMembers = 0x83C136C8 + 1354;  // the session's member list

class RaceControlTest : public RaceFlowFixture {
 protected:
  // Slot k takes part (state >= 0) or not (-1).
  void slots(std::initializer_list<int> states) {
    uint32_t k = 0;
    for (const int state : states) {
      RaceSlot& s = race_slot(base, k++);
      s.taking_part = state >= 0 ? 1 : 0;
      s.mode = state >= 0 ? static_cast<uint32_t>(state) : 13u;
    }
  }
  void step() {
    calls.clear();
    ctx.r3 = kRaceControl;
    sub_82640938(ctx, base);
  }
};

TEST_F(RaceControlTest, AllWaitingAndFirstFinisherAreSetOnceAndStay) {
  kPlayMode(base) = 0;
  struct Case {
    std::initializer_list<int> states;
    uint32_t all_waiting, finished;
  } cases[] = {
      {{-1, -1, -1, -1}, 1, 0},  // nobody takes part: all wait at once
      {{7, 2, -1, 7}, 0, 0},    {{7, 3, -1, 7}, 0, 1},
      {{7, 13, 7, -1}, 0, 0},  // a taking-part slot in 13 is not waiting
      {{7, -1, 7, 7}, 1, 0},
  };
  for (const Case& c : cases) {
    race_control(base) = RaceControl{};
    slots(c.states);
    step();
    EXPECT_EQ(race_control(base).all_waiting.get(), c.all_waiting);
    EXPECT_EQ(race_control(base).someone_finished.get(), c.finished);
    EXPECT_EQ(race_control(base).finish_started.get(), 0u) << "no finish sequence offline";
  }
  // Once set, the flags stay when the condition goes.
  slots({7, 3, -1, -1});
  step();
  slots({2, 2, -1, -1});
  step();
  EXPECT_EQ(race_control(base).all_waiting.get(), 1u);
  EXPECT_EQ(race_control(base).someone_finished.get(), 1u);
}

// Online: ids count up to the first empty one. A racer whose peer is gone
// (or whom the session no longer lists) is retired once and ranked again,
// and takes no part in the tests of that step. The ranking is seen in the
// status block: racer 1's two laps give it a progress key only once it is off
// phase 0, and a key the test puts back stays when no ranking follows.
TEST_F(RaceControlTest, OnlineRacersWithoutAPeerAreRetiredAndLeftOutOfTheTests) {
  kPlayMode(base) = 4;
  put_u64(kOnlinePlayerIds, 0x11);
  put_u64(kOnlinePlayerIds + 8, 0x22);
  put_u64(kOnlinePlayerIds + 16, 0);
  put_u64(kOnlinePlayerIds + 24, 0x44);  // after the empty id: not looked at
  slots({7, 2, -1, 2});
  progress(base, 1).laps = 2;
  race_status(base).progress_key[1] = -5;
  // The session lists both racers that are looked at.
  put_u32(kSessionMembers + 4, 2);
  put_u64(kSessionMembers + 8, 0x22);
  put_u64(kSessionMembers + 20, 0x11);
  // Both have peers; racer 1's has not been heard for 601 frames.
  put_u32(kPeerTable + 976, 2);
  put_u64(kPeerTable + 18, 0x11);
  put_u64(kPeerTable + 244 + 18, 0x22);
  put_u32(kPeerTable + 244 + 232, 601);
  step();
  EXPECT_EQ(progress(base, 1).phase.get(), 4);
  EXPECT_EQ(race_status(base).progress_key[1].get(), 20000) << "ranked with racer 1 retired";
  EXPECT_EQ(race_status(base).at_rank[0].get(), 1);
  EXPECT_EQ(race_control(base).all_waiting.get(), 0u) << "racer 3 is racing";
  race_status(base).progress_key[1] = -5;
  step();
  EXPECT_EQ(race_status(base).progress_key[1].get(), -5) << "already retired: not ranked again";

  // Racer 3 waits too: with racer 1 dropped all the others are in state 7.
  slots({7, 2, -1, 7});
  step();
  EXPECT_EQ(race_control(base).all_waiting.get(), 1u);
}

TEST_F(RaceControlTest, OnlineFinishSequenceStartsWhenEveryRacerCloses) {
  kPlayMode(base) = 4;
  fake(kRoleProvider, role_provider);
  put_session_role(base, 0);  // this console hosts
  slots({11, 8, -1, 11});
  put_u32(0x83420504, 7);
  step();
  EXPECT_EQ(race_control(base).finish_started.get(), 0u);
  EXPECT_EQ(u32(0x83420504), 7u);
  slots({11, 11, -1, 11});
  race_control(base).finish_result = 5;
  step();
  EXPECT_EQ(race_control(base).finish_started.get(), 1u);
  EXPECT_EQ(race_control(base).finish_result.get(), 0u);
  EXPECT_EQ(u32(0x83420504), 0u) << "the host starts the sequence at state 0";
}

}  // namespace
}  // namespace velra::test
