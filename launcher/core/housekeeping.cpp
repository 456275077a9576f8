/*
 * Keeps the installation in order around a launcher start: it finishes or undoes an interrupted
 * update, copies userdata to save-backup, removes update leftovers and writes log lines.
 * StartupHousekeeping takes the installation guard in BeforeWindow and keeps it through the backup
 * until AfterWindow has cleaned up; without the guard the later steps do nothing. The update is
 * settled before the backup, and the cleanup leaves *.update-old files alone while a journal
 * exists.
 */
#include "core/housekeeping.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "core/text.h"
#include "core/update_journal.h"

namespace launcher {

namespace {

// The entries of a tree as the save backup copies them (userdata without its
// top-level cache folder and links); nothing when the walk fails.
std::optional<std::map<fs::path, WalkEntry>> BackedUpEntries(FileOps& files, const fs::path& root,
                                                             bool isUserdata) {
  std::map<fs::path, WalkEntry> entries;
  const bool walked = files.Walk(root, [&](const WalkEntry& e) {
    // Only the first part of the relative path counts: Cache/x is left out, saves/cache is kept.
    // BackupSaves uses the same test while copying; if the two differed, a fresh backup could look
    // out of date.
    if (isUserdata && EqualsNoCase(WideName(*e.rel.begin()), L"cache")) return false;
    // Links inside the backup stay in the map: the copy makes none, so one found there has to
    // count as a difference.
    if (!isUserdata || e.kind != WalkEntry::Kind::Link) entries[e.rel] = e;
    return true;
  });
  if (!walked) return std::nullopt;
  return entries;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream in1(a, std::ios::binary), in2(b, std::ios::binary);
  std::vector<char> one(1 << 16), two(1 << 16);
  // Blocks are 65,536 bytes. A file of 70,000 gives one full read, then a short one of 4,464 that
  // sets eof and ends the loop.
  while (in1 && in2) {
    in1.read(one.data(), static_cast<std::streamsize>(one.size()));
    in2.read(two.data(), static_cast<std::streamsize>(two.size()));
    if (in1.gcount() != in2.gcount() ||
        !std::equal(one.begin(), one.begin() + in1.gcount(), two.begin())) {
      return false;
    }
  }
  // Equal blocks are not enough: a file that could not be opened, or whose reading broke off, has
  // no eof set and counts as different.
  return in1.eof() && in2.eof();
}

// The backup holds userdata as it is: the same folders and files, each file
// with the same bytes.
bool BackupIsCurrent(FileOps& files, const fs::path& userdata, const fs::path& backup) {
  if (!files.IsRealDirectory(backup)) return false;
  const auto now = BackedUpEntries(files, userdata, true);
  const auto kept = BackedUpEntries(files, backup, false);
  // Equal counts let the loop below step both maps together without running past the end of kept.
  // Both are sorted by relative path, so equal trees line up entry by entry.
  if (!now || !kept || now->size() != kept->size()) return false;
  for (auto a = now->begin(), b = kept->begin(); a != now->end(); ++a, ++b) {
    if (a->first != b->first || a->second.kind != b->second.kind) return false;
    switch (a->second.kind) {
      case WalkEntry::Kind::Directory: break;
      case WalkEntry::Kind::File:
        if (a->second.size != b->second.size || !SameBytes(a->second.path, b->second.path)) {
          return false;
        }
        break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

// Copies into save-backup.tmp first and shifts the names afterwards, so a backup in place is not
// touched until the new copy is whole. After backups of the changed states A, B and C, save-backup
// holds C, save-backup.previous holds B, and A is gone. problem may be null.
bool BackupSaves(FileOps& files, const fs::path& baseDir, std::wstring* problem) {
  if (problem) problem->clear();
  auto fail = [&](const std::wstring& why) {
    if (problem)
      *problem = L"The save backup could not be made (" + why + L"); the last backup is kept.";
    return false;
  };
  const fs::path source = baseDir / "userdata";
  // Without userdata there is nothing to save: the answer is false but problem stays empty, so
  // BackUp reports nothing.
  if (!files.IsRealDirectory(source)) return false;
  const fs::path target = baseDir / "save-backup";
  const fs::path temp = baseDir / "save-backup.tmp";
  const fs::path previous = baseDir / "save-backup.previous";
  // What an older launcher named the backup while it put the new one in place.
  const fs::path older = baseDir / "save-backup.old";

  // A cut between the renames below leaves the newest whole backup under
  // another name: it takes its name back before anything else.
  if (files.Exists(target) == Existence::Missing) {
    // previous is tried before older, and the first real folder ends the search. This comes before
    // BackupIsCurrent so that userdata is compared with the recovered backup.
    for (const fs::path& aside : {previous, older}) {
      if (!files.IsRealDirectory(aside)) continue;
      if (!files.MoveReplace(aside, target)) {
        return fail(WideName(aside.filename()) + L" could not be named save-backup again");
      }
      break;
    }
  }

  // Nothing changed since the last backup: it stays, and so does the one before.
  if (BackupIsCurrent(files, source, target)) return true;

  files.RemoveAll(temp);
  std::wstring failed;
  bool ok = files.CreateDirectories(temp) || files.IsRealDirectory(temp);
  if (!ok) failed = L"save-backup.tmp could not be made";
  if (ok) {
    const bool walked = files.Walk(source, [&](const WalkEntry& e) {
      // Returning false only skips a folder's contents; the walk itself goes on. This test stops
      // further copying and keeps the text of the first failure.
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
    // Covers a walk that broke off although the copies worked; a failed copy keeps its own, more
    // exact text.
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
  // The earlier previous copy is given up only when a current backup can replace it. It is removed
  // first because a folder cannot be renamed over one that has contents.
  if (hadTarget && !(files.RemoveAll(previous) && files.MoveReplace(target, previous))) {
    files.RemoveAll(temp);
    return fail(L"save-backup could not be renamed save-backup.previous");
  }
  if (!files.MoveReplace(temp, target)) {
    // Gives the backup just moved aside its name back.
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
  // Tested before the undo below, so an unfinished repair is left for a new install and not rolled
  // back. A repair already marked installed goes on to the finishing step.
  if (journal.repair && !journal.installed) {
    return {UpdateRecovery::Outcome::kRepairNeeded,
            L"The update to " + release +
                L" that repairs the installation is not finished; the old copies of its files "
                L"(*.update-old) are kept. " +
                kRepairAdvice};
  }
  fs::path stuck;
  if (journal.installed) {
    // The journal is removed only after the step succeeded. Until then it stays, so the next start
    // reads it and tries again; the undo below keeps the same order.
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

namespace {

StartupReport ReportOf(const std::wstring& text, bool isError) {
  StartupReport report;
  if (text.empty()) return report;
  report.status = text;
  report.statusIsError = isError;
  report.logLines = {text};
  return report;
}

}  // namespace

StartupReport StartupHousekeeping::BeforeWindow() {
  // Taken before the journal is read or a file is changed. Only kHeld goes on to the recovery; a
  // busy installation is reported as a notice, an unavailable guard as an error.
  guard_ = InstallationGuard::Take(baseDir_, false);
  switch (guard_.state()) {
    case GuardState::kHeld: break;
    case GuardState::kUpdateInstalling: return ReportOf(kUpdateInOtherWindowMessage, false);
    case GuardState::kOtherLauncherBusy: return ReportOf(kOtherLauncherBusyMessage, false);
    case GuardState::kThisLauncherBusy:
      return ReportOf(
          L"This launcher is already changing the installation, so this start "
          L"changed nothing in it and made no save backup.",
          false);
    case GuardState::kUnavailable: return ReportOf(kGuardUnavailableMessage, true);
  }
  const UpdateRecovery update = FinishInterruptedUpdate(files_, baseDir_);
  const bool repairNeeded = update.outcome == UpdateRecovery::Outcome::kRepairNeeded;
  StartupReport report =
      ReportOf(update.message, update.outcome == UpdateRecovery::Outcome::kFailed || repairNeeded);
  report.repairNeeded = repairNeeded;
  return report;
}

StartupReport StartupHousekeeping::BackUp() {
  // Tested here as well as in AfterWindow, because RunStartupHousekeeping calls BackUp whatever
  // BeforeWindow found.
  if (!guard_.held()) return {};
  std::wstring problem;
  // The returned bool is not used, since false also stands for missing userdata; the text alone
  // decides whether there is something to report.
  BackupSaves(files_, baseDir_, &problem);
  return ReportOf(problem, true);
}

void StartupHousekeeping::AfterWindow(const fs::path& stagingDir,
                                      const std::function<void(std::chrono::milliseconds)>& sleep,
                                      const std::function<void(const StartupReport&)>& backedUp) {
  if (!guard_.held()) return;
  const StartupReport backup = BackUp();
  // Handed over before the cleanup, which may sleep between its passes.
  if (backedUp) backedUp(backup);
  CleanupUpdateLeftovers(files_, baseDir_, stagingDir, sleep);
  guard_.Release();
}

StartupReport RunStartupHousekeeping(FileOps& files, const fs::path& baseDir) {
  StartupHousekeeping start(files, baseDir);
  StartupReport report = start.BeforeWindow();
  const StartupReport backup = start.BackUp();
  // The update's outcome matters most: it is what the status line shows.
  if (!backup.status.empty()) {
    // Logged even when the update's message already holds the status line.
    report.logLines.push_back(backup.status);
    if (report.status.empty()) {
      report.status = backup.status;
      report.statusIsError = true;
    }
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
  // Closed before the test so that an error while writing out the buffer counts. A log folder that
  // could not be made shows up here too, as a stream that did not open.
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
  // An Exists error counts as a journal being there: while that is unknown, no moved-aside file is
  // deleted.
  auto journalKept = [&] { return files.Exists(journal) != Existence::Missing; };
  if (journalKept()) return 0;
  const fs::path folders[] = {baseDir, baseDir / "out" / "game"};
  int pass = 0;
  // A failed deletion is tried again, with 500 ms after each failed pass: 20 passes make 10
  // seconds of waiting at most. The result is the number of passes begun, or 0 when a journal was
  // there from the start.
  while (pass < 20) {
    ++pass;
    bool failed = false;
    for (const auto& folder : folders) {
      auto entries = files.List(folder);
      if (!entries) continue;
      for (const auto& e : *entries) {
        std::wstring full = WideName(e);
        // 11 is the length of .update-old, the ending of the files that an update moved aside.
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
