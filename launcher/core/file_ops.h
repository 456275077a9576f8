// The file operations that the save backup, the leftover clean-up and the
// update install need, behind one interface so that each platform can use its
// own calls and the tests can inject failures.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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
  virtual bool MoveReplace(const fs::path& from, const fs::path& to);
  virtual bool DeleteFile(const fs::path& p);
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

// A path as wide text, for comparing with the launcher's own ASCII names and
// for messages: on POSIX each byte is one unit (wstring() would throw for a
// name that is not text in the current locale), on Windows its UTF-16 text.
std::wstring WideName(const fs::path& p);

}  // namespace launcher
