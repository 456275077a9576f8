// The archive cache's start-up: the copy test, the validation of copies on
// the cache drive, the mounting with its time-out, the cached-entry lookups,
// the cache test and the worker state.
#include "archive_cache_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

ac::FileInformation info(uint32_t high, uint32_t low, uint64_t created, uint64_t written) {
  ac::FileInformation record{};
  record.size_high = high;
  record.size_low = low;
  record.created = created;
  record.written = written;
  return record;
}

TEST_F(ArchiveCacheTest, CopyMatchesOnSizeAndTimesWithinTwoHundredSeconds) {
  // Times near the top of the range: a signed or truncated difference would
  // read these differently.
  constexpr uint64_t kT = 0x8000000012345678ull, kSlack = 2000000000ull;
  const ac::FileInformation disc = info(1, 0x5000, kT, kT);
  struct Case {
    ac::FileInformation copy;
    bool matches;
  };
  const Case cases[] = {
      {info(1, 0x5000, kT, kT), true},                    // equal times pass
      {info(1, 0x5000, kT + kSlack, kT + kSlack), true},  // exactly 200 s later
      {info(1, 0x5000, kT - kSlack, kT - kSlack), true},  // exactly 200 s earlier
      {info(1, 0x5000, kT + kSlack + 1, kT + kSlack + 1), false},
      {info(1, 0x5000, kT - kSlack - 1, kT - kSlack - 1), false},
      {info(1, 0x5000, kT, kT + kSlack + 1), false},  // written over 200 s after creation
      {info(1, 0x5000, kT, kT - kSlack - 1), false},
      {info(1, 0x5000, kT, kT + kSlack), true},
      {info(1, 0x5001, kT, kT), false},
      {info(0, 0x5000, kT, kT), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ac::copy_matches(disc, c.copy), c.matches)
        << std::hex << c.copy.created.get() << " " << c.copy.written.get() << " "
        << c.copy.size_low.get();
  }
}

TEST_F(ArchiveCacheTest, ValidationKeepsMatchingCopiesAndDeletesTheRest) {
  for (uint32_t i = 0; i < 5; ++i) {
    set_entry(i, i != 4);
    make_disc(i, 3000 + i);
  }
  make_copy(0);                              // same size and time: kept
  make_copy(1, std::chrono::seconds(300));   // created 300 s after the disc file
  make_copy(2, std::chrono::seconds(0), 1);  // one byte longer
  make_copy(4);                              // entry 4 is never cached: not looked at
  // Entry 3 has no copy. A stale flag from before is not taken as a verdict.
  ac::kCopyNeeded(base) = -1;
  sub_826B0648(ctx, base);
  EXPECT_EQ(ac::kCopyNeeded(base).get(), 1);
  EXPECT_TRUE(fs::exists(copy_file(0)));
  EXPECT_FALSE(fs::exists(copy_file(1)));
  EXPECT_FALSE(fs::exists(copy_file(2)));
  EXPECT_TRUE(fs::exists(copy_file(4)));

  // With every copy good the flag stays 0, whatever it held before.
  make_copy(1);
  make_copy(2);
  make_copy(3);
  ac::kCopyNeeded(base) = -1;
  sub_826B0648(ctx, base);
  EXPECT_EQ(ac::kCopyNeeded(base).get(), 0);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(copy_file(i))) << i;

  // The room on the cache drive is asked for only when a copy was deleted:
  // with its root on the read-only disc (no free space) a deletion gives -1,
  // and good copies keep 0. Only cached entries' sizes count.
  put_u32(ac::kCacheArchiveTable + 28 * 0 + 16, 3000);
  put_u32(ac::kCacheArchiveTable + 28 * 4 + 16, 0);
  put_string(ac::kCacheRootPath, "game:\\");
  fs::remove(copy_file(3));
  sub_826B0648(ctx, base);
  EXPECT_EQ(ac::kCopyNeeded(base).get(), -1);
  make_copy(3);
  sub_826B0648(ctx, base);
  EXPECT_EQ(ac::kCopyNeeded(base).get(), 0);
}

