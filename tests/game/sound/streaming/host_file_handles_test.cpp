// The host-file handle pool: opens for reading (shared platform files, the
// directory-set open at once, the wait for the worker) and for writing, the
// pool's and the path field's bounds, close, seek, finish and the locked
// queries, over files of mounted test roots.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/file_library_calls.h"
#include "sound/stream_layer/job_records.h"
#include "sound/stream_layer/stream_layer_fixture.h"
#include "sound/streaming/host_file_handles.h"

namespace {

namespace fs = std::filesystem;
using namespace velra::game::streaming;
namespace layer = velra::game::stream_layer;

constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kSet = 0x83110000;
constexpr uint32_t kSizeWord = 0x83120000;
constexpr uint32_t kWorkerA = 0x83130000;
constexpr uint32_t kWorkerB = 0x83130100;
constexpr uint32_t kJob = 0x82500200;
constexpr uint32_t kPoolEnd = kHostHandles + kHostHandleCount * sizeof(HostFileHandle);

constexpr uint32_t kTextPoolFull = 0x82047D68;
constexpr uint32_t kTextWriteReadOnly = 0x82047DE0;
constexpr uint32_t kFormatOpenFailed = 0x82047D94;

class HostFileHandleTest : public velra::test::StreamLayerTest {
 protected:
  void SetUp() override {
    StreamLayerTest::SetUp();
    cache_ = mount_roots();
    put_string(layer::kShortPrefixText, "q:");
    put_string(layer::kDevicePrefixText, "disc:");
    put_u32(kHostDeviceLock, make_section(0x82E73AFC));
    put_u32(kHostWorkerA, kWorkerA);
    put_u32(kHostWorkerB, kWorkerB);
    put_u32(kPoolEnd, 0xC0DEC0DE);
  }
  void make_file(const char* name, size_t size) {
    std::ofstream out(cache_ / name, std::ios::binary);
    out << std::string(size, 'x');
  }
  // Paths inside "cache:" open at once on the calling thread.
  void put_cache_set() {
    put_string(kSet + 32, "cache:");
    put_u32(kSet + 292, 6);
    put_u32(kSet + 296, 0xFFFFFFFF);
    put_u32(layer::kSetListHead, kSet);
  }
  uint32_t open(const std::string& path, uint32_t mode) {
    put_string(kPath, path);
    ctx.r3 = kPath, ctx.r4 = 0x5555, ctx.r5 = mode;
    sub_829AAE00(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void close(uint32_t handle) {
    ctx.r3 = handle;
    sub_829AA148(ctx, base);
  }
  // Whether the platform still knows the file handle.
  bool platform_file_open(uint32_t file) {
    ctx.r3 = file, ctx.r4 = kSizeWord;
    velra::platform::files::GetFileSizeEx(ctx, base);
    return ctx.r3 != 0;
  }
  std::string string_at(uint32_t address, size_t most = 300) const {
    return guest::read_cstring(base, address, most);
  }
  uint32_t handles_in_use() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < kHostHandleCount; ++i) n += u32(host_handle_address(i)) != 0 ? 1 : 0;
    return n;
  }

  // Job thread kWorkerB with no thread behind it and the job kJob (ticket
  // 5) pending: whoever waits for the job runs it on its own thread.
  void pending_job() {
    using layer::JobThread;
    guest::fill_guest(base, kWorkerB, 0, sizeof(JobThread));
    auto& worker = guest::at<JobThread>(base, kWorkerB);
    worker.valid = 1;
    worker.pending = 1;
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    worker.event = static_cast<uint32_t>(ctx.r3);
    worker.lock = make_section(kWorkerB + offsetof(JobThread, lock_memory));
    worker.function = kJob;
    worker.user = 0x1234;
    worker.ticket = 5;
  }

