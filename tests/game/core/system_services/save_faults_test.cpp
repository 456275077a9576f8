// The save service under one fault at a time in the host file layer: an open
// or read that fails once, a write that finds the device full once, a file
// that does not load, a listing that fails, and a power cut before each
// change a save makes on the disk. One fault never costs a save answered as
// done, never deletes the only whole copy and never resets the game in play.
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "orun/host_sync.h"
#include "platform/files/content.h"
#include "save_roundtrip_fixture.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

using namespace velra::game::services;
namespace fs = std::filesystem;
using orun::vfs::Error;
using orun::vfs::Operation;

class SaveFaultTest : public SaveRoundTripTest {
 protected:
  void SetUp() override {
    SaveRoundTripTest::SetUp();
    orun::vfs::SetFaultHook([this](Operation operation, const fs::path& host) {
      std::lock_guard lock(mutex_);
      return rule_ ? rule_(operation, host) : Error::kNone;
    });
  }
  void TearDown() override {
    orun::vfs::SetFaultHook(nullptr);
    SaveRoundTripTest::TearDown();
  }
  // Asked before each host operation; the hook runs on the file job's worker
  // thread as well as on this one.
  void set_rule(std::function<Error(Operation, const fs::path&)> rule) {
    std::lock_guard lock(mutex_);
    rule_ = std::move(rule);
  }
  // Fails the first `times` operations `what` on `path` with `error`.
  void fail(Operation what, const fs::path& path, Error error, int times = 1) {
    auto left = std::make_shared<int>(times);
    set_rule([=](Operation operation, const fs::path& host) {
      if (operation != what || host != path || *left == 0) return Error::kNone;
      if (*left > 0) --*left;
      return error;
    });
  }
  void no_faults() { set_rule({}); }

  std::vector<uint8_t> record() { return bytes(slot0() + 80, kSaveDataSize); }
  const SaveContext& main_context() {
    return guest::at<SaveContext>(base, save_context_address(0, 0));
  }
  fs::path kept(const std::string& name) {
    return root_ / "user" / "content" / "unreadable" / name;
  }
  // The packages a listing finds, by name.
  std::vector<std::string> packages() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "user" / "content" / "data")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Queues a save of player 0 and runs it; whether the failed-save notice
  // came up on the way.
  bool save_noticed() {
    ctx.r3 = 0;
    sub_82417150(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), 0) << "the save is taken";
    bool notice = false;
    EXPECT_GT(settle([&] { notice |= main_context().warning != 0; }), 0);
    return notice;
  }

  orun::HostMutex mutex_;
  std::function<Error(Operation, const fs::path&)> rule_;
};

// A save whose write or read-back fails once shows its notice and ends its
// request, and nothing more: the context stays open, the slot keeps its data
// and stays loaded (so a title start does not load the older copy over the
// game in play), and the next save runs again and reaches the file once the
// fault has passed. The start after it loads that save.
TEST_F(SaveFaultTest, AFailedSaveEndsOnlyItsRequest) {
  struct Case {
    const char* what;
    std::function<void()> fault;  // put in before the save
    std::function<void()> each_frame;
    std::function<void()> mend;  // what ends the fault afterwards
  };
  bool changed = false;
  const Case cases[] = {
      {"the spare's write finds the device full once",
       [&] { fail(Operation::kWrite, spare_file(), Error::kDiskFull); },
       {},
       [] {}},
      {"the main file's write finds the device full once",
       [&] { fail(Operation::kWrite, main_file(), Error::kDiskFull); },
       {},
       [] {}},
      {"the main package replaced by a file",
       [&] {
         fs::remove_all(package("SAVE_A"));
         write_file(package("SAVE_A"), {1, 2, 3, 4});
       },
       {},
       [&] { fs::remove(package("SAVE_A")); }},
      {"the main file changed before its read-back", [] {},
       [&] {
         if (!changed && u32(kServiceState) == 12) {
           auto file = read_file(main_file());
           file[80 + 8116 + 99] ^= 0x20;
           write_file(main_file(), file);
           changed = true;
         }
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    save_twice();
    changed = false;
    play(0x58);
    const auto live = bytes(kGameStateBlock, kGameStateSize);
    sub_82410490(ctx, base);  // the game's save: its state into the data, and the request
    const auto played = record();
    c.fault();
    bool notice = false;
    ASSERT_GT(settle([&] {
                if (c.each_frame) c.each_frame();
                notice |= main_context().warning != 0;
              }),
              0);
    no_faults();
    EXPECT_TRUE(notice) << "the failed-save notice";
    // Frames later the slot still holds the game in play.
    for (int frame = 0; frame < 3; ++frame) sub_82415E88(ctx, base);
    EXPECT_NE(main_context().context.status.get(), 0u) << "the context stays open";
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(user_slot(base, 0).slot_active, 1) << "a title start loads nothing";
    EXPECT_EQ(record(), played);
    EXPECT_EQ(bytes(kGameStateBlock, kGameStateSize), live);

    c.mend();
    play(0x6D);
    EXPECT_FALSE(save_noticed()) << "the next save runs";
    const auto saved = slot_bytes();
    const auto file = read_file(main_file());
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), file.begin())) << "and reaches the file";
    EXPECT_FALSE(fs::exists(package("SAVE_B")));
    const auto newest = record();
    forget_player();
    start_player();
    EXPECT_EQ(record(), newest);
  }
}

