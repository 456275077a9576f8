// The reader poll's recovery: a cached read that fails or stalls is restarted
// from the archive's own file, a failed read from the own file ends the other
// script tasks before the damaged-disc screen, and the restart count's bound.
#include "asset_streaming_fixture.h"
#include "core/main_loop/main_loop.h"
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/sound_manager/archive_reads.h"

namespace velra::test {
namespace {

namespace cache = game::archive_cache;

constexpr uint16_t kId = 5;
constexpr uint32_t kArchive = 6;  // not 3: an answer equal to r3 does not count
constexpr uint32_t kPath = 0x40300000;

class ArchiveReadsTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    file_handle_ = open_handle(9, game::streaming::kHandleReading);
    sm::ResourceReadSlot& slot = sm::read_slot(base);
    slot.file_handle = file_handle_;
    slot.resource_id = kId;
    slot.buffer = 0x40100000;
    slot.retry_count = 0;
    put_u8(sm::kResourceFileTable + 4 * kId, kArchive);
    for (uint32_t i = 0; i < cache::kArchiveCount; ++i) put_u32(entry(i), 100 + i);
    put_u32(entry(2), kArchive);
    put_u32(entry(2) + 8, kPath);
    put_u32(entry(2) + 12, 1);  // cache word
    answer(0x829A7900, sm::kDirectoryLoaded);
  }
  // The state the handle's poll answers; no read of its own attached.
  void set_status(uint32_t status) {
    auto& handle = game::streaming::file_handle_at(base, file_handle_);
    handle.state = static_cast<uint8_t>(status);
    handle.buffer = 0;
  }
  uint32_t reads() const { return file_calls(game::streaming::kTraceRead); }
  static uint32_t entry(uint32_t i) { return cache::kDataArchiveTable + 28 * i; }
  void set_cached(bool on) {
    put_u32(cache::kServiceBlock + cache::kUtilityDrive, on);
    put_u32(cache::kServiceBlock + cache::kCacheReady, on);
  }
  uint32_t file_handle_ = 0;
  // Makes the read `elapsed` ms old.
  void read_age(uint32_t elapsed) {
    sub_82782080(ctx, base);
    put_u32(sm::kReadStartTick, guest::r32(ctx.r3) - elapsed);
  }
};

TEST_F(ArchiveReadsTest, ACachedReadThatFailsOrStallsRestartsAndDropsTheCacheWord) {
  struct Case {
    uint32_t status, age;
    bool restarts;
    uint32_t answer;
  };
  for (const Case c : {Case{sm::kReadFailed, 0, true, 1}, Case{sm::kReadFinished, 60000, true, 1},
                       Case{0, 61000, true, 1}, Case{0, 50000, false, 1},
                       Case{sm::kReadFinished, 50000, false, 0}}) {
    SCOPED_TRACE(c.status * 100000 + c.age);
    seen.clear();
    clear_trace();
    set_cached(true);
    put_u32(entry(2) + 12, 1);
    sm::read_slot(base).file_handle = file_handle_;
    set_status(c.status);
    read_age(c.age);
    EXPECT_EQ(call(sub_8266A658, 0), c.answer);
    EXPECT_EQ(reads(), c.restarts ? 1u : 0u);
    EXPECT_EQ(u32(entry(2) + 12), c.restarts ? 0u : 1u);
    EXPECT_EQ(count(0x82780F88), 0u);
    if (c.restarts) {
      EXPECT_EQ(traced(game::streaming::kTraceRead), std::vector<uint32_t>{file_handle_});
      EXPECT_EQ(r3_of(0x829A7AF0), std::vector<uint32_t>{kArchive});  // the own file
      EXPECT_EQ(sm::read_slot(base).file_handle, file_handle_);
    }
  }
  // An archive that reads from its own file has no time limit.
  put_u32(entry(2) + 12, 0);
  seen.clear();
  clear_trace();
  sm::read_slot(base).file_handle = file_handle_;
  set_status(0);
  read_age(70000);
  EXPECT_EQ(call(sub_8266A658, 0), 1u);
  EXPECT_EQ(reads(), 0u);
}

TEST_F(ArchiveReadsTest, TheRestartCountStaysWithinItsBound) {
  set_cached(true);
  for (const auto& [before, after] : {std::pair<uint32_t, uint32_t>{0, 1},
                                      {0x7FFFFFFE, 0x7FFFFFFE},
                                      {0x7FFFFFFF, 0x7FFFFFFE},
                                      {0x80000000, 0}}) {
    put_u32(entry(2) + 12, 1);
    set_status(sm::kReadFailed);
    sm::read_slot(base).retry_count = before;
    call(sub_8266A658, 0);
    EXPECT_EQ(sm::read_slot(base).retry_count, after) << before;
  }
}

TEST_F(ArchiveReadsTest, AFailedOwnFileReadDeletesTheOtherTasksThenShowsTheDamagedDiscScreen) {
  set_cached(false);
  for (uint32_t id : {1u, 5u, 23u}) game::task(base, id).flags = game::kTaskInUse;
  game::kCurrentTask(base) = 5;
  std::vector<uint32_t> flags_at_screen;
  answers[0x82780F88] = [&](PPCContext&, uint8_t* b) {
    for (uint32_t id : {1u, 5u, 23u}) flags_at_screen.push_back(game::task(b, id).flags);
  };
  set_status(sm::kReadFailed);
  EXPECT_EQ(call(sub_8266A658, 0), 1u);
  EXPECT_EQ(flags_at_screen, (std::vector<uint32_t>{0, game::kTaskInUse, 0}));
  EXPECT_EQ(reads(), 0u);  // no restart
}

TEST_F(ArchiveReadsTest, OnlyReaderZeroWithAHandleIsPolled) {
  set_status(sm::kReadFinished);
  EXPECT_EQ(call(sub_8266A658, 1), 0u);
  EXPECT_EQ(sm::read_slot(base).file_handle, file_handle_);
  EXPECT_EQ(sm::read_slot(base).poll_count, 0u);
  EXPECT_EQ(call(sub_8266A658, 0), 0u);  // finished: closed
  EXPECT_EQ(sm::read_slot(base).file_handle, 0u);
  EXPECT_EQ(traced(game::streaming::kTraceClose), std::vector<uint32_t>{file_handle_});
  EXPECT_EQ(call(sub_8266A658, 0), 0u);  // no handle
  EXPECT_EQ(count(0x829B0900), 1u);      // one poll: one I/O tick
}

}  // namespace
}  // namespace velra::test
