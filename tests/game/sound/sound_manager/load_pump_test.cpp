// The load pipeline's pump: a new read into a loaded buffer, the read order
// and the pending-load count.
#include "asset_streaming_fixture.h"
#include "sound/archive_movie_client/archive_cache.h"

namespace velra::test {
namespace {

namespace cache = game::archive_cache;

constexpr uint32_t kB = 0x40100000;

class LoadPumpTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    sm::load_queue(base).read_limit = 1;
    sm::load_queue(base).busy_now = sm::load_queue(base).busy_before = 0;
    sm::read_slot(base).file_handle = 0;
  }
  void pump() { call(sub_82669CF8); }
  int32_t pending() {
    return static_cast<int32_t>(u32(cache::kServiceBlock + cache::kPendingLoads));
  }
  uint32_t loading_flag() { return u32(cache::kServiceBlock + cache::kLoadingFlag); }
  // Whether the table holds (id, buffer) as loaded.
  bool holds(uint16_t id, uint32_t buffer) {
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) {
      if (loaded(i).resource_id == id && loaded(i).buffer == buffer)
        return loaded(i).byte_size != 0;
    }
    return false;
  }
};

TEST_F(LoadPumpTest, AReadStartingIntoALoadedBufferEndsTheOldContentAtOnce) {
  put_loaded(0, 7, kB, 0x800);
  put_loaded(1, 9, kB + 0x800, 0x800);
  put_request(0, 0, sm::kRequestQueued, 8, kB);  // queued without the writer's forgetting
  ASSERT_TRUE(holds(7, kB));
  pump();
  EXPECT_EQ(request(0).state, 0u);  // reading, not yet recorded
  EXPECT_FALSE(holds(7, kB));
  EXPECT_TRUE(holds(9, kB + 0x800));        // its neighbour stays
  EXPECT_EQ(loaded(0).buffer, kB + 0x800);  // the table sorted again
}

TEST_F(LoadPumpTest, APriorityFiveRequestIsReadBeforeAnEarlierMinusThirty) {
  call(sub_82669FF8, 12, kB, static_cast<uint64_t>(-30));
  call(sub_82669FF8, 11, kB + 0x1000, 5);
  call(sub_82669FF8, 13, kB + 0x2000, 5);
  std::vector<uint32_t> order;
  for (int step = 0; step < 6 && order.size() < 3; ++step) {
    pump();
    if (sm::read_slot(base).resource_id != 0xFFFF &&
        (order.empty() || order.back() != sm::read_slot(base).resource_id))
      order.push_back(sm::read_slot(base).resource_id);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{11, 13, 12}));
}

TEST_F(LoadPumpTest, ThePendingCountRisesOncePerBusyQueueAndNeverFallsBelowZero) {
  struct Case {
    int32_t before, busy;
    int32_t lowered;  // set by the 2D layer while the queue is busy, -1 none
    int32_t after;
    uint32_t flag_after;
  };
  // The 2D layer's own counts stay on top of the queue's one.
  for (const Case c : {Case{0, 1, -1, 0, 0}, Case{2, 3, -1, 2, 1}, Case{0, 1, 0, 0, 0}}) {
    SCOPED_TRACE(c.before * 10 + c.lowered);
    put_u32(cache::kServiceBlock + cache::kPendingLoads, static_cast<uint32_t>(c.before));
    put_u32(cache::kServiceBlock + cache::kLoadingFlag, c.before > 0 ? 1 : 0);
    call(sub_82669FF8, 20, kB, 0);
    call(sub_82669FF8, 21, kB + 0x1000, 0);
    pump();  // 20 starts
    EXPECT_EQ(pending(), c.busy);
    EXPECT_EQ(loading_flag(), 1u);
    pump();  // 20 ends, 21 starts
    EXPECT_EQ(pending(), c.busy);
    if (c.lowered >= 0) put_u32(cache::kServiceBlock + cache::kPendingLoads, c.lowered);
    pump();  // 21 ends: the queue is empty
    EXPECT_EQ(request(0).state, sm::kRequestFree);
    EXPECT_EQ(pending(), c.after);
    EXPECT_EQ(loading_flag(), c.flag_after);
    pump();  // still empty: no change
    EXPECT_EQ(pending(), c.after);
  }
}

}  // namespace
}  // namespace velra::test