TEST_F(ArchiveCacheTest, StartUpRecordsArchivesMountsCopiesAndStartsTheWorker) {
  for (uint32_t i = 0; i < ac::kArchiveCount; ++i) {
    set_entry(i, i == 2 || i == 5 || i == 7);
    if (i != 7) make_disc(i, 100 + i);  // entry 7's disc file is missing
  }
  make_copy(2);
  make_copy(5);
  put_u32(kBlock + ac::kPendingLoads, 3);
  put_u32(kBlock + ac::kChunkCounter, 9);
  put_u32(kBlock + ac::kSpareWords + 36, 1);
  start_up();

  EXPECT_EQ(u32(kBlock + ac::kPendingLoads), 0u);
  EXPECT_EQ(u32(kBlock + ac::kChunkCounter), 0u);
  EXPECT_EQ(u32(kBlock + ac::kSpareWords + 36), 0u);
  const auto& entry = ac::cache_entry(base, 5);
  EXPECT_EQ(entry.size.get(), 105u);
  EXPECT_NE(entry.created.get(), 0u);
  // The archive without a disc file leaves the cache in both tables.
  EXPECT_EQ(u32(ac::kCacheArchiveTable + 28 * 7 + 12), 0u);
  EXPECT_EQ(u32(ac::kDataArchiveTable + 28 * 7 + 12), 0u);
  // Every copy valid: the cached archives mount from their copies.
  EXPECT_EQ(ac::kCopyNeeded(base).get(), 0);
  ASSERT_EQ(mounted_paths.size(), ac::kArchiveCount);
  for (uint32_t i = 0; i < ac::kArchiveCount; ++i) {
    const uint32_t disc = kPaths + 128 * i;
    EXPECT_EQ(mounted_paths[i], (i == 2 || i == 5) ? disc + 64 : disc) << i;
  }
  EXPECT_EQ(u32(kBlock + ac::kCacheReady), 1u);
  // The worker has nothing to copy: it ends with exit code 0, once.
  EXPECT_NE(u32(kBlock + ac::kWorkerThread), 0u);
  EXPECT_EQ(wait_for_worker(), 0);
  EXPECT_FALSE(reader_made());
  EXPECT_EQ(worker_state(), -1);
}

TEST_F(ArchiveCacheTest, StartUpWithAMissingCopyMountsTheDiscFiles) {
  for (uint32_t i = 0; i < ac::kArchiveCount; ++i) {
    set_entry(i, i < 2);
    make_disc(i, 50);
  }
  make_copy(0);
  put_u32(kBlock + ac::kCacheReady, 1);
  put_u32(kBlock + ac::kWorkerThread, 0x1234);  // a worker is there already
  start_up();
  EXPECT_EQ(ac::kCopyNeeded(base).get(), 1);
  ASSERT_EQ(mounted_paths.size(), ac::kArchiveCount);
  for (uint32_t i = 0; i < ac::kArchiveCount; ++i) EXPECT_EQ(mounted_paths[i], kPaths + 128 * i);
  EXPECT_EQ(u32(kBlock + ac::kCacheReady), 0u);
  EXPECT_EQ(u32(kBlock + ac::kWorkerThread), 0x1234u) << "no second worker";
}

TEST_F(ArchiveCacheTest, ADirectoryLoadOverTenSecondsShowsTheDamagedDiscScreen) {
  struct Case {
    uint32_t step_ms;  // the clock moves this much per poll
    bool screen;
  };
  // Each directory takes three chunks (255 sizes fit the first, 256 the
  // second, the last one the third): two polls that do not finish (each
  // starts the next chunk's read), then a third that does: 8 s passes, 12 s
  // does not.
  missing_directory = directory_file(base, std::vector<uint32_t>(255 + 256 + 1, 0));
  for (const Case c : {Case{4000, false}, Case{6000, true}}) {
    mounted_paths.clear();
    for (uint32_t i = 0; i < ac::kArchiveCount; ++i) set_entry(i, false);
    put_u32(kBlock + ac::kCacheReady, 0);
    ac::kCopyNeeded(base) = 0;
    // The screen ends the title; the end unwinds back to the guest thread's
    // body here.
    struct ScreenEnded {
      int code;
    };
    int screens = 0;
    disc.on_read = [step = c.step_ms](const std::string&, int32_t sector, int32_t) {
      if (sector > 0) orun::AdvanceGuestClocks(step);
    };
    const auto previous = crt::set_end_title_handler([](int code) { throw ScreenEnded{code}; });
    run_on_guest_thread([&](PPCContext& c2, uint8_t* b) {
      try {
        sub_826B0958(c2, b);
      } catch (const ScreenEnded&) {
        ++screens;
      }
    });
    crt::set_end_title_handler(previous);
    disc.on_read = nullptr;
    if (c.screen) {
      EXPECT_EQ(screens, 1);
      EXPECT_TRUE(logged("kernel", "damaged-disc screen for user 0"));
      EXPECT_EQ(mounted_paths.size(), 1u) << "nothing is mounted after the screen";
      EXPECT_EQ(u32(kBlock + ac::kCacheReady), 0u);
    } else {
      EXPECT_EQ(screens, 0);
      EXPECT_EQ(mounted_paths.size(), ac::kArchiveCount);
      EXPECT_EQ(u32(kBlock + ac::kCacheReady), 1u);
    }
  }
}

