// The race physics worker on its own guest thread: each released cycle runs
// what the race-ready byte, the block's hardware-thread word, the racers-set-up
// word and the pause byte allow, in the cycle's fixed order. The course steps
// come last; each is seen by its mark on its point, the velocity that its
// sinking force gave the course sample or the buoy.
#include "core/main_loop/main_loop_test.h"
#include "minigames/watercraft_race/race_flow.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

constexpr uint32_t kRecord = 0x83E01000;  // the worker's parameter block
constexpr uint32_t kEntry = 0x82A79600;
constexpr uint32_t kSceneryBeginFill = 0x825DF280;  // first call of the scenery fill
constexpr uint32_t kHullStep = 0x82653438;  // water handler: first call of a substep for craft 0
// The pre-step copies craft 0's base mass into its body once, before the
// first substep: a body mass of kBaseMass at the first substep marks it.
constexpr uint32_t kBaseMassAt = kCraftPhysics + 496, kBodyMassAt = kCraftPhysics + 2144 + 16;
constexpr float kBaseMass = 2.5f;
constexpr uint32_t kScaledSpeed = kCraftPhysics + 1864;  // the post-step pass rewrites it

class RaceWorkerTest : public WorkerLoopTest {
 protected:
  void SetUp() override {
    WorkerLoopTest::SetUp();
    // The translated steps are seen by their marks: M, the motion figures
    // step reset craft 0's interaction target; P, the post-step pass rewrote
    // its scaled speed. The scenery fill and each substep note them.
    fake(kSceneryBeginFill, [this](PPCContext&, uint8_t*) {
      mark("825E2AA8 " + steps_seen());
      if (closing.exchange(false)) kernel.CloseHandle(release);
    });
    for (const uint32_t a : {0x825DF300u, 0x82417A58u, 0x825ACE88u, 0x825AC548u})
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    // The hull water step of a substep runs craft 0's water handler (row 0).
    put_u32(0x821CD590, kHullStep);
    fake(kHullStep, [this](PPCContext&, uint8_t*) {
      if (!prestep_seen && f32(kBodyMassAt) == kBaseMass) mark("prestep " + steps_seen());
      prestep_seen = true;
      mark("substep " + steps_seen());
    });
    fake(kEntry, [this](PPCContext& c, uint8_t* b) {
      ++alive;
      sub_82644D88(c, b);  // returns once its turn can no longer be waited for
      --alive;
    });
    // Craft 0 takes part and is active: the motion figures step resets its
    // interaction target, each substep and the post-step pass work on it.
    put_u32(kCraftArray.address, kCraftPhysics);
    put_u32(kRacerPresent, 1);
    put_u32(kCraftPhysics + 1792, 1);
    race_status(base).sample_count = 1;
    race_status(base).buoy_count = 1;
    put_f32(0x823EC0F8, 1.0f);  // squared distance of a near racer
    put_f32(0x8228BAEC, 1.0f);  // the course sample's gravity
    put_f32(0x821CD694, 1.0f);  // the buoy's sinking pull
  }
  int32_t target() { return craft_state(base, kCraftPhysics).interaction_target; }
  std::string steps_seen() {
    return std::string(1, target() == -1 ? 'M' : '-') + (f32(kScaledSpeed) != 7.0f ? 'P' : '-');
  }
  // The marks of the cycle without the routines the substeps call, then the
  // course steps that moved their point.
  std::vector<std::string> cycle(uint8_t* b) {
    std::vector<std::string> out;
    for (const std::string& m : marks()) {
      if (m.find(' ') != std::string::npos) out.push_back(m);
    }
    if (guest::load_f32(b, kCourseSamples + offsetof(JetCourseSample, velocity) + 4) != 0.0f)
      out.push_back("sample");
    if (guest::load_f32(b, kCourseBuoys + offsetof(CourseBuoy, velocity) + 4) != 0.0f)
      out.push_back("buoy");
    return out;
  }

  // The two course points, back at their places before each cycle.
  void place_course_points(uint8_t* b) {
    guest::at<JetCourseSample>(b, kCourseSamples) = JetCourseSample{};
    guest::store_f32(b, kCourseSamples + 16, 0.5f);
    guest::at<CourseBuoy>(b, kCourseBuoys) = CourseBuoy{};
    guest::store_f32(b, kCourseBuoys + 16, -0.5f);
  }

  std::atomic<bool> closing{false};
  bool prestep_seen = false;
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
  const std::vector<std::string> course = {"sample", "buoy"};
  const std::vector<std::string> full = {"prestep --", "substep --",  "substep --", "substep --",
                                         "substep --", "825E2AA8 MP", "sample",     "buoy"};
  const Row rows[] = {
      {0, 1, 1, 0, {}, false},  // outside a race: only the handshake
      {1, 2, 1, 0, {}, false},  // a block made for another hardware thread
      {1, 1, 0, 0, course, false},
      // Paused: the scenery fill; the sample and buoy steps hold.
      {1, 1, 1, 1, {"825E2AA8 --"}, false},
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
      guest::store_f32(b, kScaledSpeed, 7.0f);
      place_course_points(b);
      guest::store_f32(b, kBaseMassAt, kBaseMass);
      guest::store_f32(b, kBodyMassAt, 0.0f);
      prestep_seen = false;
      clear_trace();
      kernel.SetEvent(release);
      ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), orun::kStatusSuccess);
      EXPECT_EQ(cycle(b), row.expected);
      EXPECT_EQ(target(), row.motion_step ? -1 : 5);
    }
    // A last cycle closes the start event: the worker's next wait fails and it ends.
    closing = true;
    place_course_points(b);
    kRaceReady(b) = 1;
    guest::store_u32(b, kRecord + 32, 1);
    kRacersSetUp(b) = 1;
    kPauseByte(b) = 0;
    kernel.SetEvent(release);
  });
}

}  // namespace
}  // namespace velra::test
