// Host files behind guest paths: opening with the console's creation
// dispositions, positional transfers, size, times and space.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>

#include "orun/filesystem.h"
#include "orun/vfs.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orun::vfs {

namespace {

// Carries out file operations on the host for resolved guest paths and turns host failures into
// Error values. FileSystem::Open() weighs the request against what is at the path and makes a
// File, whose transfers then run under its mutex. On a durable path, writes and size changes end
// in a sync, and a name made or deleted needs its parent folder synced too; for a new file that
// waits for the first Sync() or, without one, for the background queue. A fault hook can make many
// of the operations fail before they touch the host.
int seek(std::FILE* stream, uint64_t offset) {
#if defined(_WIN32)
  return _fseeki64(stream, static_cast<int64_t>(offset), SEEK_SET);
#else
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET);
#endif
}

Error from_errno(int error) {
  switch (error) {
    case ENOSPC: return Error::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return Error::kAccessDenied;
    case ENOENT: return Error::kFileNotFound;
    default: return Error::kIoError;
  }
}

// A clear code gives kNone, so callers such as SetWriteTime() can pass theirs on without testing
// it. The tests are against std::errc conditions, which match the system's own codes on each
// platform.
Error from_error_code(const std::error_code& ec) {
  if (!ec) return Error::kNone;
  if (ec == std::errc::no_such_file_or_directory) return Error::kFileNotFound;
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system) {
    return Error::kAccessDenied;
  }
  if (ec == std::errc::directory_not_empty) return Error::kDirectoryNotEmpty;
  if (ec == std::errc::no_space_on_device) return Error::kDiskFull;
  return Error::kIoError;
}

std::FILE* open_stream(const std::filesystem::path& host, const char* mode) {
#if defined(_WIN32)
  // _wfopen wants the mode in wide characters too; the modes used here are plain ASCII, so
  // widening each character is enough.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(host.c_str(), wide_mode.c_str());
#else
  return std::fopen(host.c_str(), mode);
#endif
}

// The test's fault hook. The flag keeps the transfers of a run without one
// to a single load.
std::atomic<bool> g_hook_set{false};
// Guards g_hook itself; g_hook_set only tells whether taking this lock is worthwhile.
HostMutex g_hook_mutex;
FaultHook g_hook;

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochFileTime = 116444736000000000;

}  // namespace

void SetFaultHook(FaultHook hook) {
  std::lock_guard lock(g_hook_mutex);
  g_hook = std::move(hook);
  g_hook_set.store(static_cast<bool>(g_hook), std::memory_order_release);
}

Error AskFaultHook(Operation operation, const std::filesystem::path& host) {
  if (!g_hook_set.load(std::memory_order_acquire)) return Error::kNone;
  // The hook runs from a copy, after the lock is released, so it may call SetFaultHook() or do
  // file operations of its own without a deadlock. It may also have been cleared since the flag
  // was read, hence the second test below.
  FaultHook hook;
  {
    std::lock_guard lock(g_hook_mutex);
    hook = g_hook;
  }
  return hook ? hook(operation, host) : Error::kNone;
}

Error SyncFolder(const std::filesystem::path& folder) {
  if (const Error fault = AskFaultHook(Operation::kSync, folder); fault != Error::kNone) {
    return fault;
  }
  return filesystem::SyncFolder(folder) ? Error::kNone : Error::kIoError;
}

Error WriteWholeFile(const std::filesystem::path& host, const void* data, size_t size,
                     bool durable) {
  // Both faults are asked for before the open, because "wb" empties an existing file: a fault
  // reported here leaves the old content in place.
  for (const Operation operation : {Operation::kOpen, Operation::kWrite}) {
    if (const Error fault = AskFaultHook(operation, host); fault != Error::kNone) return fault;
  }
  std::error_code ec;
  // Has to be read before the open, which creates the file. Only a new name needs its folder
  // synced at the end.
  const bool existed = std::filesystem::exists(host, ec);
  std::FILE* stream = open_stream(host, "wb");
  if (!stream) return from_errno(errno);
  Error error = Error::kNone;
  // With size 0 data is not touched and may be null; the file is still created or emptied.
  if (size != 0 && std::fwrite(data, 1, size, stream) != size) error = from_errno(errno);
  if (error == Error::kNone && std::fflush(stream) != 0) error = from_errno(errno);
  if (error == Error::kNone && durable) {
    error = AskFaultHook(Operation::kSync, host);
    if (error == Error::kNone && !filesystem::SyncStream(stream)) error = Error::kIoError;
  }
  // Closes the stream on every path, but the first error is the one reported.
  if (std::fclose(stream) != 0 && error == Error::kNone) error = from_errno(errno);
  if (error == Error::kNone && durable && !existed) error = SyncFolder(host.parent_path());
  return error;
}