// A file that exists but does not open or read once (another program holding
// it a moment, an I/O error) is asked for again before the load moves on: the
// save loads and nothing is written over it. The same for the spare beside a
// torn main file.
TEST_F(SaveFaultTest, AFileThatDoesNotOpenOrReadOnceIsAskedForAgain) {
  struct Case {
    const char* what;
    Operation operation;
    Error error;
    bool torn_main;  // a torn main file beside a whole spare: the spare's fault
  };
  const Case cases[] = {
      {"the main file's open", Operation::kOpen, Error::kAccessDenied, false},
      {"the main file's read", Operation::kRead, Error::kIoError, false},
      {"the spare's open beside a torn main file", Operation::kOpen, Error::kAccessDenied, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto two = save_twice();
    const auto saved = record();
    auto main = two.good;
    if (c.torn_main) {
      fs::copy(package("SAVE_A"), package("SAVE_B"));
      fs::copy_file(info("SAVE_A"), info("SAVE_B"));
      std::fill(main.begin() + 4096, main.end(), 0);  // its tag gone with the rest
      write_file(main_file(), main);
    }
    forget_player();
    fail(c.operation, c.torn_main ? spare_file() : main_file(), c.error);
    start_player();
    no_faults();
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(record(), saved) << "the save loads";
    EXPECT_EQ(read_file(main_file()), two.good) << "and its main file stays (or is rewritten)";
    EXPECT_FALSE(fs::exists(package("SAVE_B")));
    EXPECT_FALSE(fs::exists(kept(""))) << "nothing is kept aside";
  }
}

// A file that exists and still does not load (failing its check, or cut
// short) is kept aside, under a name the log gives and outside the packages,
// before the defaults the start then takes are written to its package. The
// copy is never listed or loaded. An options file that cannot even be read
// is not written over at all.
TEST_F(SaveFaultTest, AFileThatDoesNotLoadIsKeptAsideBeforeTheDefaultsGoOverIt) {
  struct Case {
    const char* what;
    bool spare;  // a spare that is cut short as well
  };
  for (const Case& c : {Case{"a flipped progress bit, no spare", false},
                        Case{"a flipped progress bit, a spare cut short", true}}) {
    SCOPED_TRACE(c.what);
    const auto two = save_twice();
    auto damaged = two.good;
    damaged[80 + 8116 + 1234] ^= 0x04;
    File cut;
    if (c.spare) {
      fs::copy(package("SAVE_A"), package("SAVE_B"));
      fs::copy_file(info("SAVE_A"), info("SAVE_B"));
      cut = File(two.good.begin(), two.good.begin() + 30000);
      write_file(spare_file(), cut);
    }
    write_file(main_file(), damaged);
    forget_player();
    start_player();
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(record0().options[0], 80) << "the defaults";
    EXPECT_EQ(read_file(kept("SAVE_A-data")), damaged) << "the damaged main file, kept";
    EXPECT_TRUE(logged("save", "kept aside as " + kept("SAVE_A-data").string()));
    if (c.spare) {
      EXPECT_EQ(read_file(kept("SAVE_B-data")), cut) << "the cut spare, kept";
    }
    const auto fresh = record();
    EXPECT_EQ(packages(), (std::vector<std::string>{"OPTS_A", "SAVE_A"}));
    forget_player();
    start_player();
    EXPECT_EQ(record(), fresh) << "the fresh data loads, not the kept copy";
    EXPECT_TRUE(fs::exists(kept("SAVE_A-data")));
    EXPECT_FALSE(fs::exists(kept("SAVE_A-data-2"))) << "one copy of the same bytes";
    fs::remove_all(kept(""));
  }

  // An options file that never opens: the options keep their defaults, and
  // their saves are refused with the failed-save notice until a load takes
  // the file again.
  save_twice();
  const auto options = read_file(options_file());
  forget_player();
  fail(Operation::kOpen, options_file(), Error::kAccessDenied, -1);
  start_player();
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1) << "the main save loads";
  ctx.r3 = 0, ctx.r4 = kRequestKind1;
  sub_82415DA8(ctx, base);
  bool notice = false;
  ASSERT_GT(settle([&] {
              notice |= guest::at<SaveContext>(base, save_context_address(0, 1)).warning != 0;
            }),
            0);
  no_faults();
  EXPECT_TRUE(notice) << "the failed-save notice";
  EXPECT_EQ(read_file(options_file()), options);
}

