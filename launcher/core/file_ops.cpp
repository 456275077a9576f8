/*
 * Carries out the launcher's changes to files and folders with std::filesystem and reports
 * failures as return values through error_code. An operation that changes something then flushes
 * the file or the folder holding the name, with the calls in file_sync. The free functions at the
 * end go through the FileOps they are given, so an override sees their calls too. The class holds
 * no state.
 */
#include "core/file_ops.h"

#include <system_error>

#include "core/file_sync.h"
#include "core/text.h"

namespace launcher {

std::wstring WideName(const fs::path& p) {
#ifdef _WIN32
  return p.native();
#else
  return Widen(p.native());
#endif
}

std::wstring BackslashPath(const fs::path& rel) {
  std::wstring out;
  for (const auto& part : rel) {
    if (!out.empty()) out += L'\\';
    out += WideName(part);
  }
  return out;
}

Existence FileOps::Exists(const fs::path& p) {
  std::error_code ec;
  fs::file_status st = fs::status(p, ec);
  // Tested before ec, because status() may set ec for a missing name as well. Links are followed,
  // so a link whose target is gone counts as Missing.
  if (st.type() == fs::file_type::not_found) return Existence::Missing;
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
        ec == std::errc::filename_too_long || ec == std::errc::invalid_argument) {
      return Existence::Missing;
    }
    return Existence::Error;
  }
  return Existence::Present;
}

bool FileOps::IsLink(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

bool FileOps::IsRealDirectory(const fs::path& p) {
  std::error_code ec;
  if (IsLink(p)) return false;
  return fs::is_directory(fs::symlink_status(p, ec));
}

namespace {

// The folder that holds a name, for flushing its entries.
fs::path FolderOf(const fs::path& p) {
  const fs::path parent = p.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Looks at the name itself, so a dangling link exists here although Exists calls it Missing. A
// failed query counts as no name.
bool NameExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

bool FileOps::CreateDirectories(const fs::path& p) {
  // The levels that are made here: each one's name goes on the disk with its
  // parent folder, outermost first.
  std::vector<fs::path> made;
  // Has to run before create_directories, while the missing levels can still be told apart. For
  // base/a/b with only base there, made holds b, then a; the reversed loop flushes base for a,
  // then a for b.
  for (fs::path level = p; level.has_relative_path() && !NameExists(level);
       level = level.parent_path()) {
    made.push_back(level);
  }
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec || !fs::is_directory(p, ec)) return false;
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    if (!FlushFolder(FolderOf(*it))) return false;
  }
  return true;
}

bool FileOps::RemoveAll(const fs::path& p) {
  // Asked before the removal: when nothing was there no name changes, and the parent folder may be
  // missing too, which would make its flush fail on POSIX.
  const bool existed = NameExists(p);
  std::error_code ec;
  fs::remove_all(p, ec);
  return !ec && (!existed || FlushFolder(FolderOf(p)));
}

bool FileOps::CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec && FlushFile(to) && FlushFolder(FolderOf(to));
}

bool FileOps::MoveReplace(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::symlink_status(from, ec).type() == fs::file_type::regular && !FlushFile(from)) {
    return false;
  }
  fs::rename(from, to, ec);
  // The folder that gains the name is flushed before the one that loses it. Within one folder a
  // single flush covers both.
  if (ec || !FlushFolder(FolderOf(to))) return false;
  return FolderOf(from) == FolderOf(to) || FlushFolder(FolderOf(from));
}

bool FileOps::DeleteFile(const fs::path& p) {
  std::error_code ec;
  // remove() answers false without an error for a missing name, so deleting nothing is a failure
  // here; RemoveFileIfPresent accepts it.
  return fs::remove(p, ec) && !ec && FlushFolder(FolderOf(p));
}

bool FileOps::WriteNewFile(const fs::path& p, std::string_view bytes) {
  // A stale name of any kind goes first (a link is removed, not followed);
  // a folder that is not empty stays and the write fails.
  std::error_code ec;
  fs::remove(p, ec);
  return !ec && CreateFileWithBytes(p, bytes) && FlushFile(p) && FlushFolder(FolderOf(p));
}

bool FileOps::FlushFile(const fs::path& p) { return SyncFileData(p) != SyncResult::kFailed; }

bool FileOps::FlushFolder(const fs::path& dir) { return SyncFolderNames(dir); }

bool FileOps::SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

std::optional<std::vector<fs::path>> FileOps::List(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::vector<fs::path> out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    out.push_back(it->path());
  }
  return out;
}

bool FileOps::Walk(const fs::path& root, const std::function<bool(const WalkEntry&)>& visit) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  if (ec) return false;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    const fs::path& p = it->path();
    WalkEntry e;
    e.path = p;
    e.rel = p.lexically_relative(root);
    if (e.rel.empty()) return false;
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    if (sec) return false;
    // IsLink is virtual, so whatever an override counts as a link is not entered either.
    if (fs::is_symlink(st) || IsLink(p)) {
      e.kind = WalkEntry::Kind::Link;
    } else if (fs::is_directory(st)) {
      e.kind = WalkEntry::Kind::Directory;
    } else if (fs::is_regular_file(st)) {
      e.kind = WalkEntry::Kind::File;
      e.size = it->file_size(sec);
      if (sec) return false;
    } else {
      e.kind = WalkEntry::Kind::Other;
    }
    bool descend = visit(e);
    if (e.kind != WalkEntry::Kind::Directory || !descend) it.disable_recursion_pending();
  }
  // A failed increment turns the iterator into the end and stops the loop, so that error is
  // reported here.
  return !ec;
}

FileOps& StdFileOps() {
  static FileOps ops;
  return ops;
}

bool WriteFileWhole(FileOps& files, const fs::path& file, std::string_view bytes) {
  fs::path fresh = file;
  // += extends the last name without a separator: settings.ini becomes settings.ini.new in the
  // same folder, so the rename stays within it.
  fresh += ".new";
  if (files.WriteNewFile(fresh, bytes) && files.MoveReplace(fresh, file)) return true;
  if (!files.IsRealDirectory(fresh)) RemoveFileIfPresent(files, fresh);
  return false;
}

bool RemoveFileIfPresent(FileOps& files, const fs::path& p) {
  // Asked first because Exists follows links: a dangling link would look Missing and stay behind.
  if (files.IsLink(p)) return files.DeleteFile(p);
  switch (files.Exists(p)) {
    case Existence::Missing: return true;
    case Existence::Present: return files.DeleteFile(p);
    case Existence::Error: break;
  }
  return false;
}

}  // namespace launcher
