// Guest path syntax and the mount table.
#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "orun/filesystem.h"
#include "orun/logging.h"
#include "orun/runtime.h"
#include "orun/vfs.h"

namespace orun::vfs {

namespace {

// Folds ASCII letters only and ignores the locale. Bytes of 0x80 and up pass unchanged, so
// non-ASCII letters in UTF-8 names still compare by exact case.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A colon, slash or dot is refused along with the rest, so an accepted name can serve as a mount
// table key once it is put in lower case.
bool valid_device(std::string_view device) {
  if (device.empty() || device.size() > 32) return false;
  return std::all_of(device.begin(), device.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// Names a Windows host would open as a device, whatever the folder.
bool reserved_device_name(std::string_view component) {
  // The stem ends at the first dot, so "NUL.tar.gz" is judged as "NUL". Without a dot, find gives
  // npos and substr takes the whole name.
  const std::string_view stem = component.substr(0, component.find('.'));
  static constexpr std::array<std::string_view, 6> kPlain = {"con", "prn",    "aux",
                                                             "nul", "conin$", "conout$"};
  for (std::string_view name : kPlain) {
    if (equal_ignoring_case(stem, name)) return true;
  }
  // The length of exactly 4 limits this to one digit after the prefix: "com1.txt" is reserved,
  // "com10" and "comx" are not.
  if (stem.size() == 4 && (equal_ignoring_case(stem.substr(0, 3), "com") ||
                           equal_ignoring_case(stem.substr(0, 3), "lpt"))) {
    return stem[3] >= '0' && stem[3] <= '9';
  }
  return false;
}

}  // namespace

std::string_view ErrorName(Error error) {
  switch (error) {
    case Error::kNone: return "none";
    case Error::kInvalidName: return "invalid name";
    case Error::kPathNotFound: return "path not found";
    case Error::kFileNotFound: return "file not found";
    case Error::kAccessDenied: return "access denied";
    case Error::kFileExists: return "file exists";
    case Error::kInvalidParameter: return "invalid parameter";
    case Error::kDirectoryNotEmpty: return "directory not empty";
    case Error::kDiskFull: return "disk full";
    case Error::kIoError: return "i/o error";
  }
  return "unknown";
}

bool IsValidComponent(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  for (char c : component) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string_view("<>:\"|?*\\/").find(c) != std::string_view::npos) {
      return false;
    }
  }
  // Windows drops trailing dots and spaces when it opens a name, so "save." and "save" would reach
  // the same file.
  if (component.back() == '.' || component.back() == ' ') return false;
  return !reserved_device_name(component);
}

// "Game:\Media//a.txt" gives device "game" and components "Media" and "a.txt", whose case is kept.
// The result is built in a local, so *out stays untouched when the path is refused.
Error ParseGuestPath(std::string_view guest_path, GuestPath* out) {
  const size_t colon = guest_path.find(':');
  if (colon == std::string_view::npos || !valid_device(guest_path.substr(0, colon))) {
    return Error::kInvalidName;
  }
  GuestPath parsed;
  parsed.device = lower_text(guest_path.substr(0, colon));
  std::string_view rest = guest_path.substr(colon + 1);
  while (!rest.empty()) {
    // The last part has no separator behind it; min turns npos into the length of the rest, and
    // the next step then leaves rest empty, which ends the loop.
    const size_t end = std::min(rest.find_first_of("\\/"), rest.size());
    const std::string_view part = rest.substr(0, end);
    rest = rest.substr(std::min(end + 1, rest.size()));
    // Leading, doubled and trailing separators yield empty parts. Dropping them makes "d:" and
    // "d:\" the same path, the device root without components.
    if (part.empty()) continue;
    // ".." is refused and not resolved, so the components cannot climb above the mount's root.
    if (!IsValidComponent(part)) return Error::kInvalidName;
    parsed.components.emplace_back(part);
  }
  *out = std::move(parsed);
  return Error::kNone;
}

FileSystem& FileSystem::Global() {
  static FileSystem file_system;
  return file_system;
}

void FileSystem::EnsureInitialized() const {
  // mutex_ held by the caller.
  if (initialized_) return;
  // Set before the lookup, so the runtime is asked at most once, even when it has no instance yet.
  initialized_ = true;
  if (Runtime* runtime = Runtime::instance()) {
    auto& self = const_cast<FileSystem&>(*this);
    self.roots_ = {runtime->game_data_root(), runtime->user_data_root(), runtime->cache_root()};
    if (!roots_.game_data.empty()) {
      self.mounts_["game"] = {roots_.game_data, true};
      self.mounts_["d"] = {roots_.game_data, true};
    }
  }
}

void FileSystem::Reset(const Roots& roots) {
  std::lock_guard lock(mutex_);
  // Marks the table as set up, or the next call would replace these roots with the runtime's.
  initialized_ = true;
  roots_ = roots;
  mounts_.clear();
  if (!roots.game_data.empty()) {
    mounts_["game"] = {roots.game_data, true};
    mounts_["d"] = {roots.game_data, true};
  }
}

Roots FileSystem::roots() const {
  std::lock_guard lock(mutex_);
  EnsureInitialized();
  return roots_;
}

bool FileSystem::Mount(std::string_view device, const std::filesystem::path& root, bool read_only,
                       bool durable) {
  if (!valid_device(device) || root.empty()) return false;
  std::lock_guard lock(mutex_);
  EnsureInitialized();
  // Mounting a device again replaces its entry, whatever the case of the name. A read-only mount
  // is never recorded as durable.
  mounts_[lower_text(device)] = {root, read_only, durable && !read_only};
  ORUN_LOG_INFO(GetCategoryLogger("vfs"), "mounted {}: on {}{}", lower_text(device),
                filesystem::PathToUtf8(root),
                read_only ? " (read-only)"
                : durable ? " (durable)"
                          : "");
  return true;
}

bool FileSystem::Unmount(std::string_view device) {
  std::lock_guard lock(mutex_);
  // Needed before the erase: otherwise a default mount removed before first use would come back
  // with the later initialisation.
  EnsureInitialized();
  return mounts_.erase(lower_text(device)) != 0;
}

// Hands out a copy, so the caller can go on using the mount after the lock is released.
std::optional<MountPoint> FileSystem::FindMount(std::string_view device) const {
  std::lock_guard lock(mutex_);
  EnsureInitialized();
  const auto it = mounts_.find(lower_text(device));
  if (it == mounts_.end()) return std::nullopt;
  return it->second;
}

Error FileSystem::Resolve(std::string_view guest_path, Resolved* out) const {
  GuestPath parsed;
  if (const Error error = ParseGuestPath(guest_path, &parsed); error != Error::kNone) {
    return error;
  }
  const std::optional<MountPoint> mount = FindMount(parsed.device);
  if (!mount) return Error::kPathNotFound;
  std::filesystem::path host = mount->root;
  for (const std::string& component : parsed.components) {
    std::filesystem::path next = host / filesystem::PathFromUtf8(component);
    std::error_code ec;
    // The exact spelling is tried first and wins over a case variant. If nothing matches, the name
    // is kept as given, so a file about to be created still resolves: with a folder "media"
    // present, "game:\MEDIA\new.bin" becomes media/new.bin under the root. Success therefore does
    // not mean that the path exists.
    if (!std::filesystem::exists(next, ec) && std::filesystem::is_directory(host, ec)) {
      // A component that differs only in case, on hosts whose names keep case.
      for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
        if (equal_ignoring_case(filesystem::PathToUtf8(entry.path().filename()), component)) {
          next = entry.path();
          break;
        }
      }
    }
    host = std::move(next);
  }
  *out = {std::move(host), parsed.device, mount->read_only, parsed.components.empty(),
          mount->durable};
  return Error::kNone;
}

}  // namespace orun::vfs
