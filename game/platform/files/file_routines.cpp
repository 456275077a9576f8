// File services of the system library: open, transfers, overlapped results,
// file pointer and size, information, times, attributes, delete, last error.
//
// Access words: 0x80000000 read, 0x40000000 write, 0x10000000 all, and the
// specific rights 1 read data, 2 write data, 4 append, 0x100 write attributes.
// Flags: 0x40000000 overlapped, 0x02000000 allows a directory (with attribute
// 0x10 and a create disposition it makes one). Sharing and security words are
// accepted and not enforced.
#include <fmt/format.h>

#include <atomic>
#include <functional>
#include <vector>

#include "files.h"
#include "orun/filesystem.h"

namespace velra::platform::files {

using namespace kernel;
namespace vfs = orun::vfs;

uint32_t ErrorFromVfs(vfs::Error error) {
  switch (error) {
    case vfs::Error::kNone: return kErrorSuccess;
    case vfs::Error::kInvalidName: return kErrorInvalidName;
    case vfs::Error::kPathNotFound: return kErrorPathNotFound;
    case vfs::Error::kFileNotFound: return kErrorFileNotFound;
    case vfs::Error::kAccessDenied: return kErrorAccessDenied;
    case vfs::Error::kFileExists: return kErrorFileExists;
    case vfs::Error::kInvalidParameter: return kErrorInvalidParameter;
    case vfs::Error::kDirectoryNotEmpty: return kErrorDirNotEmpty;
    case vfs::Error::kDiskFull: return kErrorDiskFull;
    case vfs::Error::kIoError: return kErrorWriteFault;
  }
  return kErrorGenFailure;
}

bool ResolveGuestPath(const uint8_t* base, uint32_t path_address, vfs::Resolved* out) {
  if (path_address == 0) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  const std::string path = guest::read_cstring(base, path_address, 1024);
  const vfs::Error error = vfs::FileSystem::Global().Resolve(path, out);
  if (error != vfs::Error::kNone) {
    if (error == vfs::Error::kInvalidName) {
      log_warning(fmt::format("guest path \"{}\" refused: {}", path, vfs::ErrorName(error)));
    }
    set_last_error(ErrorFromVfs(error));
    return false;
  }
  return true;
}

bool MoveFilePointer(OpenFile& file, int64_t distance, uint32_t method) {
  int64_t origin = 0;
  if (method == 1) origin = static_cast<int64_t>(file.position);
  if (method == 2) {
    uint64_t size = 0;
    file.file->Size(&size);
    origin = static_cast<int64_t>(size);
  }
  const int64_t target = origin + distance;
  if (method > 2 || target < 0) {
    set_last_error(method > 2 ? kErrorInvalidParameter : kErrorNegativeSeek);
    return false;
  }
  file.position = static_cast<uint64_t>(target);
  return true;
}

}  // namespace velra::platform::files

