// File copy jobs over host-file handles: the start of a job once both files
// are open, whole copies through the list pass and the device's passes (the
// length fixed, the destination's platform file ended, both files closed,
// the copy renamed into place), the steps' failures and waits, the close of
// a job's files and the module's start and last release.
#include <filesystem>
#include <vector>

#include "sound/stream_layer/job_records.h"
#include "sound/streaming/host_file_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace velra::game::stream_layer;
using velra::game::streaming::HostStatus;
using velra::game::streaming::kPendingRename;

constexpr uint32_t kJob = 0x83100000;
constexpr uint32_t kJobStride = 0x400;
constexpr uint32_t kBuffers = 0x83200000;
constexpr uint32_t kBufferSize = 64 * 2048;

class FileCopyJobTest : public velra::test::HostFileTest {
 protected:
  void SetUp() override {
    HostFileTest::SetUp();
    put_u32(kCopyLock, make_section(kCopyLockMemory));
  }
  FileCopyJob& job(uint32_t at) { return guest::at<FileCopyJob>(base, at); }

  // A job copying source (a reading handle) to destination (a writing
  // handle) under copy_path, renamed to final_path at the end.
  uint32_t put_job(uint32_t index, uint32_t source, uint32_t destination, const std::string& copy,
                   const std::string& final_name) {
    const uint32_t at = kJob + kJobStride * index;
    guest::fill_guest(base, at, 0, sizeof(FileCopyJob));
    put_u32(at + 4, kCopyWaiting);
    put_u32(at + 796, source);
    put_u32(at + 800, destination);
    put_u32(at + 836, kBuffers + 2 * kBufferSize * index);
    put_u32(at + 840, kBuffers + 2 * kBufferSize * index + kBufferSize);
    put_string(at + 536, copy);
    put_string(at + 276, final_name);
    return at;
  }
  void poll(uint32_t at) {
    ctx.r3 = at;
    sub_829B6590(ctx, base);
  }
  void step(uint32_t at) {
    ctx.r3 = at;
    sub_829B6458(ctx, base);
  }
};

TEST_F(FileCopyJobTest, AJobStartsOnceBothFilesAreOpen) {
  make_file("src.bin", 5000);
  const uint32_t source = put_handle(0, "cache:\\src.bin", 0);
  const uint32_t destination = put_handle(1, "cache:\\out.tmp", 1, false);
  const uint32_t at = put_job(0, source, destination, "cache:\\out.tmp", "cache:\\out.bin");
  poll(at);
  EXPECT_EQ(u32(at + 4), 1u) << "the destination is not open yet";
  EXPECT_EQ(handle(source).pending, 0);

  device_passes();
  device_passes();
  ASSERT_NE(handle(destination).file, 0u);
  poll(at);
  EXPECT_EQ(u32(at + 4), 2u);
  EXPECT_EQ(u32(at + 8), 2u);
  EXPECT_EQ(u64(at + 808), 5000u);
  EXPECT_EQ(u32(at + 824), 3u) << "a partial last sector counts";
  EXPECT_EQ(handle(source).pending, velra::game::streaming::HostPending::kRead);
  EXPECT_EQ(handle(source).transfer.buffer, kBuffers);
  EXPECT_EQ(u32(at + 828), 3u) << "all three sectors taken on";

  handle(destination).position = 2;
  poll(at);
  EXPECT_EQ(u64(at + 816), 4096u) << "a running job runs its step";
  EXPECT_EQ(u32(at + 832), 0u) << "no new transfer while the read is under way";

  put_u32(at + 12, 1);
  handle(destination).position = 1;
  poll(at);
  EXPECT_EQ(u64(at + 816), 4096u) << "a stopped job is left alone";
  poll(0);
  EXPECT_TRUE(posted(kTextNoCopyJob));
}

// Whole copies, several jobs at once: the reads alternate between the two
// buffers, the copy's length is cut to the source's, the destination's
// platform file is ended so both handles close, and each copy is renamed to
// its final name through the one rename slot.
TEST_F(FileCopyJobTest, CopiesRunToTheirFinalNames) {
  struct Case {
    size_t size;
    size_t stale;  // bytes a file of the copy's name already holds
  };
  const Case cases[] = {{64 * 2048 + 3000, 0}, {0, 0}, {5000, 200000}};
  std::vector<uint32_t> jobs;
  uint32_t next = 0;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i);
    make_file("src" + n + ".bin", cases[i].size);
    if (cases[i].stale != 0) make_file("out" + n + ".tmp", cases[i].stale);
    const uint32_t source = put_handle(2 * i, "cache:\\src" + n + ".bin", 0);
    const uint32_t destination = put_handle(2 * i + 1, "cache:\\out" + n + ".tmp", 1, false);
    const uint32_t at =
        put_job(i, source, destination, "cache:\\out" + n + ".tmp", "cache:\\out" + n + ".bin");
    put_u32(at + 872, next == 0 ? 0 : jobs.back());
    if (next != 0) put_u32(jobs.back() + 876, at);
    jobs.push_back(at);
    next = at;
  }
  put_u32(kCopyListHead, jobs.front());
  auto all_ended = [&] {
    for (const uint32_t at : jobs) {
      if (job(at).status != 3 && job(at).status != 4) return false;
    }
    return true;
  };
  for (int pass = 0; pass < 400 && !all_ended(); ++pass) {
    sub_829B6750(ctx, base);
    device_passes();
  }
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    const uint32_t at = jobs[i];
    EXPECT_EQ(job(at).status, 3);
    EXPECT_EQ(job(at).step, 5);
    EXPECT_EQ(job(at).source, 0u);
    EXPECT_EQ(job(at).destination, 0u);
    EXPECT_EQ(u32(velra::game::streaming::host_handle_address(2 * i + 1)), 0u) << "closed";
    EXPECT_EQ(job(at).rename_done, 1);
    EXPECT_FALSE(fs::exists(cache_ / ("out" + n + ".tmp")));
    const std::string copy = host_file("out" + n + ".bin");
    EXPECT_EQ(copy.size(), cases[i].size);
    EXPECT_TRUE(copy == expected(cases[i].size));
  }
  EXPECT_EQ(job(jobs[0]).reads, 3) << "after the first 64 sectors: 2, then nothing twice";
  EXPECT_EQ(u32(kPendingRename), 0u);
}