  fs::path cache_;
};

TEST_F(HostFileHandleTest, ReadingOpensOfOnePathShareOnePlatformFile) {
  make_file("song.bin", 5000);
  make_file("song.bi", 10);
  put_cache_set();
  const uint32_t first = open("cache:\\song.bin", 0);
  ASSERT_EQ(first, host_handle_address(0));
  const uint32_t file = u32(first + 276);
  ASSERT_NE(file, 0u) << "inside a directory set the file opens at once";
  EXPECT_EQ(u32(first + 8), 0u);
  EXPECT_EQ(u64(first + 280), 5000u);
  EXPECT_EQ(u32(first + 288), 3u);
  EXPECT_EQ(u32(first + 436), kWorkerB);
  EXPECT_NE(u32(first + 372), 0u) << "the overlapped event";

  const uint32_t second = open("CACHE:\\Song.BIN", 0);
  ASSERT_EQ(second, host_handle_address(1));
  EXPECT_EQ(u32(second + 276), file);
  EXPECT_EQ(u64(second + 280), 5000u);
  EXPECT_EQ(u32(second + 288), 3u);
  EXPECT_EQ(u32(second + 8), 0u);

  // Neither a path that is a prefix of it nor a writing handle shares.
  const uint32_t shorter = open("cache:\\song.bi", 0);
  EXPECT_NE(u32(shorter + 276), file);
  EXPECT_EQ(u64(shorter + 280), 10u);
  const uint32_t writer = open("cache:\\song.bin", 1);
  EXPECT_EQ(u32(writer + 276), 0u);
  EXPECT_EQ(u32(writer + 8), 2u);
  EXPECT_EQ(u32(writer + 12), 1u);

  close(first);
  EXPECT_EQ(bytes(first, 440), std::vector<uint8_t>(440, 0));
  EXPECT_TRUE(platform_file_open(file)) << "the second handle still reads it";
  close(second);
  EXPECT_FALSE(platform_file_open(file));

  put_u32(writer + 276, 0x777);  // as if its worker had opened it
  const uint32_t reader = open("cache:\\song.bin", 0);
  EXPECT_NE(u32(reader + 276), 0x777u) << "a writing handle lends nothing";
  EXPECT_EQ(u64(reader + 280), 5000u);
  put_u32(writer + 276, 0);
  for (uint32_t handle : {reader, shorter, writer}) close(handle);
  EXPECT_EQ(handles_in_use(), 0u);
}

TEST_F(HostFileHandleTest, WithoutASetTheOpenWaitsForItsWorker) {
  const uint32_t pending = open("cache:\\later.bin", 0);
  ASSERT_NE(pending, 0u);
  EXPECT_EQ(u32(pending + 0), 1u);
  EXPECT_EQ(u32(pending + 8), 1u);
  EXPECT_EQ(u32(pending + 276), 0u);
  EXPECT_EQ(u32(pending + 320), pending + 16);
  EXPECT_EQ(string_at(pending + 16), "cache:\\later.bin");
  // Paths on the read-only prefixes go to worker A.
  EXPECT_EQ(u32(open("disc:\\a.bin", 0) + 436), kWorkerA);
  EXPECT_EQ(u32(open("Q:\\a.bin", 0) + 436), kWorkerA);
  EXPECT_EQ(handles_in_use(), 3u);
}

// The 81st open fails and leaves the word past the pool alone; a close gives
// its record to the next open.
TEST_F(HostFileHandleTest, ThePoolHoldsEightyHandles) {
  for (uint32_t i = 0; i < kHostHandleCount; ++i) {
    ASSERT_EQ(open("cache:\\f.bin", i % 2), host_handle_address(i)) << i;
  }
  EXPECT_FALSE(posted(kTextPoolFull));
  EXPECT_EQ(open("cache:\\f.bin", 0), 0u);
  EXPECT_EQ(open("cache:\\f.bin", 1), 0u);
  EXPECT_TRUE(posted(kTextPoolFull));
  EXPECT_EQ(u32(kPoolEnd), 0xC0DEC0DEu);
  close(host_handle_address(41));
  EXPECT_EQ(open("cache:\\g.bin", 0), host_handle_address(41));
}

// Refused opens answer 0 with their text and leave no record in use.
TEST_F(HostFileHandleTest, RefusedOpens) {
  make_file("ok.bin", 1);
  put_cache_set();
  put_string(kFormatOpenFailed, "open failed: %s");
  struct Case {
    std::string path;  // empty: r3 = 0
    uint32_t mode;
    uint32_t text;
  };
  const Case cases[] = {
      {"", 0, 0x820483E8},
      {"cache:\\ok.bin", 2, 0x820483BC},
      {"disc:\\w.bin", 1, kTextWriteReadOnly},
      {"q:\\w.bin", 1, kTextWriteReadOnly},
      {"cache:\\missing.bin", 0, kHostMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    put_string(kPath, c.path);
    ctx.r3 = c.path.empty() ? 0 : kPath, ctx.r5 = c.mode;
    sub_829AAE00(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_TRUE(posted(c.text));
    EXPECT_EQ(handles_in_use(), 0u);
  }
  EXPECT_EQ(string_at(kHostMessage), "open failed: cache:\\missing.bin");
}

// A full path of 259 characters fits the record's field; one more is refused
// rather than cut or written past it.
TEST_F(HostFileHandleTest, TheFullPathMustFitItsField) {
  const std::string fits = "cache:\\" + std::string(252, 'a');
  for (uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    const uint32_t handle = open(fits, mode);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(string_at(handle + 16, 400), fits);
    close(handle);
    EXPECT_EQ(open(fits + "a", mode), 0u);
    EXPECT_EQ(handles_in_use(), 0u);
    EXPECT_EQ(u32(host_handle_address(0) + 276), 0u);
  }
  EXPECT_TRUE(logged("sound", "does not fit"));
}

// A failed synchronous open's text is built in the device's message buffer
// and cut before the device lock's memory, which follows it.
TEST_F(HostFileHandleTest, TheOpenFailureTextStopsBeforeTheDeviceLock) {
  put_cache_set();
  make_file("ok.bin", 1);
  std::string format(200, 'F');
  format.append("%s");
  put_string(kFormatOpenFailed, format);
  const std::vector<uint8_t> section = bytes(kHostDeviceLockMemory, 32);
  EXPECT_EQ(open("cache:\\" + std::string(240, 'm'), 0), 0u);
  EXPECT_EQ(string_at(kHostMessage, 1000),
            format.substr(0, 200) + "cache:\\" + std::string(116, 'm'));
  EXPECT_EQ(bytes(kHostDeviceLockMemory, 32), section);
  EXPECT_NE(open("cache:\\ok.bin", 0), 0u) << "the lock still works";
}

// Close raises the abort flag before it waits for the handle's job, and
// releases the record only after the job has run.
TEST_F(HostFileHandleTest, CloseStopsAndWaitsForTheRunningJob) {
  const uint32_t handle = open("cache:\\f.bin", 0);
  pending_job();
  std::vector<std::vector<uint32_t>> seen;  // {abort flag, in use} as the job ran
  fake(kJob, [&](PPCContext&, uint8_t*) { seen.push_back({u32(handle + 396), u32(handle)}); });
  put_u32(handle + 312, 5);
  close(handle);
  EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{1, 1}}));
  EXPECT_EQ(bytes(handle, 440), std::vector<uint8_t>(440, 0));
  EXPECT_EQ(u32(kWorkerB + 4), 0u) << "no longer pending";

