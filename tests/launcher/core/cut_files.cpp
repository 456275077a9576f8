/*
 * Wraps the real file operations so that a test can stop a job at a chosen change and then see
 * what a power cut would leave. An operation first reports to Change, which may throw, and queues
 * an undo for its change of names before the base class does the work. Flushes strike entries off
 * two lists: files with unflushed data and name changes whose folders are unflushed. LoseUnflushed
 * applies whatever is left on those lists to the disk.
 */
#include "core/cut_files.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace launcher::test {

namespace {

// Works on the text alone, so it also serves names that are already gone. "d/x/../a" and "d/a"
// give the same key.
std::string Key(const fs::path& p) { return p.lexically_normal().generic_string(); }

// The slash check keeps "d/subway" from counting as part of "d/sub".
bool Under(const std::string& key, const std::string& root) {
  return key == root || (key.size() > root.size() && key.compare(0, root.size(), root) == 0 &&
                         key[root.size()] == '/');
}

// Looks at the name itself, so a link whose target is missing still counts as there.
bool NameThere(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Data not on the disk reads as zeros.
void Zero(const fs::path& file) {
  std::error_code ec;
  // Links are passed over, since writing through one would zero its target.
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return;
  // The size has to be read before the stream opens, because opening truncates the file to 0.
  const uintmax_t size = fs::file_size(file, ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << std::string(ec ? 0 : size, '\0');
}

void Put(const fs::path& copy, const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
  fs::copy(copy, p, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
}

}  // namespace

// The hook runs first, then the stop, and only a change that goes ahead is counted and logged.
// With stopBefore at 2, changes 0 and 1 happen and the third throws; -1 never matches.
void CutFiles::Change(const std::string& what) {
  if (beforeChange) beforeChange(changes);
  if (changes == stopBefore) {
    stopLine_ = what;
    throw Cut{};
  }
  ++changes;
  log.push_back(what);
}

std::string CutFiles::StopLine() const { return stopLine_; }

void CutFiles::Unflushed(const fs::path& p) { unflushed_.insert(Key(p)); }

void CutFiles::AddPending(std::initializer_list<fs::path> paths, std::function<void()> undo) {
  Pending pending{{}, std::move(undo)};
  // A move between two folders waits for both of them to be flushed; within one folder the set
  // holds a single entry.
  for (const fs::path& p : paths) pending.folders.insert(Key(p.parent_path()));
  pending_.push_back(std::move(pending));
}

fs::path CutFiles::Stash(const fs::path& p) {
  const fs::path copy = stash_.path() / std::to_string(stashed_++);
  std::error_code ec;
  fs::copy(p, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  const std::string root = Key(p);
  for (const std::string& key : unflushed_) {
    // The rest of the key after the root is hung onto the copy: for root "d/sub", the key
    // "d/sub/b.txt" zeros "/b.txt" below the copy. A root that is itself a file leaves no rest and
    // zeros the copy.
    if (Under(key, root)) Zero(fs::path(Key(copy) + key.substr(root.size())));
  }
  return copy;
}

void CutFiles::DropUnder(const fs::path& p) {
  const std::string root = Key(p);
  std::erase_if(unflushed_, [&](const std::string& key) { return Under(key, root); });
}

void CutFiles::MoveUnder(const fs::path& from, const fs::path& to) {
  const std::string a = Key(from), b = Key(to);
  std::set<std::string> moved;
  for (const std::string& key : unflushed_)
    moved.insert(Under(key, a) ? b + key.substr(a.size()) : key);
  unflushed_ = std::move(moved);
}

bool CutFiles::WriteInTwo(const fs::path& p, const std::string& bytes, const std::string& what,
                          const std::function<bool()>& finish) {
  const bool existed = NameThere(p);
  const fs::path copy = existed ? Stash(p) : fs::path();
  Change(what + " (first half)");
  // Captured by value, because the undo runs long after this call has returned or thrown.
  AddPending({p}, [p, existed, copy] {
    std::error_code ec;
    if (existed) {
      Put(copy, p);
    } else {
      fs::remove_all(p, ec);
    }
  });
  {
    std::error_code ec;
    // Removing the name first means a link is replaced instead of written through.
    fs::remove(p, ec);
    std::ofstream out(p, std::ios::binary);
    out << bytes.substr(0, bytes.size() / 2);
  }
  unflushed_.insert(Key(p));
  // A stop here leaves the half file behind; otherwise finish writes the whole content.
  Change(what);
  return finish();
}

bool CutFiles::CreateDirectories(const fs::path& p) {
  std::vector<fs::path> made;
  // Collects the missing levels, deepest first. They count as one change but get an undo each, so
  // for a new "x/y" a flush of the folder above x keeps x while y can still be lost.
  for (fs::path level = p; level.has_relative_path() && !NameThere(level);
       level = level.parent_path()) {
    made.push_back(level);
  }
  if (!made.empty()) {
    Change("folder " + Key(p));
    for (const fs::path& level : made) {
      AddPending({level}, [level] {
        std::error_code ec;
        fs::remove_all(level, ec);
      });
    }
  }
  return FileOps::CreateDirectories(p);
}

bool CutFiles::RemoveAll(const fs::path& p) {
  if (!NameThere(p)) return FileOps::RemoveAll(p);
  Change("remove all " + Key(p));
  const fs::path copy = Stash(p);
  AddPending({p}, [copy, p] { Put(copy, p); });
  const bool ok = FileOps::RemoveAll(p);
  // Marks are dropped only when the name is really gone, so a removal that failed keeps them.
  if (!NameThere(p)) DropUnder(p);
  return ok;
}

bool CutFiles::CopyFile(const fs::path& from, const fs::path& to) {
  return WriteInTwo(to, ReadFile(from), "copy " + Key(from) + " -> " + Key(to), [&] {
    // Asked after the first half was written, so a failing copy counts two changes and leaves that
    // half in place.
    if (failCopy && failCopy(from, to)) return false;
    std::error_code ec;
    fs::remove(to, ec);
    return FileOps::CopyFile(from, to);
  });
}

bool CutFiles::MoveReplace(const fs::path& from, const fs::path& to) {
  Change("move " + Key(from) + " -> " + Key(to));
  if (failMove && failMove(from, to)) return false;
  const bool replaced = NameThere(to);
  const fs::path copy = replaced ? Stash(to) : fs::path();
  AddPending({from, to}, [from, to, replaced, copy] {
    std::error_code ec;
    // The moved file goes back before the replaced one is restored; the other way round, Put would
    // delete the moved data.
    fs::rename(to, from, ec);
    if (replaced) Put(copy, to);
  });
  const bool ok = FileOps::MoveReplace(from, to);
  if (!NameThere(from) && NameThere(to)) {
    // Marks of the replaced file go first, or they would stick to the file that now has its name.
    DropUnder(to);
    MoveUnder(from, to);
  }
  return ok;
}

bool CutFiles::DeleteFile(const fs::path& p) {
  if (!NameThere(p)) return FileOps::DeleteFile(p);
  Change("delete " + Key(p));
  const fs::path copy = Stash(p);
  AddPending({p}, [copy, p] { Put(copy, p); });
  const bool ok = FileOps::DeleteFile(p);
  if (!NameThere(p)) DropUnder(p);
  return ok;
}

bool CutFiles::WriteNewFile(const fs::path& p, std::string_view bytes) {
  return WriteInTwo(p, std::string(bytes), "write " + Key(p),
                    [&] { return FileOps::WriteNewFile(p, bytes); });
}

bool CutFiles::FlushFile(const fs::path& p) {
  // Covers the data only: the name of a new file still waits for its folder to be flushed.
  unflushed_.erase(Key(p));
  return true;
}

bool CutFiles::FlushFolder(const fs::path& dir) {
  const std::string key = Key(dir);
  for (Pending& pending : pending_) pending.folders.erase(key);
  std::erase_if(pending_, [](const Pending& pending) { return pending.folders.empty(); });
  return true;
}

void CutFiles::LoseUnflushed() {
  // Zeroing comes before the undos because the keys hold the present names, which the undos may
  // rename or remove.
  for (const std::string& key : unflushed_) Zero(fs::path(key));
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) it->undo();
  unflushed_.clear();
  pending_.clear();
}

std::map<std::string, std::string> Tree(const fs::path& root, const std::set<std::string>& skip) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path rel = it->path().lexically_relative(root);
    // Only the first part of the relative path is compared, so a deeper entry of the same name is
    // kept.
    if (skip.count(rel.begin()->generic_string())) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status st = it->symlink_status(ec);
    tree[rel.generic_string()] = fs::is_symlink(st)     ? "<link>"
                                 : fs::is_directory(st) ? "<folder>"
                                                        : ReadFile(it->path());
  }
  return tree;
}

std::string Show(const std::map<std::string, std::string>& tree) {
  std::string out;
  for (const auto& [name, bytes] : tree) {
    std::string shown;
    // Shows at most 40 bytes, with a dot for those outside printable ASCII.
    for (char c : bytes.substr(0, 40)) shown.push_back(c >= 0x20 && c < 0x7F ? c : '.');
    out += "  " + name + " = " + shown + "\n";
  }
  return out;
}

}  // namespace launcher::test
