// The per-slot update of the blend slots: four jobs a slot queued in order
// onto the current list of the shape-blend queue, only jobs with a pending
// parity, a model object and a shape set, no more than a list holds, and
// the reset request that replaces the front-end's per-slot step once.
#include <utility>
#include <vector>

#include "render/model_instances/blend_slot_records_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kLists = 0x833B3A18, kCounts = 0x833B3AB8, kCurrent = 0x833A234C;
constexpr uint32_t kInUse = 0x833B8510, kResetRequests = 0x833B4048;
constexpr uint32_t kPause = 0x832D474A, kFeatures = 0x832D4749;
constexpr uint32_t kFrameStep = 0x833B84CC;

class BlendSlotUpdateTest : public BlendSlotRecordsTest {
 protected:
  void SetUp() override {
    BlendSlotRecordsTest::SetUp();
    // Every character present and a quarter step per frame, so that each
    // run of the front-end's per-slot step shows in its step accumulator.
    for (uint32_t c = 0; c < 4; ++c) put_u8(0x833B852A + 152 * c, 1);
    put_f32(kFrameStep, 0.25f);
  }
  // The four jobs of a slot in queueing order.
  static std::vector<uint32_t> jobs(uint32_t slot) {
    return {blend::shape_channel(slot, 0) + 20, blend::shape_channel(slot, 1) + 20,
            blend::layer_set(slot) + 92, blend::layer_set(slot) + 352};
  }
  void bind(uint32_t job, uint32_t mask = 3) {
    put_u32(job + 0, 0x83E10000);  // shape set
    put_u32(job + 8, 0x83E20000);  // model object
    put_u32(job + 80, mask);
  }
  void update(uint32_t character, uint32_t slot) {
    ctx.r3 = character;
    ctx.r4 = slot;
    sub_824B1198(ctx, base);
  }
  std::vector<uint32_t> list(uint32_t i) const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < u32(kCounts + 4 * i); ++k) out.push_back(u32(kLists + 80 * i + 4 * k));
    return out;
  }
  // The front-end's per-slot reset raises the slot's secondary-motion reset
  // request; its per-slot step takes the request and adds a frame step.
  static uint32_t motion_slot(uint32_t slot) { return 0x833A10D0 + 384 * slot; }
  bool reset_raised(uint32_t slot) const { return u32(motion_slot(slot) + 344) != 0; }
  float accumulator(uint32_t slot) const { return f32(motion_slot(slot) + 372); }
  bool front_end_untouched() const {
    for (uint32_t slot = 0; slot < 4; ++slot)
      if (reset_raised(slot) || accumulator(slot) != 0.0f) return false;
    return true;
  }
};

TEST_F(BlendSlotUpdateTest, FourSlotsQueueSixteenJobsInOrder) {
  put_u32(kCurrent, 1);
  put_u8(kPause, 1);  // the steps rest; the jobs are queued all the same
  std::vector<uint32_t> expected;
  for (uint32_t s = 0; s < 4; ++s) {
    put_u8(kInUse + s, 1);
    for (uint32_t job : jobs(s)) {
      bind(job);
      expected.push_back(job);
    }
  }
  for (uint32_t s = 0; s < 4; ++s) update(3 - s, s);
  EXPECT_EQ(list(1), expected);
  EXPECT_EQ(u32(kCounts), 0u) << "the other list is untouched";
  EXPECT_TRUE(front_end_untouched()) << "no front-end step while paused";
}

TEST_F(BlendSlotUpdateTest, OnlySlotsInUseAndJobsWithMaskModelAndShapeSetAreQueued) {
  const auto j = jobs(2);
  for (uint32_t job : j) bind(job);
  put_u8(kFeatures, 0x10);
  update(0, 2);
  EXPECT_TRUE(list(0).empty()) << "slot not in use";
  EXPECT_TRUE(front_end_untouched()) << "and no step runs";
  put_u8(kInUse + 2, 1);
  put_u32(j[0] + 80, 0);
  put_u32(j[1] + 8, 0);
  put_u32(j[2] + 0, 0);
  update(0, 2);
  EXPECT_EQ(list(0), (std::vector<uint32_t>{j[3]}));
}

TEST_F(BlendSlotUpdateTest, AFullListTakesNoTwentyFirstJob) {
  put_u32(kCounts, 18);
  put_u8(kInUse + 0, 1);
  for (uint32_t job : jobs(0)) bind(job);
  put_u32(kLists + 80, 0x1234);  // list 1 follows list 0
  update(0, 0);
  EXPECT_EQ(u32(kCounts), 20u);
  EXPECT_EQ(u32(kLists + 4 * 18), jobs(0)[0]);
  EXPECT_EQ(u32(kLists + 4 * 19), jobs(0)[1]);
  EXPECT_EQ(u32(kLists + 80), 0x1234u) << "nothing written past the list";
  EXPECT_TRUE(logged("render", "full"));
}

TEST_F(BlendSlotUpdateTest, AResetRequestReplacesTheFrontEndStepForOneUpdate) {
  put_u8(kInUse + 3, 1);
  put_u8(kFeatures, 0x10);
  put_u32(kResetRequests + 12, 1);
  update(1, 3);
  EXPECT_EQ(u32(kResetRequests + 12), 0u);
  EXPECT_EQ(u32(0x833B3848 + 116 * 3 + 112), 0u) << "the reset mark is used up";
  EXPECT_TRUE(reset_raised(3)) << "the front-end's reset ran";
  EXPECT_EQ(accumulator(3), 0.0f) << "in place of its step";
  update(1, 3);
  put_u8(kFeatures, 0);
  update(1, 3);
  put_u8(kFeatures, 0x10);
  put_u8(kPause, 1);
  update(1, 3);
  EXPECT_FALSE(reset_raised(3)) << "the step took the reset request";
  EXPECT_EQ(accumulator(3), 0.25f) << "one per-slot step ran, no more";
}

}  // namespace
}  // namespace velra::test
