// The reader poll's recovery: a cached read that fails or stalls is restarted
// from the archive's own file, a failed read from the own file ends the other
// script tasks before the damaged-disc screen, and the restart count's bound.
// The reload, and the pump's switch-over to the cache copies, wait for a free
// file handle across polls.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <vector>

#include "asset_streaming_fixture.h"
#include "orun/runtime.h"
#include "core/main_loop/main_loop.h"
#include "platform/crt/crt.h"
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/sound_manager/archive_reads.h"
#include "sound/stream_layer/stream_calls.h"

namespace velra::test {
namespace {

namespace cache = game::archive_cache;

constexpr uint16_t kId = 5;
constexpr uint32_t kArchive = 6;  // not 3: an answer equal to r3 does not count
constexpr uint32_t kPath = 0x40300000;
constexpr uint32_t kRecord = 0x40310000;  // the archive's directory record

// The damaged-disc screen ends the title; here the end unwinds into the test.
struct DamagedDiscEnded {
  int code;
};

class ArchiveReadsTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    previous_end_ = crt::set_end_title_handler([](int code) { throw DamagedDiscEnded{code}; });
    file_handle_ = open_handle(9, game::streaming::kHandleReading);
    sm::ResourceReadSlot& slot = sm::read_slot(base);
    slot.file_handle = file_handle_;
    slot.resource_id = kId;
    slot.buffer = 0x40100000;
    slot.retry_count = 0;
    put_u8(sm::kResourceFileTable + 4 * kId, kArchive);
    for (uint32_t i = 0; i < cache::kArchiveCount; ++i) put_u32(entry(i), 100 + i);
    put_u32(entry(2), kArchive);
    put_u32(entry(2) + 4, kRecord);
    put_u32(entry(2) + 8, kPath);
    put_u32(entry(2) + 12, 1);  // cache word
    // The archive's own file: a directory of one entry.
    put_string(kPath, "arc:\\own.bin");
    put_string(game::streaming::kDirectoryMagic, "DIR");
    disc.add("\\own.bin", directory_file(base, {2048}));
    run_ticks();
  }
  void TearDown() override {
    // Every thread of the test has ended (the ticker's destructor waits for
    // its thread) before the handler that ends the process is back.
    ticker_.reset();
    crt::set_end_title_handler(previous_end_);
    AssetStreamingTest::TearDown();
  }
  bool screen_shown() const { return logged("kernel", "damaged-disc screen"); }
  crt::EndTitleHandler previous_end_;
  // Runs the library's I/O tick on a guest thread from now on, as the server
  // threads do: a directory load waits for its chunks without running it.
  void run_ticks() {
    if (!ticker_) {
      ticker_ = std::make_unique<IoTicker>(
          kernel,
          [this](uint32_t address, std::function<void(PPCContext&, uint8_t*)> fn) {
            fake(address, std::move(fn));
          },
          kCodeBase + 0x6200);
    }
  }
  // Whether the archive's directory was loaded again from its own file.
  bool reloaded() {
    const std::vector<std::string> opens = disc.opened();
    return u32(game::streaming::kArchiveTable + 4 * kArchive) == kRecord &&
           u32(kRecord + game::streaming::ArchiveDirectory::kCount) == 1 &&
           std::count(opens.begin(), opens.end(), "\\own.bin") == 1;
  }
  // The state the handle's poll answers; no read of its own attached. Set
  // under the library's lock, which the ticker's service pass holds while it
  // reads a handle's state and writes it back.
  void set_status(uint32_t status) {
    on_guest_thread([&](PPCContext& c, uint8_t* b) {
      const game::stream_layer::LibraryLock lock(c, b);
      auto& handle = game::streaming::file_handle_at(b, file_handle_);
      handle.state = static_cast<uint8_t>(status);
      handle.buffer = 0;
    });
  }
  // Reads started on the slot's handle (the directory load reads through a
  // handle of its own).
  uint32_t reads() const {
    const std::vector<uint32_t> handles = traced(game::streaming::kTraceRead);
    return static_cast<uint32_t>(std::count(handles.begin(), handles.end(), file_handle_));
  }
  static uint32_t entry(uint32_t i) { return cache::kDataArchiveTable + 28 * i; }
  void set_cached(bool on) {
    put_u32(cache::kServiceBlock + cache::kUtilityDrive, on);
    put_u32(cache::kServiceBlock + cache::kCacheReady, on);
  }
  // Runs `fn` to its end on a guest thread of the kernel: the library's locks
  // are the kernel's critical sections, and a thread outside the kernel would
  // wait for them on another kernel's wake-ups. The thread may end the title
  // (into the handler the test installed), so the test waits for its end for
  // good before it goes on. One fake routine serves every call.
  void on_guest_thread(std::function<void(PPCContext&, uint8_t*)> fn) {
    if (!guest_body_) {
      fake(kCodeBase + 0x6300, [this](PPCContext& c, uint8_t* b) { guest_body_(c, b); });
    }
    guest_body_ = std::move(fn);
    const uint32_t thread = kernel.CreateThread(0, kCodeBase + 0x6300, 0, 0);
    ASSERT_NE(thread, 0u);
    join_guest_thread(kernel, thread, "a guest thread of the test");
  }
  // One poll of reader r3.
  uint32_t poll(uint32_t reader) {
    uint32_t answer = 0;
    on_guest_thread([&](PPCContext& c, uint8_t* b) {
      c.r3 = reader;
      try {
        sub_8266A658(c, b);
      } catch (const DamagedDiscEnded& ended) {
        title_end_code_ = ended.code;
        return;
      }
      answer = guest::r32(c.r3);
    });
    return answer;
  }
  std::function<void(PPCContext&, uint8_t*)> guest_body_;
  uint32_t file_handle_ = 0;
  int title_end_code_ = -1;  // the exit code when the title ended
  orun::KernelState kernel{memory};
  std::unique_ptr<IoTicker> ticker_;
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
    disc.clear_opened();
    put_u32(game::streaming::kArchiveTable + 4 * kArchive, 0);
    set_cached(true);
    put_u32(entry(2) + 12, 1);
    sm::read_slot(base).file_handle = file_handle_;
    set_status(c.status);
    read_age(c.age);
    EXPECT_EQ(poll(0), c.answer);
    EXPECT_EQ(reads(), c.restarts ? 1u : 0u);
    EXPECT_EQ(disc.opened().empty(), !c.restarts);
    EXPECT_EQ(u32(entry(2) + 12), c.restarts ? 0u : 1u);
    EXPECT_FALSE(screen_shown());
    EXPECT_EQ(title_end_code_, -1);
    if (c.restarts) {
      EXPECT_TRUE(reloaded());  // from the own file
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
  EXPECT_EQ(poll(0), 1u);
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
    poll(0);
    EXPECT_EQ(sm::read_slot(base).retry_count, after) << before;
  }
}