// A main file that exists but can be neither read nor kept aside leaves the
// slot without data and the packages as they are. The player is told, with
// the failed-save notice, at the load and at each save asked for until the
// next load: the game's own saves (the snapshot a screen takes as it closes
// answers 1 still) and a save asked for directly (-1). The next load asks
// for the file again and, the fault gone, takes it. The same for a main
// package that is listed but never opens.
TEST_F(SaveFaultTest, AMainFileThatCanNeitherLoadNorBeKeptIsToldOfAndAskedForAgain) {
  const fs::path aside = root_ / "aside";
  // Another package mounted under the main package's root name.
  constexpr uint32_t kOther = 0x82F10000, kRootText = 0x82F10200;
  const auto take_root = [&] {
    for (uint32_t i = 0; i < sizeof(ContentData); i += 4) put_u32(kOther + i, 0);
    put_u32(kOther + offsetof(ContentData, device_id), 1);
    put_u32(kOther + offsetof(ContentData, content_type), 1);
    put_string(kOther + offsetof(ContentData, file_name), "OTHER");
    put_string(kRootText, "sav0");
    ctx.r3 = 0, ctx.r4 = kRootText, ctx.r5 = kOther, ctx.r6 = 4, ctx.r7 = 0, ctx.r8 = 0;
    ctx.r9 = 0;
    sub_827811F8(ctx, base);
    ASSERT_EQ(ctx.r3, 0u);
  };
  struct Case {
    const char* what;
    std::function<void()> fault, mend;
    const char* logged;
  };
  const Case cases[] = {
      {"every open of the main file fails",
       [&] { fail(Operation::kOpen, main_file(), Error::kAccessDenied, -1); }, [&] { no_faults(); },
       "data of package SAVE_A did not load and could not be kept aside"},
      {"a folder where the main file is",
       [&] {
         fs::rename(main_file(), aside);
         fs::create_directory(main_file());
       },
       [&] {
         EXPECT_TRUE(fs::is_empty(main_file()));
         fs::remove(main_file());
         fs::rename(aside, main_file());
       },
       "could not be kept aside (it is not a file)"},
      {"the main package does not open", take_root,
       [&] {
         ctx.r3 = kRootText, ctx.r4 = 0;
         sub_82781140(ctx, base);
         fs::remove_all(package("OTHER"));
       },
       "package SAVE_A did not open; no save of player 1 is written over it"},
  };
  bool notice = false;
  const auto watch = [&] { notice |= main_context().warning != 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto two = save_twice();
    const auto saved = record();
    forget_player();
    c.fault();
    notice = false;
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    ASSERT_GT(settle(watch), 0);
    EXPECT_TRUE(std::exchange(notice, false)) << "the notice at the load";
    EXPECT_EQ(user_slot(base, 0).data_loaded, 0) << "no data, so no save goes over the file";
    EXPECT_TRUE(logged("save", c.logged));
    sub_82410490(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), 1) << "the snapshot's answer";
    ASSERT_GT(settle(watch), 0);
    EXPECT_TRUE(std::exchange(notice, false)) << "the notice at the game's save";
    ctx.r3 = 0;
    sub_82417150(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1) << "the save is refused";
    ASSERT_GT(settle(watch), 0);
    EXPECT_TRUE(std::exchange(notice, false)) << "the notice at a save asked for";
    EXPECT_TRUE(logged("save", "a save of player 1 is refused"));
    c.mend();
    EXPECT_EQ(read_file(main_file()), two.good) << "nothing is written over the file";
    EXPECT_FALSE(fs::exists(package("SAVE_B")));
    // The next load, with the file readable again.
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    ASSERT_GT(settle(), 0);
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(record(), saved);
  }
}

