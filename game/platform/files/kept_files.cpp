// Files of a package kept aside before the package is written again: a save
// that exists on the device but did not load is copied whole to
// content/unreadable below the user data root, so that fresh data written to
// its package never takes its place. That folder is no package: the listing
// reads content/data only, and nothing reads the copies back. At most
// kKeptCopies copies of one file are kept: a file damaged anew at each start
// has the oldest of its copies give way to the newest, so that keeping never
// stops the game from saving.
#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "content.h"
#include "orun/filesystem.h"
#include "orun/vfs.h"

namespace velra::platform::files {

namespace {

namespace fs = std::filesystem;
namespace vfs = orun::vfs;

// A save file is a few dozen kilobytes; anything past this is not read.
constexpr uintmax_t kMaxKeptBytes = 64u << 20;

fs::path kept_folder() {
  const fs::path folder = ContentFolder("x");
  return folder.empty() ? folder : folder.parent_path().parent_path() / "unreadable";
}

fs::path kept_name(const std::string& stem, int n) {
  return kept_folder() /
         orun::filesystem::PathFromUtf8(n == 1 ? stem : fmt::format("{}-{}", stem, n));
}

// Reads a regular file of at most kMaxKeptBytes, each step asked of the fault
// hook as the device's own reads are. Empty `why` on success.
std::string read_bounded(const fs::path& path, std::string* bytes) {
  for (const vfs::Operation operation : {vfs::Operation::kOpen, vfs::Operation::kRead}) {
    if (const vfs::Error fault = vfs::AskFaultHook(operation, path); fault != vfs::Error::kNone) {
      return std::string(vfs::ErrorName(fault));
    }
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return "it is not a file";
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return ec.message();
  if (size > kMaxKeptBytes) return fmt::format("it holds more than {} bytes", kMaxKeptBytes);
  if (!orun::filesystem::ReadWholeFile(path, *bytes)) return "it could not be read";
  return {};
}

bool holds(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::regular) return false;
  if (fs::file_size(path, ec) != bytes.size() || ec) return false;
  std::string there;
  return orun::filesystem::ReadWholeFile(path, there) && there == bytes;
}

// The kept copy of the name, among those that stand for the same file, that
// was written first (the oldest write time; the lowest number of two alike).
fs::path oldest_kept(const std::string& stem) {
  fs::path oldest;
  fs::file_time_type oldest_time{};
  for (int n = 1; n <= kKeptCopies; ++n) {
    const fs::path name = kept_name(stem, n);
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(name, ec);
    if (ec) continue;
    if (oldest.empty() || time < oldest_time) {
      oldest = name;
      oldest_time = time;
    }
  }
  return oldest;
}

}  // namespace

KeptFile KeepPackageFile(const std::string& package, const std::string& file,
                         uintmax_t loads_from) {
  KeptFile kept;
  const fs::path folder = ContentFolder(package);
  // The file's path below the package: components between slashes or
  // backslashes, each a plain name.
  fs::path source = folder;
  std::string stem = package;
  bool plain = !folder.empty() && vfs::IsValidComponent(package);
  size_t start = 0;
  while (plain && start <= file.size()) {
    const size_t end = std::min(file.find_first_of("\\/", start), file.size());
    const std::string component = file.substr(start, end - start);
    plain = vfs::IsValidComponent(component);
    source /= orun::filesystem::PathFromUtf8(component);
    stem += "-" + component;
    start = end + 1;
  }
  if (!plain) {
    kept.result = KeptFile::kFailed;
    kept.why = "its name is not a plain name";
    return kept;
  }
  std::error_code ec;
  if (!orun::filesystem::NameExists(source, ec) && !ec) {
    kept.result = KeptFile::kAbsent;
    return kept;
  }
  std::string bytes;
  kept.why = read_bounded(source, &bytes);
  if (!kept.why.empty()) {
    kept.result = KeptFile::kFailed;
    return kept;
  }
  if (loads_from != 0 && bytes.size() >= loads_from) {
    kept.result = KeptFile::kLoads;
    return kept;
  }
  // A copy of the same bytes is the one kept: a start that finds the same
  // file again keeps no second copy of it.
  fs::path free_name;
  for (int n = 1; n <= kKeptCopies; ++n) {
    const fs::path name = kept_name(stem, n);
    if (holds(name, bytes)) {
      kept.result = KeptFile::kKept;
      kept.path = name;
      return kept;
    }
    if (free_name.empty() && !orun::filesystem::NameExists(name, ec) && !ec) free_name = name;
  }
  // Every name taken: the new copy is written under a name of its own and
  // then takes the place of the oldest, so that a copy that cannot be
  // written costs no kept copy.
  const fs::path gives_way = free_name.empty() ? oldest_kept(stem) : fs::path();
  const fs::path target =
      free_name.empty() ? kept_folder() / orun::filesystem::PathFromUtf8(stem + "-new") : free_name;
  if (target.empty() || (free_name.empty() && gives_way.empty())) {
    kept.result = KeptFile::kFailed;
    kept.why = fmt::format("no name of {} is free", orun::filesystem::PathToUtf8(kept_folder()));
    return kept;
  }
  // On the device before the caller writes over the original.
  vfs::Error error = vfs::MakeFolders(kept_folder(), true);
  if (error == vfs::Error::kNone) {
    error = vfs::WriteWholeFile(target, bytes.data(), bytes.size(), true);
  }
  if (error == vfs::Error::kNone && !gives_way.empty()) {
    error = vfs::AskFaultHook(vfs::Operation::kDelete, gives_way);
    if (error == vfs::Error::kNone) {
      fs::rename(target, gives_way, ec);
      if (ec) error = vfs::Error::kIoError;
    }
    if (error == vfs::Error::kNone) error = vfs::SyncFolder(kept_folder());
  }
  if (error != vfs::Error::kNone) {
    // Nothing half-written stays under a name a later start would take for
    // a kept copy.
    vfs::RemoveAll(target, true);
    kept.result = KeptFile::kFailed;
    kept.why = fmt::format("its copy could not be written ({})", vfs::ErrorName(error));
    return kept;
  }
  kept.result = KeptFile::kKept;
  kept.path = gives_way.empty() ? target : gives_way;
  kept.gave_way = gives_way;
  return kept;
}

}  // namespace velra::platform::files
