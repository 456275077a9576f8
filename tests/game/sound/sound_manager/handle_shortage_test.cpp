// A queued read whose start finds none of the streaming library's file
// handles free, or no reader for one: it stays queued and is started again
// in later pump steps, is read once a handle is free, and ends the title
// only when the shortage outlasts its bound, naming the shortage on the log.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "asset_streaming_fixture.h"
#include "platform/crt/crt.h"
#include "sound/sound_manager/archive_reads.h"

namespace velra::test {
namespace {

namespace fs = game::streaming;

constexpr uint16_t kId = 9;
constexpr uint32_t kBuffer = 0x40100000;

// The damaged-disc screen ends the title; here the end unwinds into the test.
struct TitleEnded {
  int code;
};

class HandleShortageTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    previous_end_ = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
    sm::load_queue(base).read_limit = 1;
    put_entry_sectors(2);                                   // every entry opens, two sectors long
    put_u32(sm::kResourceFileTable + 4 * kId, 0x03000102);  // archive 3, entry 0x102
  }
  void TearDown() override {
    give_all_back();
    crt::set_end_title_handler(previous_end_);
    AssetStreamingTest::TearDown();
  }

  void take(Shortage shortage) {
    shortage_ = shortage;
    held_ = take_all(ctx, base, shortage);
  }
  void give_one_back() {
    give_back(ctx, base, shortage_, held_.back());
    held_.pop_back();
  }
  void give_all_back() {
    while (!held_.empty()) give_one_back();
  }

  void queue_read() { ASSERT_EQ(call(sub_82669FF8, kId, kBuffer, 0, 0), 0u); }
  bool read_in() { return call(sub_8266A0B0, kId, kBuffer) == 1; }
  // Runs up to `steps` pump steps of the main loop: how many ran before one
  // ended the title (all of them when none did).
  uint32_t pump(uint32_t steps) {
    for (uint32_t n = 0; n < steps; ++n) {
      try {
        sub_82669CF8(ctx, base);
      } catch (const TitleEnded& ended) {
        end_code_ = ended.code;
        return n;
      }
    }
    return steps;
  }
  size_t screens() const {
    size_t n = 0;
    for (const std::string& line : log_texts("kernel"))
      n += line.find("damaged-disc screen") != std::string::npos ? 1 : 0;
    return n;
  }

  Shortage shortage_ = Shortage::kHandles;
  std::vector<uint32_t> held_;
  int end_code_ = -1;
  crt::EndTitleHandler previous_end_;
};

TEST_F(HandleShortageTest, AReadWaitsForAFreeHandleAndIsReadOnceOneIs) {
  for (const Shortage shortage : {Shortage::kHandles, Shortage::kReaders}) {
    SCOPED_TRACE(shortage == Shortage::kHandles ? "handles" : "readers");
    take(shortage);
    clear_trace();
    sm::read_slot(base).resource_id = sm::kNoResource;
    queue_read();
    // All but the last step the bound allows: the read stays queued, tried
    // once a step, and nothing of it is in the read slot.
    EXPECT_EQ(pump(sm::kHandleWaitSteps - 1), sm::kHandleWaitSteps - 1);
    EXPECT_EQ(request(0).state, sm::kRequestQueued);
    EXPECT_EQ(file_calls(fs::kTraceOpenEntry), sm::kHandleWaitSteps - 1);
    EXPECT_EQ(sm::read_slot(base).file_handle, 0u);
    EXPECT_EQ(sm::read_slot(base).resource_id, sm::kNoResource);
    EXPECT_FALSE(read_in());
    // One comes free: the read starts in the next step and is in after the
    // one after it.
    give_one_back();
    EXPECT_EQ(pump(1), 1u);
    EXPECT_EQ(request(0).state, 0u);
    EXPECT_EQ(pump(1), 1u);
    EXPECT_TRUE(read_in());
    EXPECT_EQ(request(0).state, sm::kRequestFree);
    give_all_back();
    call(sub_8266A3B8, kBuffer);
  }
  EXPECT_EQ(end_code_, -1);
  EXPECT_EQ(screens(), 0u);
  EXPECT_FALSE(logged("sound", "cannot be"));
}

// A shortage that never ends ends the title in the last step of the bound;
// the log names the shortage, not the file. A read cancelled and queued
// again waits anew. (The title ends once a run: one shortage a test.)
struct Outlasting {
  Shortage shortage;
  const char* named;
};
class OutlastingShortageTest : public HandleShortageTest,
                               public ::testing::WithParamInterface<Outlasting> {};

TEST_P(OutlastingShortageTest, EndsTheTitleInTheLastStepOfTheBoundAndIsNamed) {
  take(GetParam().shortage);
  queue_read();
  EXPECT_EQ(pump(sm::kHandleWaitSteps - 1), sm::kHandleWaitSteps - 1);
  call(sub_8266A128, kBuffer);
  queue_read();
  EXPECT_EQ(pump(sm::kHandleWaitSteps), sm::kHandleWaitSteps - 1);
  EXPECT_EQ(end_code_, 1);
  EXPECT_EQ(screens(), 1u);
  EXPECT_TRUE(
      logged("sound", fmt::format("resource 9 cannot be read: {} for {} pump steps in a row",
                                  GetParam().named, sm::kHandleWaitSteps)));
  EXPECT_FALSE(logged("sound", "cannot be opened"));
  EXPECT_FALSE(logged("sound", "archive.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Shortages, OutlastingShortageTest,
    ::testing::Values(Outlasting{Shortage::kHandles,
                                 "every file handle of the streaming library was in use"},
                      Outlasting{Shortage::kReaders,
                                 "no reader was free for a file handle of the streaming library"}),
    [](const ::testing::TestParamInfo<Outlasting>& info) {
      return info.param.shortage == Shortage::kHandles ? "Handles" : "Readers";
    });

// A synchronous load's pump steps run back to back, with nothing closing in
// between: they do not count towards the bound. The load itself gives up
// with its failure answer.
TEST_F(HandleShortageTest, ASynchronousLoadsPumpStepsDoNotCountTowardsTheBound) {
  constexpr uint16_t kSyncId = 10;
  constexpr uint32_t kSyncBuffer = 0x40200000;
  put_u32(sm::kResourceFileTable + 4 * kSyncId, 0x03000101);
  take(Shortage::kHandles);
  queue_read();
  EXPECT_EQ(pump(sm::kHandleWaitSteps - 1), sm::kHandleWaitSteps - 1);
  clear_trace();
  uint32_t answer = 0;
  try {
    answer = call(sub_82669F88, kSyncId, kSyncBuffer, 0);
  } catch (const TitleEnded& ended) {
    end_code_ = ended.code;
  }
  EXPECT_EQ(end_code_, -1);
  EXPECT_EQ(answer, 0xFFFFFFFFu);
  EXPECT_GE(file_calls(fs::kTraceOpenEntry), 2u);  // its pump tried the queued read
  give_one_back();
  EXPECT_EQ(pump(2), 2u);
  EXPECT_TRUE(read_in());
  EXPECT_EQ(screens(), 0u);
}

}  // namespace
}  // namespace velra::test