// A failed transfer ends the job in the copy, length and close steps with
// its handles left open; a copy written under its final name (in any letter
// case) finishes without a rename; a rename waits while another is pending.
TEST_F(FileCopyJobTest, StepsFailWaitOrFinishWithoutARename) {
  make_file("src.bin", 10);
  const uint32_t source = put_handle(0, "cache:\\src.bin", 0);
  const uint32_t destination = put_handle(1, "cache:\\Out.bin", 1);
  for (const int32_t s : {2, 3, 4}) {
    SCOPED_TRACE(s);
    const uint32_t at = put_job(0, source, destination, "cache:\\Out.bin", "CACHE:\\OUT.BIN");
    put_u32(at + 4, kCopyRunning);
    put_u32(at + 8, static_cast<uint32_t>(s));
    handle(destination).status = HostStatus::kFailed;
    step(at);
    EXPECT_EQ(job(at).status, 4);
    EXPECT_EQ(job(at).destination, destination) << "left open";
    EXPECT_EQ(u32(destination), 1u);
  }
  handle(destination).status = HostStatus::kIdle;

  uint32_t at = put_job(0, 0, 0, "cache:\\Out.bin", "CACHE:\\OUT.BIN");
  put_u32(at + 4, kCopyRunning);
  put_u32(at + 8, 5);
  step(at);
  EXPECT_EQ(job(at).status, 3);
  EXPECT_EQ(job(at).rename_from, 0u) << "no rename asked";

  at = put_job(1, 0, 0, "cache:\\a.tmp", "cache:\\a.bin");
  put_u32(at + 4, kCopyRunning);
  put_u32(at + 8, 5);
  put_u32(kPendingRename, 0x83180000);  // another job's rename
  step(at);
  EXPECT_EQ(job(at).status, kCopyRunning) << "waits without failing";
  EXPECT_EQ(job(at).renaming, 0);
  EXPECT_EQ(job(at).rename_from, at + 536);
  EXPECT_EQ(job(at).rename_to, at + 276);
  put_u32(kPendingRename, 0);
  step(at);
  EXPECT_EQ(job(at).renaming, 1);
  EXPECT_EQ(u32(kPendingRename), at + 844);
  step(at);
  EXPECT_EQ(job(at).status, kCopyRunning) << "until the rename job has run";
  put_u32(at + 852, 1);
  step(at);
  EXPECT_EQ(job(at).status, 3);
}

TEST_F(FileCopyJobTest, CloseFilesStartAndTheLastRelease) {
  make_file("src.bin", 10);
  const uint32_t source = put_handle(0, "cache:\\src.bin", 0);
  const uint32_t at = put_job(0, source, 0, "", "");
  put_u32(at + 4, 2);
  put_u32(at + 8, 3);
  ctx.r3 = at;
  sub_829B6348(ctx, base);
  EXPECT_EQ(u32(source), 0u) << "closed";
  EXPECT_EQ(u32(at + 796), 0u);
  EXPECT_EQ(u32(at + 4), 0u);
  EXPECT_EQ(u32(at + 8), 0u);

  // Two listed jobs and a live lock: the last release empties the list.
  const uint32_t s1 = put_handle(1, "cache:\\src.bin", 0);
  const uint32_t d1 = put_handle(2, "cache:\\d1.bin", 1);
  const uint32_t s2 = put_handle(3, "cache:\\src.bin", 0);
  const uint32_t first = put_job(0, s1, d1, "", "");
  const uint32_t second = put_job(1, s2, 0, "", "");
  put_u32(first + 876, second);
  put_u32(second + 872, first);
  put_u32(kCopyListHead, first);
  put_u32(kCopyCount, 2);
  sub_829B6660(ctx, base);
  EXPECT_EQ(u32(kCopyListHead), first) << "not the last release";
  sub_829B6660(ctx, base);
  EXPECT_EQ(u32(kCopyListHead), 0u);
  for (const uint32_t h : {s1, d1, s2}) EXPECT_EQ(u32(h), 0u);
  EXPECT_EQ(bytes(first, 880), std::vector<uint8_t>(880, 0));
  EXPECT_EQ(bytes(second, 880), std::vector<uint8_t>(880, 0));
  EXPECT_EQ(u32(kCopyLock), 0u);

  // The first start makes the lock again; a second start keeps it.
  sub_829B63C8(ctx, base);
  const uint32_t lock = u32(kCopyLock);
  EXPECT_NE(lock, 0u);
  sub_829B63C8(ctx, base);
  EXPECT_EQ(u32(kCopyLock), lock);
  EXPECT_EQ(u32(kCopyCount), 2u);
}

}  // namespace
