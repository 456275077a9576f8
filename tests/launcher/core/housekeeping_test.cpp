#include "core/housekeeping.h"

#include <gtest/gtest.h>

#include "core/cut_files.h"
#include "core/test_util.h"

namespace launcher {
namespace {

using test::ReadFile;
using test::WriteFile;

TEST(SaveBackup, CopiesEverythingButTheTopLevelCache) {
  test::TempDir dir;
  const fs::path b = dir.path();
  WriteFile(b / "userdata" / "slot1.sav", "one");
  WriteFile(b / "userdata" / "Cache" / "big.bin", "skip");
  WriteFile(b / "userdata" / "profile" / "cache" / "keep.bin", "keep");
  WriteFile(b / "save-backup" / "stale.sav", "stale");
  // A name outside ASCII, first in its folder, is copied like any other.
  const fs::path accented = fs::path(u8"Spielst\u00E4nde") / fs::path(u8"\u00E9.sav");
  WriteFile(b / "userdata" / accented, "two");
  ASSERT_TRUE(BackupSaves(StdFileOps(), b));
  EXPECT_EQ(ReadFile(b / "save-backup" / "slot1.sav"), "one");
  EXPECT_EQ(ReadFile(b / "save-backup" / accented), "two");
  EXPECT_EQ(ReadFile(b / "save-backup" / "profile" / "cache" / "keep.bin"), "keep");
  EXPECT_FALSE(fs::exists(b / "save-backup" / "Cache"));
  EXPECT_FALSE(fs::exists(b / "save-backup" / "stale.sav"));
  EXPECT_FALSE(fs::exists(b / "save-backup.tmp"));
  EXPECT_FALSE(fs::exists(b / "save-backup.old"));
}

TEST(SaveBackup, NoUserdataLeavesEverythingAlone) {
  test::TempDir dir;
  WriteFile(dir.path() / "save-backup" / "old.sav", "old");
  EXPECT_FALSE(BackupSaves(StdFileOps(), dir.path()));
  EXPECT_EQ(ReadFile(dir.path() / "save-backup" / "old.sav"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "save-backup.tmp"));
}

class FailingFiles : public FileOps {
 public:
  std::string failCopyName;
  bool failRenameIn = false;
  bool CopyFile(const fs::path& from, const fs::path& to) override {
    if (from.filename() == failCopyName) return false;
    return FileOps::CopyFile(from, to);
  }
  bool MoveReplace(const fs::path& from, const fs::path& to) override {
    if (failRenameIn && from.filename() == "save-backup.tmp") return false;
    return FileOps::MoveReplace(from, to);
  }
};

TEST(SaveBackup, AFailureKeepsThePreviousBackup) {
  for (bool renameFails : {false, true}) {
    test::TempDir dir;
    WriteFile(dir.path() / "userdata" / "locked.sav", "new");
    WriteFile(dir.path() / "save-backup" / "locked.sav", "previous");
    FailingFiles files;
    if (renameFails) {
      files.failRenameIn = true;
    } else {
      files.failCopyName = "locked.sav";
    }
    std::wstring problem;
    EXPECT_FALSE(BackupSaves(files, dir.path(), &problem));
    EXPECT_EQ(ReadFile(dir.path() / "save-backup" / "locked.sav"), "previous") << renameFails;
    EXPECT_FALSE(fs::exists(dir.path() / "save-backup.tmp"));
    // It is said, for the status line and the log.
    EXPECT_EQ(problem, renameFails
                           ? L"The save backup could not be made (save-backup.tmp could not "
                             L"be renamed save-backup); the last backup is kept."
                           : L"The save backup could not be made (copying "
                             L"userdata\\locked.sav failed); the last backup is kept.");
    EXPECT_EQ(RunStartupHousekeeping(files, dir.path()).logLines, std::vector{problem});
  }
}

// A damaged or reset save that one start copies leaves the backup before it
// beside the new one.
TEST(SaveBackup, TheLastGoodBackupOutlivesADamagedSaveAtTheNextStart) {
  test::TempDir dir;
  const fs::path b = dir.path();
  WriteFile(b / "userdata" / "slot1.sav", "good progress");
  ASSERT_TRUE(BackupSaves(StdFileOps(), b));
  WriteFile(b / "userdata" / "slot1.sav", "torn");
  ASSERT_TRUE(BackupSaves(StdFileOps(), b));
  EXPECT_EQ(ReadFile(b / "save-backup" / "slot1.sav"), "torn");
  EXPECT_EQ(ReadFile(b / "save-backup.previous" / "slot1.sav"), "good progress");
}

// A start that finds userdata as the last backup holds it changes nothing,
// so a damaged save that one start copied never costs the good backup before
// it. Any change of what the backup copies makes a new one; the top-level
// cache folder is not copied, and its changes make none.
TEST(SaveBackup, AStartAfterNoChangeKeepsBothGenerations) {
  test::TempDir dir;
  const fs::path b = dir.path();
  WriteFile(b / "userdata" / "slot1.sav", "good progress");
  WriteFile(b / "userdata" / "profile" / "slot2.sav", "two");
  ASSERT_TRUE(BackupSaves(StdFileOps(), b));
  WriteFile(b / "userdata" / "slot1.sav", "torn");
  ASSERT_TRUE(BackupSaves(StdFileOps(), b));
  test::CutFiles start;
  ASSERT_TRUE(BackupSaves(start, b));
  EXPECT_EQ(start.changes, 0) << ::testing::PrintToString(start.log);
  EXPECT_EQ(ReadFile(b / "save-backup" / "slot1.sav"), "torn");
  EXPECT_EQ(ReadFile(b / "save-backup.previous" / "slot1.sav"), "good progress");

  const struct {
    const char* change;
    std::function<void()> apply;
    bool rotates;
  } cases[] = {
      {"same size, other bytes", [&] { WriteFile(b / "userdata" / "slot1.sav", "tore"); }, true},
      {"a new empty folder", [&] { fs::create_directories(b / "userdata" / "new"); }, true},
      {"a file removed", [&] { fs::remove(b / "userdata" / "profile" / "slot2.sav"); }, true},
      {"a file in the cache", [&] { WriteFile(b / "userdata" / "cache" / "x.bin", "x"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const auto backup = test::Tree(b / "save-backup");
    const auto previous = test::Tree(b / "save-backup.previous");
    c.apply();
    ASSERT_TRUE(BackupSaves(StdFileOps(), b));
    EXPECT_EQ(test::Tree(b / "save-backup"), test::Tree(b / "userdata", {"cache"}));
    EXPECT_EQ(test::Tree(b / "save-backup.previous"), c.rotates ? backup : previous);
  }
}

// The part of the start before the window makes the same file operations
// with 200 saves as with none: the window does not wait for the backup,
// which the part on the start's thread makes.
TEST(StartupHousekeeping, TheWindowDoesNotWaitForTheSaveBackup) {
  class Counting : public test::UnflushedFiles {
   public:
    int operations = 0;
    Existence Exists(const fs::path& p) override { return ++operations, FileOps::Exists(p); }
    bool IsRealDirectory(const fs::path& p) override {
      return ++operations, FileOps::IsRealDirectory(p);
    }
    bool IsLink(const fs::path& p) override { return ++operations, FileOps::IsLink(p); }
    bool CreateDirectories(const fs::path& p) override {
      return ++operations, FileOps::CreateDirectories(p);
    }
    bool RemoveAll(const fs::path& p) override { return ++operations, FileOps::RemoveAll(p); }
    bool CopyFile(const fs::path& from, const fs::path& to) override {
      return ++operations, FileOps::CopyFile(from, to);
    }
    bool MoveReplace(const fs::path& from, const fs::path& to) override {
      return ++operations, FileOps::MoveReplace(from, to);
    }
    bool DeleteFile(const fs::path& p) override { return ++operations, FileOps::DeleteFile(p); }
    bool WriteNewFile(const fs::path& p, std::string_view bytes) override {
      return ++operations, FileOps::WriteNewFile(p, bytes);
    }
    std::optional<std::vector<fs::path>> List(const fs::path& dir) override {
      return ++operations, FileOps::List(dir);
    }
    bool Walk(const fs::path& root, const std::function<bool(const WalkEntry&)>& visit) override {
      ++operations;
      return FileOps::Walk(root, [&](const WalkEntry& e) { return ++operations, visit(e); });
    }
  };
  std::vector<int> beforeWindow;
  for (const int saves : {0, 200}) {
    test::TempDir dir;
    const fs::path b = dir.path();
    fs::create_directories(b / "userdata");
    for (int i = 0; i < saves; ++i) {
      WriteFile(b / "userdata" / ("slot" + std::to_string(i) + ".sav"), std::to_string(i));
    }
    Counting files;
    StartupHousekeeping start(files, b);
    EXPECT_TRUE(start.BeforeWindow().status.empty());
    beforeWindow.push_back(files.operations);
    ASSERT_TRUE(start.HoldsGuard());
    StartupReport backup;
    start.AfterWindow(
        b / "staging", [](auto) {}, [&](const StartupReport& r) { backup = r; });
    EXPECT_TRUE(backup.status.empty());
    EXPECT_FALSE(start.HoldsGuard());
    EXPECT_EQ(test::Tree(b / "save-backup"), test::Tree(b / "userdata")) << saves;
  }
  EXPECT_EQ(beforeWindow[1], beforeWindow[0]);
}

// Stopped before any change of the backup, with the changes as made and with
// what was not flushed lost: a whole backup is there, old or new, under
// save-backup or (between the renames) save-backup.previous. The next start
// gives it its name back even when its own copy fails, and one that works
// makes a new backup (or keeps the new one that is already in place).
TEST(SaveBackup, ACutAtAnyPointLeavesAWholeBackup) {
  using Tree = std::map<std::string, std::string>;
  auto setUp = [](const fs::path& b) {
    WriteFile(b / "userdata" / "slot1.sav", "new one");
    WriteFile(b / "userdata" / "profile" / "slot2.sav", "new two");
    WriteFile(b / "userdata" / "cache" / "big.bin", "not backed up");
    WriteFile(b / "save-backup" / "slot1.sav", "old one");
    WriteFile(b / "save-backup" / "profile" / "slot2.sav", "old two, longer");
    WriteFile(b / "save-backup.previous" / "slot1.sav", "older");
  };
  const Tree oldBackup = {
      {"slot1.sav", "old one"}, {"profile", "<folder>"}, {"profile/slot2.sav", "old two, longer"}};
  const Tree newBackup = {
      {"slot1.sav", "new one"}, {"profile", "<folder>"}, {"profile/slot2.sav", "new two"}};
  auto whole = [&](const fs::path& p) {
    const Tree tree = test::Tree(p);
    return fs::exists(p) && (tree == oldBackup || tree == newBackup);
  };
  int total = 0;
  {
    test::TempDir dir;
    setUp(dir.path());
    test::CutFiles counter;
    ASSERT_TRUE(BackupSaves(counter, dir.path()));
    total = counter.changes;
  }
  for (bool lost : {false, true}) {
    for (int n = 0; n <= total; ++n) {  // the last: the backup done, then the cut
      test::TempDir dir;
      const fs::path b = dir.path();
      setUp(b);
      test::CutFiles files;
      files.stopBefore = n;
      if (n < total) {
        EXPECT_THROW(BackupSaves(files, b), test::Cut);
      } else {
        EXPECT_TRUE(BackupSaves(files, b));
      }
      if (lost) files.LoseUnflushed();
      const std::string where =
          "stopped before " + files.StopLine() + (lost ? ", unflushed lost" : "");
      EXPECT_TRUE(whole(b / "save-backup") ||
                  (!fs::exists(b / "save-backup") && whole(b / "save-backup.previous")))
          << where << "\n"
          << test::Show(test::Tree(b));
      FailingFiles failing;
      failing.failCopyName = "slot2.sav";
      // A backup that holds userdata as it is already needs no copy.
      const bool current = BackupSaves(failing, b);
      EXPECT_EQ(current, test::Tree(b / "save-backup") == newBackup) << where;
      EXPECT_TRUE(whole(b / "save-backup")) << where;
      test::UnflushedFiles start;
      ASSERT_TRUE(BackupSaves(start, b));
      EXPECT_EQ(test::Tree(b / "save-backup"), newBackup) << where;
      EXPECT_TRUE(whole(b / "save-backup.previous")) << where;
    }
  }
}

// An older launcher that was stopped between its renames left the backup as
// save-backup.old: it is named save-backup again, and once a new backup is in
// place a save-backup.old beside it goes, as it went before.
TEST(SaveBackup, ABackupLeftAsSaveBackupOldIsKept) {
  test::TempDir dir;
  const fs::path b = dir.path();
  WriteFile(b / "userdata" / "slot1.sav", "new");
  WriteFile(b / "save-backup.old" / "slot1.sav", "old");
  FailingFiles failing;
  failing.failCopyName = "slot1.sav";
  EXPECT_FALSE(BackupSaves(failing, b));
  EXPECT_EQ(ReadFile(b / "save-backup" / "slot1.sav"), "old");
  WriteFile(b / "save-backup.old" / "slot1.sav", "older");
  ASSERT_TRUE(BackupSaves(StdFileOps(), b));
  EXPECT_EQ(ReadFile(b / "save-backup" / "slot1.sav"), "new");
  EXPECT_EQ(ReadFile(b / "save-backup.previous" / "slot1.sav"), "old");
  EXPECT_FALSE(fs::exists(b / "save-backup.old"));
}

TEST(Leftovers, DeletedInBothFoldersAndRetriedWhenStuck) {
  test::TempDir dir;
  const fs::path b = dir.path();
  const fs::path staging = b / "tmp" / "VELRA-Reruve-update";
  WriteFile(staging / "extracted" / "x", "x");
  WriteFile(b / "launcher.exe.update-old", "x");
  WriteFile(b / "out" / "game" / "velra.exe.update-old", "x");
  WriteFile(b / "out" / "game" / "sub" / "deep.update-old", "x");
  WriteFile(b / "keep.txt", "x");
  // Names outside ASCII, as an update may install them.
  const fs::path accentedOld = b / "out" / "game" / fs::path(u8"\u00DCbung.update-old");
  const fs::path accentedKeep = b / fs::path(u8"\u00E9t\u00E9.txt");
  WriteFile(accentedOld, "x");
  WriteFile(accentedKeep, "x");
  int sleeps = 0;
  EXPECT_EQ(CleanupUpdateLeftovers(StdFileOps(), b, staging, [&](auto) { ++sleeps; }), 1);
  EXPECT_EQ(sleeps, 0);
  EXPECT_FALSE(fs::exists(staging));
  EXPECT_FALSE(fs::exists(b / "launcher.exe.update-old"));
  EXPECT_FALSE(fs::exists(b / "out" / "game" / "velra.exe.update-old"));
  EXPECT_TRUE(fs::exists(b / "out" / "game" / "sub" / "deep.update-old"));
  EXPECT_TRUE(fs::exists(b / "keep.txt"));
  EXPECT_FALSE(fs::exists(accentedOld));
  EXPECT_TRUE(fs::exists(accentedKeep));

  class Stuck : public FileOps {
   public:
    bool DeleteFile(const fs::path&) override { return false; }
  } stuck;
  WriteFile(b / "held.update-old", "x");
  sleeps = 0;
  EXPECT_EQ(CleanupUpdateLeftovers(stuck, b, staging,
                                   [&](auto ms) {
                                     EXPECT_EQ(ms.count(), 500);
                                     ++sleeps;
                                   }),
            20);
  EXPECT_EQ(sleeps, 20);
}

}  // namespace
}  // namespace launcher