  ctx.r3 = 0;
  sub_829AA148(ctx, base);
  ctx.r3 = handle;
  sub_829AA148(ctx, base);
  EXPECT_TRUE(posted(0x82047E30));
  EXPECT_TRUE(posted(0x82047E08));
}

// Finish waits for a transfer in progress and leaves every handle idle; a
// finished transfer, or one whose post was refused, has nothing to wait for.
TEST_F(HostFileHandleTest, FinishWaitsOnlyForATransferInProgress) {
  struct Case {
    uint32_t status;
    int32_t ticket;
    size_t runs;       // of the pending job
    uint32_t pending;  // +8 afterwards
    int32_t ticket_after;
  };
  const Case cases[] = {
      {2, 5, 1, 0, 0},
      {1, 5, 0, 3, 5},
      {3, 5, 0, 3, 5},
      {2, -1, 0, 0, 0},
  };
  const uint32_t handle = open("cache:\\f.bin", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.ticket);
    pending_job();
    size_t runs = 0;
    fake(kJob, [&](PPCContext&, uint8_t*) { ++runs; });
    put_u32(handle + 4, c.status);
    put_u32(handle + 8, 3);
    put_u32(handle + 312, static_cast<uint32_t>(c.ticket));
    ctx.r3 = handle;
    sub_829AA6A0(ctx, base);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(u32(handle + 4), 0u);
    EXPECT_EQ(u32(handle + 8), c.pending);
    EXPECT_EQ(static_cast<int32_t>(u32(handle + 312)), c.ticket_after);
  }
  ctx.r3 = 0;
  sub_829AA6A0(ctx, base);
  ctx.r3 = host_handle_address(9);
  sub_829AA6A0(ctx, base);
  EXPECT_TRUE(posted(0x820481A8));
  EXPECT_TRUE(posted(0x82048180));
}