namespace {

using namespace velra::platform::files;
using namespace velra::platform::kernel;
namespace vfs = orun::vfs;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kGenericAll = 0x10000000u;
constexpr uint32_t kReadData = 0x1, kWriteData = 0x2, kAppendData = 0x4;
constexpr uint32_t kWriteAttributes = 0x100;
constexpr uint32_t kFlagOverlapped = 0x40000000u;
constexpr uint32_t kFlagBackupSemantics = 0x02000000u;
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;

std::shared_ptr<OpenFile> lookup(uint32_t handle) {
  auto file = LookupAs<OpenFile>(handle);
  if (!file) set_last_error(kErrorInvalidHandle);
  return file;
}

// Finishes a transfer: fills the overlapped block when there is one, the
// count word, and the last error on failure. Returns the routine's answer.
uint64_t finish_transfer(uint8_t* base, uint32_t overlapped, uint32_t count_word, uint32_t done,
                         uint32_t error) {
  if (count_word != 0) guest::store_u32(base, count_word, done);
  if (overlapped != 0) {
    auto& block = guest::at<FileOverlapped>(base, overlapped);
    block.status = StatusFromError(error);
    block.transferred = done;
    if (const uint32_t event = block.event) Kernel().SetEvent(event);
  }
  if (error != kErrorSuccess) {
    set_last_error(error);
    return 0;
  }
  return 1;
}

// An overlapped write to a durable device answers once its data is on the
// device, which can take the disk's time: it runs on the background thread
// of the durable devices and the call answers 0 with 997 at once, the block
// pending (259) until the write ends. The caller polls the block (the
// overlapped result) as for any pending transfer. The bytes are taken from
// the buffer now.
void start_durable_write(PPCContext& ctx, uint8_t* base, const std::shared_ptr<OpenFile>& file,
                         uint32_t buffer, uint32_t count, uint32_t count_word,
                         uint32_t overlapped) {
  auto& block = guest::at<FileOverlapped>(base, overlapped);
  const uint64_t offset = (uint64_t(block.offset_high.get()) << 32) | block.offset.get();
  std::vector<uint8_t> data(count);
  if (count != 0) guest::copy_from_guest(base, buffer, data.data(), count);
  if (count_word != 0) guest::store_u32(base, count_word, 0);
  block.transferred = 0;
  block.status = kStatusPendingWord;
  vfs::RunInBackground([base, held = file, overlapped, offset, data = std::move(data)]() mutable {
    uint32_t done = 0;
    vfs::Error error;
    {
      std::lock_guard lock(held->mutex);
      error = held->file->Write(offset, data.data(), static_cast<uint32_t>(data.size()), &done);
    }
    // The file is the caller's alone again before the block says the write
    // ended: its close then closes it (a folder removed next would not go
    // while another handle holds a file in it).
    held.reset();
    const uint32_t result = error == vfs::Error::kIoError ? kErrorWriteFault : ErrorFromVfs(error);
    auto& ended = guest::at<FileOverlapped>(base, overlapped);
    ended.transferred = done;
    // The count first: a poll that sees the status see the count too.
    std::atomic_thread_fence(std::memory_order_release);
    ended.status = StatusFromError(result);
    if (const uint32_t event = ended.event) Kernel().SetEvent(event);
  });
  set_last_error(kErrorIoPending);
  ctx.r3 = 0;
}

// Read and write share the checks and the bookkeeping of the file pointer. A
// buffer that runs past the top of guest memory is cut there: the transfer
// moves what fits, and the count word, the overlapped block and the file
// pointer say how many bytes that was, as for any short transfer.
void transfer(PPCContext& ctx, uint8_t* base, bool write) {
  const uint32_t handle = r32(ctx.r3), buffer = r32(ctx.r4), requested = r32(ctx.r5);
  const uint32_t count_word = r32(ctx.r6), overlapped = r32(ctx.r7);
  const auto file = lookup(handle);
  if (!file) {
    ctx.r3 = 0;
    return;
  }
  if ((write ? !file->can_write : !file->can_read) || file->file->directory()) {
    ctx.r3 = finish_transfer(base, overlapped, count_word, 0, kErrorAccessDenied);
    return;
  }
  if ((file->overlapped && overlapped == 0) || (buffer == 0 && requested != 0)) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  const uint32_t count = static_cast<uint32_t>(guest::bounded_size(buffer, requested));
  if (write && overlapped != 0 && file->file->durable()) {
    start_durable_write(ctx, base, file, buffer, count, count_word, overlapped);
    return;
  }
  std::lock_guard lock(file->mutex);
  uint64_t offset = file->position;
  if (overlapped != 0) {
    const auto& block = guest::at<FileOverlapped>(base, overlapped);
    offset = (uint64_t(block.offset_high.get()) << 32) | block.offset.get();
  }
  std::vector<uint8_t> data(count);
  uint32_t done = 0;
  vfs::Error error;
  // An empty transfer has no host buffer (data() may be null): nothing is copied.
  if (write) {
    if (count != 0) guest::copy_from_guest(base, buffer, data.data(), count);
    error = file->file->Write(offset, data.data(), count, &done);
  } else {
    error = file->file->Read(offset, data.data(), count, &done);
    if (done != 0) guest::copy_to_guest(base, buffer, data.data(), done);
  }
  if (!file->overlapped) file->position = offset + done;
  uint32_t result = ErrorFromVfs(error);
  if (!write && error == vfs::Error::kNone) {
    result = kErrorSuccess;
    if (overlapped != 0 && done == 0 && count != 0) result = kErrorHandleEof;
  }
  if (write && error == vfs::Error::kIoError) result = kErrorWriteFault;
  if (!write && error == vfs::Error::kIoError) result = kErrorReadFault;
  ctx.r3 = finish_transfer(base, overlapped, count_word, done, result);
}

}  // namespace

