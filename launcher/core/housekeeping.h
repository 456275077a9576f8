// Start-up housekeeping: an update that was stopped in its replace step is
// undone (or finished) first, then the saves are copied into save-backup, and
// what an update left behind is removed. What the user must know of is
// returned as text for the status line and the launcher's log.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/file_ops.h"

namespace launcher {

// Copies userdata (without its top-level "cache" folder) through
// save-backup.tmp into save-backup, every file and name flushed. The backup
// before it is kept as save-backup.previous, so a damaged or reset save that
// one start copies never costs the last good backup. A cut at any point leaves
// a whole backup: save-backup, or (cut between the two renames) the newest one
// under save-backup.previous, which the next start gives its name back first,
// as it does for save-backup.old of an older launcher. True when a new backup
// is in place; otherwise what went wrong is in problem (empty when there is
// no userdata to back up) and the earlier backups stay as they were.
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

// The start's housekeeping before the window opens: FinishInterruptedUpdate,
// then BackupSaves.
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
