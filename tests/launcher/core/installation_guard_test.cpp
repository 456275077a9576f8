#include "core/installation_guard.h"

#include <gtest/gtest.h>

#include "core/cut_files.h"
#include "core/housekeeping.h"
#include "core/second_launcher.h"
#include "core/test_util.h"
#include "core/update_journal.h"

namespace launcher {
namespace {

using test::ReadFile;
using test::WriteFile;

#ifndef _WIN32
// Another process's hold is seen for what it is (an install's or not): a
// start then makes no save backup (two never copy at once) and says why. Its
// end frees the guard, a kill as well: a launcher that was killed never
// blocks the next start.
TEST(InstallationGuard, AnotherProcessHoldIsSeenAndItsEndFreesTheGuard) {
  test::TempDir dir;
  WriteFile(dir.path() / "userdata" / "slot1.sav", "saved");
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "an install holds it" : "a start holds it");
    test::SecondLauncher other;
    ASSERT_TRUE(other.Spawn({"hold", dir.path().string(), install ? "install" : "start"}));
    ASSERT_EQ(other.ReadLine(), "state 0");
    const InstallationGuard mine = InstallationGuard::Take(dir.path(), false);
    EXPECT_FALSE(mine.held());
    EXPECT_EQ(mine.state(),
              install ? GuardState::kUpdateInstalling : GuardState::kOtherLauncherBusy);
    EXPECT_EQ(UpdateBeingInstalled(dir.path()), install);
    const StartupReport report = RunStartupHousekeeping(StdFileOps(), dir.path());
    EXPECT_EQ(report.status, install ? kUpdateInOtherWindowMessage : kOtherLauncherBusyMessage);
    EXPECT_FALSE(fs::exists(dir.path() / "save-backup"));
    other.Kill();
    other.Wait();
    const InstallationGuard after = InstallationGuard::Take(dir.path(), false);
    EXPECT_TRUE(after.held());
    EXPECT_FALSE(UpdateBeingInstalled(dir.path()));
  }
  EXPECT_TRUE(RunStartupHousekeeping(StdFileOps(), dir.path()).status.empty());
  EXPECT_EQ(ReadFile(dir.path() / "save-backup" / "slot1.sav"), "saved");
}
#endif

// A guard that cannot be taken (here launcher.lock is a folder) changes
// nothing either: the start cannot tell whether another launcher installs.
TEST(InstallationGuard, AStartThatCannotTakeItChangesNothingAndSaysSo) {
  test::TempDir dir;
  const fs::path b = dir.path();
  fs::create_directories(b / "launcher.lock");
  WriteFile(b / "userdata" / "slot1.sav", "saved");
  WriteFile(UpdateJournalPath(b), "VELRA launcher update journal 1\n");
  WriteFile(b / "out" / "game" / "velra.exe.update-old", "old game");
  const auto before = test::Tree(b);
  StartupHousekeeping start(StdFileOps(), b);
  const StartupReport report = start.BeforeWindow();
  EXPECT_EQ(report.status, kGuardUnavailableMessage);
  EXPECT_TRUE(report.statusIsError);
  EXPECT_EQ(report.logLines, std::vector<std::wstring>{kGuardUnavailableMessage});
  EXPECT_FALSE(start.HoldsGuard());
  start.AfterWindow(
      b / "staging", [](auto) {}, [](const StartupReport&) { ADD_FAILURE(); });
  EXPECT_EQ(test::Tree(b), before);
}

// Within one process one job holds the guard at a time, and none waits for
// another (a hold that never ends would keep it waiting): a second hold while
// the start's part on its thread runs is refused as this launcher's, not as
// another one's, and is free once that part has ended.
TEST(InstallationGuard, AnotherJobOfThisLauncherIsNotWaitedFor) {
  test::TempDir dir;
  WriteFile(dir.path() / "userdata" / "slot1.sav", "saved");
  StartupHousekeeping start(StdFileOps(), dir.path());
  ASSERT_TRUE(start.BeforeWindow().status.empty());
  EXPECT_EQ(InstallationGuard::Take(dir.path(), true).state(), GuardState::kThisLauncherBusy);
  EXPECT_FALSE(UpdateBeingInstalled(dir.path()));
  start.AfterWindow(dir.path() / "staging", [](auto) {}, {});
  EXPECT_TRUE(InstallationGuard::Take(dir.path(), true).held());
  EXPECT_EQ(ReadFile(dir.path() / "save-backup" / "slot1.sav"), "saved");
}

}  // namespace
}  // namespace launcher
