// One launcher at a time changes the installation. Every job that changes it
// (an update's install, the start's undo of an interrupted update, the save
// backup and the removal of update leftovers) holds the installation guard: a
// lock on launcher.lock in the installation's top folder, which the system
// keeps per open file (an open file description on POSIX, a handle on
// Windows) and drops when its holder ends, so a launcher that was killed never
// blocks the next start. Byte 0 of the file is the guard itself; an install
// also holds byte 1 for as long as it runs, so that another launcher can tell
// that what it waits for is an update.
//
// Within one process one job at a time holds it (the start's jobs, or an
// install that the window starts); nothing ever waits for a hold.
#pragma once

#include <cstdint>
#include <filesystem>

namespace launcher {

namespace fs = std::filesystem;

// The guard's file in the installation's top folder; an update never writes it.
inline constexpr wchar_t kInstallationLockName[] = L"launcher.lock";

enum class GuardState {
  kHeld,
  kUpdateInstalling,   // another launcher installs an update
  kOtherLauncherBusy,  // another launcher changes the installation otherwise
  kThisLauncherBusy,   // another job of this launcher holds it
  kUnavailable,        // launcher.lock cannot be opened or locked
};

class InstallationGuard {
 public:
  InstallationGuard() = default;
  InstallationGuard(InstallationGuard&& other) noexcept;
  InstallationGuard& operator=(InstallationGuard&& other) noexcept;
  InstallationGuard(const InstallationGuard&) = delete;
  InstallationGuard& operator=(const InstallationGuard&) = delete;
  ~InstallationGuard() { Release(); }

  // Takes the guard of the installation in baseDir; forInstall also marks
  // the hold as an update's. When another holds it, the result says who and
  // what that launcher does.
  static InstallationGuard Take(const fs::path& baseDir, bool forInstall);

  // What Take found; kHeld stays after Release.
  GuardState state() const { return state_; }
  bool held() const { return file_ != -1; }
  // Gives the guard up (nothing when it is not held).
  void Release();

 private:
  GuardState state_ = GuardState::kUnavailable;
  intptr_t file_ = -1;  // the open lock file while held: a descriptor, or a HANDLE on Windows
};

// True while another launcher holds the guard of the installation in baseDir:
// its start's undo or save backup, its clean-up or an install. A hold of this
// process does not count (its own jobs say what they do). Takes no lock that
// another launcher could find held for longer than a moment.
bool AnotherLauncherHoldsGuard(const fs::path& baseDir);

// True while a launcher (another one, or an install of this one) installs an
// update in the installation in baseDir. Takes no lock another launcher could
// find held.
bool UpdateBeingInstalled(const fs::path& baseDir);

}  // namespace launcher
