// The background file job: a write and a read back through the guest file
// services on a worker thread, and a failed open reported as a failure.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/system_services/system_services.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/vfs.h"

namespace velra::test {
namespace {

using namespace velra::game::services;
namespace fs = std::filesystem;

constexpr uint32_t kPath = 0x83100000, kData = 0x83110000, kBack = 0x83130000;

class FileJobRoundTripTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() / ("file_job_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "cache");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    // The roots only name the folders: "cache:" exists once the utility drive
    // is mounted, as the game's start-up does.
    ctx.r3 = 0, ctx.r4 = 0x4000, ctx.r5 = 0;
    sub_82783CC8(ctx, base);
    ASSERT_EQ(ctx.r3, 0u);
    guest::at<FileJob>(base, kFileJob).handle = 0xFFFFFFFFu;
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  // Polls until the job is no longer running; the poll's last result.
  int32_t finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int32_t result = 1;
    while (result > 0 && std::chrono::steady_clock::now() < deadline) {
      sub_8262C028(ctx, base);
      result = static_cast<int32_t>(ctx.r3);
      if (result > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
  }
  void start(uint32_t buffer, uint32_t count, uint32_t access, uint32_t disposition) {
    ctx.r3 = kFileJob, ctx.r4 = kPath, ctx.r5 = buffer, ctx.r6 = count, ctx.r7 = access,
    ctx.r8 = disposition;
    sub_8262BF88(ctx, base);
  }
  orun::KernelState kernel{memory};
  fs::path root_;
};

TEST_F(FileJobRoundTripTest, WritesAFileAndReadsItBackByteForByte) {
  put_string(kPath, "cache:\\save.bin");
  for (uint32_t i = 0; i < 51200; ++i) put_u8(kData + i, static_cast<uint8_t>(i * 13 + 5));
  start(kData, 51200, 0x40000000, 2);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(fs::file_size(root_ / "cache" / "save.bin"), 51200u);
  start(kBack, 51200, 0x80000000, 3);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(bytes(kBack, 51200), bytes(kData, 51200));
  EXPECT_EQ(guest::at<FileJob>(base, kFileJob).handle.get(), 0xFFFFFFFFu);

  // A write of 0 bytes truncates the file.
  start(kData, 0, 0x40000000, 2);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(fs::file_size(root_ / "cache" / "save.bin"), 0u);
}

TEST_F(FileJobRoundTripTest, AFileThatCannotBeOpenedIsReportedAsAFailure) {
  put_string(kPath, "cache:\\missing.bin");
  start(kBack, 16, 0x80000000, 3);
  EXPECT_EQ(finish(), -1);
  EXPECT_EQ(guest::at<FileJob>(base, kFileJob).status.get(), -1);
}

TEST_F(FileJobRoundTripTest, AFileOnADeviceNotMountedIsReportedAsAFailure) {
  ASSERT_TRUE(orun::vfs::FileSystem::Global().Unmount("cache"));
  put_string(kPath, "cache:\\missing.bin");
  start(kBack, 16, 0x80000000, 3);
  EXPECT_EQ(finish(), -1);
  EXPECT_EQ(guest::at<FileJob>(base, kFileJob).status.get(), -1);
}

TEST_F(FileJobRoundTripTest, AStartThatFailsAfterTheOpenClosesTheFile) {
  // Reading an empty file ends at once (end of file), not pending.
  { std::ofstream(root_ / "cache" / "empty.bin"); }
  put_string(kPath, "cache:\\empty.bin");
  ctx.r3 = kFileJob, ctx.r4 = kPath, ctx.r5 = kBack, ctx.r6 = 16, ctx.r7 = 0x80000000, ctx.r8 = 3;
  sub_8262BDE8(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_EQ(guest::at<FileJob>(base, kFileJob).status.get(), -1);
  EXPECT_EQ(guest::at<FileJob>(base, kFileJob).handle.get(), 0xFFFFFFFFu);
}

// A write to a durable device ends on the durable devices' background
// thread; one that ends failed (the device full) is polled to a failure that
// closes the file, as a start that fails does, so that nothing keeps the
// package's file open.
TEST_F(FileJobRoundTripTest, AWriteThatEndsFailedClosesTheFile) {
  fs::create_directories(root_ / "save");
  orun::vfs::FileSystem::Global().Mount("sav0", root_ / "save", false, true);
  orun::vfs::SetFaultHook([](orun::vfs::Operation operation, const fs::path&) {
    return operation == orun::vfs::Operation::kWrite ? orun::vfs::Error::kDiskFull
                                                     : orun::vfs::Error::kNone;
  });
  put_string(kPath, "sav0:\\data");
  start(kData, 4096, 0x40000000u, 2);
  EXPECT_EQ(finish(), -1);
  orun::vfs::SetFaultHook(nullptr);
  EXPECT_EQ(guest::at<FileJob>(base, kFileJob).handle.get(), 0xFFFFFFFFu) << "the file is closed";
}

}  // namespace
}  // namespace velra::test
