#include "core/update_journal.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "core/install.h"
#include "core/text.h"
#include "core/zip_directory.h"

namespace launcher {

namespace {

// Version 1 had no check line: such a journal is taken as unreadable.
constexpr std::string_view kHeader = "VELRA launcher update journal 2";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kCheck = "check ";

std::string CheckLine(std::string_view body) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Crc32(body.data(), body.size())));
  return std::string(kCheck) + hex;
}

// A name inside the installation as the journal spells it: its elements
// joined by "/", each as its bytes on POSIX and its UTF-8 text on Windows.
std::optional<std::string> RelText(const fs::path& rel) {
  std::string out;
  for (const auto& part : rel) {
#ifdef _WIN32
    const std::optional<std::string> name = Utf8FromWide(part.native());
    if (!name) return std::nullopt;
    const std::string& text = *name;
#else
    const std::string& text = part.native();
#endif
    if (!out.empty()) out.push_back('/');
    out += text;
  }
  return out;
}

// The inverse of RelText for names the step can write: every element a plain
// name, none empty, "." or "..", no drive or stream mark, the whole name one
// the archive rules let through, and none of the names an install leaves out
// (a protected folder, the journal's own names, the step's copies).
std::optional<fs::path> RelFromText(std::string_view text) {
  if (!IsSafeArchiveEntry(std::string(text))) return std::nullopt;
  fs::path rel;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('/', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(pos, end - pos);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    for (unsigned char c : part) {
      if (c < 0x20 || c == ':' || c == '\\') return std::nullopt;
    }
    const std::wstring wide = Widen(part);  // the rules below look at ASCII only
    if (rel.empty() && (IsProtectedTopLevel(wide) || IsUpdateJournalName(wide))) {
      return std::nullopt;
    }
    if (IsUpdateCopyName(wide)) return std::nullopt;
    rel /= fs::path(std::u8string(part.begin(), part.end()));
    pos = end + 1;
  }
  return rel;
}

const char* KindWord(UpdateJournal::Kind kind) {
  switch (kind) {
    case UpdateJournal::Kind::Folder: return "folder";
    case UpdateJournal::Kind::Added: return "add";
    case UpdateJournal::Kind::Replaced: return "replace";
  }
  return "";
}

fs::path WithSuffix(const fs::path& target, const char* suffix) {
  fs::path out = target;
  out += suffix;
  return out;
}

}  // namespace

// Windows does not let a running program's file be replaced, but lets it be
// renamed: the launcher started from the new launcher.exe after a cut moves
// that file aside (to a name the next start's clean-up removes) and then puts
// the old one back; a repair run from launcher.exe puts the new one in place
// the same way.
bool MoveOverHeldFile(FileOps& files, const fs::path& from, const fs::path& target) {
  if (files.MoveReplace(from, target)) return true;
  if (files.Exists(target) != Existence::Present) return false;
  const fs::path held = UpdateOldName(WithSuffix(target, ".update-undone"));
  if (!RemoveFileIfPresent(files, held) || !files.MoveReplace(target, held)) return false;
  if (!files.MoveReplace(from, target)) {
    files.MoveReplace(held, target);
    return false;
  }
  RemoveFileIfPresent(files, held);  // fails while the program runs
  return true;
}

bool PathPassesLink(FileOps& files, const fs::path& baseDir, const fs::path& rel) {
  fs::path folder = baseDir;
  for (auto it = rel.begin(); it != rel.end() && std::next(it) != rel.end(); ++it) {
    folder /= *it;
    if (files.IsLink(folder)) return true;
  }
  return false;
}

fs::path UpdateJournalPath(const fs::path& baseDir) { return baseDir / kUpdateJournalName; }

bool IsUpdateJournalName(std::wstring_view topLevelName) {
  return EqualsNoCase(topLevelName, kUpdateJournalName) ||
         EqualsNoCase(topLevelName, std::wstring(kUpdateJournalName) + L".new");
}

bool IsUpdateCopyName(std::wstring_view name) {
  constexpr size_t n = std::wstring_view(L".update-new").size();
  if (name.size() < n) return false;
  const std::wstring_view tail = name.substr(name.size() - n);
  return EqualsNoCase(tail, L".update-new") || EqualsNoCase(tail, L".update-old");
}

fs::path UpdateNewName(const fs::path& target) { return WithSuffix(target, ".update-new"); }
fs::path UpdateOldName(const fs::path& target) { return WithSuffix(target, ".update-old"); }

std::string FormatUpdateJournal(const UpdateJournal& journal) {
  std::string release = Narrow(journal.release);
  for (char& c : release) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  const char* state = journal.installed ? "installed" : journal.repair ? "repairing" : "installing";
  std::string out = std::string(kHeader) + "\nrelease " + release + "\nstate " + state + "\n";
  for (const auto& entry : journal.entries) {
    const std::optional<std::string> rel = RelText(entry.rel);
    if (!rel) return {};
    out += std::string(KindWord(entry.kind)) + " " + *rel + "\n";
  }
  out += std::string(kEnd) + "\n";
  return out + CheckLine(out) + "\n";
}

