#include "core/installation_guard.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace launcher {

namespace {

constexpr intptr_t kNoFile = -1;
constexpr int kGuardByte = 0;
constexpr int kInstallByte = 1;

enum class LockResult { kLocked, kBusy, kFailed };

#ifdef _WIN32

intptr_t OpenLockFile(const fs::path& file, bool create) {
  HANDLE h = CreateFileW(file.c_str(), create ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<intptr_t>(h);
}

// The locks are given back before the handle closes: those a close frees
// may be freed only later, and another launcher's Take straight after would
// find them still held.
void CloseLockFile(intptr_t file) {
  for (const DWORD byte : {0u, 1u}) {
    OVERLAPPED at{};
    at.Offset = byte;
    UnlockFileEx(reinterpret_cast<HANDLE>(file), 0, 1, 0, &at);
  }
  CloseHandle(reinterpret_cast<HANDLE>(file));
}

LockResult LockByte(intptr_t file, int byte, bool exclusive, bool wait) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(byte);
  const DWORD flags =
      (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(reinterpret_cast<HANDLE>(file), flags, 0, 1, 0, &at)) return LockResult::kLocked;
  return GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::kBusy : LockResult::kFailed;
}

// A shared lock of the byte, given back at once: Windows has no test that
// takes nothing.
bool ByteHeldByOther(intptr_t file, int byte) {
  if (LockByte(file, byte, false, false) != LockResult::kBusy) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(byte);
    UnlockFileEx(reinterpret_cast<HANDLE>(file), 0, 1, 0, &at);
    return false;
  }
  return true;
}

#else

// Open file description locks: per open file like flock, so two opens in one
// process exclude each other as two processes do, but of single bytes.
intptr_t OpenLockFile(const fs::path& file, bool create) {
  const int fd = create ? open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)
                        : open(file.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? kNoFile : fd;
}

void CloseLockFile(intptr_t file) { close(static_cast<int>(file)); }

struct flock ByteRange(int byte, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return range;
}

LockResult LockByte(intptr_t file, int byte, bool exclusive, bool wait) {
  struct flock range = ByteRange(byte, exclusive ? F_WRLCK : F_RDLCK);
  while (fcntl(static_cast<int>(file), wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? LockResult::kBusy : LockResult::kFailed;
  }
  return LockResult::kLocked;
}

bool ByteHeldByOther(intptr_t file, int byte) {
  struct flock range = ByteRange(byte, F_WRLCK);
  return fcntl(static_cast<int>(file), F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

#endif

// This process's turn: one of its jobs holds the guard at a time. The lock
// alone would not tell another job of this process from another launcher.
std::atomic<bool> g_turnTaken{false};

bool TakeTurn() { return !g_turnTaken.exchange(true); }

void GiveTurnBack() { g_turnTaken.store(false); }

}  // namespace

InstallationGuard::InstallationGuard(InstallationGuard&& other) noexcept
    : state_(other.state_), file_(std::exchange(other.file_, kNoFile)) {}

InstallationGuard& InstallationGuard::operator=(InstallationGuard&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = other.state_;
    file_ = std::exchange(other.file_, kNoFile);
  }
  return *this;
}

InstallationGuard InstallationGuard::Take(const fs::path& baseDir, bool forInstall) {
  InstallationGuard guard;
  if (!TakeTurn()) {
    guard.state_ = GuardState::kThisLauncherBusy;
    return guard;
  }
  const intptr_t file = OpenLockFile(baseDir / kInstallationLockName, true);
  LockResult locked =
      file == kNoFile ? LockResult::kFailed : LockByte(file, kGuardByte, true, false);
  // A launcher that only looks whether the guard is held (PLAY) holds it for
  // a moment on Windows: a busy guard is asked twice more, 2 ms apart.
  for (int again = 0; again < 2 && locked == LockResult::kBusy; ++again) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    locked = LockByte(file, kGuardByte, true, false);
  }
  if (locked != LockResult::kLocked) {
    if (file != kNoFile) CloseLockFile(file);
    GiveTurnBack();
    guard.state_ = locked == LockResult::kFailed   ? GuardState::kUnavailable
                   : UpdateBeingInstalled(baseDir) ? GuardState::kUpdateInstalling
                                                   : GuardState::kOtherLauncherBusy;
    return guard;
  }
  // Only a launcher that looks whether an update runs holds this byte, and
  // only for a moment. Without it the hold is still the guard; another
  // launcher then only cannot tell that it is an update's.
  if (forInstall) LockByte(file, kInstallByte, true, true);
  guard.state_ = GuardState::kHeld;
  guard.file_ = file;
  return guard;
}

void InstallationGuard::Release() {
  if (file_ == kNoFile) return;
  CloseLockFile(file_);  // gives both bytes up
  file_ = kNoFile;
  GiveTurnBack();
}

bool AnotherLauncherHoldsGuard(const fs::path& baseDir) {
  // While a job of this process holds the guard, no other launcher can.
  if (g_turnTaken.load()) return false;
  const intptr_t file = OpenLockFile(baseDir / kInstallationLockName, false);
  if (file == kNoFile) return false;
  const bool held = ByteHeldByOther(file, kGuardByte);
  CloseLockFile(file);
  return held;
}

bool UpdateBeingInstalled(const fs::path& baseDir) {
  const intptr_t file = OpenLockFile(baseDir / kInstallationLockName, false);
  if (file == kNoFile) return false;
  const bool held = ByteHeldByOther(file, kInstallByte);
  CloseLockFile(file);
  return held;
}

}  // namespace launcher
