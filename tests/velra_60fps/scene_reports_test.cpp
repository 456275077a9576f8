// The read-only reports around a translated call: the phase boundary, the
// script-fiber slots and the camera inputs.
#include "game_step.h"
#include "native60_test.h"
#include "scene_reports.h"

namespace velra::test {
namespace {

// These tests write known words into guest memory, call a report and check the counters or log
// lines that come out. The phase and scheduler reports work in two steps: a key or snapshot is
// taken first, the test changes memory, and the report then compares the two. The flag has to be
// set before the first step, because the phase key is 0 while the probe is off. The camera check
// needs no flag and answers from the slot array in memory.
constexpr uint32_t kTasks = 0x834A3258;

using SceneReportsTest = Native60Test;

TEST_F(SceneReportsTest, PhaseBoundaryComparesBitsAndNeedsTheEvalProbe) {
  constexpr uint32_t kManager = 0x40300000;
  native60::phase_watch_manager.store(kManager);
  put_f32(kManager + 28, 0.0f);
  EXPECT_EQ(native60::TakePhaseKey(base), 0u) << "probe off: empty";
  set_flag("velra_native60_eval_probe", "true");
  const uint64_t key = native60::TakePhaseKey(base);
  // 0.0f and -0.0f are equal as floats, so only their bits, 0x00000000 and 0x80000000, tell this
  // change.
  put_f32(kManager + 28, -0.0f);
  native60::ReportNative60PhaseBoundary(base, "site", key);
  const auto lines = core_lines("phase boundary: site=site changes=1 ");
  ASSERT_EQ(lines.size(), 1u) << "a change of the sign of zero is a change";
  EXPECT_NE(lines[0].find("before=0 after=-0"), std::string::npos) << lines[0];
}

TEST_F(SceneReportsTest, SchedulerCountsDecrementsAndResumesOfRunnableSlots) {
  struct Slot {
    uint32_t flags;
    int32_t before, after;
  };
  const Slot slots[] = {
      {1, 1, 0},   // decrement and resume
      {5, 3, 2},   // decrement
      {1, 2, 0},   // resume only
      {2, 3, 2},   // not runnable
      {1, 0, -1},  // ready: neither
  };
  set_flag("velra_time_source_probe", "true");
  for (uint32_t i = 0; i < std::size(slots); ++i) {
    // Slots are 28 bytes apart, flags at +0 and the count at +4; flags 5 has bit 0 set and counts
    // as active, flags 2 does not.
    put_u32(kTasks + 28 * i, slots[i].flags);
    put_u32(kTasks + 28 * i + 4, static_cast<uint32_t>(slots[i].before));
  }
  const native60::SchedulerSnapshot before = native60::Native60SchedulerSnapshot(base);
  for (uint32_t i = 0; i < std::size(slots); ++i)
    put_u32(kTasks + 28 * i + 4, static_cast<uint32_t>(slots[i].after));
  native60::ReportNative60Scheduler(base, before);
  const native60::SchedulerCounts c = native60::SchedulerCountsOfThisThread();
  EXPECT_EQ(c.decrements, 2u);
  EXPECT_EQ(c.resumes, 2u);
  EXPECT_EQ(c.active_calls, 1u);
  EXPECT_EQ(core_lines("scheduler: calls=1 active=4 waiting=3 ready=1 ").size(), 1u);
}

TEST_F(SceneReportsTest, CameraObjectIsOneOfTheEightSlotsInUse) {
  constexpr uint32_t kArray = 0x40400000;
  put_u32(0x839BC490, kArray);
  for (uint32_t i = 0; i < 8; ++i) put_u32(kArray + 4144 * i + 3620, 1);
  // The word at +3620 of a ninth slot is set too, so kArray + 4144 * 8 can be refused only for
  // lying past the eight.
  put_u32(kArray + 4144 * 7 + 3620 + 4144, 1);
  struct Case {
    uint32_t address;
    bool is;
  };
  const Case cases[] = {{kArray, true},
                        {kArray + 4144 * 7, true},
                        {kArray + 4144 * 8, false},
                        {kArray + 4144 + 4, false},
                        {kArray - 4144, false},
                        {0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(native60::Native60IsCameraObject(base, c.address), c.is) << std::hex << c.address;
  put_u32(kArray + 3620, 0);
  EXPECT_FALSE(native60::Native60IsCameraObject(base, kArray)) << "not in use";
}

}  // namespace
}  // namespace velra::test
