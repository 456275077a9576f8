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
#include <map>
#include <optional>
#include <string>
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

// The kept copies of one file by their numbers (1 for the bare name, n for
// "-n"), oldest first: each new copy takes the number after the highest.
// Nothing when the folder of kept files is there but could not be read to its
// end: a number taken from part of the list could name a copy kept already.
std::optional<std::map<int, fs::path>> kept_copies(const std::string& stem, std::string* why) {
  std::map<int, fs::path> copies;
  std::error_code ec;
  fs::directory_iterator entry(kept_folder(), ec);
  if (ec == std::errc::no_such_file_or_directory) return copies;
  if (const vfs::Error fault = vfs::AskFaultHook(vfs::Operation::kRead, kept_folder());
      !ec && fault != vfs::Error::kNone) {
    ec = std::make_error_code(std::errc::io_error);
  }
  for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    const std::string name = orun::filesystem::PathToUtf8(entry->path().filename());
    int n = 0;
    if (name == stem) {
      n = 1;
    } else if (name.size() > stem.size() + 1 && name.compare(0, stem.size(), stem) == 0 &&
               name[stem.size()] == '-' && name.size() - stem.size() - 1 <= 9 &&
               std::all_of(name.begin() + stem.size() + 1, name.end(),
                           [](char c) { return c >= '0' && c <= '9'; }) &&
               name[stem.size() + 1] != '0') {
      n = std::stoi(name.substr(stem.size() + 1));
    }
    if (n >= 1) copies[n] = entry->path();
  }
  if (ec) {
    *why = fmt::format("its kept copies could not be listed ({})", ec.message());
    return std::nullopt;
  }
  return copies;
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
  const std::optional<std::map<int, fs::path>> listed = kept_copies(stem, &kept.why);
  if (!listed) {
    kept.result = KeptFile::kFailed;
    return kept;
  }
  const std::map<int, fs::path>& copies = *listed;
  for (const auto& [n, name] : copies) {
    if (holds(name, bytes)) {
      kept.result = KeptFile::kKept;
      kept.path = name;
      return kept;
    }
  }
  const int next = copies.empty() ? 1 : copies.rbegin()->first + 1;
  const fs::path target = kept_name(stem, next);
  if (next > 999999999) {
    kept.result = KeptFile::kFailed;
    kept.why = "its copies have run out of numbers";
    return kept;
  }
  // On the device before the caller writes over the original.
  vfs::Error error = vfs::MakeFolders(kept_folder(), true);
  if (error == vfs::Error::kNone) {
    error = vfs::WriteWholeFile(target, bytes.data(), bytes.size(), true);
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
  kept.path = target;
  // At the bound the oldest copies give way, once the new one is on the
  // device. One that cannot be removed stays (and is said): the new copy is
  // kept all the same.
  size_t count = copies.size() + 1;
  for (auto it = copies.begin(); it != copies.end() && count > size_t(kKeptCopies); ++it) {
    if (const vfs::Error removed = vfs::RemoveAll(it->second, true); removed != vfs::Error::kNone) {
      kept.why = fmt::format("the oldest kept copy {} could not be removed ({})",
                             orun::filesystem::PathToUtf8(it->second), vfs::ErrorName(removed));
      break;
    }
    kept.gave_way.push_back(it->second);
    --count;
  }
  return kept;
}

}  // namespace velra::platform::files