TEST_F(ArchiveReadsTest, AFailedOwnFileReadDeletesTheOtherTasksThenShowsTheDamagedDiscScreen) {
  set_cached(false);
  for (uint32_t id : {1u, 5u, 23u}) game::task(base, id).flags = game::kTaskInUse;
  game::kCurrentTask(base) = 5;
  // The screen ends the title through its exit, which runs the exit list:
  // a routine on it sees the tasks as the screen left them.
  constexpr uint32_t kExitRoutine = 0x82A71000;
  std::vector<uint32_t> flags_at_screen;
  fake(kExitRoutine, [&](PPCContext&, uint8_t* b) {
    for (uint32_t id : {1u, 5u, 23u}) flags_at_screen.push_back(game::task(b, id).flags);
  });
  ctx.r3 = kExitRoutine;
  sub_829ECB08(ctx, base);
  set_status(sm::kReadFailed);
  poll(0);
  EXPECT_EQ(title_end_code_, 1);
  EXPECT_TRUE(screen_shown());
  EXPECT_EQ(flags_at_screen, (std::vector<uint32_t>{0, game::kTaskInUse, 0}));
  EXPECT_EQ(reads(), 0u);  // no restart
}

// A directory that never loads (a disc that does not answer) is polled once a
// millisecond at most: the wait sleeps between polls instead of spinning a
// core, and it still ends at its limit. A load that failed, or a loader busy
// with another archive, ends the wait at its first poll: neither turns into
// this archive's directory, and a minute's wait in one frame would gain
// nothing.
TEST_F(ArchiveReadsTest, TheDirectoryWaitSleepsWhileItLoadsAndEndsAtItsLimitOrItsFailure) {
  namespace st = game::streaming;
  constexpr uint32_t kLimitMs = 40, kArchive = 9, kLoaderFile = 0x40310000;
  struct Case {
    int32_t loading;     // the archive the loader works for
    uint8_t read_state;  // its file's state
    bool ends_at_once;
  };
  const Case cases[] = {
      {kArchive, st::LoaderState::kLoading, false},
      {kArchive, st::LoaderState::kFailed, true},
      {kArchive + 1, st::LoaderState::kLoading, true},
  };
  for (const Case& c : cases) {
    put_u32(st::kLoaderArchive, static_cast<uint32_t>(c.loading));
    put_u32(st::kLoaderHandle, kLoaderFile);
    guest::store_u8(base, kLoaderFile + st::kFileHandleState, c.read_state);
    bool loaded = true;
    uint32_t polls = 0, waited = 0;
    on_guest_thread([&](PPCContext& g, uint8_t* b) {
      sub_82782080(g, b);
      const uint32_t started = guest::r32(g.r3);
      loaded = sm::wait_directory(g, b, kArchive, started, kLimitMs, &polls);
      sub_82782080(g, b);
      waited = guest::r32(g.r3) - started;
    });
    EXPECT_FALSE(loaded);
    if (c.ends_at_once) {
      EXPECT_EQ(polls, 1u) << c.loading << " " << int(c.read_state);
    } else {
      EXPECT_GE(waited, kLimitMs);
      // Each poll but the last is followed by a sleep of at least a tick.
      EXPECT_LE(polls, kLimitMs + 1);
    }
  }
}

