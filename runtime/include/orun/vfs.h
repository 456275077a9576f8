// The guest file system: guest paths ("game:\data\file.bin") on mounted host
// folders.
//
// A guest path is a device name, a colon and a path below the device's root,
// with backslashes or slashes between components. Devices are mounted on host
// folders, read-only or writable; names compare without regard to case.
// Resolution never leaves the mounted root: a path without a device, a "." or
// ".." component, a component with a character the console's file system does
// not allow (<>:"|?* and control characters), a trailing dot or blank (which a
// host could quietly drop), and the host's reserved device names (CON, NUL,
// COM1, ...) are refused as invalid names, never followed. An unmounted device
// is a path that is not found. The game's files may have been extracted with
// another letter case than the game asks for, so where the exact component
// does not exist on a case-sensitive host the one that differs only in case is
// taken.
//
// The process has one file system (Global()). It mounts "game:" (and its
// alias "d:") read-only on the runtime's game data root the first time it is
// used, when a runtime exists; the platform's services mount the other devices
// (the cache drive, content packages) on the folders the roots name. Tests
// set roots and mounts directly.
//
// A durable device (the player's content packages) keeps what it is told on
// the disk: a write or a size change answers once the file's data is on the
// device, a file created there has its folder's entry put on the device with
// its first write or size change (its open does not wait for the device), and
// a file deleted there has its folder's entry put on the device too, so that
// a save answered as done survives a power cut.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orun/host_sync.h"

namespace orun::vfs {

enum class Error : uint8_t {
  kNone,
  kInvalidName,   // refused path syntax
  kPathNotFound,  // no such device or folder on the way
  kFileNotFound,
  kAccessDenied,  // read-only device, directory where a file is needed, ...
  kFileExists,    // create-new of an existing file
  kInvalidParameter,
  kDirectoryNotEmpty,
  kDiskFull,
  kIoError,
};
std::string_view ErrorName(Error error);

// The host folders the devices are made from.
struct Roots {
  std::filesystem::path game_data;  // "game:" and "d:", read-only
  std::filesystem::path user_data;  // content packages (saves)
  std::filesystem::path cache;      // the utility drive, "cache:"
};

struct MountPoint {
  std::filesystem::path root;
  bool read_only = false;
  bool durable = false;
};

// A guest path taken apart: the device (lower case, without the colon) and
// the components below its root. kNone or kInvalidName.
struct GuestPath {
  std::string device;
  std::vector<std::string> components;
};
Error ParseGuestPath(std::string_view guest_path, GuestPath* out);
// Whether one component (or a package/file name) may name a file below a root.
bool IsValidComponent(std::string_view component);

struct Resolved {
  std::filesystem::path host;  // root itself for an empty rest
  std::string device;
  bool read_only = false;
  bool is_root = false;
  bool durable = false;
};

enum class Disposition : uint32_t {
  kCreateNew = 1,
  kCreateAlways = 2,
  kOpenExisting = 3,
  kOpenAlways = 4,
  kTruncateExisting = 5,
};

// An open host file (or directory). All calls are thread-safe; transfers name
// their own position.
class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool directory() const { return stream_ == nullptr; }
  bool writable() const { return writable_; }
  const std::filesystem::path& host_path() const { return host_; }

  // done receives the bytes moved; a read at or past the end moves 0.
  Error Read(uint64_t offset, void* data, uint32_t size, uint32_t* done);
  Error Write(uint64_t offset, const void* data, uint32_t size, uint32_t* done);
  Error Size(uint64_t* size);
  Error SetSize(uint64_t size);
  Error Flush();
  // Whether each change answers once it is on the device.
  bool durable() const { return durable_; }

 private:
  friend class FileSystem;
  File(std::filesystem::path host, std::FILE* stream, bool writable, bool durable)
      : host_(std::move(host)), stream_(stream), writable_(writable), durable_(durable) {}

  // On a durable device, puts what was just changed on the device: the
  // file's data, and the folder's entry of a file made by its open. Called
  // with mutex_ held.
  Error Sync();

  const std::filesystem::path host_;
  std::FILE* stream_;  // null for a directory
  const bool writable_;
  const bool durable_;
  // A file made on a durable device whose folder entry is not on the device
  // yet: its first sync puts it there, or the background work at its close.
  bool entry_pending_ = false;
  HostMutex mutex_;
};