// A file held by another program a while (every open of it failing for the
// first 30 frames the service runs, the frames it waits on the file job not
// counted) still loads: the attempts are spread over a second rather than
// spent at once.
TEST_F(SaveFaultTest, AFileHeldForHalfASecondStillLoads) {
  const auto two = save_twice();
  const auto saved = record();
  forget_player();
  std::atomic<int> frames{0};
  set_rule([&](Operation operation, const fs::path& host) {
    return operation == Operation::kOpen && host == main_file() && frames.load() < 30
               ? Error::kAccessDenied
               : Error::kNone;
  });
  ctx.r3 = 0;
  sub_82415C48(ctx, base);
  const int settled = settle([&] {
    if (u32(kServiceState) != 3 && u32(kServiceState) != 6) ++frames;
  });
  no_faults();
  ASSERT_GT(settled, 0);
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
  EXPECT_EQ(record(), saved) << "the save loads";
  EXPECT_EQ(read_file(main_file()), two.good);
  EXPECT_FALSE(fs::exists(kept(""))) << "nothing is kept aside";
}

// A main file that did not open for any of its attempts but reads whole at
// the read made to keep it aside (the other program let it go in between) is
// loaded again, not kept aside and written over with the defaults.
TEST_F(SaveFaultTest, AFileThatReadsForItsCopyIsLoadedNotReplacedByDefaults) {
  const auto two = save_twice();
  const auto saved = record();
  forget_player();
  // Exactly the load's attempts; the copy's read and the load again open it.
  fail(Operation::kOpen, main_file(), Error::kAccessDenied, 5);
  start_player();
  no_faults();
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
  EXPECT_EQ(record(), saved) << "the save loads";
  EXPECT_EQ(read_file(main_file()), two.good) << "and stays";
  EXPECT_FALSE(fs::exists(kept(""))) << "nothing is kept aside";
  EXPECT_TRUE(logged("save", "reads now"));
}

