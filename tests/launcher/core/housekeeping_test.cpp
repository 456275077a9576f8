#include "core/housekeeping.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(BackupSaves(files, dir.path()));
    EXPECT_EQ(ReadFile(dir.path() / "save-backup" / "locked.sav"), "previous") << renameFails;
    EXPECT_FALSE(fs::exists(dir.path() / "save-backup.tmp"));
  }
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
