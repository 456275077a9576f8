// The load pipeline's pump: a new read into a loaded buffer, the read order
// and the pending-load count; the loaded test and the synchronous load with
// its queueing again and its bounds.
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
    // Entries open: a queued read of one that never opens ends the title.
    reads_finish();
  }
  void pump() { call(sub_82669CF8); }
  int32_t pending() {
    return static_cast<int32_t>(u32(cache::kServiceBlock + cache::kPendingLoads));
  }
  uint32_t loading_flag() { return u32(cache::kServiceBlock + cache::kLoadingFlag); }
  // Every archive entry opens with a handle, is two sectors long and ends at
  // its first poll.
  void reads_finish() { put_entry_sectors(2); }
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

TEST_F(LoadPumpTest, TheLoadedTestMatchesIdAndBufferTogetherAndNeedsASize) {
  put_loaded(0, 7, kB, 0x800);
  put_loaded(1, 7, kB + 0x1000, 0x800);  // the same id in a second buffer
  put_loaded(2, 8, kB + 0x2000, 0);      // recorded without data
  put_loaded(3, 0xFFFF, kB + 0x3000, 0x800);
  put_loaded(4, 9, 0xFFFFFFFF, 0x800);
  struct Case {
    uint64_t id;
    uint32_t buffer, loaded;
  };
  for (const Case c :
       {Case{7, kB, 1}, Case{0x50007, kB + 0x1000, 1}, Case{8, kB, 0}, Case{7, kB + 0x2000, 0},
        Case{8, kB + 0x2000, 0}, Case{0xFFFF, kB + 0x3000, 0}, Case{9, 0xFFFFFFFF, 0}}) {
    SCOPED_TRACE(c.buffer + c.id);
    EXPECT_EQ(call(sub_8266A0B0, c.id, c.buffer), c.loaded);
  }
}

TEST_F(LoadPumpTest, ASynchronousLoadQueuesAtMinusThirtyAndPumpsUntilLoaded) {
  reads_finish();
  // Another request queued first: read before the load only when its
  // priority is not below -30.
  for (const auto& [other, other_first] : {std::pair{-31, false}, {-30, true}, {-29, true}}) {
    SCOPED_TRACE(other);
    call(sub_82669FF8, 12, kB + 0x1000, static_cast<uint64_t>(other));
    EXPECT_EQ(call(sub_82669F88, 0x10009, kB, 0x55), 0u);
    EXPECT_EQ(call(sub_8266A0B0, 9, kB), 1u);
    if (other_first) {
      EXPECT_EQ(sm::read_slot(base).parameter, 0x55u);  // the last read
    }
    EXPECT_EQ(call(sub_8266A0B0, 12, kB + 0x1000), other_first ? 1u : 0u);
    EXPECT_EQ(request(0).resource_id, other_first ? 0xFFFFu : 12u);
    call(sub_8266A128, kB + 0x1000);
    put_loaded(0, 0xFFFF, 0xFFFFFFFF, 0);
    put_loaded(1, 0xFFFF, 0xFFFFFFFF, 0);
  }
  clear_trace();
  EXPECT_EQ(call(sub_82669F88, 0xFFFF, kB), 0u);  // no id: nothing queued or read
  EXPECT_EQ(request(0).state, sm::kRequestFree);
  EXPECT_EQ(file_calls(game::streaming::kTraceOpenEntry), 0u);
}

TEST_F(LoadPumpTest, ALoadRefusedByAFullQueueIsQueuedAgainAndArrives) {
  reads_finish();
  for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i)
    ASSERT_EQ(call(sub_82669FF8, 100 + i, kB + 0x10000 + 0x1000 * i, 7), 0u) << i;
  EXPECT_EQ(call(sub_82669F88, 9, kB), 0u);
  EXPECT_EQ(call(sub_8266A0B0, 9, kB), 1u);
  EXPECT_EQ(call(sub_8266A0B0, 227, kB + 0x10000 + 0x1000 * 127), 1u);  // the last one ahead
  EXPECT_EQ(request(0).state, sm::kRequestFree);
}

TEST_F(LoadPumpTest, ASynchronousLoadThatCannotArriveEnds) {
  struct Case {
    const char* name;
    bool opens, table_full, started;
    size_t opens_tried;
  };
  // Each read of its own ends without data: 16 tries. An entry that never
  // opens costs 64 attempts per read.
  for (const Case c :
       {Case{"table full", true, true, true, 16}, Case{"no open", false, false, true, 16 * 64},
        Case{"never started", true, false, false, 0}}) {
    SCOPED_TRACE(c.name);
    reads_finish();
    if (!c.opens) put_entry_sectors(0);
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i)
      put_loaded(i, c.table_full ? 300 + i : 0xFFFF,
                 c.table_full ? kB + 0x1000 * (i + 1) : 0xFFFFFFFF, c.table_full ? 0x800 : 0);
    sm::load_queue(base).read_limit = c.started ? 1 : 0;
    clear_trace();
    EXPECT_EQ(call(sub_82669F88, 9, kB), 0xFFFFFFFFu) << "the give-up is a failure";
    EXPECT_EQ(call(sub_8266A0B0, 9, kB), 0u);
    EXPECT_EQ(file_calls(game::streaming::kTraceOpenEntry), c.opens_tried);
    EXPECT_EQ(call(sub_8266A0B0, 300, kB + 0x1000), c.table_full ? 1u : 0u);  // nothing else lost
    EXPECT_EQ(request(0).state, sm::kRequestFree);                            // not left queued
    sm::load_queue(base).read_limit = 1;
    sm::read_slot(base).file_handle = 0;
  }
}

}  // namespace
}  // namespace velra::test
