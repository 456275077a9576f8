#include "core/install.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/housekeeping.h"
#include "core/installation_guard.h"
#include "core/text.h"
#include "core/update_journal.h"

namespace launcher {

std::string HashFileSha256(Sha256& hasher, const fs::path& file,
                           const std::function<void(uint64_t, uint64_t)>& progress) {
  if (!hasher.Begin()) return {};
  std::error_code ec;
  uint64_t size = fs::file_size(file, ec);
  if (ec) size = UINT64_MAX;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  uint64_t hashed = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    hasher.Update(buffer.data(), static_cast<size_t>(n));
    hashed += static_cast<uint64_t>(n);
    if (progress) progress(hashed, size);
  }
  std::array<uint8_t, 32> digest{};
  if (!hasher.Finish(digest)) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::string FindExpectedHash(const std::string& sums, const std::string& fileName) {
  std::string expected;
  size_t pos = 0;
  while (pos <= sums.size()) {
    size_t end = sums.find('\n', pos);
    if (end == std::string::npos) end = sums.size();
    std::string line = sums.substr(pos, end - pos);
    pos = end + 1;
    std::vector<std::string> words;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size() && words.size() < 2) {
      while (i < line.size() && blank(line[i])) ++i;
      size_t s = i;
      while (i < line.size() && !blank(line[i])) ++i;
      if (i > s) words.push_back(line.substr(s, i - s));
    }
    if (words.size() < 2 || words[1] != fileName) continue;
    std::string hash = words[0];
    bool valid = hash.size() == 64;
    for (char& c : hash) {
      if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) valid = false;
    }
    expected = valid ? hash : std::string();
  }
  return expected;
}

std::optional<std::pair<std::wstring, float>> DownloadProgressThinner::Next(uint64_t received,
                                                                            uint64_t total) {
  uint64_t key = total == 0 ? received / 1048576 : received * 100 / total;
  if (key == lastKey_) return std::nullopt;
  lastKey_ = key;
  std::wstring text = FormatMb(received);
  if (total != 0) text += L" of " + FormatMb(total);
  float fraction = total == 0 ? -1.0f : static_cast<float>(double(received) / double(total));
  return std::make_pair(text, fraction);
}

std::optional<float> HashProgressThinner::Next(uint64_t hashed, uint64_t total) {
  uint64_t key = total == 0 ? 0 : hashed * 100 / total;
  if (key == lastKey_) return std::nullopt;
  lastKey_ = key;
  return total == 0 ? -1.0f : static_cast<float>(double(hashed) / double(total));
}

