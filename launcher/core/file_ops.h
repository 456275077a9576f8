// The file operations that the save backup, the leftover clean-up, the
// settings file and the update install need, behind one interface so that each
// platform can use its own calls and the tests can inject failures.
//
// Every change is on the disk when it answers success: a file written or
// copied has its data flushed, a file renamed is flushed before the rename, and
// on POSIX the folder of a name created, renamed or removed is flushed after
// it. A step that relies on an earlier one (a rename over the only copy, a
// removal of a backup) can therefore trust it across a power cut.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

namespace fs = std::filesystem;

enum class Existence { Missing, Present, Error };

struct WalkEntry {
  enum class Kind { File, Directory, Link, Other };
  fs::path path;  // full path
  fs::path rel;   // relative to the walked root
  Kind kind;
  uint64_t size = 0;  // bytes, for files
};

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Missing only for the not-found family of errors; anything else is Error.
  virtual Existence Exists(const fs::path& p);
  // A directory that is not a symbolic link, junction or other reparse point.
  virtual bool IsRealDirectory(const fs::path& p);
  virtual bool IsLink(const fs::path& p);
  virtual bool CreateDirectories(const fs::path& p);
  // Removes a file or a tree; a missing path is no error.
  virtual bool RemoveAll(const fs::path& p);
  // Copies a file, overwriting the target.
  virtual bool CopyFile(const fs::path& from, const fs::path& to);
  // Renames a file or folder, replacing an existing file of the target's name.
  // A file is flushed first, so the name never leads to data not on the disk.
  virtual bool MoveReplace(const fs::path& from, const fs::path& to);
  virtual bool DeleteFile(const fs::path& p);
  // Writes bytes as a new file p, in place of a file (or link) of that name.
  virtual bool WriteNewFile(const fs::path& p, std::string_view bytes);
  // Puts the file's data on the disk. A file that cannot be opened for
  // writing (a running program's image on Windows) holds nothing pending.
  virtual bool FlushFile(const fs::path& p);
  // Puts the folder's names on the disk (nothing to do on Windows).
  virtual bool FlushFolder(const fs::path& dir);
  virtual bool SameFile(const fs::path& a, const fs::path& b);
  // Entries directly in a folder; nullopt when it cannot be listed. An error
  // while listing ends the list early.
  virtual std::optional<std::vector<fs::path>> List(const fs::path& dir);
  // Recursive walk that does not follow links. The visitor returns false to
  // skip the contents of a directory entry. False when the walk hit an error.
  virtual bool Walk(const fs::path& root, const std::function<bool(const WalkEntry&)>& visit);
};

// The process-wide instance backed by std::filesystem.
FileOps& StdFileOps();

// Writes a file whole under the name file + ".new", flushed, then puts it in
// place of file: a cut at any point leaves the old file or the new one.
bool WriteFileWhole(FileOps& files, const fs::path& file, std::string_view bytes);

// Removes a file when it is there; true when it is not there afterwards.
bool RemoveFileIfPresent(FileOps& files, const fs::path& p);

// A path as wide text, for comparing with the launcher's own ASCII names and
// for messages: on POSIX each byte is one unit (wstring() would throw for a
// name that is not text in the current locale), on Windows its UTF-16 text.
std::wstring WideName(const fs::path& p);

// A relative path as the launcher's messages show it: "out\game\data.bin".
std::wstring BackslashPath(const fs::path& rel);

}  // namespace launcher
