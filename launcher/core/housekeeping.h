// Start-up housekeeping: the copy of the saves into save-backup and the removal
// of what an update left behind. Both are silent: they report nothing.
#pragma once

#include <chrono>
#include <functional>

#include "core/file_ops.h"

namespace launcher {

// Copies userdata (without its top-level "cache" folder) through
// save-backup.tmp into save-backup. The previous backup is renamed aside before
// the new copy takes its name and is put back if that rename fails, so a
// failure never loses both copies. True when a new backup is in place.
bool BackupSaves(FileOps& files, const fs::path& baseDir);

// The staging folder of an install inside the user's temporary folder.
fs::path UpdateStagingDir(const fs::path& tempDir);

// Removes the staging folder, then deletes every "*.update-old" entry directly in
// baseDir and in baseDir/out/game, retrying a pass that failed up to 20 times.
// Returns the number of passes run.
int CleanupUpdateLeftovers(FileOps& files, const fs::path& baseDir, const fs::path& stagingDir,
                           const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace launcher