Error MakeFolders(const std::filesystem::path& folder, bool durable) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return Error::kNone;
  // Parents come first: for a/b/c with only a present, b is made and, if durable, synced into a
  // before c is tried. A bare root has no relative path, which ends the recursion.
  if (folder.has_relative_path() && folder.parent_path() != folder) {
    if (const Error error = MakeFolders(folder.parent_path(), durable); error != Error::kNone) {
      return error;
    }
  }
  if (const Error fault = AskFaultHook(Operation::kCreateFolder, folder); fault != Error::kNone) {
    return fault;
  }
  std::filesystem::create_directory(folder, ec);
  // create_directory() sets no error if the folder has appeared in the meantime, so losing that
  // race counts as success.
  if (ec) return from_error_code(ec);
  return durable ? SyncFolder(folder.parent_path()) : Error::kNone;
}

Error RemoveAll(const std::filesystem::path& host, bool durable) {
  std::error_code ec;
  // A name that is not there leaves ec clear and gives kNone: removing nothing succeeds, and the
  // hook is not asked.
  if (!filesystem::NameExists(host, ec)) return from_error_code(ec);
  if (const Error fault = AskFaultHook(Operation::kDelete, host); fault != Error::kNone) {
    return fault;
  }
  std::filesystem::remove_all(host, ec);
  if (ec) return from_error_code(ec);
  return durable ? SyncFolder(host.parent_path()) : Error::kNone;
}

File::~File() {
  if (stream_) std::fclose(stream_);
  // The lambda holds its own copy of the folder's path, since this File is gone by the time it
  // runs. The result of the sync is dropped, as no caller is left to take it.
  if (entry_pending_) {
    // Made here and closed before any sync: its folder entry goes to the
    // device behind the work already queued.
    RunInBackground([folder = host_.parent_path()] { SyncFolder(folder); });
  }
}

// Reaching the end of the file is no error: in a file of 100 bytes, 50 bytes read at offset 80
// give kNone with 20 in done, and at offset 100 with 0. Callers have to look at done.
Error File::Read(uint64_t offset, void* data, uint32_t size, uint32_t* done) {
  *done = 0;
  if (!stream_) return Error::kAccessDenied;
  if (const Error fault = AskFaultHook(Operation::kRead, host_); fault != Error::kNone) {
    return fault;
  }
  // The stream has a single position, so the seek and the transfer must stay under one lock.
  std::lock_guard lock(mutex_);
  if (seek(stream_, offset) != 0) return from_errno(errno);
  const size_t got = std::fread(data, 1, size, stream_);
  *done = static_cast<uint32_t>(got);
  if (got < size && std::ferror(stream_)) {
    std::clearerr(stream_);
    return Error::kIoError;
  }
  // Drops the end-of-file mark that a short read leaves on the stream.
  std::clearerr(stream_);
  return Error::kNone;
}

Error File::Write(uint64_t offset, const void* data, uint32_t size, uint32_t* done) {
  *done = 0;
  if (!stream_ || !writable_) return Error::kAccessDenied;
  if (const Error fault = AskFaultHook(Operation::kWrite, host_); fault != Error::kNone) {
    return fault;
  }
  std::lock_guard lock(mutex_);
  if (seek(stream_, offset) != 0) return from_errno(errno);
  // An empty write may come with no data at all; fwrite is not given it.
  const size_t put = size == 0 ? 0 : std::fwrite(data, 1, size, stream_);
  *done = static_cast<uint32_t>(put);
  // Flushing after each write hands the bytes to the system at once, so a full disk shows up in
  // this call and not in a later one. errno is read before clearerr() so that no other call can
  // change it.
  if (put < size || std::fflush(stream_) != 0) {
    const Error error = from_errno(errno);
    std::clearerr(stream_);
    return error;
  }
  // done is already set, so a failed sync returns an error along with the full count.
  return Sync();
}

Error File::Size(uint64_t* size) {
  *size = 0;
  // A folder's File has no stream and reports size 0 without an error.
  if (!stream_) return Error::kNone;
  std::lock_guard lock(mutex_);
  // file_size() asks the host by path and would miss bytes still in the stream's buffer.
  std::fflush(stream_);
  std::error_code ec;
  const uintmax_t bytes = std::filesystem::file_size(host_, ec);
  if (ec) return from_error_code(ec);
  *size = bytes;
  return Error::kNone;
}

