// Files of a package kept aside before the package is written again: a save
// that exists on the device but did not load is copied whole to
// content/unreadable below the user data root, so that fresh data written to
// its package never takes its place. That folder is no package: the listing
// reads content/data only, and nothing reads the copies back.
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

constexpr int kKeptNames = 99;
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

}  // namespace

KeptFile KeepPackageFile(const std::string& package, const std::string& file) {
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
  // A copy of the same bytes is the one kept: a start that finds the same
  // file again keeps no second copy of it.
  fs::path free_name;
  for (int n = 1; n <= kKeptNames; ++n) {
    const fs::path name = kept_name(stem, n);
    if (holds(name, bytes)) {
      kept.result = KeptFile::kKept;
      kept.path = name;
      return kept;
    }
    if (free_name.empty() && !orun::filesystem::NameExists(name, ec) && !ec) free_name = name;
  }
  if (free_name.empty()) {
    kept.result = KeptFile::kFailed;
    kept.why = fmt::format("{} holds {} kept copies of it already",
                           orun::filesystem::PathToUtf8(kept_folder()), kKeptNames);
    return kept;
  }
  // On the device before the caller writes over the original.
  vfs::Error error = vfs::MakeFolders(kept_folder(), true);
  if (error == vfs::Error::kNone) {
    error = vfs::WriteWholeFile(free_name, bytes.data(), bytes.size(), true);
  }
  if (error != vfs::Error::kNone) {
    // Nothing half-written stays under a name a later start would take for
    // a kept copy.
    vfs::RemoveAll(free_name, true);
    kept.result = KeptFile::kFailed;
    kept.why = fmt::format("its copy could not be written ({})", vfs::ErrorName(error));
    return kept;
  }
  kept.result = KeptFile::kKept;
  kept.path = free_name;
  return kept;
}

}  // namespace velra::platform::files
