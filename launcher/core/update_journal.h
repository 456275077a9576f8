// The journal of an update's replace step. Before the step changes anything it
// writes, whole and flushed, which folders it will make, which files it will
// add and which it will replace; every change it makes then is one new name
// whose suffix says what it holds (".update-new" for a new copy being
// written, ".update-old" for the installed file moved aside). With the journal,
// a step stopped at any point (the launcher ended, the machine off) is undone
// or finished from what the disk holds, and the moved-aside files are never
// removed while the installation is neither the old nor the new one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_ops.h"

namespace launcher {

struct UpdateJournal {
  enum class Kind { Folder, Added, Replaced };
  struct Entry {
    Kind kind;
    fs::path rel;  // inside the installation
    bool operator==(const Entry&) const = default;
  };
  std::wstring release;  // the release tag, for messages
  // Every new file is in place: the step can only be finished, no longer undone.
  bool installed = false;
  // The step repairs an installation that an update with an unreadable journal
  // left part old, part new: it writes every file of the release and is never
  // undone (there is no whole old installation to go back to). Until it is
  // installed, installing again goes on with it; the moved-aside copies stay.
  bool repair = false;
  // In the order of the step: a folder before what it holds.
  std::vector<Entry> entries;
  bool operator==(const UpdateJournal&) const = default;
};

// The journal's name in the installation's top folder.
inline constexpr wchar_t kUpdateJournalName[] = L"launcher-update.journal";
fs::path UpdateJournalPath(const fs::path& baseDir);
// True for the journal's name and the name it is written under first.
bool IsUpdateJournalName(std::wstring_view topLevelName);
// True for a name ending in ".update-new" or ".update-old" (any letter case):
// the step's own copies, which no release installs.
bool IsUpdateCopyName(std::wstring_view name);

// Where the step writes a file's new copy, and where it moves the installed file.
fs::path UpdateNewName(const fs::path& target);
fs::path UpdateOldName(const fs::path& target);

// UTF-8 text, one line per entry, then "end" and a last line with the CRC-32
// of everything before it: a journal cut short or with any bit changed does
// not parse, nor does one of an older launcher (which has no check). Nor does
// one that names what the step never writes: a name outside the installation
// ("..", absolute), one the archive rules refuse, one in a protected folder
// (any letter case), the journal's own names, the step's copies
// ("*.update-new", "*.update-old") or a name twice.
std::string FormatUpdateJournal(const UpdateJournal& journal);
std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text);

// True when a folder on the way from baseDir to baseDir / rel (rel itself
// left out) is a symbolic link, junction or other reparse point: the step
// neither writes nor removes anything through one.
bool PathPassesLink(FileOps& files, const fs::path& baseDir, const fs::path& rel);

// Moves from to target, over a file that a running program holds (Windows
// lets such a file be renamed, not replaced) by moving that file aside first,
// to a "*.update-old" name that the next start's clean-up removes.
bool MoveOverHeldFile(FileOps& files, const fs::path& from, const fs::path& target);

// Written whole under a new name, flushed, then put in place of the last one.
bool WriteUpdateJournal(FileOps& files, const fs::path& baseDir, const UpdateJournal& journal);

enum class JournalRead { kNone, kRead, kUnreadable };
// kNone when there is no journal (a copy of one that was never put in place
// is removed: its step had changed nothing yet). kUnreadable also for a
// journal that names a path through a link.
JournalRead ReadUpdateJournal(FileOps& files, const fs::path& baseDir, UpdateJournal& journal);

// Removes the journal, the last change of a step that is over.
bool RemoveUpdateJournal(FileOps& files, const fs::path& baseDir);

// Undoes the step, newest change first: each replaced file's moved-aside copy
// goes back to its name (over a file a running program holds, by moving that
// file aside first), new copies and added files are removed, and folders the
// step made are removed when empty. Running it again after it was stopped
// goes on where it stopped. An entry whose path passes a link is left alone.
// False, with the element that could not be put back in stuck, when anything
// stays.
bool UndoReplaceStep(FileOps& files, const fs::path& baseDir, const UpdateJournal& journal,
                     fs::path* stuck);

// Finishes an installed step: the moved-aside and new copies of its files are
// removed, apart from the moved-aside one of keep (the running launcher's
// file, removed at the next start). An entry whose path passes a link is left
// alone and makes it fail.
bool FinishReplaceStep(FileOps& files, const fs::path& baseDir, const UpdateJournal& journal,
                       const std::optional<fs::path>& keep, fs::path* stuck);

}  // namespace launcher