// Create/open file: r3 = path, r4 = access, r5 = share, r6 = security, r7 =
// disposition (1 new, 2 always, 3 existing, 4 open always, 5 truncate), r8 =
// flags and attributes, r9 = template. The handle, or -1 with the last error
// set (183 after a create-always or open-always that found the file).
PPC_FUNC_IMPL(__imp__sub_82780CE0) {
  const uint32_t access = r32(ctx.r4), disposition = r32(ctx.r7), flags = r32(ctx.r8);
  vfs::Resolved path;
  if (!ResolveGuestPath(base, r32(ctx.r3), &path)) {
    ctx.r3 = kInvalidHandle;
    return;
  }
  auto file = std::make_shared<OpenFile>();
  file->can_read = (access & (kGenericRead | kGenericAll | kReadData)) != 0;
  file->can_write = (access & (kGenericWrite | kGenericAll | kWriteData | kAppendData)) != 0;
  file->write_attributes = file->can_write || (access & kWriteAttributes) != 0;
  file->overlapped = (flags & kFlagOverlapped) != 0;
  vfs::OpenRequest request;
  request.write = file->can_write || (access & kWriteAttributes) != 0;
  request.disposition = static_cast<vfs::Disposition>(disposition);
  request.allow_directory = (flags & kFlagBackupSemantics) != 0;
  request.create_directory = request.allow_directory && (flags & kAttributeDirectory) != 0;
  vfs::OpenResult opened = vfs::FileSystem::Global().Open(path, request);
  if (opened.error != vfs::Error::kNone) {
    set_last_error(ErrorFromVfs(opened.error));
    ctx.r3 = kInvalidHandle;
    return;
  }
  file->file = std::move(opened.file);
  file->path = path;
  file->guest_path = guest::read_cstring(base, r32(ctx.r3), 1024);
  const uint32_t handle = AddHandle(file);
  if (handle == 0) {
    set_last_error(kErrorNotEnoughMemory);
    ctx.r3 = kInvalidHandle;
    return;
  }
  const bool always = disposition == 2 || disposition == 4;
  set_last_error(always && opened.existed ? kErrorAlreadyExists : kErrorSuccess);
  ctx.r3 = handle;
}