// A load from the spare rewrites the main file from it. A main file that was
// there but could not be read may hold newer progress than the spare: it is
// never written over unkept. Held through the copy's read as well, it stays
// as it is, the player is told, the game's saves are refused until the next
// load, and that load takes it; let go by then, it is loaded after all.
TEST_F(SaveFaultTest, AMainFileThatCouldNotBeReadIsNotRewrittenFromAnOlderSpare) {
  struct Case {
    const char* what;
    int failed_opens;  // of the main file (-1: every one until the faults end)
  };
  for (const Case& c :
       {Case{"held through the copy's read", -1}, Case{"let go before the copy's read", 5}}) {
    SCOPED_TRACE(c.what);
    start_on_an_empty_device();
    play(0x14);
    save();
    const auto older = record();
    const auto older_file = read_file(main_file());
    play(0x21);
    save();
    const auto newer = record();
    const auto newer_file = read_file(main_file());
    // A spare of the older progress beside the newer main file.
    fs::copy(package("SAVE_A"), package("SAVE_B"));
    fs::copy_file(info("SAVE_A"), info("SAVE_B"));
    write_file(spare_file(), older_file);
    forget_player();
    fail(Operation::kOpen, main_file(), Error::kAccessDenied, c.failed_opens);
    bool notice = false;
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    ASSERT_GT(settle([&] { notice |= main_context().warning != 0; }), 0);
    EXPECT_EQ(read_file(main_file()), newer_file) << "the newer main file is not written over";
    if (c.failed_opens < 0) {
      EXPECT_TRUE(notice) << "the player is told";
      EXPECT_EQ(record(), older) << "the spare's progress is what could be read";
      ctx.r3 = 0;
      sub_82417150(ctx, base);
      ASSERT_GT(settle(), 0);
      EXPECT_TRUE(logged("save", "a save of player 1 is refused"));
      EXPECT_EQ(read_file(main_file()), newer_file) << "nor by a save";
      no_faults();
      forget_player();
      start_player();
    } else {
      no_faults();
      EXPECT_TRUE(logged("save", "reads now"));
    }
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(record(), newer) << "the newer progress loads";
    EXPECT_EQ(read_file(main_file()), newer_file);
    forget_player();
    fs::remove_all(root_ / "user");
  }
}

// A main file damaged in other bytes at each start is kept aside each time,
// and the game loads and saves at every start: past kKeptCopies copies of it
// the oldest gives way (the log names it), so the folder never fills.
TEST_F(SaveFaultTest, KeptCopiesAreBoundedAndTheOldestGivesWay) {
  using velra::platform::files::kKeptCopies;
  const auto two = save_twice();
  constexpr int kStarts = kKeptCopies + 3;
  std::vector<File> damaged(kStarts);
  for (int start = 0; start < kStarts; ++start) {
    SCOPED_TRACE(start);
    damaged[start] = read_file(main_file());
    damaged[start][80 + 8116 + 100 * start] ^= 0x10;
    write_file(main_file(), damaged[start]);
    forget_player();
    start_player();
    ASSERT_EQ(user_slot(base, 0).data_loaded, 1) << "the start loads";
    play(uint8_t(0x30 + start));
    save();
    const File written = read_file(main_file());
    ASSERT_EQ(written.size(), kFileSize);
    EXPECT_EQ(File(written.begin(), written.begin() + kSlotBytes), slot_bytes())
        << "and its save reaches the device";
  }
  std::vector<File> copies;
  for (const auto& entry : fs::directory_iterator(kept(""))) {
    copies.push_back(read_file(entry.path()));
  }
  std::sort(copies.begin(), copies.end());
  std::vector<File> newest(damaged.end() - kKeptCopies, damaged.end());
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(copies, newest) << "the newest copies are kept, the oldest gave way";
  EXPECT_TRUE(logged("save", "gave way"));
}

// No sync waits on the thread that runs the frames: a first start, a save,
// an options save and a load of a damaged file put every file, folder entry
// and kept copy on the device from the durable devices' background thread
// (or the file job's thread), as the frames poll.
TEST_F(SaveFaultTest, NoSyncRunsOnTheFrameThread) {
  const std::thread::id frame_thread = std::this_thread::get_id();
  std::atomic<int> on_frame{0}, elsewhere{0};
  std::vector<std::string> seen;
  set_rule([&](Operation operation, const fs::path& host) {
    if (operation != Operation::kSync) return Error::kNone;
    if (std::this_thread::get_id() == frame_thread) {
      ++on_frame;
      seen.push_back(host.filename().string());
    } else {
      ++elsewhere;
    }
    return Error::kNone;
  });
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"a first start", [&] { start_on_an_empty_device(); }},
      {"a save", [&] { play(0x44), save(); }},
      {"an options save",
       [&] {
         ctx.r3 = 0, ctx.r4 = kRequestKind1;
         sub_82415DA8(ctx, base);
         ASSERT_GT(settle(), 0);
       }},
      {"a damaged load",
       [&] {
         File damaged = read_file(main_file());
         damaged[80 + 8116 + 7] ^= 0x01;
         write_file(main_file(), damaged);
         forget_player();
         start_player();
         EXPECT_TRUE(fs::exists(kept("SAVE_A-data")));
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int before = elsewhere;
    step.run();
    EXPECT_EQ(on_frame, 0) << ::testing::PrintToString(seen);
    EXPECT_GT(elsewhere, before) << "its files are synced";
    on_frame = 0;
    seen.clear();
  }
}

