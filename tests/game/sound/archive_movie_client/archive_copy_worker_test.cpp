// The copy worker: block copies through the file reader, verification, the
// pause handshake, the abort and the bounds on what cannot be copied.
#include "archive_cache_fixture.h"

namespace velra::test {
namespace {

constexpr uint64_t kStamp = 133137664270000000ull;  // 100-ns units

class ArchiveCopyWorkerTest : public ArchiveCacheTest {
 protected:
  // Runs the worker on a guest thread and waits for it; its exit code.
  uint32_t run_worker() {
    uint32_t code = 0xFFFFFFFF;
    run_on_guest_thread([&](PPCContext& c, uint8_t* b) {
      c.r3 = kBlock;
      c.r4 = 0;
      sub_826B0098(c, b);
      code = guest::r32(c.r3);
    });
    return code;
  }
  // Starts the worker's own thread routine on a guest thread.
  void start_worker_thread() {
    const uint32_t thread = create_thread(0x1E000, 0x826B0530);
    ASSERT_NE(thread, 0u);
    put_u32(kBlock + ac::kWorkerThread, thread);
  }
};

TEST_F(ArchiveCopyWorkerTest, CopiesInBlocksAndStampsTheVerifiedCopy) {
  struct Case {
    uint32_t size;
    uint32_t sectors, blocks_in_loop, takes, give_backs;
  };
  const Case cases[] = {
      {0x50000, 160, 1, 2, 1},        // one block, then a final write of 0 bytes
      {100, 1, 0, 1, 0},              // only the final write
      {0x50000 + 100, 161, 1, 2, 1},  // off whole sectors: the last one is read too
      {0xA0000 + 2048, 321, 2, 3, 2},
  };
  set_entry(0, true);
  for (const Case& c : cases) {
    make_disc(0, c.size);
    fs::remove(copy_file(0));
    clear_sectors_requested();
    takes = give_backs = releases = 0;
    put_u32(kBlock + ac::kChunkCounter, 0);
    // The entry's recorded creation time is what the copy is stamped with (a
    // whole second: some host file systems keep no finer file times).
    ac::cache_entry(base, 0).created = kStamp;
    ac::kCopyNeeded(base) = 1;
    EXPECT_EQ(run_worker(), 0u) << c.size;
    EXPECT_EQ(sectors_requested(), std::vector<uint32_t>{c.sectors}) << c.size;
    EXPECT_EQ(u32(kBlock + ac::kChunkCounter), c.blocks_in_loop) << c.size;
    EXPECT_EQ(takes, static_cast<int>(c.takes)) << c.size;
    EXPECT_EQ(give_backs, static_cast<int>(c.give_backs)) << c.size;
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(read_file(copy_file(0)), disc_data[0]) << c.size;
    EXPECT_EQ(u32(kBlock + ac::kVerifyState), 2u);
    EXPECT_EQ(u32(kBlock + ac::kVerifyPending), 1u);
    EXPECT_EQ(ac::kVerifyCopyHandle(base).get(), ac::kInvalidHandle) << "the files are closed";
    EXPECT_EQ(ac::kVerifyDiscHandle(base).get(), ac::kInvalidHandle);
    // The stamp: the next start-up's validation finds the copy's time equal to
    // the entry's recorded creation time.
    const uint32_t record = 0x83300000;
    const uint32_t handle =
        ac::open_file(ctx, base, kPaths + 64, ac::kReadAccess, 0, ac::kOpenExisting, 0);
    ASSERT_TRUE(ac::read_information(ctx, base, handle, record));
    ac::close_file(ctx, base, handle);
    EXPECT_EQ(u64(record + 4), kStamp);
  }
  // A step after the match ends at once and makes the state ready for the
  // next copy, instead of answering "go on" for ever.
  ctx.r3 = kBlock;
  ctx.r4 = 0;
  sub_826AFDE0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kBlock + ac::kVerifyState), 0u);
}

