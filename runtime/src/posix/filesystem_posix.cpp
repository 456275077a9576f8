// Host folders on Linux: the executable through /proc/self/exe, user data
// under the XDG data folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "orun/filesystem.h"
#include "orun/logging.h"

namespace orun::filesystem {

// Finds the host folders, each with a fallback when the first source gives nothing. Failures are
// logged and returned as a path, possibly empty, so callers must be ready for an empty one.
std::filesystem::path GetExecutableFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && exe.has_parent_path()) return exe.parent_path();
  // The error_code overload returns an empty path on failure instead of throwing.
  std::filesystem::path current = std::filesystem::current_path(error);
  ORUN_LOG_ERROR(GetCategoryLogger("core"),
                 "Cannot find the executable's folder (/proc/self/exe); using '{}'",
                 PathToUtf8(current));
  return current;
}

std::filesystem::path GetUserFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative value.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg);
  std::filesystem::path home;
  if (const char* env_home = std::getenv("HOME"); env_home && *env_home) {
    home = env_home;
  } else {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, so a fixed size stands in.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also returns 0, with found left null. The strings point into buffer,
    // so home takes its copy before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) {
    ORUN_LOG_ERROR(GetCategoryLogger("core"),
                   "Cannot find the user's folder: neither XDG_DATA_HOME nor HOME is set");
    return {};
  }
  // HOME=/home/user gives /home/user/.local/share.
  return home / ".local" / "share";
}

}  // namespace orun::filesystem
