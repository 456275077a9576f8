// Start-up housekeeping: an update that was stopped in its replace step is
// undone (or finished) before the window opens; once it is up, the saves are
// copied into save-backup and what an update left behind is removed. All of
// it under the installation guard: while another launcher changes the
// installation, a start changes nothing and says so. What the user must know
// of is returned as text for the status line and the launcher's log.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/file_ops.h"
#include "core/installation_guard.h"

namespace launcher {

// Copies userdata (without its top-level "cache" folder) through
// save-backup.tmp into save-backup, every file and name flushed. The backup
// before it is kept as save-backup.previous, so a damaged or reset save that
// one start copies never costs the last good backup; a save-backup that holds
// userdata as it is (the same names and bytes) stays as it is, and so does
// save-backup.previous: starts that change nothing rotate nothing. A cut at
// any point leaves a whole backup: save-backup, or (cut between the two
// renames) the newest one under save-backup.previous, which the next start
// gives its name back first, as it does for save-backup.old of an older
// launcher. True when save-backup holds userdata as it is; otherwise what went
// wrong is in problem (empty when there is no userdata to back up) and the
// earlier backups stay as they were.
bool BackupSaves(FileOps& files, const fs::path& baseDir, std::wstring* problem = nullptr);

struct UpdateRecovery {
  // kRepairNeeded: the journal cannot be read (or is the one of a repair that
  // was stopped), so the installation may be part old, part new; installing
  // the update again writes every file of the release and repairs it.
  enum class Outcome { kNothing, kUndone, kFinished, kFailed, kRepairNeeded };
  Outcome outcome = Outcome::kNothing;
  std::wstring message;  // for the user; empty for kNothing
};

// Undoes the replace step of an update that was stopped in it (or finishes it
// when every new file was in place) and removes its journal. kFailed keeps the
// journal and every moved-aside file: the next start tries again.
// kRepairNeeded changes nothing and keeps them too: the message says to
// install the update again.
UpdateRecovery FinishInterruptedUpdate(FileOps& files, const fs::path& baseDir);

// What the start tells the user: the status line and the lines for the log.
struct StartupReport {
  std::wstring status;
  bool statusIsError = false;
  // The update page offers the install even when the release is not newer.
  bool repairNeeded = false;
  std::vector<std::wstring> logLines;
};

// What a start says when another launcher holds the installation guard, or
// when the guard cannot be taken.
inline constexpr wchar_t kUpdateInOtherWindowMessage[] =
    L"An update is being installed in another launcher window, so this window changed nothing "
    L"in the installation and made no save backup.";
inline constexpr wchar_t kOtherLauncherBusyMessage[] =
    L"Another launcher is changing the installation or backing up the saves, so this window "
    L"changed nothing in the installation and made no save backup.";
inline constexpr wchar_t kGuardUnavailableMessage[] =
    L"The launcher cannot open launcher.lock, so it cannot tell whether another launcher window "
    L"is changing the installation: this window changed nothing in the installation and made no "
    L"save backup.";

// The start's housekeeping, in the part before the window and the part on a
// thread of the start's own once the window is up (the save backup takes
// time that grows with userdata; the window does not wait for it).
class StartupHousekeeping {
 public:
  StartupHousekeeping(FileOps& files, fs::path baseDir)
      : files_(files), baseDir_(std::move(baseDir)) {}

  // Takes the installation guard, then FinishInterruptedUpdate. Without the
  // guard nothing is changed, and the report says why.
  StartupReport BeforeWindow();
  // True from a BeforeWindow that took the guard until the guard goes.
  bool HoldsGuard() const { return guard_.held(); }
  // BackupSaves under the guard; the report holds its problem.
  StartupReport BackUp();
  // The part after the window: BackUp, backedUp with its report, then
  // CleanupUpdateLeftovers, then the guard goes. Nothing without the guard.
  void AfterWindow(const fs::path& stagingDir,
                   const std::function<void(std::chrono::milliseconds)>& sleep,
                   const std::function<void(const StartupReport&)>& backedUp);

 private:
  FileOps& files_;
  fs::path baseDir_;
  InstallationGuard guard_;
};

// Both parts of the start's housekeeping but the removal of leftovers, one
// after the other: FinishInterruptedUpdate, then BackupSaves, under the guard.
StartupReport RunStartupHousekeeping(FileOps& files, const fs::path& baseDir);

// Appends a line to out/game/logs/launcher.log (the folder the launcher's
// Log Files button opens), with the local date and time in front.
bool AppendLauncherLog(const fs::path& baseDir, const std::wstring& line);

// The staging folder of an install inside the user's temporary folder.
fs::path UpdateStagingDir(const fs::path& tempDir);

// Removes the staging folder, then deletes every "*.update-old" entry directly in
// baseDir and in baseDir/out/game, retrying a pass that failed up to 20 times.
// Returns the number of passes run. While an update journal is in the
// installation, the "*.update-old" files are what it is undone from: none is
// deleted (and 0 passes are run).
int CleanupUpdateLeftovers(FileOps& files, const fs::path& baseDir, const fs::path& stagingDir,
                           const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace launcher