namespace {

const wchar_t* const kProtected[] = {L"userdata",
                                     L"config",
                                     L"photos",
                                     L"save-backup",
                                     L"save-backup.tmp",
                                     L"save-backup.previous",
                                     L"save-backup.old",
                                     L"extracted game files here",
                                     kInstallationLockName};

std::vector<std::string> SplitEntry(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

bool IsProtectedTopLevel(const std::wstring& firstElement) {
  for (const wchar_t* p : kProtected) {
    if (EqualsNoCase(firstElement, p)) return true;
  }
  return false;
}

namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A name Windows opens as a device whatever folder it is in and whatever
// extension follows: "NUL", "con.txt", "COM1.log", "LPT¹", "CONIN$".
bool IsDeviceName(const std::string& part) {
  std::string stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = FoldCase(c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string digit = stem.substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string EntryKey(const std::string& name, bool foldCase) {
  std::string key;
  for (const std::string& part : SplitEntry(name)) {
    if (part.empty() || part == ".") continue;
    if (!key.empty()) key.push_back('/');
    for (char c : part) key.push_back(foldCase ? FoldCase(c) : c);
  }
  return key;
}

bool IsSafeArchiveEntry(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == ':') return false;  // drive letters and alternate streams
    if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
  }
  for (const std::string& part : SplitEntry(name)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    // Short names (8.3 forms) can name a different, existing folder.
    for (size_t i = 0; i + 1 < part.size(); ++i) {
      if (part[i] == '~' && part[i + 1] >= '0' && part[i + 1] <= '9') return false;
    }
    // Windows drops trailing dots and blanks: "config." is "config".
    if (part.back() == '.' || part.back() == ' ') return false;
    if (IsDeviceName(part)) return false;
  }
  return true;
}

bool HasDuplicateEntries(const std::vector<ArchiveEntry>& entries) {
  std::set<std::string> keys;
  for (const ArchiveEntry& entry : entries) {
    if (!keys.insert(EntryKey(entry.name, true)).second) return true;
  }
  return false;
}

namespace {

// A name of the unpacked tree as the archive rules read it, which is how the
// archive's directory spells it: its bytes on POSIX, its UTF-16 text as UTF-8
// on Windows. Nothing for a Windows name that no UTF-8 text can spell.
std::optional<std::string> NameText(const fs::path& part) {
#ifdef _WIN32
  return Utf8FromWide(part.native());
#else
  return part.native();
#endif
}

// Checks the unpacked tree: regular files and real folders only, and every
// name safe by the archive rules. Throws on unexpected file-system errors.
bool ExtractedTreeIsSafe(FileOps& files, const fs::path& root) {
  bool safe = true;
  bool walked = files.Walk(root, [&](const WalkEntry& e) {
    if (e.kind == WalkEntry::Kind::Link || e.kind == WalkEntry::Kind::Other) safe = false;
    for (const auto& part : e.rel) {
      const std::optional<std::string> name = NameText(part);
      if (!name || !IsSafeArchiveEntry(*name)) safe = false;
    }
    return safe;
  });
  if (!walked && safe) throw std::runtime_error("could not read the unpacked files");
  return safe;
}

// CRC-32 of a whole file; nullopt when it cannot be read to the end.
std::optional<uint32_t> FileCrc32(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> buffer(1 << 20);
  uint32_t crc = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crc = Crc32(buffer.data(), static_cast<size_t>(in.gcount()), crc);
  }
  if (!in.eof()) return std::nullopt;
  return crc;
}

// Every file the archive's directory declares was unpacked with the size and
// the CRC-32 the directory gives, and nothing else was: an entry whose data
// does not match what it declares (a damaged or forged archive, which the
// unpacker may write as an empty file and still succeed) refuses the release.
bool ExtractedFilesMatch(FileOps& files, const fs::path& root,
                         const std::vector<ArchiveEntry>& entries) {
  std::map<std::string, const ArchiveEntry*> declared;
  for (const ArchiveEntry& entry : entries) {
    if (entry.name.back() != '/' && entry.name.back() != '\\') {
      declared[EntryKey(entry.name, false)] = &entry;
    }
  }
  size_t found = 0;
  bool match = true;
  bool walked = files.Walk(root, [&](const WalkEntry& e) {
    if (e.kind != WalkEntry::Kind::File) return true;
    std::string key;
    bool named = true;
    for (const auto& part : e.rel) {
      const std::optional<std::string> name = NameText(part);
      if (!name) named = false;
      key += (key.empty() ? "" : "/") + name.value_or("");
    }
    auto it = declared.find(key);
    if (!named || it == declared.end() || it->second->size != e.size ||
        FileCrc32(e.path) != it->second->crc) {
      match = false;
    }
    ++found;
    return match;
  });
  if (!walked && match) throw std::runtime_error("could not read the unpacked files");
  return match && found == declared.size();
}

}  // namespace

void InstallUpdate(UpdateChannel& channel, InstallEnvironment& env) {
  FileOps& files = *env.files;
  const UpdateProgress snapshot = channel.Snapshot();
  channel.Post([](UpdateProgress& p) {
    p.failed = false;
    p.busy = true;
    p.message = L"Installing " + p.releaseTag + L". Please keep the launcher open.";
    for (int i = 1; i < kStepCount; ++i) {
      p.stepState[i] = kStepPending;
      p.stepText[i].clear();
    }
  });
  // From before the first change (the staging folder's) to the end, no other
  // launcher changes the installation; one that does now refuses the install.
  const InstallationGuard guard = InstallationGuard::Take(env.baseDir, true);
  if (!guard.held()) {
    switch (guard.state()) {
      case GuardState::kThisLauncherBusy:
        return channel.StepFailed(1, L"The saves are being backed up",
                                  L"This window is still backing up the saves and removing what "
                                  L"earlier updates left, so nothing was changed. Press INSTALL "
                                  L"UPDATE again in a moment.");
      case GuardState::kUpdateInstalling:
        return channel.StepFailed(1, L"Another launcher window is installing",
                                  L"An update is being installed in another launcher window, so "
                                  L"nothing was changed. Wait until it has finished.");
      case GuardState::kUnavailable:
        return channel.StepFailed(
            1, L"Could not open launcher.lock",
            L"The update could not open launcher.lock, which keeps two launchers from changing "
            L"the installation at once, so nothing was changed.");
      default:
        return channel.StepFailed(
            1, L"Another launcher is busy",
            L"Another launcher is changing the installation or backing up the saves, so nothing "
            L"was changed. Press INSTALL UPDATE again in a moment.");
    }
  }
  const fs::path staging = env.stagingDir;
  const fs::path extracted = staging / "extracted";
  files.RemoveAll(staging);
  files.CreateDirectories(extracted);
  channel.StepRunning(1, L"Starting", 0.0f);

  // Download (step 1): the checksum file into memory, the zip into the staging folder.
  std::wstring zipLeaf = snapshot.zipName;
  size_t sep = zipLeaf.find_last_of(L"/\\");
  if (sep != std::wstring::npos) zipLeaf = zipLeaf.substr(sep + 1);
  const fs::path zipPath = staging / zipLeaf;
  std::string sums;
  std::wstring error;
  bool leafOk = !zipLeaf.empty() && zipLeaf != L"." && zipLeaf != L".." &&
                zipLeaf.find_first_of(L"<>:\"|?*") == std::wstring::npos;
  DownloadProgressThinner thinner;
  bool downloaded = env.httpGet(snapshot.sumsUrl, &sums, nullptr, {}, error);
  if (downloaded && !leafOk) {
    error = L"Unexpected download address.";
    downloaded = false;
  }
  if (downloaded) {
    downloaded = env.httpGet(
        snapshot.zipUrl, nullptr, &zipPath,
        [&](uint64_t received, uint64_t total) {
          if (auto r = thinner.Next(received, total)) {
            channel.StepRunning(1, r->first, r->second);
          }
        },
        error);
  }
  if (!downloaded) {
    channel.StepFailed(1, L"Download failed", error);
    files.RemoveAll(staging);
    return;
  }
  std::error_code ec;
  uint64_t zipSize = fs::file_size(zipPath, ec);
  channel.StepDone(1, FormatMb(ec ? 0 : zipSize) + L" downloaded");

  // Verify (step 2).
  channel.StepRunning(2, L"Checking the download", 0.0f);
  const std::string expected = FindExpectedHash(sums, Narrow(snapshot.zipName));
  HashProgressThinner hashThinner;
  const std::string actual =
      HashFileSha256(*env.hasher, zipPath, [&](uint64_t hashed, uint64_t total) {
        if (auto f = hashThinner.Next(hashed, total))
          channel.StepRunning(2, L"Checking the download", *f);
      });
  if (expected.empty() || expected.size() != actual.size() || expected != actual) {
    channel.StepFailed(
        2, L"Checksum does not match",
        L"The download is damaged or incomplete, so nothing was changed. Try again.");
    files.RemoveAll(staging);
    return;
  }
  channel.StepDone(2, L"SHA-256 checksum matches");

  // Unpack (step 3). Every entry is checked before anything is replaced.
  channel.StepRunning(3, L"Unpacking files", -1.0f);
  auto unpackFailed = [&](ZipFault why = ZipFault::kNone) {
    channel.StepFailed(3, L"Unpacking failed", ZipFaultMessage(why));
    files.RemoveAll(staging);
  };
  // Only an archive whose entries are where its directory says is unpacked:
  // the directory is what the checks below look at.
  ZipFault fault = ZipFault::kNone;
  auto entries = env.extractor->List(zipPath, fault);
  if (!entries) return unpackFailed(fault);
  bool namesSafe = !HasDuplicateEntries(*entries);
  for (const auto& entry : *entries) {
    if (!IsSafeArchiveEntry(entry.name)) namesSafe = false;
  }
  if (!namesSafe) return unpackFailed();
  int exitCode = env.extractor->Extract(zipPath, extracted);
  if (exitCode != 0) return unpackFailed();
  if (!ExtractedTreeIsSafe(files, extracted)) return unpackFailed();
  if (!ExtractedFilesMatch(files, extracted, *entries)) return unpackFailed();

  fs::path root = extracted;
  if (auto top = files.List(extracted);
      top && top->size() == 1 && files.IsRealDirectory((*top)[0])) {
    root = (*top)[0];
  }
  Existence game = files.Exists(root / "out" / "game" / "velra.exe");
  if (game == Existence::Error) throw std::runtime_error("could not look at the unpacked files");
  if (game != Existence::Present) return unpackFailed();

  std::vector<fs::path> installList;
  bool walked = files.Walk(root, [&](const WalkEntry& e) {
    const std::wstring first = WideName(*e.rel.begin());
    if (IsProtectedTopLevel(first) || IsUpdateJournalName(first)) return false;
    // Names like the step's own copies would be taken for them.
    if (IsUpdateCopyName(WideName(e.rel.filename()))) return false;
    if (e.kind == WalkEntry::Kind::File) installList.push_back(e.rel);
    return true;
  });
  if (!walked) throw std::runtime_error("could not read the unpacked files");
  const size_t total = installList.size();
  channel.StepDone(3, std::to_wstring(total) + L" files unpacked");

  // Replace (step 4).
  channel.StepRunning(4, L"Replacing files", 0.0f);
  auto replaceFailed = [&](const std::wstring& title, const std::wstring& message) {
    channel.StepFailed(4, title, message);
    files.RemoveAll(staging);
  };
  if (env.isGameRunning()) {
    return replaceFailed(L"VELRA is running", L"Close VELRA, then press INSTALL UPDATE again.");
  }
  // What an earlier step left is undone (or finished) first: its moved-aside
  // files must not be taken for this one's.
  const UpdateRecovery earlier = FinishInterruptedUpdate(files, env.baseDir);
  if (earlier.outcome == UpdateRecovery::Outcome::kFailed) {
    return replaceFailed(L"An earlier update is not finished", earlier.message);
  }
  // An earlier step that cannot be undone (its journal unreadable, or a repair
  // stopped) leaves the installation part old, part new: this step repairs it.
  // It writes every file of the release and is never undone; a file's
  // "*.update-old" left by the earlier step may be its only old copy, and it
  // stays until the new installation is whole.
  const bool repair = earlier.outcome == UpdateRecovery::Outcome::kRepairNeeded;
  if (repair) channel.Post([](UpdateProgress& p) { p.repairNeeded = true; });

  // The journal of the step, on the disk before anything changes: the folders
  // to make, the files to add and the files to replace.
  UpdateJournal journal;
  journal.release = snapshot.releaseTag;
  journal.repair = repair;
  std::optional<fs::path> self;
  std::set<fs::path> newFolders;
  for (const auto& rel : installList) {
    const fs::path target = env.baseDir / rel;
    auto refuse = [&](const std::wstring& why = {}) {
      const std::wstring shown = BackslashPath(rel);
      replaceFailed(L"Could not replace " + shown,
                    L"The update could not replace " + shown + why + L", so nothing was changed.");
    };
    // Nothing is written through a link: the journal would not be read back.
    if (PathPassesLink(files, env.baseDir, rel)) {
      return refuse(L": a folder on its way is a link");
    }
    fs::path folder;
    bool inNewFolder = false;
    for (auto it = rel.begin(); std::next(it) != rel.end(); ++it) {
      folder /= *it;
      if (newFolders.count(folder)) {
        inNewFolder = true;
        continue;
      }
      if (!inNewFolder) {
        const Existence e = files.Exists(env.baseDir / folder);
        if (e == Existence::Error) return refuse();
        if (e == Existence::Present) continue;
      }
      journal.entries.push_back({UpdateJournal::Kind::Folder, folder});
      newFolders.insert(folder);
      inNewFolder = true;
    }
    // A link is replaced as what it is (a name), never written through.
    const Existence exists = inNewFolder            ? Existence::Missing
                             : files.IsLink(target) ? Existence::Present
                                                    : files.Exists(target);
    if (exists == Existence::Error || files.IsRealDirectory(target)) return refuse();
    if (exists == Existence::Missing) {
      journal.entries.push_back({UpdateJournal::Kind::Added, rel});
      continue;
    }
    // Names like the step's own, left by anything earlier, would be taken for
    // this step's copies. A repair keeps the moved-aside ones.
    if (!RemoveFileIfPresent(files, UpdateNewName(target)) ||
        (!repair && !RemoveFileIfPresent(files, UpdateOldName(target)))) {
      return refuse();
    }
    if (files.SameFile(target, env.launcherExe)) self = rel;
    journal.entries.push_back({UpdateJournal::Kind::Replaced, rel});
  }
  if (!WriteUpdateJournal(files, env.baseDir, journal)) {
    // The unreadable journal a repair replaces stays: it keeps the moved-aside
    // copies from the clean-up.
    if (!repair) RemoveUpdateJournal(files, env.baseDir);
    return replaceFailed(L"Could not write " + std::wstring(kUpdateJournalName),
                         L"The update could not write its journal " +
                             std::wstring(kUpdateJournalName) + L", so nothing was changed.");
  }

  // Each new file is whole on the disk under its ".update-new" name before the
  // installed one moves aside to ".update-old" and the new one takes its name.
  std::wstring failedPath;
  size_t handled = 0;
  for (const auto& entry : journal.entries) {
    const fs::path target = env.baseDir / entry.rel;
    const fs::path source = root / entry.rel;
    bool ok = false;
    switch (entry.kind) {
      case UpdateJournal::Kind::Folder: ok = files.CreateDirectories(target); break;
      case UpdateJournal::Kind::Added: ok = files.CopyFile(source, target); break;
      case UpdateJournal::Kind::Replaced: {
        // A repair puts the new copy straight in place: the file it replaces
        // may be new already, and the name "*.update-old" may hold the only
        // old copy.
        const fs::path fresh = UpdateNewName(target);
        ok = files.CopyFile(source, fresh) &&
             (repair ? MoveOverHeldFile(files, fresh, target)
                     : files.MoveReplace(target, UpdateOldName(target)) &&
                           files.MoveReplace(fresh, target));
        break;
      }
    }
    if (!ok) failedPath = BackslashPath(entry.rel);
    if (entry.kind != UpdateJournal::Kind::Folder) {
      ++handled;
      channel.StepRunning(4,
                          std::to_wstring(handled) + L" of " + std::to_wstring(total) + L" files",
                          static_cast<float>(double(handled) / double(total)));
    }
    if (!ok) break;
  }

  if (failedPath.empty()) {
    journal.installed = true;
    if (WriteUpdateJournal(files, env.baseDir, journal)) {
      // The new installation is whole: the old files go. One that cannot go
      // yet keeps the journal, and the next start removes it; the running
      // launcher's own old file is left to the next start's clean-up (a
      // repair moved no running file to that name).
      if (FinishReplaceStep(files, env.baseDir, journal, repair ? std::nullopt : self, nullptr)) {
        RemoveUpdateJournal(files, env.baseDir);
      }
      files.RemoveAll(staging);
      channel.StepDone(4, std::to_wstring(total) + L" files updated");
      channel.Post([](UpdateProgress& p) {
        p.busy = false;
        p.updateAvailable = false;
        p.repairNeeded = false;
        p.restartReady = true;
        p.message = L"Updated to " + p.releaseTag + L". Press RESTART LAUNCHER to finish.";
      });
      return;
    }
    if (repair) {
      return replaceFailed(L"Could not write " + std::wstring(kUpdateJournalName),
                           L"Every file of " + snapshot.releaseTag +
                               L" is in place, but the update could not write its journal " +
                               kUpdateJournalName +
                               L". Press INSTALL UPDATE again to finish the repair.");
    }
    // The end could not be recorded: the step is undone, and the journal says
    // so again in case the failed write had put its new text in place.
    journal.installed = false;
    WriteUpdateJournal(files, env.baseDir, journal);
    failedPath = kUpdateJournalName;
  }

  if (repair) {
    // Nothing to go back to: the journal stays, and installing again goes on.
    return replaceFailed(
        L"Could not replace " + failedPath,
        L"The update could not replace " + failedPath +
            L", so the repair is not finished. Press INSTALL UPDATE to try again.");
  }
  fs::path stuck = kUpdateJournalName;
  const bool undone = UndoReplaceStep(files, env.baseDir, journal, &stuck) &&
                      RemoveUpdateJournal(files, env.baseDir);
  replaceFailed(
      L"Could not replace " + failedPath,
      undone
          ? L"The update could not replace " + failedPath + L". Your previous version was restored."
          : L"The update could not replace " + failedPath + L", and " + BackslashPath(stuck) +
                L" could not be restored yet: the launcher restores your previous "
                L"version at its next start.");
}

}  // namespace launcher