TEST_F(HostFileHandleTest, SeekStaysBetweenZeroAndTheEnd) {
  const uint32_t handle = open("cache:\\f.bin", 0);
  put_u32(handle + 288, 10);
  struct Case {
    int32_t offset;
    uint32_t origin;
    int32_t position;
  };
  // From position 2 of 10 sectors.
  const Case cases[] = {
      {3, 0, 3},  {3, 1, 5},  {-3, 2, 7},  {0, 2, 10}, {11, 0, 10},
      {9, 1, 10}, {-3, 1, 0}, {-11, 2, 0}, {5, 7, 0},  {5, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
    put_u32(handle + 292, 2);
    ctx.r3 = handle, ctx.r4 = static_cast<uint32_t>(c.offset), ctx.r5 = c.origin;
    sub_829AA1C0(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.position);
    EXPECT_EQ(static_cast<int32_t>(u32(handle + 292)), c.position);
  }
  ctx.r3 = host_handle_address(5), ctx.r4 = 3, ctx.r5 = 0;
  sub_829AA1C0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(posted(0x82047E58));
}

// Each query reads its own word, low and high halves of the 64-bit fields
// apart; null and free handles answer 0 after the query's own text.
TEST_F(HostFileHandleTest, LockedQueries) {
  const uint32_t handle = open("cache:\\f.bin", 0);
  put_u32(handle + 4, 3);
  put_u32(handle + 276, 0x1234);
  put_u64(handle + 280, 0x0000000500001800ull);
  put_u32(handle + 292, 9);
  put_u64(handle + 304, 0x0000000700000A00ull);
  struct Case {
    PPCFunc* query;
    uint32_t answer;
    uint32_t null_text;
    uint32_t idle_text;
  };
  const Case cases[] = {
      {sub_829A9188, 0x1800, 0x82047CA0, 0x82047C78},
      {sub_829A9F38, 0x1800, 0x82047CA0, 0x82047C78},
      {sub_829A9FE8, 5, 0x82047CF0, 0x82047CC8},
      {sub_829AA098, 0x1800, 0x82047D40, 0x82047D18},
      {sub_829AA2B0, 9, 0x82047ED0, 0x82047EA8},
      {sub_829AA750, 3, 0x820481F8, 0x820481D0},
      {sub_829AA7F8, 0xA00, 0x82048274, 0x8204824C},
      {sub_829AA8A8, 7, 0x820482C4, 0x8204829C},
      {sub_829AA958, 0xA00, 0x82048314, 0x820482EC},
      {sub_829AAA08, 1, 0x82048364, 0x8204833C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.null_text);
    ctx.r3 = handle;
    c.query(ctx, base);
    EXPECT_EQ(ctx.r3, c.answer);
    ctx.r3 = 0;
    c.query(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_TRUE(posted(c.null_text));
    ctx.r3 = host_handle_address(7);
    c.query(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_TRUE(posted(c.idle_text));
  }
  put_u32(handle + 276, 0);
  ctx.r3 = handle;
  sub_829AAA08(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