TEST_F(ArchiveReadsTest, OnlyReaderZeroWithAHandleIsPolled) {
  set_status(sm::kReadFinished);
  EXPECT_EQ(poll(1), 0u);
  EXPECT_EQ(sm::read_slot(base).file_handle, file_handle_);
  EXPECT_EQ(sm::read_slot(base).poll_count, 0u);
  EXPECT_EQ(poll(0), 0u);  // finished: closed
  EXPECT_EQ(sm::read_slot(base).file_handle, 0u);
  EXPECT_EQ(traced(game::streaming::kTraceClose), std::vector<uint32_t>{file_handle_});
  EXPECT_EQ(poll(0), 0u);  // no handle
}

// The reload of a cached read's archive, and the switch-over to the cache
// copies, while the rest of the game holds every file handle or every reader
// of the handles' class. The archive holds a directory of seven entries from
// its copy: what a reload that starts nothing must leave in place.
class ReloadShortageTest : public ArchiveReadsTest {
 protected:
  static constexpr uint32_t kCopyPath = 0x40300100;

  void SetUp() override {
    ArchiveReadsTest::SetUp();
    put_copy_directory();
    put_string(kCopyPath, "arc:\\copy.bin");
    disc.add("\\copy.bin", directory_file(base, {2048, 2048}));
    set_cached(true);
    set_status(sm::kReadFailed);
  }
  void TearDown() override {
    give_all_back();
    ArchiveReadsTest::TearDown();
  }
  void put_copy_directory() {
    put_u32(game::streaming::kArchiveTable + 4 * kArchive, kRecord);
    put_u32(kRecord + game::streaming::ArchiveDirectory::kCount, 7);
  }
  uint32_t directory_entries() const {
    return u32(kRecord + game::streaming::ArchiveDirectory::kCount);
  }

  void take(Shortage shortage) {
    shortage_ = shortage;
    on_guest_thread([&](PPCContext& c, uint8_t* b) { held_ = take_all(c, b, shortage); });
  }
  void give_one_back() {
    on_guest_thread([&](PPCContext& c, uint8_t* b) { give_back(c, b, shortage_, held_.back()); });
    held_.pop_back();
  }
  void give_all_back() {
    while (!held_.empty()) give_one_back();
  }