struct OpenResult {
  std::unique_ptr<File> file;
  Error error = Error::kNone;
  bool existed = false;  // the file or directory was there before the call
};

struct OpenRequest {
  bool write = false;  // any write access
  Disposition disposition = Disposition::kOpenExisting;
  bool allow_directory = false;   // a directory may be opened
  bool create_directory = false;  // the create dispositions make a directory
};

class FileSystem {
 public:
  static FileSystem& Global();

  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Forgets every mount and sets new roots; mounts "game:" and "d:" read-only
  // on a non-empty game data root.
  void Reset(const Roots& roots);
  Roots roots() const;

  // Mounts a device (name without colon) on a host folder, replacing a mount
  // of the same name. False for a name that is not a plain device name.
  bool Mount(std::string_view device, const std::filesystem::path& root, bool read_only,
             bool durable = false);
  bool Unmount(std::string_view device);
  std::optional<MountPoint> FindMount(std::string_view device) const;

  Error Resolve(std::string_view guest_path, Resolved* out) const;

  OpenResult Open(const Resolved& path, const OpenRequest& request) const;
  Error Delete(const Resolved& path) const;
  // Last-write time as 100-ns units since 1601 (UTC).
  Error GetWriteTime(const Resolved& path, uint64_t* file_time) const;
  Error SetWriteTime(const Resolved& path, uint64_t file_time) const;
  Error SetReadOnly(const Resolved& path, bool read_only) const;
  // Space of the volume that holds a mount's root; a read-only device has no
  // free space.
  Error Space(const Resolved& path, uint64_t* free_to_caller, uint64_t* total,
              uint64_t* total_free) const;

 private:
  void EnsureInitialized() const;

  mutable HostMutex mutex_;
  mutable bool initialized_ = false;
  Roots roots_;
  std::map<std::string, MountPoint, std::less<>> mounts_;
};

// The host operations on files and folders that can fail one at a time.
enum class Operation : uint8_t {
  kOpen,  // opening (and creating) a file
  kRead,
  kWrite,
  kSetSize,
  kDelete,  // a file, or a folder with what it holds
  kCreateFolder,
  kSync,    // a file's data or a folder's entries put on the device
  kStatus,  // finding what a path names (a file, a folder), as a listing does
};

// Asked before each operation of the file system on a host path (and by the
// platform's package services before theirs): kNone lets it run; any other
// answer fails the operation with that error and leaves the disk as it was.
// A test's way of putting one fault into the file layer; null (the default)
// lets everything run.
using FaultHook = std::function<Error(Operation, const std::filesystem::path&)>;
void SetFaultHook(FaultHook hook);
Error AskFaultHook(Operation operation, const std::filesystem::path& host);

// Puts a folder's entries on the device after a file in it was created,
// renamed or removed; kIoError when the system refused.
Error SyncFolder(const std::filesystem::path& folder);

// Work that waits for the disk (a durable change, its sync) runs on one
// background thread, in the order it was queued, so that the thread that runs
// the frames never waits for the device: the caller starts the work and
// polls for what the work leaves behind. Work queued after a change runs
// after it, so a step that relies on a file being on the device (a read-back,
// a removal of its other copy) is queued behind the file's own work. When no
// thread can be started the work runs on the caller, as before.
void RunInBackground(std::function<void()> work);
// Waits until every piece of work queued before the call has run (tests and
// a caller that must have the result now).
void WaitForBackground();

// Host files and folders outside any device that the platform keeps beside
// them (a package's folder, its info file and thumbnail), each step asked of
// the fault hook. With durable set, each answers once the change is on the
// device (the folder's entry included).
//
// WriteWholeFile replaces the file with size bytes, checking every step up to
// the file's close.
Error WriteWholeFile(const std::filesystem::path& host, const void* data, size_t size,
                     bool durable);
// MakeFolders makes the folder and the folders on the way that are missing.
Error MakeFolders(const std::filesystem::path& folder, bool durable);
// RemoveAll removes a file or a folder with everything in it; kNone when
// nothing was there.
Error RemoveAll(const std::filesystem::path& host, bool durable);

// 100-ns units since 1601 for a host file time, and back.
uint64_t ToGuestFileTime(std::filesystem::file_time_type time);
std::filesystem::file_time_type FromGuestFileTime(uint64_t file_time);

}  // namespace orun::vfs
