// The host-file device as a whole: counted start and stop with its lock and
// two real worker threads, the lock modules, the control codes and the path
// queries.
#include <chrono>
#include <thread>

#include "sound/stream_layer/job_records.h"
#include "sound/streaming/file_devices.h"
#include "sound/streaming/host_file_fixture.h"
#include "sound/streaming/library_records.h"

namespace {

namespace fs = std::filesystem;
using namespace velra::game::streaming;
using velra::game::stream_layer::kCopyLock;

constexpr uint32_t kBuffer = 0x83200000;
constexpr uint32_t kPath = 0x83100000;

class HostFileDeviceTest : public velra::test::HostFileTest {
 protected:
  // The device as the core set-up finds it: nothing made yet.
  void stopped_device() {
    put_u32(kHostDeviceLock, 0);
    put_u32(kHostWorkerA, 0);
    put_u32(kHostWorkerB, 0);
    guest::fill_guest(base, kWorkerAMemory, 0, 88);
    guest::fill_guest(base, kWorkerBMemory, 0, 88);
  }
  int32_t control(uint32_t target, uint32_t code) {
    ctx.r3 = target, ctx.r4 = code, ctx.r5 = 0, ctx.r6 = 0;
    sub_829AAD38(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  int32_t path_query(PPCFunc* query, const char* path) {
    if (path == nullptr) return call(query, 0);
    put_string(kPath, path);
    return call(query, kPath);
  }
};

// Two starts and one stop keep the workers and the open handles; the last
// stop closes every handle, ends both workers and disposes of the lock. In
// between a read runs on the real worker thread.
TEST_F(HostFileDeviceTest, StartAndStopCountAndReadThroughARealWorker) {
  stopped_device();
  put_u32(kWorkerProcessor, 3);
  sub_829A99F8(ctx, base);
  sub_829A99F8(ctx, base);
  EXPECT_EQ(u32(kHostDeviceCount), 2u);
  ASSERT_NE(u32(kHostDeviceLock), 0u);
  ASSERT_EQ(u32(kHostWorkerA), kWorkerAMemory);
  ASSERT_EQ(u32(kHostWorkerB), kWorkerBMemory);
  EXPECT_EQ(u32(kWorkerAMemory + 80), 3u) << "the kept processor";
  EXPECT_EQ(u32(kWorkerBMemory + 80), 3u);

  make_file("f.bin", 3000);
  const uint32_t h = put_handle(7, "cache:\\f.bin", 0);
  ASSERT_EQ(call(sub_829AA358, h, 4, kBuffer), 2);
  for (int i = 0; i < 500 && handle(h).status != HostStatus::kDone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sub_829AABC8(ctx, base);
  }
  EXPECT_EQ(handle(h).status, HostStatus::kDone);
  EXPECT_EQ(u8(kBuffer + 2999), pattern(2999));
  EXPECT_EQ(u8(kBuffer + 3000), 0);

  sub_829AAAC0(ctx, base);
  EXPECT_EQ(u32(kHostWorkerA), kWorkerAMemory) << "one start is left";
  EXPECT_EQ(u32(h), 1u);
  sub_829AAAC0(ctx, base);
  EXPECT_EQ(u32(h), 0u) << "closed by the last stop";
  EXPECT_EQ(u32(kHostWorkerA), 0u);
  EXPECT_EQ(u32(kHostWorkerB), 0u);
  EXPECT_EQ(u32(kWorkerAMemory), 0u);
  EXPECT_EQ(u32(kHostDeviceLock), 0u);
  EXPECT_EQ(u32(kHostDeviceCount), 0u);

  // The settings reach only workers that exist, and are kept.
  call(sub_829A8E58, 5);
  call(sub_829A8EC0, 1);
  EXPECT_EQ(u32(kWorkerPriority), 5u);
  EXPECT_EQ(u32(kWorkerProcessor), 1u);
}

TEST_F(HostFileDeviceTest, TheLockModulesStartAndStopByCount) {
  sub_829AAEB0(ctx, base);
  const uint32_t global = u32(kGlobalLock), copy = u32(kCopyLock);
  EXPECT_NE(global, 0u);
  EXPECT_NE(copy, 0u);
  sub_829AAEB0(ctx, base);
  EXPECT_EQ(u32(kCopyLock), copy);
  sub_829AAF08(ctx, base);
  EXPECT_EQ(u32(kCopyLock), copy);
  sub_829AAF08(ctx, base);
  EXPECT_EQ(u32(kCopyLock), 0u);
  EXPECT_EQ(u32(kGlobalLock), 0u);
}

// Should the registry's report forwarder become the message hook (as the
// device's set-callback slot may make it), a report that the registry's
// error callback passes back to the message hook is dropped, so one device
// report ends after one delivery.
TEST_F(HostFileDeviceTest, AReportPassedBackToTheHookEnds) {
  constexpr uint32_t kErrorCallback = 0x82500400;
  int deliveries = 0;
  fake(kErrorCallback, [&deliveries](PPCContext& c, uint8_t* b) {
    ++deliveries;
    c.r3 = c.r4;
    sub_829A8918(c, b);
  });
  put_u32(kHookRoutine, kRegistryForwarder);
  put_u32(kRegistryCallback, kErrorCallback);
  call(sub_829A98F8, 0);
  EXPECT_EQ(deliveries, 1);
  call(sub_829A98F8, 0);
  EXPECT_EQ(deliveries, 2) << "the next report is delivered again";
}

// Each code reaches its query with r3 passed on; codes the device does not
// know (100 among them, which name resolution sends) answer -1.
TEST_F(HostFileDeviceTest, ControlCodes) {
  make_file("f.bin", 10);
  make_file("big.bin", 0);
  fs::resize_file(cache_ / "big.bin", 0x100000800ull);  // high word 1, low 0x800
  put_string(kPath, "cache:\\big.bin");
  const uint32_t h = put_handle(0, "cache:\\f.bin", 0);
  handle(h).size = 0x300001800ll;
  handle(h).moved = 0x200000400ll;
  struct Case {
    uint32_t target;
    uint32_t code;
    int32_t answer;
  };
  const Case cases[] = {
      {h, 200, 2},  {h, 201, 0x400},  {kPath, 202, 1}, {kPath, 203, 0x800}, {h, 300, 0x1800},
      {h, 301, 3},  {h, 302, 0x1800}, {h, 600, 1},     {0, 600, 0},         {0, 100, -1},
      {h, 199, -1}, {h, 601, -1},     {0, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ctx.r3 = 0x5555;
    EXPECT_EQ(control(c.target, c.code), c.answer);
  }
  EXPECT_EQ(call(sub_829A8990, 0), static_cast<int32_t>(kHostDeviceInterface));
  EXPECT_EQ(call(sub_829A8E50, 0), 2048);
  call(sub_829A98F8, 0);
  EXPECT_TRUE(posted(kTextUnsupported));
}

// The size queries by name split the 64-bit size of the find record; a
// missing file answers -1; a null path answers 0 from the interface's query
// and -1 from the control's.
TEST_F(HostFileDeviceTest, PathQueries) {
  make_file("big.bin", 0);
  fs::resize_file(cache_ / "big.bin", 0x100000800ull);
  make_file("small.bin", 5000);
  fs::create_directories(cache_ / "folder");
  struct Case {
    PPCFunc* query;
    const char* path;
    int32_t answer;
    uint32_t text;
  };
  const Case cases[] = {
      {sub_829A9008, "cache:\\big.bin", 0x800, 0}, {sub_829A9008, "cache:\\small.bin", 5000, 0},
      {sub_829A9008, "cache:\\none.bin", -1, 0},   {sub_829A9008, nullptr, 0, 0x82047C00},
      {sub_829A9108, "cache:\\big.bin", 0x800, 0}, {sub_829A9108, "cache:\\none.bin", -1, 0},
      {sub_829A9108, nullptr, -1, 0x82047C50},     {sub_829A9088, "cache:\\big.bin", 1, 0},
      {sub_829A9088, "cache:\\small.bin", 0, 0},   {sub_829A9088, "cache:\\none.bin", -1, 0},
      {sub_829A9088, nullptr, -1, 0x82047C28},     {sub_829A9E88, "cache:\\small.bin", 1, 0},
      {sub_829A9E88, "cache:\\folder", 0, 0},      {sub_829A9E88, "cache:\\none.bin", 0, 0},
      {sub_829A9E88, nullptr, 0, 0x82047BD8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "null");
    EXPECT_EQ(path_query(c.query, c.path), c.answer);
    if (c.text != 0) {
      EXPECT_TRUE(posted(c.text));
    }
  }
}

}  // namespace
