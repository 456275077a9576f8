/*
 * Puts file data and folder names on the device, with one set of functions for Windows and one for
 * POSIX behind the same signatures. CreateFileWithBytes only writes and closes a new file;
 * SyncFileData and then SyncFolderNames have to follow before a caller can rely on it across a
 * power cut.
 */
#include "core/file_sync.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace launcher {

namespace fs = std::filesystem;

#ifdef _WIN32

SyncResult SyncFileData(const fs::path& file) {
  // FlushFileBuffers needs a handle that may write.
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED
               ? SyncResult::kNotWritable
               : SyncResult::kFailed;
  }
  const bool flushed = FlushFileBuffers(h) != 0;
  CloseHandle(h);
  return flushed ? SyncResult::kSynced : SyncResult::kFailed;
}

bool SyncFolderNames(const fs::path&) { return true; }

bool CreateFileWithBytes(const fs::path& file, std::string_view bytes) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    // WriteFile takes a 32-bit count, so the data goes in pieces of at most 1 MiB: 2.5 MiB becomes
    // 1, 1 and 0.5 MiB when each piece is taken whole.
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    ok = ::WriteFile(h, bytes.data(), piece, &written, nullptr) != 0 && written > 0;
    bytes.remove_prefix(written);
  }
  ok = CloseHandle(h) != 0 && ok;
  if (!ok) DeleteFileW(file.c_str());
  return ok;
}

#else

SyncResult SyncFileData(const fs::path& file) {
  // fsync accepts a descriptor opened for reading, so write access is not needed and kNotWritable
  // does not occur here.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SyncResult::kFailed;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced ? SyncResult::kSynced : SyncResult::kFailed;
}

bool SyncFolderNames(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool CreateFileWithBytes(const fs::path& file, std::string_view bytes) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Returns before the unlink below, so a file that already had this name is not removed.
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<size_t>(n));
  }
  // close stands first in the expression so that it also runs after a failed write; its own error
  // fails the call too.
  ok = close(fd) == 0 && ok;
  if (!ok) unlink(file.c_str());
  return ok;
}

#endif

}  // namespace launcher
