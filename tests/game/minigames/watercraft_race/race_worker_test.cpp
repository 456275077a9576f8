// The race physics worker on its own guest thread: each released cycle runs
// what the race-ready byte, the block's hardware-thread word, the racers-set-up
// word and the pause byte allow, in the cycle's fixed order.
#include "core/main_loop/main_loop_test.h"
#include "minigames/watercraft_race/race_flow.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

constexpr uint32_t kRecord = 0x83E01000;  // the worker's parameter block
constexpr uint32_t kEntry = 0x82A79600;
constexpr uint32_t kSceneryBeginFill = 0x825DF280;  // first call of the scenery fill

class RaceWorkerTest : public WorkerLoopTest {
 protected:
  void SetUp() override {
    WorkerLoopTest::SetUp();
    fake(kSceneryBeginFill, [this](PPCContext&, uint8_t*) { mark("825E2AA8"); });
    for (const uint32_t a : {0x825DF300u, 0x82417A58u, 0x825ACE88u, 0x825AC548u})
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x82634EB0) mark(fmt::format("substep {}", guest::r32(c.r3)));
      if (address == 0x82647F98 || address == 0x82647C48) {
        EXPECT_EQ(guest::r32(c.r3), kRaceStatus);
      }
      if (address == 0x82647F98 && closing) kernel.CloseHandle(release);
    };
    fake(kEntry, [this](PPCContext& c, uint8_t* b) {
      ++alive;
      sub_82644D88(c, b);  // returns once its turn can no longer be waited for
      --alive;
    });
    // Craft 0 takes part: the motion figures step resets its interaction target.
    put_u32(kCraftArray.address, kCraftPhysics);
    put_u32(kRacerPresent, 1);
  }
  int32_t target() { return craft_state(base, kCraftPhysics).interaction_target; }

  std::atomic<bool> closing{false};
  uint32_t release = 0;
};

TEST_F(RaceWorkerTest, EachCycleRunsWhatTheGatesAllow) {
  struct Row {
    uint8_t ready;
    uint32_t thread, set_up;
    uint8_t pause;
    std::vector<std::string> expected;
    bool motion_step;  // the motion figures step ran
  };
  const std::vector<std::string> course = {"82647F98", "82647C48"};
  const std::vector<std::string> full = {
      "826329B0", "82634EB0",  "substep 0", "82634EB0", "substep 1", "82634EB0", "substep 2",
      "82634EB0", "substep 3", "82636200",  "825E2AA8", "82647F98",  "82647C48"};
  const Row rows[] = {
      {0, 1, 1, 0, {}, false},  // outside a race: only the handshake
      {1, 2, 1, 0, {}, false},  // a block made for another hardware thread
      {1, 1, 0, 0, course, false},
      {1, 1, 1, 1, {"825E2AA8", "82647F98", "82647C48"}, false},  // paused
      {1, 1, 1, 0, full, true},
  };
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    release = velra::game::worker_sync(b).chain_end[0];
    start_worker(c, b, kEntry, kRecord, 2, 0);  // gate 1: the script fibers have run
    const uint32_t done = guest::at<velra::game::WorkerParams>(b, kRecord).done_event;
    for (const Row& row : rows) {
      SCOPED_TRACE(int(row.ready) * 1000 + row.thread * 100 + row.set_up * 10 + row.pause);
      kRaceReady(b) = row.ready;
      guest::store_u32(b, kRecord + 32, row.thread);
      kRacersSetUp(b) = row.set_up;
      kPauseByte(b) = row.pause;
      craft_state(b, kCraftPhysics).interaction_target = 5;
      clear_trace();
      kernel.SetEvent(release);
      ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), orun::kStatusSuccess);
      EXPECT_EQ(marks(), row.expected);
      EXPECT_EQ(target(), row.motion_step ? -1 : 5);
    }
    // A last cycle closes the start event: the worker's next wait fails and it ends.
    closing = true;
    kRaceReady(b) = 1;
    guest::store_u32(b, kRecord + 32, 1);
    kRacersSetUp(b) = 0;
    kernel.SetEvent(release);
  });
}

}  // namespace
}  // namespace velra::test