TEST_F(ArchiveCopyWorkerTest, ExistingCopiesAreLeftAndFlagsZeroAndNoRoomCopyNothing) {
  set_entry(0, true);
  set_entry(1, true);
  make_disc(0, 300);
  make_disc(1, 300);
  make_copy(0);
  ac::kCopyNeeded(base) = 1;
  EXPECT_EQ(run_worker(), 0u);
  EXPECT_EQ(disc_opens, std::vector<uint32_t>{1}) << "archive 0 has its copy already";

  struct Case {
    int32_t flag;
    uint32_t exit_code;
  };
  for (const Case c : {Case{0, 0}, Case{-1, 2}}) {
    fs::remove(copy_file(1));
    forget_readers();
    ac::kCopyNeeded(base) = c.flag;
    EXPECT_EQ(run_worker(), c.exit_code) << c.flag;
    EXPECT_FALSE(reader_made()) << c.flag;
    EXPECT_FALSE(fs::exists(copy_file(1))) << c.flag;
  }
}

TEST_F(ArchiveCopyWorkerTest, ArchivesThatDoNotOpenAreSkipped) {
  for (uint32_t i = 0; i < 3; ++i) {
    set_entry(i, true);
    make_disc(i, 500 + i);
  }
  refused_opens = {1};
  ac::kCopyNeeded(base) = 1;
  // The others are copied; the run ends with 2, so that the incomplete cache
  // is not mounted.
  EXPECT_EQ(run_worker(), 2u);
  EXPECT_EQ(read_file(copy_file(0)), disc_data[0]);
  EXPECT_FALSE(fs::exists(copy_file(1)));
  EXPECT_EQ(read_file(copy_file(2)), disc_data[2]);
  EXPECT_EQ(releases, 1);
}

TEST_F(ArchiveCopyWorkerTest, ACopyThatDiffersIsMadeAgainAFewTimesAtMost) {
  struct Case {
    uint32_t spoilt;
    size_t opens;
    uint32_t exit_code;
    bool kept;
  };
  set_entry(0, true);
  make_disc(0, 0x50000 + 10);
  for (const Case c : {Case{1, 2, 0, true}, Case{10, 3, 2, false}}) {
    disc_opens.clear();
    spoilt_opens = c.spoilt;
    ac::kCopyNeeded(base) = 1;
    EXPECT_EQ(run_worker(), c.exit_code) << c.spoilt;
    EXPECT_EQ(disc_opens.size(), c.opens) << c.spoilt;
    EXPECT_EQ(fs::exists(copy_file(0)), c.kept) << c.spoilt;
    if (c.kept) {
      EXPECT_EQ(read_file(copy_file(0)), disc_data[0]);
    }
    fs::remove(copy_file(0));
  }
}

TEST_F(ArchiveCopyWorkerTest, PausedNothingIsWrittenUntilTheLastReaderReleases) {
  set_entry(0, true);
  make_disc(0, 0xA0000);
  ac::kCopyNeeded(base) = 1;
  put_u32(kBlock + ac::kPendingLoads, 1);
  put_u32(kBlock + ac::kLoadingFlag, 1);
  start_worker_thread();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(worker_state(), 1);
  EXPECT_EQ(guest::r32(u32(kBlock + ac::kLoadingFlag)), 0xFFFFFFFFu) << "the pause is acknowledged";
  EXPECT_EQ(u32(kBlock + ac::kChunkCounter), 0u);
  EXPECT_EQ(takes, 0);
  EXPECT_EQ(fs::file_size(copy_file(0)), 0u);
  put_u32(kBlock + ac::kPendingLoads, 0);
  put_u32(kBlock + ac::kLoadingFlag, 0);
  EXPECT_EQ(wait_for_worker(), 0);
  EXPECT_EQ(read_file(copy_file(0)), disc_data[0]);
}

TEST_F(ArchiveCopyWorkerTest, AbortEndsWithExitCodeTwoAndClosesEverything) {
  set_entry(0, true);
  make_disc(0, 0xA0000);
  ac::kCopyNeeded(base) = 1;
  put_u32(kBlock + ac::kLoadingFlag, 2);
  EXPECT_EQ(run_worker(), 2u);
  EXPECT_EQ(takes, 0);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(fs::file_size(copy_file(0)), 0u) << "the half-made copy waits for the next start-up";
}

}  // namespace
}  // namespace velra::test