// File size: r3 = handle, r4 = word for the high half or 0. The low half, or
// 0xFFFFFFFF with the last error set.
PPC_FUNC_IMPL(__imp__sub_82780EC8) {
  const auto file = lookup(r32(ctx.r3));
  uint64_t size = 0;
  const vfs::Error error = file ? file->file->Size(&size) : vfs::Error::kNone;
  if (!file || error != vfs::Error::kNone) {
    if (file) set_last_error(ErrorFromVfs(error));
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  if (const uint32_t high = r32(ctx.r4))
    guest::store_u32(base, high, static_cast<uint32_t>(size >> 32));
  if (static_cast<uint32_t>(size) == 0xFFFFFFFFu) set_last_error(kErrorSuccess);
  ctx.r3 = static_cast<uint32_t>(size);
}

// Write: r3 = handle, r4 = buffer, r5 = count, r6 = written-count word or 0,
// r7 = overlapped block or 0. 1, or 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82780FA8) { transfer(ctx, base, true); }

// Read: as the write. A read at the end moves 0 bytes and succeeds; with an
// overlapped block it fails with 38 (end of file).
PPC_FUNC_IMPL(__imp__sub_82781238) { transfer(ctx, base, false); }

// Overlapped result: r3 = handle, r4 = block, r5 = transferred-count word, r6
// = wait. 1 for a finished transfer, 0 with the last error set for a failed
// one, 0 with 996 for one still pending.
PPC_FUNC_IMPL(__imp__sub_827813A0) {
  const uint32_t overlapped = r32(ctx.r4);
  if (overlapped == 0) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  const auto& block = guest::at<FileOverlapped>(base, overlapped);
  // Only a durable write is pending after its start (it runs on the
  // background thread); a caller that asks to wait waits for that work. A
  // block pending without one has no transfer behind it.
  if (block.status == kStatusPendingWord && r32(ctx.r6) != 0) vfs::WaitForBackground();
  if (block.status == kStatusPendingWord) {
    if (r32(ctx.r6) != 0) log_error("overlapped result: wait for a block no transfer uses");
    set_last_error(kErrorIoIncomplete);
    ctx.r3 = 0;
    return;
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  if (const uint32_t count = r32(ctx.r5)) guest::store_u32(base, count, block.transferred);
  if (block.status != 0) {
    set_last_error(ErrorFromStatus(block.status));
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// Last error of the calling thread.
PPC_FUNC_IMPL(__imp__sub_82781448) { ctx.r3 = last_error(); }

// Set the calling thread's last error to r3.
PPC_FUNC_IMPL(__imp__sub_82784270) { set_last_error(r32(ctx.r3)); }

// Set file position: r3 = handle, r4 = distance (low), r5 = word with the high
// half (in and out) or 0, r6 = method (0 start, 1 current, 2 end). The new
// position's low half, or 0xFFFFFFFF with the last error set.
PPC_FUNC_IMPL(__imp__sub_82784080) {
  const auto file = lookup(r32(ctx.r3));
  if (!file) {
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  const uint32_t high_word = r32(ctx.r5), method = r32(ctx.r6);
  const int64_t distance =
      high_word
          ? static_cast<int64_t>((uint64_t(guest::load_u32(base, high_word)) << 32) | r32(ctx.r4))
          : int64_t{static_cast<int32_t>(r32(ctx.r4))};
  std::lock_guard lock(file->mutex);
  if (!MoveFilePointer(*file, distance, method)) {
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  if (high_word) guest::store_u32(base, high_word, static_cast<uint32_t>(file->position >> 32));
  if (static_cast<uint32_t>(file->position) == 0xFFFFFFFFu) set_last_error(kErrorSuccess);
  ctx.r3 = static_cast<uint32_t>(file->position);
}

// Set end of file at the file position: r3 = handle. 1, or 0.
PPC_FUNC_IMPL(__imp__sub_827841C8) {
  const auto file = lookup(r32(ctx.r3));
  if (!file) {
    ctx.r3 = 0;
    return;
  }
  if (!file->can_write) {
    set_last_error(kErrorAccessDenied);
    ctx.r3 = 0;
    return;
  }
  std::lock_guard lock(file->mutex);
  const vfs::Error error = file->file->SetSize(file->position);
  if (error != vfs::Error::kNone) set_last_error(ErrorFromVfs(error));
  ctx.r3 = error == vfs::Error::kNone ? 1 : 0;
}

// File information of handle r3 into the 52-byte record at r4: attributes +0,
// creation +4, last access +12, last write +20 (file times; the host keeps one
// time, the last write, which stands for all three), volume serial +28, size
// high +32 and low +36, links +40, file index high +44 and low +48. 1, or 0.
PPC_FUNC_IMPL(__imp__sub_82784360) {
  const auto file = lookup(r32(ctx.r3));
  const uint32_t record = r32(ctx.r4);
  if (!file || record == 0) {
    if (file) set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  uint64_t size = 0, time = 0;
  vfs::Error error = file->file->Size(&size);
  if (error == vfs::Error::kNone) error = vfs::FileSystem::Global().GetWriteTime(file->path, &time);
  if (error != vfs::Error::kNone) {
    set_last_error(ErrorFromVfs(error));
    ctx.r3 = 0;
    return;
  }
  uint32_t attributes = file->file->directory() ? kAttributeDirectory : 0;
  if (file->path.read_only) attributes |= kAttributeReadOnly;
  if (attributes == 0) attributes = kAttributeNormal;
  const uint64_t index = std::hash<std::string>{}(orun::filesystem::PathToUtf8(file->path.host));
  guest::store_u32(base, record + 0, attributes);
  guest::store_u64(base, record + 4, time);
  guest::store_u64(base, record + 12, time);
  guest::store_u64(base, record + 20, time);
  guest::store_u32(base, record + 28, 0);
  guest::store_u32(base, record + 32, static_cast<uint32_t>(size >> 32));
  guest::store_u32(base, record + 36, static_cast<uint32_t>(size));
  guest::store_u32(base, record + 40, 1);
  guest::store_u32(base, record + 44, static_cast<uint32_t>(index >> 32));
  guest::store_u32(base, record + 48, static_cast<uint32_t>(index));
  ctx.r3 = 1;
}

// Set file times: r3 = handle, r4/r5/r6 = creation, last access and last
// write file times or 0 (a zero time changes nothing). The host keeps one
// time: the last write, else the creation, else the last access is set. 1, or 0.
PPC_FUNC_IMPL(__imp__sub_827844B8) {
  const auto file = lookup(r32(ctx.r3));
  if (!file) {
    ctx.r3 = 0;
    return;
  }
  if (!file->write_attributes || file->path.read_only) {
    set_last_error(kErrorAccessDenied);
    ctx.r3 = 0;
    return;
  }
  uint64_t time = 0;
  for (const uint32_t word : {r32(ctx.r6), r32(ctx.r4), r32(ctx.r5)}) {
    if (word != 0 && (time = guest::load_u64(base, word)) != 0) break;
  }
  ctx.r3 = 1;
  if (time == 0) return;
  file->file->Flush();
  const vfs::Error error = vfs::FileSystem::Global().SetWriteTime(file->path, time);
  if (error != vfs::Error::kNone) {
    set_last_error(ErrorFromVfs(error));
    ctx.r3 = 0;
  }
}

// Set file attributes: r3 = path, r4 = attributes (0x80 normal, 0x01 read
// only; the others are kept by the host as it sees fit). 1, or 0.
PPC_FUNC_IMPL(__imp__sub_82784590) {
  vfs::Resolved path;
  if (!ResolveGuestPath(base, r32(ctx.r3), &path)) {
    ctx.r3 = 0;
    return;
  }
  const vfs::Error error =
      vfs::FileSystem::Global().SetReadOnly(path, (r32(ctx.r4) & kAttributeReadOnly) != 0);
  if (error != vfs::Error::kNone) set_last_error(ErrorFromVfs(error));
  ctx.r3 = error == vfs::Error::kNone ? 1 : 0;
}

// Delete the file at the path r3. 1, or 0.
PPC_FUNC_IMPL(__imp__sub_82784780) {
  vfs::Resolved path;
  if (!ResolveGuestPath(base, r32(ctx.r3), &path)) {
    ctx.r3 = 0;
    return;
  }
  const vfs::Error error = vfs::FileSystem::Global().Delete(path);
  if (error != vfs::Error::kNone) set_last_error(ErrorFromVfs(error));
  ctx.r3 = error == vfs::Error::kNone ? 1 : 0;
}