  // Polls reader 0 `n` times on one guest thread, or until a poll ends the
  // title: how many answered busy.
  uint32_t busy_polls(uint32_t n) {
    uint32_t busy = 0;
    on_guest_thread([&](PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < n; ++i) {
        c.r3 = 0;
        try {
          sub_8266A658(c, b);
        } catch (const DamagedDiscEnded& ended) {
          title_end_code_ = ended.code;
          return;
        }
        busy += guest::r32(c.r3) == 1 ? 1 : 0;
      }
    });
    return busy;
  }
  // Runs `n` pump steps of the main loop on one guest thread, or until one
  // ends the title.
  void pump(uint32_t n) {
    on_guest_thread([&](PPCContext& c, uint8_t* b) {
      try {
        for (uint32_t i = 0; i < n; ++i) sub_82669CF8(c, b);
      } catch (const DamagedDiscEnded& ended) {
        title_end_code_ = ended.code;
      }
    });
  }

  Shortage shortage_ = Shortage::kHandles;
  std::vector<uint32_t> held_;
};

// Each poll answers at once and tries the reload again; the read stays
// stopped and the archive stays on its copy, with the directory it holds.
// Once a handle is free the directory is loaded from the own file and the
// read restarted.
TEST_F(ReloadShortageTest, AReloadThatFindsNoHandleWaitsAcrossPollsAndRunsOnceOneIsFree) {
  for (const Shortage shortage : {Shortage::kHandles, Shortage::kReaders}) {
    SCOPED_TRACE(shortage == Shortage::kHandles ? "handles" : "readers");
    put_u32(entry(2) + 12, 1);
    put_copy_directory();
    set_status(sm::kReadFailed);
    sm::read_slot(base).retry_count = 0;
    take(shortage);
    clear_trace();
    disc.clear_opened();
    EXPECT_EQ(busy_polls(3), 3u);
    EXPECT_TRUE(sm::read_waits_for_handle());
    EXPECT_EQ(reads(), 0u);
    EXPECT_EQ(sm::read_slot(base).retry_count, 0u);
    EXPECT_TRUE(disc.opened().empty());
    EXPECT_EQ(u32(entry(2) + 12), 1u);
    EXPECT_EQ(u32(game::streaming::kArchiveTable + 4 * kArchive), kRecord);
    EXPECT_EQ(directory_entries(), 7u);

    give_one_back();
    EXPECT_EQ(busy_polls(1), 1u);
    EXPECT_FALSE(sm::read_waits_for_handle());
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(reads(), 1u);
    EXPECT_EQ(sm::read_slot(base).retry_count, 1u);
    EXPECT_EQ(sm::read_slot(base).file_handle, file_handle_);
    EXPECT_EQ(u32(entry(2) + 12), 0u);
    give_all_back();
  }
  EXPECT_FALSE(screen_shown());
  EXPECT_EQ(title_end_code_, -1);
  EXPECT_FALSE(logged("sound", "cannot be"));
}

// A shortage that never ends ends the title in the last poll of the bound,
// naming the archive, its file and the shortage. A synchronous load in
// between neither counts its pump steps nor pumps for ever behind the
// stopped read: it gives up. Stopping the read ends the wait.
TEST_F(ReloadShortageTest, AnOutlastingShortageEndsTheTitleAtTheBoundPastASynchronousLoad) {
  constexpr uint16_t kSyncId = 7;
  constexpr uint32_t kSyncBuffer = 0x40200000;
  sm::load_queue(base).read_limit = 1;
  put_request(0, 0, 0, kId, 0x40100000);  // the reader's read
  put_u8(sm::kResourceFileTable + 4 * kSyncId, kArchive);
  take(Shortage::kReaders);
  EXPECT_EQ(busy_polls(1), 1u);
  uint32_t answer = 0;
  on_guest_thread([&](PPCContext& c, uint8_t* b) {
    c.r3 = kSyncId;
    c.r4 = kSyncBuffer;
    c.r5 = 0;
    sub_82669F88(c, b);
    answer = guest::r32(c.r3);
  });
  EXPECT_EQ(answer, 0xFFFFFFFFu);
  EXPECT_TRUE(sm::read_waits_for_handle());
  EXPECT_EQ(busy_polls(sm::kHandleWaitSteps - 2), sm::kHandleWaitSteps - 2);
  EXPECT_FALSE(screen_shown());
  EXPECT_EQ(busy_polls(1), 0u);
  EXPECT_EQ(title_end_code_, 1);
  EXPECT_TRUE(screen_shown());
  EXPECT_TRUE(logged(
      "sound",
      fmt::format("the directory of archive 6 cannot be loaded again from its own file "
                  "(\"arc:\\own.bin\"): no reader was free for a file handle of the streaming "
                  "library for {} pump steps in a row",
                  sm::kHandleWaitSteps)));
  EXPECT_EQ(reads(), 0u);

  // A wait begun anew ends with the read's stop.
  title_end_code_ = -1;
  set_status(sm::kReadFailed);
  EXPECT_EQ(busy_polls(1), 1u);
  EXPECT_TRUE(sm::read_waits_for_handle());
  on_guest_thread([](PPCContext& c, uint8_t* b) {
    c.r3 = 0;
    sub_8266A830(c, b);
  });
  EXPECT_FALSE(sm::read_waits_for_handle());
  EXPECT_EQ(title_end_code_, -1);
}

