// The copy job list: the start of a job once both files are open, the close
// of a job's files, and the module's last release.
#include <map>
#include <vector>

#include "sound/stream_layer/job_records.h"
#include "stream_layer_fixture.h"

namespace {

using namespace velra::game::stream_layer;

constexpr uint32_t kJob = 0x83100000;
constexpr uint32_t kJob2 = 0x83100400;
constexpr uint32_t kSource = 0x83110000;
constexpr uint32_t kDestination = 0x83110200;
constexpr uint32_t kBuffer = 0x83120000;

// The host-file handle operations the list calls, answered by the test while
// they are least forms: ready words, a source size, the read's answer.
class FileCopyJobTest : public velra::test::StreamLayerTest {
 protected:
  void SetUp() override {
    StreamLayerTest::SetUp();
    more_least_forms = [this](uint32_t address, PPCContext& c, uint8_t*) {
      const auto handle = static_cast<uint32_t>(c.r3);
      switch (address) {
        case 0x829AAA08: c.r3 = ready[handle]; break;
        case 0x829A9188: c.r3 = 5000; break;
        case 0x829AA358:
          reads.push_back({handle, static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)});
          c.r3 = 3;
          break;
        case 0x829AA148: closed.push_back(handle); break;
        case 0x829B6458: steps.push_back(handle); break;
        default: break;
      }
    };
  }
  void put_job(uint32_t job, int32_t status) {
    guest::fill_guest(base, job, 0, 880);
    put_u32(job + 4, static_cast<uint32_t>(status));
    put_u32(job + 796, kSource);
    put_u32(job + 800, kDestination);
    put_u32(job + 836, kBuffer);
  }
  void poll(uint32_t job) {
    ctx.r3 = job;
    sub_829B6590(ctx, base);
  }

  std::map<uint32_t, uint32_t> ready;
  std::vector<std::vector<uint32_t>> reads;
  std::vector<uint32_t> closed;
  std::vector<uint32_t> steps;
};

TEST_F(FileCopyJobTest, AJobStartsOnceBothFilesAreOpen) {
  put_job(kJob, kCopyWaiting);
  ready[kSource] = 1;
  poll(kJob);
  EXPECT_EQ(u32(kJob + 4), 1u) << "the destination is not open yet";
  EXPECT_TRUE(reads.empty());

  ready[kDestination] = 1;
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
  ctx.r3 = kJob;
  sub_829B6348(ctx, base);
  EXPECT_EQ(closed, std::vector<uint32_t>{kSource});
  EXPECT_EQ(u32(kJob + 796), 0u);
  EXPECT_EQ(u32(kJob + 4), 0u);
  EXPECT_EQ(u32(kJob + 8), 0u);

  // Two listed jobs and a live lock: the last release empties the list.
  put_job(kJob, 2);
  put_job(kJob2, 1);
  put_u32(kJob + 876, kJob2);
  put_u32(kJob2 + 872, kJob);
  put_u32(kCopyListHead, kJob);
  put_u32(kCopyLock, make_section(kCopyLockMemory));
  put_u32(kCopyCount, 2);
  closed.clear();
  sub_829B6660(ctx, base);
  EXPECT_EQ(u32(kCopyListHead), kJob) << "not the last release";
  sub_829B6660(ctx, base);
  EXPECT_EQ(u32(kCopyListHead), 0u);
  EXPECT_EQ(closed, (std::vector<uint32_t>{kSource, kDestination, kSource, kDestination}));
  EXPECT_EQ(bytes(kJob, 880), std::vector<uint8_t>(880, 0));
  EXPECT_EQ(bytes(kJob2, 880), std::vector<uint8_t>(880, 0));
  EXPECT_EQ(u32(kCopyLock), 0u);
}

}  // namespace
