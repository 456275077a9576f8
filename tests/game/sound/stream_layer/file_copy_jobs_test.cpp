// The copy job list: the start of a job once both files are open, the close
// of a job's files, and the module's last release.
#include <vector>

#include "sound/stream_layer/job_records.h"
#include "sound/streaming/host_file_handles.h"
#include "stream_layer_fixture.h"

namespace {

using namespace velra::game::stream_layer;

constexpr uint32_t kJob = 0x83100000;
constexpr uint32_t kJob2 = 0x83100400;
constexpr uint32_t kSource = velra::game::streaming::host_handle_address(0);
constexpr uint32_t kDestination = velra::game::streaming::host_handle_address(1);
constexpr uint32_t kSource2 = velra::game::streaming::host_handle_address(2);
constexpr uint32_t kDestination2 = velra::game::streaming::host_handle_address(3);
constexpr uint32_t kBuffer = 0x83120000;

// The jobs' files are records of the host-file handle pool; the read start
// and the job step, still least forms, are answered by the test.
class FileCopyJobTest : public velra::test::StreamLayerTest {
 protected:
  void SetUp() override {
    StreamLayerTest::SetUp();
    more_least_forms = [this](uint32_t address, PPCContext& c, uint8_t*) {
      const auto handle = static_cast<uint32_t>(c.r3);
      switch (address) {
        case 0x829AA358:
          reads.push_back({handle, static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)});
          c.r3 = 3;
          break;
        case 0x829B6458: steps.push_back(handle); break;
        default: break;
      }
    };
  }
  void put_job(uint32_t job, int32_t status, uint32_t source = kSource,
               uint32_t destination = kDestination) {
    guest::fill_guest(base, job, 0, 880);
    put_u32(job + 4, static_cast<uint32_t>(status));
    put_u32(job + 796, source);
    put_u32(job + 800, destination);
    put_u32(job + 836, kBuffer);
  }
  // A handle in use of a 5,000-byte file; open once it has a platform file
  // (a stand-in value, never closed by these tests).
  void put_file(uint32_t handle, bool open) {
    put_u32(handle, 1);
    put_u32(handle + 276, open ? 0x5EED : 0);
    put_u64(handle + 280, 5000);
  }
  bool in_use(uint32_t handle) const { return u32(handle) != 0; }
  void poll(uint32_t job) {
    ctx.r3 = job;
    sub_829B6590(ctx, base);
  }

  std::vector<std::vector<uint32_t>> reads;
  std::vector<uint32_t> steps;
};

TEST_F(FileCopyJobTest, AJobStartsOnceBothFilesAreOpen) {
  put_job(kJob, kCopyWaiting);
  put_file(kSource, true);
  put_file(kDestination, false);
  poll(kJob);
  EXPECT_EQ(u32(kJob + 4), 1u) << "the destination is not open yet";
  EXPECT_TRUE(reads.empty());

  put_file(kDestination, true);
  poll(kJob);
  EXPECT_EQ(u32(kJob + 4), 2u);
  EXPECT_EQ(u32(kJob + 8), 2u);
  EXPECT_EQ(u64(kJob + 808), 5000u);
  EXPECT_EQ(u32(kJob + 824), 3u) << "a partial last sector counts";
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], (std::vector<uint32_t>{kSource, 64, kBuffer}));
  EXPECT_EQ(u32(kJob + 828), 3u);
  EXPECT_TRUE(steps.empty());
  poll(kJob);
  EXPECT_EQ(steps, std::vector<uint32_t>{kJob}) << "a running job runs its step";

  put_u32(kJob + 12, 1);
  poll(kJob);
  EXPECT_EQ(steps.size(), 1u) << "a stopped job is left alone";
  poll(0);
  EXPECT_TRUE(posted(kTextNoCopyJob));
}

TEST_F(FileCopyJobTest, CloseFilesAndTheLastRelease) {
  put_job(kJob, 2);
  put_u32(kJob + 8, 3);
  put_u32(kJob + 800, 0);
  put_file(kSource, false);
  put_file(kDestination, false);
  ctx.r3 = kJob;
  sub_829B6348(ctx, base);
  EXPECT_FALSE(in_use(kSource));
  EXPECT_TRUE(in_use(kDestination)) << "not the job's file";
  EXPECT_EQ(u32(kJob + 796), 0u);
  EXPECT_EQ(u32(kJob + 4), 0u);
  EXPECT_EQ(u32(kJob + 8), 0u);

  // Two listed jobs and a live lock: the last release empties the list.
  put_job(kJob, 2);
  put_job(kJob2, 1, kSource2, kDestination2);
  for (uint32_t file : {kSource, kDestination, kSource2, kDestination2}) put_file(file, false);
  put_u32(kJob + 876, kJob2);
  put_u32(kJob2 + 872, kJob);
  put_u32(kCopyListHead, kJob);
  put_u32(kCopyLock, make_section(kCopyLockMemory));
  put_u32(kCopyCount, 2);
  sub_829B6660(ctx, base);
  EXPECT_EQ(u32(kCopyListHead), kJob) << "not the last release";
  EXPECT_TRUE(in_use(kSource));
  sub_829B6660(ctx, base);
  EXPECT_EQ(u32(kCopyListHead), 0u);
  for (uint32_t file : {kSource, kDestination, kSource2, kDestination2}) {
    EXPECT_FALSE(in_use(file)) << std::hex << file;
  }
  EXPECT_EQ(bytes(kJob, 880), std::vector<uint8_t>(880, 0));
  EXPECT_EQ(bytes(kJob2, 880), std::vector<uint8_t>(880, 0));
  EXPECT_EQ(u32(kCopyLock), 0u);
}

}  // namespace