// An own file that does not open while handles are free is the damaged disc,
// at once.
TEST_F(ReloadShortageTest, AnOwnFileThatDoesNotOpenWhileHandlesAreFreeEndsTheTitle) {
  put_string(kPath, "arc:\\gone.bin");  // a file the disc does not have
  disc.source = [](const std::string&) { return std::optional<std::vector<uint8_t>>{}; };
  EXPECT_EQ(busy_polls(1), 0u);
  EXPECT_EQ(title_end_code_, 1);
  EXPECT_TRUE(screen_shown());
  EXPECT_FALSE(sm::read_waits_for_handle());
  EXPECT_FALSE(logged("sound", "cannot be loaded"));
  EXPECT_EQ(reads(), 0u);
}

// Once the copy worker has ended well, a switch-over that finds no handle
// free is tried again in each pump step (the worker's end is reported only
// once) and holds the queued reads back; with a handle free the directory
// loads from its copy, the cache counts as ready and the read starts.
TEST_F(ReloadShortageTest, TheSwitchOverToTheCopiesWaitsForAHandleAndHoldsTheReadsBack) {
  constexpr uint32_t kWorkerEntry = kCodeBase + 0x6400;
  fake(kWorkerEntry,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
  const uint32_t worker = kernel.CreateThread(0, kWorkerEntry, 0, 0);
  ASSERT_NE(worker, 0u);
  join_guest_thread(kernel, worker, "the copy worker");
  put_u32(cache::kServiceBlock + cache::kWorkerThread, worker);
  const uint32_t at = cache::kCacheArchiveTable + 28 * 2;
  put_u32(at, kArchive);
  put_u32(at + 4, kRecord);
  put_u32(at + 8, kPath);
  put_u32(at + 12, kCopyPath);
  put_string(cache::kCacheRootPath, "arc:\\");
  set_cached(false);
  put_u32(cache::kServiceBlock + cache::kUtilityDrive, 1);
  sm::read_slot(base).file_handle = 0;
  sm::load_queue(base).read_limit = 1;
  put_request(0, 0, sm::kRequestQueued, kId, 0x40100000);
  take(Shortage::kHandles);
  clear_trace();
  disc.clear_opened();

  pump(3);
  EXPECT_EQ(u32(cache::kServiceBlock + cache::kCacheReady), 0u);
  EXPECT_EQ(request(0).state, sm::kRequestQueued);
  EXPECT_EQ(file_calls(game::streaming::kTraceOpenEntry), 0u);
  EXPECT_EQ(directory_entries(), 7u);
  EXPECT_TRUE(disc.opened().empty());

  give_one_back();
  pump(1);
  EXPECT_EQ(u32(cache::kServiceBlock + cache::kCacheReady), 1u);
  EXPECT_EQ(directory_entries(), 2u);
  const std::vector<std::string> opens = disc.opened();
  EXPECT_FALSE(opens.empty());
  EXPECT_EQ(std::count(opens.begin(), opens.end(), "\\copy.bin"), std::ssize(opens));
  EXPECT_EQ(request(0).state, 0u);
  EXPECT_NE(sm::read_slot(base).file_handle, 0u);
  EXPECT_FALSE(screen_shown());
  EXPECT_EQ(title_end_code_, -1);
  EXPECT_FALSE(logged("sound", "cannot be"));
}

}  // namespace
}  // namespace velra::test
