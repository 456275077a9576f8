#include "core/housekeeping.h"

#include "core/text.h"

namespace launcher {

bool BackupSaves(FileOps& files, const fs::path& baseDir) {
  const fs::path source = baseDir / "userdata";
  if (!files.IsRealDirectory(source)) return false;
  const fs::path target = baseDir / "save-backup";
  const fs::path temp = baseDir / "save-backup.tmp";
  const fs::path aside = baseDir / "save-backup.old";

  files.RemoveAll(temp);
  bool ok = files.CreateDirectories(temp) || files.IsRealDirectory(temp);
  if (ok) {
    ok = files.Walk(source, [&](const WalkEntry& e) {
      if (!ok) return false;
      if (EqualsNoCase(WideName(*e.rel.begin()), L"cache")) return false;
      const fs::path dest = temp / e.rel;
      if (e.kind == WalkEntry::Kind::Directory) {
        ok = files.CreateDirectories(dest);
      } else if (e.kind != WalkEntry::Kind::Link) {
        ok = files.CopyFile(e.path, dest);
      }
      return ok;
    }) && ok;
  }
  if (ok) {
    // Keep the previous backup until the new one has its name.
    bool hadTarget = files.Exists(target) == Existence::Present;
    if (hadTarget) {
      files.RemoveAll(aside);
      ok = files.MoveReplace(target, aside);
    }
    if (ok) {
      if (files.MoveReplace(temp, target)) {
        if (hadTarget) files.RemoveAll(aside);
        return true;
      }
      if (hadTarget) files.MoveReplace(aside, target);
      ok = false;
    }
  }
  files.RemoveAll(temp);
  return false;
}

fs::path UpdateStagingDir(const fs::path& tempDir) { return tempDir / "VELRA-Reruve-update"; }

int CleanupUpdateLeftovers(FileOps& files, const fs::path& baseDir, const fs::path& stagingDir,
                           const std::function<void(std::chrono::milliseconds)>& sleep) {
  files.RemoveAll(stagingDir);
  const fs::path folders[] = {baseDir, baseDir / "out" / "game"};
  int pass = 0;
  while (pass < 20) {
    ++pass;
    bool failed = false;
    for (const auto& folder : folders) {
      auto entries = files.List(folder);
      if (!entries) continue;
      for (const auto& e : *entries) {
        std::wstring full = WideName(e);
        if (full.size() >= 11 && EndsWith(full, L".update-old")) {
          if (!files.DeleteFile(e)) failed = true;
        }
      }
    }
    if (!failed) break;
    sleep(std::chrono::milliseconds(500));
  }
  return pass;
}

}  // namespace launcher