TEST_F(ArchiveCacheTest, CachedEntryLookupsAndTheCacheTest) {
  for (uint32_t i = 0; i < ac::kArchiveCount; ++i) set_entry(i, i == 1 || i == 4 || i == 10);
  sub_826B05A8(ctx, base);
  EXPECT_EQ(ctx.r3, 3u);
  struct Lookup {
    int32_t n;
    uint32_t entry;  // kArchiveCount: none
  };
  for (const Lookup l :
       {Lookup{0, 1}, Lookup{1, 4}, Lookup{2, 10}, Lookup{3, 11}, Lookup{-1, 11}}) {
    const uint32_t disc = l.entry == ac::kArchiveCount ? 0 : kPaths + 128 * l.entry;
    ctx.r3 = static_cast<uint32_t>(l.n);
    sub_826B0540(ctx, base);
    EXPECT_EQ(ctx.r3, disc == 0 ? 0 : disc + 64) << l.n;
    ctx.r3 = static_cast<uint32_t>(l.n);
    sub_826B05E0(ctx, base);
    EXPECT_EQ(ctx.r3, disc) << l.n;
  }

  struct Test {
    uint32_t archive, utility, ready, answer;
  };
  const Test tests[] = {
      {24, 1, 1, 1}, {24, 0, 1, 0}, {24, 1, 0, 0}, {25, 1, 1, 0},  // entry 5: no cache word
      {99, 1, 1, 0},  // no entry carries it, though the last one is cached
  };
  // The words past the table's eleven entries would be a cached entry of 99.
  put_u32(ac::kDataArchiveTable + 28 * ac::kArchiveCount, 99);
  put_u32(ac::kDataArchiveTable + 28 * ac::kArchiveCount + 12, kPaths + 64);
  for (const Test& t : tests) {
    put_u32(kBlock + ac::kUtilityDrive, t.utility);
    put_u32(kBlock + ac::kCacheReady, t.ready);
    ctx.r3 = 30;  // not read
    ctx.r4 = t.archive;
    sub_826AFC28(ctx, base);
    EXPECT_EQ(ctx.r3, t.answer) << t.archive << " " << t.utility << t.ready;
  }
}

TEST_F(ArchiveCacheTest, WorkerStateAnswersRunningThenItsEndOnceThenNone) {
  EXPECT_EQ(worker_state(), -1);
  for (const auto& [exit_code, state] : {std::pair{0u, 0}, std::pair{5u, 2}}) {
    std::atomic<bool> go{false};
    constexpr uint32_t kEntry = 0x82A79680;
    fake(kEntry,
         std::function<void(PPCContext&, uint8_t*)>([&, code = exit_code](PPCContext& c, uint8_t*) {
           while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
           c.r3 = code;
         }));
    const uint32_t thread = create_thread(0x10000, kEntry);
    ASSERT_NE(thread, 0u);
    put_u32(kBlock + ac::kWorkerThread, thread);
    EXPECT_EQ(worker_state(), 1);
    go = true;
    EXPECT_EQ(wait_for_worker(), state);
    EXPECT_EQ(u32(kBlock + ac::kWorkerThread), 0u);
    EXPECT_EQ(worker_state(), -1);
  }
}

}  // namespace
}  // namespace velra::test
