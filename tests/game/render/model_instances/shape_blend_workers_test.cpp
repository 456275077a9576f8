// The shape-blend queue, the dispatch of a job to its builder once per
// buffer parity, and four real worker threads draining the queue.
#include "core/main_loop/main_loop_test.h"
#include "render/model_instances/shape_blend_parts_test.h"

namespace velra::test {
namespace {

// Jobs are built in guest memory, pushed onto the current one of two lists, taken off in order and
// dispatched to a builder chosen by their shapes and weights. The buffer parity decides which
// buffer is written and which pending bit is used up. Two lists alternate, and switching makes the
// other one current and empty. Results are read from the vertex buffers, which are filled with a
// marker beforehand so that a vector nobody wrote is recognised. The last test runs the same path
// on worker threads, where the jobs must be queued before the start events are set.
constexpr uint32_t kJobs = 0x83EA0000;  // 0x60 per job

uint32_t job_address(uint32_t k) { return kJobs + 0x60 * k; }

// A three-shape job on the part's set: indices A, B, C and weights.
void put_job(uint8_t* base, uint32_t job, uint32_t set, std::array<int32_t, 3> shapes,
             std::array<float, 3> w, uint32_t pending = 3) {
  // Zeroing the whole job also leaves list_count at 0, which makes it a three-shape job. A list
  // job is made by writing the count at +76 afterwards.
  guest::fill_guest(base, job, 0, sizeof(sb::ShapeBlendJob));
  auto& j = guest::at<sb::ShapeBlendJob>(base, job);
  j.shape_set = set;
  j.shape_count = 3;
  j.model = ShapeBlendPartWorld::kModel;
  for (uint32_t k = 0; k < 3; ++k) j.index[k] = shapes[k], j.weight[k] = w[k];
  j.pending = pending;
}

class ShapeBlendQueueTest : public ShapeBlendPartTest {
 protected:
  void SetUp() override {
    ShapeBlendPartTest::SetUp();
    guest::fill_guest(base, sb::kQueue, 0, sizeof(sb::ShapeBlendQueue));
    put(sb::kQueueCurrent, 0);
  }
  void push(uint32_t job) {
    ctx.r3 = job;
    sub_824B30E8(ctx, base);
  }
  // A result of 0 means that the current list has nothing left.
  uint32_t take() {
    sub_824B3E88(ctx, base);
    return r32(ctx.r3);
  }
  void dispatch(uint32_t job) {
    ctx.r3 = job;
    sub_824B3198(ctx, base);
  }
};

TEST_F(ShapeBlendQueueTest, JobsAreTakenInOrderFromTheCurrentListUpToItsTwentyPlaces) {
  put_job(base, job_address(0), kSets, {0, 0, 0}, {});
  // Each field is knocked out in a job of its own: offsets 0, 8 and 80 use jobs 1, 3 and 21.
  for (const uint32_t field : {0u, 8u, 80u}) {
    const uint32_t job = job_address(1 + field / 4);
    put_job(base, job, kSets, {0, 0, 0}, {});
    put(job + field, 0);
    push(job);
  }
  EXPECT_EQ(sb::queue(base).count[0], 0) << "no set, model or pending parity: not queued";
  // The same job is pushed each time, so the queue does not filter duplicates and only the list's
  // capacity stops the last push.
  for (uint32_t k = 0; k < 21; ++k) push(job_address(0));
  EXPECT_EQ(sb::queue(base).count[0], 20) << "a 21st job is refused";
  sub_824B3E18(ctx, base);
  EXPECT_EQ(u32(sb::kQueueCurrent), 1u);
  EXPECT_EQ(take(), 0u) << "the new list starts empty; the old one is not run";
  put_job(base, job_address(2), kSets, {0, 0, 0}, {});
  push(job_address(0));
  push(job_address(2));
  EXPECT_EQ(sb::queue(base).count[1], 2);
  EXPECT_EQ(take(), job_address(0));
  EXPECT_EQ(take(), job_address(2));
  EXPECT_EQ(take(), 0u);
  sub_824B3E18(ctx, base);
  EXPECT_EQ(u32(sb::kQueueCurrent), 0u);
  // This list held 20 jobs when it was left, so a count of 0 shows that they were dropped by the
  // switching.
  EXPECT_EQ(sb::queue(base).count[0], 0);
  EXPECT_EQ(sb::queue(base).read[0], 0);
}

// A, B and w3 pick one of the builders; the parity's bit is cleared first,
// and a job whose bit is clear does nothing.
TEST_F(ShapeBlendQueueTest, DispatchRunsTheBuilderOfTheJobOncePerParity) {
  const Part p = add_blend_part(1);
  // One scatter word sends the shape's vector 0 to offset 0 of record 0, and 0xFFFFFFFF ends the
  // list.
  scatter(p, {word(0, 0), 0xFFFFFFFFu});
  auto s = [](uint32_t shape, uint32_t l) { return value(shape, 0, l); };
  const float prev = 5.0f;
  // Lane 0 of shapes 0, 1 and 2 is 1, 2 and 3. The two-shape row gives 1 * 0.5 + 0.25 * 3 = 1.25
  // and the three-shape row 1.5 + 6 = 7.5. Toward B from 5 gives 3.75 + 0.75 = 4.5, and toward B
  // and C 1.25 + 0.75 + 0.5 = 2.5. The weight 9 of a negative A must have no effect.
  const struct {
    const char* name;
    std::array<int32_t, 3> shapes;
    std::array<float, 3> w;
    float expected_x;  // lane 0 of the written vector; the marker when none is written
  } rows[] = {
      {"A = B, w3 = 0: copy A", {1, 1, -1}, {0.5f, 0.5f, 0.0f}, s(1, 0)},
      {"A != B, w3 = 0: two shapes",
       {0, 2, -1},
       {0.5f, 0.25f, 0.0f},
       s(0, 0) * 0.5f + 0.25f * s(2, 0)},
      {"A = B, w3 != 0: three shapes",
       {1, 1, 2},
       {0.5f, 0.25f, 2.0f},
       (s(1, 0) * 0.5f + 0.25f * s(1, 0)) + 2.0f * s(2, 0)},
      {"A and B negative: nothing", {-1, -1, 2}, {0.5f, 0.25f, 2.0f}, -7.0f},
      {"A negative, w3 = 0: toward B",
       {-1, 2, -1},
       {9.0f, 0.25f, 0.0f},
       prev * (1.0f - 0.25f) + 0.25f * s(2, 0)},
      {"A negative, w3 != 0: toward B and C",
       {-1, 2, 0},
       {9.0f, 0.25f, 0.5f},
       (prev * (1.0f - (0.25f + 0.5f)) + 0.25f * s(2, 0)) + 0.5f * s(0, 0)},
      {"toward B and C refuses C negative", {-1, 2, -1}, {9.0f, 0.25f, 0.5f}, -7.0f},
  };
  const uint32_t job = job_address(0);
  for (const auto& row : rows) {
    for (const uint32_t parity : {0u, 1u}) {
      put(sb::kBufferParity, parity);
      mark_buffers(-7.0f);
      // The blends toward a shape start from the vector in the other parity's buffer. It has to be
      // written after mark_buffers(), which would overwrite it.
      put_vec(p.other[parity][0], 0, {prev, prev, prev});
      put_job(base, job, p.set, row.shapes, row.w, 1u << parity);
      dispatch(job);
      EXPECT_EQ(u32(job + 80), 0u) << row.name << ": the parity's bit is cleared";
      EXPECT_EQ(vec(p.current[parity][0], 0)[0], row.expected_x) << row.name << parity;
      mark_buffers(-7.0f);
      dispatch(job);
      EXPECT_EQ(vec(p.current[parity][0], 0)[0], -7.0f) << row.name << ": run once per parity";
    }
  }

  // Mask 3 runs once on each parity; the other parity's bit stays set.
  put_job(base, job, p.set, {0, 0, -1}, {1.0f, 1.0f, 0.0f}, 3);
  put(sb::kBufferParity, 1);
  dispatch(job);
  EXPECT_EQ(u32(job + 80), 1u);
  put(sb::kBufferParity, 0);
  mark_buffers(-7.0f);
  dispatch(job);
  EXPECT_EQ(u32(job + 80), 0u);
  EXPECT_EQ(vec(p.current[0][0], 0)[0], s(0, 0));
  // Checked after all the rows, so the dispatches that refused or skipped a job must have balanced
  // their buffer locks as well.
  expect_released(p);
}

TEST_F(ShapeBlendQueueTest, AListJobBlendsItsPairsAndMoreThanEightAreRefused) {
  const Part p = add_blend_part(1);
  scatter(p, {word(0, 0), 0xFFFFFFFFu});
  const uint32_t job = job_address(0);
  for (const int32_t count : {8, 9, 32}) {
    put_job(base, job, p.set, {0, 0, 0}, {}, 1);
    // The job has room for eight indices from +12 and eight weights from +44. A ninth index would
    // fall on +44, the first weight.
    for (uint32_t k = 0; k < 8; ++k) {
      put(job + 12 + 4 * k, k % 3);
      guest::store_f32(base, job + 44 + 4 * k, 0.125f * static_cast<float>(k + 1));
    }
    put(job + 76, static_cast<uint32_t>(count));
    mark_buffers(-7.0f);
    dispatch(job);
    // The pending bit is used up even when the count is refused.
    EXPECT_EQ(u32(job + 80), 0u) << count;
    float expected = 0.0f;
    // The weights run from 0.125 to 1 and are not normalised, so the eight products add up to
    // 8.625.
    for (uint32_t k = 0; k < 8; ++k)
      expected = 0.125f * static_cast<float>(k + 1) * value(k % 3, 0, 0) + expected;
    EXPECT_EQ(vec(p.current[0][0], 0)[0], count == 8 ? expected : -7.0f) << count;
  }
}

// Four shape-blend workers on hardware threads 1, 2, 3 and 5 drain one list
// of eight jobs (each on a part of its own): every job runs once.
class ShapeBlendWorkerTest : public WorkerLoopTest {
 protected:
  static constexpr uint32_t kWorkerEntry = 0x82A79200;
  // Blocks lie 0x40 apart by worker index. Index 3 is passed over, so the last block is 0x100
  // beyond the first.
  static constexpr uint32_t kBlocks[4] = {0x82E229F8, 0x82E22A38, 0x82E22A78, 0x82E22AF8};
  static constexpr uint32_t kIndexes[4] = {0, 1, 2, 4};
  ShapeBlendPartWorld world;
};

TEST_F(ShapeBlendWorkerTest, FourWorkersRunEveryQueuedJobOnce) {
  constexpr uint32_t kJobCount = 8;
  fake(kWorkerEntry, [this](PPCContext& c, uint8_t* b) {
    ++alive;
    sub_824B3D90(c, b);  // returns once its turn can no longer be waited for
    --alive;
  });
  std::vector<ShapeBlendPartWorld::Part> parts;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    world.init(b);
    work_records::reset_tracker(c, b);
    guest::fill_guest(b, sb::kQueue, 0, sizeof(sb::ShapeBlendQueue));
    guest::store_u32(b, sb::kQueueCurrent, 0);
    for (uint32_t k = 0; k < kJobCount; ++k) {
      parts.push_back(world.add_blend_part(1));
      world.scatter(parts[k], {ShapeBlendPartWorld::word(0, 0), 0xFFFFFFFFu});
      // Equal A and B with a third weight of 0 select the plain copy, so each part should end up
      // with vector 0 of shape k % 3.
      put_job(b, job_address(k), parts[k].set,
              {static_cast<int32_t>(k % 3), static_cast<int32_t>(k % 3), -1}, {1.0f, 0.0f, 0.0f},
              3);
    }
    world.mark_buffers(-7.0f);
    for (uint32_t i = 0; i < 4; ++i) start_worker(c, b, kWorkerEntry, kBlocks[i], 1, kIndexes[i]);
    for (uint32_t k = 0; k < kJobCount; ++k) {
      c.r3 = job_address(k);
      sub_824B30E8(c, b);
    }
    auto& sync = velra::game::worker_sync(b);
    // The workers are started earlier but released only here, once all eight jobs are in the list.
    for (const uint32_t i : kIndexes) kernel.SetEvent(sync.start[i]);
    for (uint32_t i = 0; i < 4; ++i) {
      const auto& p = guest::at<velra::game::WorkerParams>(b, kBlocks[i]);
      EXPECT_EQ(kernel.WaitForSingleObject(p.done_event, kLong), orun::kStatusSuccess)
          << "worker " << i << " ends its round";
    }
    // Stop: the next round of each worker cannot be waited for.
    for (const uint32_t block : kBlocks) guest::store_u32(b, block, 0);
    // The block words are zeroed before this release, so each worker meets the zero at its
    // following wait.
    for (const uint32_t i : kIndexes) kernel.SetEvent(sync.start[i]);
  });
  // The extra round given to stop the workers must not move the read position past the eight jobs.
  EXPECT_EQ(sb::queue(base).read[0], static_cast<int32_t>(kJobCount));
  for (uint32_t k = 0; k < kJobCount; ++k) {
    EXPECT_EQ(guest::load_u32(base, job_address(k) + 80), 2u) << "parity 0 served, job " << k;
    EXPECT_EQ(world.vec(parts[k].current[0][0], 0)[0], ShapeBlendPartWorld::value(k % 3, 0, 0))
        << k;
  }
}

}  // namespace
}  // namespace velra::test