Error File::SetSize(uint64_t size) {
  if (!stream_ || !writable_) return Error::kAccessDenied;
  if (const Error fault = AskFaultHook(Operation::kSetSize, host_); fault != Error::kNone) {
    return fault;
  }
  std::lock_guard lock(mutex_);
  // Buffered bytes go out first; written after the change, they could lengthen the file again.
  std::fflush(stream_);
#if defined(_WIN32)
  const int result = _chsize_s(_fileno(stream_), static_cast<int64_t>(size));
  // _chsize_s returns the error code itself, so errno is not needed.
  if (result != 0) return from_errno(result);
#else
  if (ftruncate(fileno(stream_), static_cast<off_t>(size)) != 0) return from_errno(errno);
#endif
  return Sync();
}

// Takes no lock of its own: Write() and SetSize() call it with mutex_ held, which also covers
// entry_pending_.
Error File::Sync() {
  if (!durable_) return Error::kNone;
  if (const Error fault = AskFaultHook(Operation::kSync, host_); fault != Error::kNone) {
    return fault;
  }
  if (!filesystem::SyncStream(stream_)) return Error::kIoError;
  // The flag is cleared only after success, so a failed folder sync is tried again by the next
  // Sync() or left to the destructor.
  if (entry_pending_) {
    if (const Error error = SyncFolder(host_.parent_path()); error != Error::kNone) return error;
    entry_pending_ = false;
  }
  return Error::kNone;
}

// Empties only the stream's buffer into the system; it does not call Sync(), even for a durable
// file.
Error File::Flush() {
  if (!stream_) return Error::kNone;
  std::lock_guard lock(mutex_);
  return std::fflush(stream_) == 0 ? Error::kNone : from_errno(errno);
}

OpenResult FileSystem::Open(const Resolved& path, const OpenRequest& request) const {
  OpenResult result;
  if (const Error fault = AskFaultHook(Operation::kOpen, path.host); fault != Error::kNone) {
    result.error = fault;
    return result;
  }
  std::error_code ec;
  // This overload does not throw. A path whose status cannot be read counts as absent in the tests
  // below.
  const std::filesystem::file_status status = std::filesystem::status(path.host, ec);
  const bool exists = std::filesystem::exists(status);
  const bool is_directory = std::filesystem::is_directory(status);
  // Set ahead of the checks, so it is valid beside most errors too, though not after a hook fault.
  result.existed = exists;
  const Disposition disposition = request.disposition;
  // Holds only while these two are the lowest and highest values of the enumeration.
  if (disposition < Disposition::kCreateNew || disposition > Disposition::kTruncateExisting) {
    result.error = Error::kInvalidParameter;
    return result;
  }
  // kOpenAlways counts as creating only when the file is missing, so on a read-only path it can
  // still open an existing one for reading. kCreateNew counts either way and there gives
  // kAccessDenied even if the file exists.
  const bool creates = disposition == Disposition::kCreateNew ||
                       disposition == Disposition::kCreateAlways ||
                       (disposition == Disposition::kOpenAlways && !exists);
  const bool truncates =
      disposition == Disposition::kCreateAlways || disposition == Disposition::kTruncateExisting;
  if (path.read_only && (request.write || creates || truncates)) {
    result.error = Error::kAccessDenied;
    return result;
  }

  // An existing folder comes here whatever was asked for, a missing one only if the request wants
  // a folder made.
  if (is_directory || (request.create_directory && !exists)) {
    if (!request.allow_directory) {
      result.error = is_directory ? Error::kAccessDenied : Error::kInvalidParameter;
      return result;
    }
    if (exists && disposition == Disposition::kCreateNew) {
      result.error = Error::kFileExists;
      return result;
    }
    if (!exists) {
      if (!creates) {
        result.error = Error::kFileNotFound;
        return result;
      }
      if (!std::filesystem::is_directory(path.host.parent_path(), ec)) {
        result.error = Error::kPathNotFound;
        return result;
      }
      std::filesystem::create_directory(path.host, ec);
      if (ec) {
        result.error = from_error_code(ec);
        return result;
      }
      // A folder gets no later write to carry its entry to the device, so it is synced at once,
      // unlike a new file.
      if (path.durable) result.error = SyncFolder(path.host.parent_path());
      if (result.error != Error::kNone) return result;
    }
    // Without a stream, Read(), Write() and SetSize() answer kAccessDenied, while Flush()
    // succeeds.
    result.file.reset(new File(path.host, nullptr, false, false));
    return result;
  }

  if (path.is_root) {
    result.error = Error::kAccessDenied;
    return result;
  }
  // Tells a missing parent from a missing file: opening a/b gives kPathNotFound without a, and
  // kFileNotFound for kOpenExisting when only b is missing.
  if (!exists && !std::filesystem::is_directory(path.host.parent_path(), ec)) {
    result.error = Error::kPathNotFound;
    return result;
  }
  switch (disposition) {
    case Disposition::kCreateNew:
      if (exists) {
        result.error = Error::kFileExists;
        return result;
      }
      break;
    case Disposition::kOpenExisting:
    case Disposition::kTruncateExisting:
      if (!exists) {
        result.error = Error::kFileNotFound;
        return result;
      }
      if (disposition == Disposition::kTruncateExisting && !request.write) {
        result.error = Error::kInvalidParameter;
        return result;
      }
      break;
    default: break;
  }
  // Creating or emptying needs a writing mode even if the caller asked only to read; the File
  // still gets request.write, so its Write() refuses. A missing file under kOpenAlways is opened
  // "w+b", an existing one asked for with write "r+b", which keeps its content.
  const bool writable = request.write || creates || truncates;
  const char* mode = !writable ? "rb" : (truncates || !exists) ? "w+b" : "r+b";
  std::FILE* stream = open_stream(path.host, mode);
  if (!stream) {
    result.error = from_errno(errno);
    return result;
  }
  result.file.reset(new File(path.host, stream, request.write, path.durable));
  // A file made here is on the device only once its folder's entry is: its
  // first sync (the write or size change that follows) puts the entry there
  // too, so that the open itself never waits for the device.
  result.file->entry_pending_ = path.durable && !exists;
  return result;
}