// A listing of the packages that fails is asked for again; one that keeps
// failing is never taken for a device without saves: nothing is loaded or
// written, and the next start lists again. The same when the folder of the
// packages reads but the main package in it does not: its type cannot be
// told, or its info file is damaged and its own entries cannot be read.
TEST_F(SaveFaultTest, AListingThatFailsIsNeverTakenForNoSaves) {
  const fs::path data = root_ / "user" / "content" / "data";
  struct Case {
    const char* what;
    Operation operation;
    fs::path path;
    bool damaged_info;
  };
  const Case cases[] = {
      {"the folder of the packages", Operation::kRead, data, false},
      {"the type of the main package", Operation::kStatus, package("SAVE_A"), false},
      {"the main package's entries, its info damaged", Operation::kRead, package("SAVE_A"), true},
  };
  for (const auto& [c, times] : {std::pair{cases[0], 1}, std::pair{cases[0], -1},
                                 std::pair{cases[1], -1}, std::pair{cases[2], -1}}) {
    SCOPED_TRACE(std::string(c.what) + (times == 1 ? ", once" : ", always"));
    const auto two = save_twice();
    const auto saved = record();
    if (c.damaged_info) write_file(info("SAVE_A"), {0, 0});
    forget_player();
    fail(c.operation, c.path, Error::kIoError, times);
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    ASSERT_GT(settle(), 0);
    no_faults();
    EXPECT_EQ(read_file(main_file()), two.good) << "nothing is written over the save";
    EXPECT_TRUE(logged("kernel", "could not be read"));
    if (times == 1) {
      EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
      EXPECT_EQ(record(), saved);
    } else {
      EXPECT_EQ(user_slot(base, 0).data_loaded, 0) << "no defaults";
      EXPECT_TRUE(logged("save", "could not be listed"));
      ctx.r3 = 0;
      sub_82415C48(ctx, base);
      ASSERT_GT(settle(), 0);
      EXPECT_EQ(user_slot(base, 0).data_loaded, 1) << "the next start lists again";
      EXPECT_EQ(record(), saved);
    }
  }
}

// A package that holds a save file the load did not see (one put there after
// the listing) is never re-created over unseen: the save that would remove it
// first is refused with the failed-save notice, as is every save until the
// next load, and both files stay. The next load sees the package, and saves
// run again.
TEST_F(SaveFaultTest, APackageTheLoadDidNotSeeIsNotWrittenOver) {
  const auto two = save_twice();
  const auto saved = record();
  forget_player();
  start_player();
  fs::create_directories(package("SAVE_B"));
  write_file(spare_file(), two.older);
  play(0x58);
  EXPECT_TRUE(save_noticed()) << "the failed-save notice";
  EXPECT_TRUE(logged("save", "package SAVE_B holds files the last load did not see"));
  EXPECT_TRUE(save_noticed()) << "and at the next save";
  EXPECT_EQ(read_file(spare_file()), two.older);
  EXPECT_EQ(read_file(main_file()), two.good);
  forget_player();
  start_player();
  EXPECT_EQ(record(), saved) << "the main file loads";
  play(0x6D);
  EXPECT_FALSE(save_noticed()) << "saves run again";
  const auto newest = record();
  forget_player();
  start_player();
  EXPECT_EQ(record(), newest);

  // A load that takes the spare alone does not rewrite a main package that
  // came while it read the spare.
  forget_player();
  fs::remove_all(package("SAVE_B"));
  fs::rename(package("SAVE_A"), package("SAVE_B"));
  fs::rename(info("SAVE_A"), info("SAVE_B"));
  const File spare = read_file(spare_file());
  bool placed = false;
  ctx.r3 = 0;
  sub_82415C48(ctx, base);
  ASSERT_GT(settle([&] {
              if (placed || u32(kServiceState) != 3) return;
              fs::create_directories(package("SAVE_A"));
              write_file(main_file(), two.older);
              placed = true;
            }),
            0);
  ASSERT_TRUE(placed);
  EXPECT_EQ(record(), newest) << "the spare loads";
  EXPECT_EQ(read_file(main_file()), two.older) << "the main package is not re-created";
  EXPECT_EQ(read_file(spare_file()), spare);
  EXPECT_TRUE(save_noticed()) << "and saves are refused until the next load";
}

