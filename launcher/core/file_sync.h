// Putting a file's data and a folder's names on the disk with the platform's
// own calls: fsync on POSIX, FlushFileBuffers on Windows. Kept apart from
// file_ops.h, whose method names the Windows headers define as macros.
#pragma once

#include <filesystem>
#include <string_view>

namespace launcher {

enum class SyncResult {
  kSynced,
  // Windows only: the file cannot be opened for writing (a running program's
  // image, a read-only file), so nothing the launcher wrote is pending in it.
  kNotWritable,
  kFailed,
};

// Flushes the file's data and size to the device.
SyncResult SyncFileData(const std::filesystem::path& file);

// Flushes the folder's names (files created, renamed or removed in it) to the
// device: fsync of the folder on POSIX. True on Windows, where the file's own
// flush and MOVEFILE_WRITE_THROUGH put the names on the disk.
bool SyncFolderNames(const std::filesystem::path& folder);

// Creates file, which must not exist (a name left by anything else is never
// written through), writes bytes and closes it; SyncFileData flushes it. False
// on any failure; a file that could not be written whole is removed again.
bool CreateFileWithBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace launcher