Error FileSystem::Delete(const Resolved& path) const {
  if (path.read_only) return Error::kAccessDenied;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path.host, ec);
  if (!std::filesystem::exists(status)) {
    return std::filesystem::is_directory(path.host.parent_path(), ec) ? Error::kFileNotFound
                                                                      : Error::kPathNotFound;
  }
  // Folders are refused here, even empty ones.
  if (std::filesystem::is_directory(status)) return Error::kAccessDenied;
  if (const Error fault = AskFaultHook(Operation::kDelete, path.host); fault != Error::kNone) {
    return fault;
  }
  std::filesystem::remove(path.host, ec);
  if (ec || !path.durable) return from_error_code(ec);
  return SyncFolder(path.host.parent_path());
}

Error FileSystem::GetWriteTime(const Resolved& path, uint64_t* file_time) const {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path.host, ec);
  // On failure the output is left untouched.
  if (ec) return from_error_code(ec);
  *file_time = ToGuestFileTime(time);
  return Error::kNone;
}

Error FileSystem::SetWriteTime(const Resolved& path, uint64_t file_time) const {
  if (path.read_only) return Error::kAccessDenied;
  std::error_code ec;
  std::filesystem::last_write_time(path.host, FromGuestFileTime(file_time), ec);
  return from_error_code(ec);
}

Error FileSystem::SetReadOnly(const Resolved& path, bool read_only) const {
  if (path.read_only) return Error::kAccessDenied;
  std::error_code ec;
  if (!std::filesystem::exists(path.host, ec)) return Error::kFileNotFound;
  using std::filesystem::perms;
  // Only the owner's write bit changes; on POSIX systems the bits of group and others stay as they
  // are.
  const perms write = perms::owner_write;
  std::filesystem::permissions(
      path.host, write,
      read_only ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add, ec);
  return from_error_code(ec);
}

Error FileSystem::Space(const Resolved& path, uint64_t* free_to_caller, uint64_t* total,
                        uint64_t* total_free) const {
  std::error_code ec;
  const std::filesystem::space_info info = std::filesystem::space(path.host, ec);
  // The outputs are written only after success. A read-only path reports its real capacity but no
  // free space, so a caller checking for room finds none.
  if (ec) return from_error_code(ec);
  *total = info.capacity;
  *free_to_caller = path.read_only ? 0 : info.available;
  *total_free = path.read_only ? 0 : info.free;
  return Error::kNone;
}

uint64_t ToGuestFileTime(std::filesystem::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  const auto units =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
          system.time_since_epoch());
  // The Unix epoch itself becomes 116444736000000000, and one second later is 10000000 more. Times
  // before 1601 would be negative and are given as 0.
  const int64_t value = units.count() + kUnixEpochFileTime;
  return value < 0 ? 0 : static_cast<uint64_t>(value);
}

std::filesystem::file_time_type FromGuestFileTime(uint64_t file_time) {
  // The reverse of ToGuestFileTime(): 116444736010000000 leaves 10000000 units, one second after
  // the epoch. Values below the constant go negative and mean times before 1970.
  const std::chrono::duration<int64_t, std::ratio<1, 10000000>> units(
      static_cast<int64_t>(file_time) - kUnixEpochFileTime);
  const std::chrono::system_clock::time_point system(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(units));
  return std::chrono::file_clock::from_sys(system);
}

}  // namespace orun::vfs