// The options file's check word: a main file cut by an interrupted write (its
// tail zeros, the word with them) never wins over a whole spare; the spare's
// options load and rewrite it. An options pair from before the word loads
// the main file as it always did.
TEST_F(SaveFaultTest, ATornOptionsFileYieldsToAWholeSpare) {
  constexpr uint32_t kTitleAt = 5404;
  const fs::path spare_options = package("OPTS_B") / "opts";
  for (const bool old_format : {false, true}) {
    SCOPED_TRACE(old_format ? "files from before the word" : "a torn main file");
    start_on_an_empty_device();
    File written = read_file(options_file());
    ASSERT_EQ(written.size(), kKind1Size);
    EXPECT_EQ(std::string(written.begin() + kOptionsTagAt, written.begin() + kOptionsTagAt + 8),
              "VSAVECRC");
    File main = written, spare = written;
    main[kTitleAt + 3] = 1, spare[kTitleAt + 3] = 2;
    restamp(main, kOptionsTagAt);
    restamp(spare, kOptionsTagAt);
    if (old_format) {
      std::fill(main.begin() + kOptionsTagAt, main.end(), 0);
      std::fill(spare.begin() + kOptionsTagAt, spare.end(), 0);
    } else {
      std::fill(main.begin() + 4096, main.end(), 0);
    }
    write_file(options_file(), main);
    fs::copy(package("OPTS_A"), package("OPTS_B"));
    fs::copy_file(info("OPTS_A"), info("OPTS_B"));
    write_file(spare_options, spare);
    forget_player();
    start_player();
    EXPECT_FALSE(fs::exists(package("OPTS_B")));
    if (old_format) {
      EXPECT_EQ(u32(game::sound_manager::kTrackTitleOption), 1u) << "the main file's options";
      EXPECT_EQ(read_file(options_file()), main);
    } else {
      EXPECT_EQ(u32(game::sound_manager::kTrackTitleOption), 2u) << "the spare's options";
      EXPECT_EQ(read_file(options_file()), spare) << "the main file rewritten from the spare";
    }
  }
}

// A power cut before any change a save makes on the disk: each start from
// what the disk held then loads the progress from before or after the save
// in progress, whole, and a second start the same. The user data root is
// copied aside before each change (the device keeps each change on the disk
// before the next, so that copy is what a cut leaves), and each copy is
// started from afresh.
class SaveCutTest : public SaveFaultTest {
 protected:
  // A stretch of the run: what a start must load after a cut in it.
  struct Phase {
    std::vector<uint8_t> before, after;
  };
  struct Cut {
    fs::path copy;
    size_t phase;
  };

