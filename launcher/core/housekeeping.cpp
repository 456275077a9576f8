#include "core/housekeeping.h"

#include <ctime>
#include <fstream>

#include "core/text.h"
#include "core/update_journal.h"

namespace launcher {

bool BackupSaves(FileOps& files, const fs::path& baseDir, std::wstring* problem) {
  if (problem) problem->clear();
  auto fail = [&](const std::wstring& why) {
    if (problem)
      *problem = L"The save backup could not be made (" + why + L"); the last backup is kept.";
    return false;
  };
  const fs::path source = baseDir / "userdata";
  if (!files.IsRealDirectory(source)) return false;
  const fs::path target = baseDir / "save-backup";
  const fs::path temp = baseDir / "save-backup.tmp";
  const fs::path previous = baseDir / "save-backup.previous";
  // What an older launcher named the backup while it put the new one in place.
  const fs::path older = baseDir / "save-backup.old";

  // A cut between the renames below leaves the newest whole backup under
  // another name: it takes its name back before anything else.
  if (files.Exists(target) == Existence::Missing) {
    for (const fs::path& aside : {previous, older}) {
      if (!files.IsRealDirectory(aside)) continue;
      if (!files.MoveReplace(aside, target)) {
        return fail(WideName(aside.filename()) + L" could not be named save-backup again");
      }
      break;
    }
  }

  files.RemoveAll(temp);
  std::wstring failed;
  bool ok = files.CreateDirectories(temp) || files.IsRealDirectory(temp);
  if (!ok) failed = L"save-backup.tmp could not be made";
  if (ok) {
    const bool walked = files.Walk(source, [&](const WalkEntry& e) {
      if (!ok) return false;
      if (EqualsNoCase(WideName(*e.rel.begin()), L"cache")) return false;
      const fs::path dest = temp / e.rel;
      if (e.kind == WalkEntry::Kind::Directory) {
        ok = files.CreateDirectories(dest);
      } else if (e.kind != WalkEntry::Kind::Link) {
        ok = files.CopyFile(e.path, dest);
      }
      if (!ok) failed = L"copying userdata\\" + BackslashPath(e.rel) + L" failed";
      return ok;
    });
    if (ok && !walked) {
      ok = false;
      failed = L"userdata could not be read to its end";
    }
  }
  if (!ok) {
    files.RemoveAll(temp);
    return fail(failed);
  }
  // The backup before goes aside as the previous one, whole, before the new
  // one takes its name; the one before that makes room for it.
  const bool hadTarget = files.Exists(target) == Existence::Present;
  if (hadTarget && !(files.RemoveAll(previous) && files.MoveReplace(target, previous))) {
    files.RemoveAll(temp);
    return fail(L"save-backup could not be renamed save-backup.previous");
  }
  if (!files.MoveReplace(temp, target)) {
    if (hadTarget) files.MoveReplace(previous, target);
    files.RemoveAll(temp);
    return fail(L"save-backup.tmp could not be renamed save-backup");
  }
  if (files.Exists(older) != Existence::Missing) files.RemoveAll(older);
  return true;
}

namespace {

constexpr wchar_t kRepairAdvice[] =
    L"Open UPDATE and press INSTALL UPDATE: installing the update again repairs the "
    L"installation.";

}  // namespace

UpdateRecovery FinishInterruptedUpdate(FileOps& files, const fs::path& baseDir) {
  UpdateJournal journal;
  switch (ReadUpdateJournal(files, baseDir, journal)) {
    case JournalRead::kNone: return {};
    case JournalRead::kUnreadable:
      return {UpdateRecovery::Outcome::kRepairNeeded,
              L"An update was interrupted, and its journal " + std::wstring(kUpdateJournalName) +
                  L" cannot be read: nothing was changed, and the files it moved aside "
                  L"(*.update-old) are kept. " +
                  kRepairAdvice};
    case JournalRead::kRead: break;
  }
  const std::wstring release = journal.release;
  if (journal.repair && !journal.installed) {
    return {UpdateRecovery::Outcome::kRepairNeeded,
            L"The update to " + release +
                L" that repairs the installation is not finished; the old copies of its files "
                L"(*.update-old) are kept. " +
                kRepairAdvice};
  }
  fs::path stuck;
  if (journal.installed) {
    if (FinishReplaceStep(files, baseDir, journal, std::nullopt, &stuck) &&
        RemoveUpdateJournal(files, baseDir)) {
      return {UpdateRecovery::Outcome::kFinished,
              L"The interrupted update to " + release + L" was finished."};
    }
    return {UpdateRecovery::Outcome::kFailed,
            L"The update to " + release + L" is installed, but the old copy of " +
                BackslashPath(stuck) +
                L" could not be removed yet; the launcher tries again at its next start."};
  }
  if (UndoReplaceStep(files, baseDir, journal, &stuck) && RemoveUpdateJournal(files, baseDir)) {
    return {UpdateRecovery::Outcome::kUndone,
            L"The update to " + release + L" was interrupted. Your previous version was restored."};
  }
  return {UpdateRecovery::Outcome::kFailed,
          L"The update to " + release + L" was interrupted, and " + BackslashPath(stuck) +
              L" could not be restored yet. Close programs that may use it, then start the "
              L"launcher again."};
}

StartupReport RunStartupHousekeeping(FileOps& files, const fs::path& baseDir) {
  StartupReport report;
  const UpdateRecovery update = FinishInterruptedUpdate(files, baseDir);
  report.repairNeeded = update.outcome == UpdateRecovery::Outcome::kRepairNeeded;
  std::wstring backupProblem;
  BackupSaves(files, baseDir, &backupProblem);
  // The update's outcome matters most: it is what the status line shows.
  for (const auto& [text, isError] :
       {std::pair{backupProblem, true},
        std::pair{update.message,
                  update.outcome == UpdateRecovery::Outcome::kFailed || report.repairNeeded}}) {
    if (text.empty()) continue;
    report.logLines.insert(report.logLines.begin(), text);
    report.status = text;
    report.statusIsError = isError;
  }
  return report;
}

bool AppendLauncherLog(const fs::path& baseDir, const std::wstring& line) {
  const fs::path logs = baseDir / "out" / "game" / "logs";
  std::error_code ec;
  fs::create_directories(logs, ec);
  std::ofstream out(logs / "launcher.log", std::ios::app);  // text mode: CR LF on Windows
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  if (const std::tm* local = std::localtime(&now)) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", local);
  }
  out << stamp << Utf8FromWide(line).value_or(Narrow(line)) << '\n';
  out.close();
  return static_cast<bool>(out);
}

fs::path UpdateStagingDir(const fs::path& tempDir) { return tempDir / "VELRA-Reruve-update"; }

int CleanupUpdateLeftovers(FileOps& files, const fs::path& baseDir, const fs::path& stagingDir,
                           const std::function<void(std::chrono::milliseconds)>& sleep) {
  files.RemoveAll(stagingDir);
  // Looked at again before each deletion: an install that starts meanwhile
  // writes its journal before it moves any file aside.
  const fs::path journal = UpdateJournalPath(baseDir);
  auto journalKept = [&] { return files.Exists(journal) != Existence::Missing; };
  if (journalKept()) return 0;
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
          if (journalKept()) return pass;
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