std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return std::nullopt;  // every line ends
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // The check covers every byte before its line.
  if (lines.size() < 5) return std::nullopt;
  const std::string_view body = text.substr(0, text.size() - lines.back().size() - 1);
  if (lines.back() != CheckLine(body)) return std::nullopt;
  lines.pop_back();
  if (lines.front() != kHeader || lines.back() != kEnd) return std::nullopt;
  UpdateJournal journal;
  if (!lines[1].starts_with("release ")) return std::nullopt;
  journal.release = Widen(lines[1].substr(8));
  if (lines[2] == "state installed") {
    journal.installed = true;
  } else if (lines[2] == "state repairing") {
    journal.repair = true;
  } else if (lines[2] != "state installing") {
    return std::nullopt;
  }
  std::set<std::string> names;
  for (size_t i = 3; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view word = line.substr(0, blank);
    UpdateJournal::Entry entry{UpdateJournal::Kind::Folder, {}};
    if (word == "add") {
      entry.kind = UpdateJournal::Kind::Added;
    } else if (word == "replace") {
      entry.kind = UpdateJournal::Kind::Replaced;
    } else if (word != "folder") {
      return std::nullopt;
    }
    const std::string_view name = line.substr(blank + 1);
    std::optional<fs::path> rel = RelFromText(name);
    if (!rel || !names.insert(EntryKey(std::string(name), true)).second) return std::nullopt;
    entry.rel = std::move(*rel);
    journal.entries.push_back(std::move(entry));
  }
  return journal;
}

bool WriteUpdateJournal(FileOps& files, const fs::path& baseDir, const UpdateJournal& journal) {
  const std::string text = FormatUpdateJournal(journal);
  return !text.empty() && WriteFileWhole(files, UpdateJournalPath(baseDir), text);
}

JournalRead ReadUpdateJournal(FileOps& files, const fs::path& baseDir, UpdateJournal& journal) {
  const fs::path path = UpdateJournalPath(baseDir);
  switch (files.Exists(path)) {
    case Existence::Missing: {
      fs::path fresh = path;
      fresh += ".new";
      RemoveFileIfPresent(files, fresh);
      return JournalRead::kNone;
    }
    case Existence::Error: return JournalRead::kUnreadable;
    case Existence::Present: break;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) return JournalRead::kUnreadable;
  std::optional<UpdateJournal> read = ParseUpdateJournal(text.str());
  if (!read) return JournalRead::kUnreadable;
  for (const auto& entry : read->entries) {
    if (PathPassesLink(files, baseDir, entry.rel)) return JournalRead::kUnreadable;
  }
  journal = std::move(*read);
  return JournalRead::kRead;
}

bool RemoveUpdateJournal(FileOps& files, const fs::path& baseDir) {
  fs::path fresh = UpdateJournalPath(baseDir);
  fresh += ".new";
  return RemoveFileIfPresent(files, fresh) &&
         RemoveFileIfPresent(files, UpdateJournalPath(baseDir));
}

// One entry of UndoReplaceStep; false when it stays.
bool UndoEntry(FileOps& files, const fs::path& baseDir, const UpdateJournal::Entry& entry) {
  if (PathPassesLink(files, baseDir, entry.rel)) return false;
  const fs::path target = baseDir / entry.rel;
  switch (entry.kind) {
    case UpdateJournal::Kind::Replaced: {
      // Until the step is installed, a moved-aside copy is the installed file.
      const fs::path old = UpdateOldName(target);
      const Existence aside = files.Exists(old);
      bool put = aside != Existence::Error;
      if (aside == Existence::Present) put = MoveOverHeldFile(files, old, target);
      return RemoveFileIfPresent(files, UpdateNewName(target)) && put;
    }
    case UpdateJournal::Kind::Added: return RemoveFileIfPresent(files, target);
    case UpdateJournal::Kind::Folder:
      if (files.IsRealDirectory(target)) {
        const auto left = files.List(target);
        return left && (!left->empty() || files.RemoveAll(target));
      }
      return true;
  }
  return false;
}

bool UndoReplaceStep(FileOps& files, const fs::path& baseDir, const UpdateJournal& journal,
                     fs::path* stuck) {
  bool ok = true;
  for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
    const bool put = UndoEntry(files, baseDir, *it);
    if (!put && ok && stuck) *stuck = it->rel;
    ok = ok && put;
  }
  return ok;
}

bool FinishReplaceStep(FileOps& files, const fs::path& baseDir, const UpdateJournal& journal,
                       const std::optional<fs::path>& keep, fs::path* stuck) {
  bool ok = true;
  for (const auto& entry : journal.entries) {
    // An added file has copies only when a repair added it in place of one
    // that an earlier step had moved aside.
    if (entry.kind == UpdateJournal::Kind::Folder) continue;
    const fs::path target = baseDir / entry.rel;
    bool done = !PathPassesLink(files, baseDir, entry.rel);
    if (done) {
      done = RemoveFileIfPresent(files, UpdateNewName(target));
      if (entry.rel != keep) done = RemoveFileIfPresent(files, UpdateOldName(target)) && done;
    }
    if (!done && ok && stuck) *stuck = entry.rel;
    ok = ok && done;
  }
  return ok;
}

}  // namespace launcher