  // Records a copy of the user data root before each change from now on,
  // marked with the phase running then.
  void record_cuts() {
    set_rule([this](Operation operation, const fs::path&) {
      if (operation == Operation::kRead || operation == Operation::kSync ||
          operation == Operation::kStatus) {
        return Error::kNone;
      }
      const fs::path copy = root_ / "cuts" / std::to_string(cuts_.size());
      copy_ok_ = copy_tree(root_ / "user", copy) && copy_ok_;
      cuts_.push_back({copy, phase_.load()});
      return Error::kNone;
    });
  }
  // Copies a folder with what it holds; the hook runs on the file job's
  // worker thread too, so nothing here throws.
  static bool copy_tree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path target = to / fs::relative(it->path(), from, ec);
      if (it->is_directory(ec)) {
        fs::create_directories(target, ec);
      } else {
        fs::copy_file(it->path(), target, ec);
      }
    }
    return !ec;
  }
  // Starts from each copy twice; `loaded` tells what a start loaded.
  void check_cuts(const std::vector<Phase>& phases,
                  const std::function<std::vector<uint8_t>()>& loaded) {
    no_faults();
    ASSERT_TRUE(copy_ok_) << "each cut copied whole";
    ASSERT_GE(cuts_.size(), 8u);
    for (const Cut& cut : cuts_) {
      SCOPED_TRACE("cut " + cut.copy.filename().string() + " in phase " +
                   std::to_string(cut.phase));
      orun::vfs::FileSystem::Global().Reset({root_ / "game", cut.copy, root_ / "cache"});
      std::vector<uint8_t> first;
      for (int start = 0; start < 2; ++start) {
        forget_player();
        // Nothing of an earlier start stays in the file buffers.
        std::vector<uint8_t> zero(kFileSize, 0);
        put_bytes(kKind0Buffer, zero.data(), zero.size());
        put_bytes(kKind1Buffer, zero.data(), kKind1Size);
        start_player();
        EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
        const auto now = loaded();
        if (start == 0) {
          first = now;
          const Phase& phase = phases[cut.phase];
          EXPECT_TRUE(now == phase.before || now == phase.after) << "the save before or after";
        } else {
          EXPECT_EQ(now, first) << "the second start loads the same";
        }
      }
    }
  }

  std::vector<Cut> cuts_;
  bool copy_ok_ = true;
  std::atomic<size_t> phase_{0};
};

TEST_F(SaveCutTest, LoadPlaySaveAndSaveAgain) {
  start_on_an_empty_device();
  play(0x14);
  save();
  std::vector<Phase> phases{{record(), record()}};
  forget_player();
  record_cuts();
  start_player();
  for (const uint8_t progress : {0x21, 0x3C}) {
    const auto before = record();
    phase_ = phases.size();
    play(progress);
    save();
    phases.push_back({before, record()});
  }
  check_cuts(phases, [&] { return record(); });
}

// The same while the spare is the only whole copy: a save whose main file
// found the device full left the new data in the spare alone. The next save
// must not delete that spare before another whole copy is on the disk.
TEST_F(SaveCutTest, SaveWhileTheSpareIsTheOnlyWholeCopy) {
  start_on_an_empty_device();
  play(0x14);
  save();
  play(0x21);
  fail(Operation::kWrite, main_file(), Error::kDiskFull);
  EXPECT_TRUE(save_noticed());
  ASSERT_TRUE(fs::exists(spare_file()));
  std::vector<Phase> phases;
  record_cuts();
  const auto before = record();
  play(0x3C);
  save();
  phases.push_back({before, record()});
  check_cuts(phases, [&] { return record(); });
}

// The options: loaded, changed, saved and saved again.
TEST_F(SaveCutTest, OptionsSavedAndSavedAgain) {
  using game::sound_manager::kTrackTitleOption;
  auto save_options = [&] {
    ctx.r3 = 0, ctx.r4 = kRequestKind1;
    sub_82415DA8(ctx, base);
    ASSERT_GT(settle(), 0);
  };
  auto options = [&] { return bytes(kKind1Buffer, kKind1Size); };
  start_on_an_empty_device();
  put_u32(kTrackTitleOption, 1);
  save_options();
  std::vector<Phase> phases{{options(), options()}};
  forget_player();
  record_cuts();
  start_player();
  for (const uint32_t title : {2u, 3u}) {
    const auto before = read_file(options_file());
    phase_ = phases.size();
    put_u32(kTrackTitleOption, title);
    save_options();
    phases.push_back({before, read_file(options_file())});
  }
  check_cuts(phases, options);
}

}  // namespace
}  // namespace velra::test
