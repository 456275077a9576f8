// File routines called by role (see file_library_calls.h), over the guest
// file system of files.h.
#include "file_library_calls.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "files.h"

namespace velra::platform::files {

namespace {

using namespace kernel;
namespace vfs = orun::vfs;

constexpr uint32_t kMoveReplaceExisting = 1;
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;

// Null for a handle that is not an open file, with the last error already set, so callers only
// have to answer 0. The shared pointer keeps the object alive for the rest of the call.
std::shared_ptr<OpenFile> lookup(uint32_t handle) {
  auto file = LookupAs<OpenFile>(handle);
  if (!file) set_last_error(kErrorInvalidHandle);
  return file;
}

}  // namespace

void SetFilePointerEx(PPCContext& ctx, uint8_t* base) {
  const auto file = lookup(r32(ctx.r3));
  if (!file) {
    ctx.r3 = 0;
    return;
  }
  // The whole register, not its r32 low half, read as signed: 0xFFFFFFFFFFFFFFF0 moves 16 bytes
  // back.
  const auto distance = static_cast<int64_t>(ctx.r4);
  const uint32_t out = r32(ctx.r5), method = r32(ctx.r6);
  // Held until the new position is stored, so another thread's move or transfer cannot change the
  // value reported.
  std::lock_guard lock(file->mutex);
  if (!MoveFilePointer(*file, distance, method)) {
    ctx.r3 = 0;
    return;
  }
  if (out != 0) guest::store_u64(base, out, file->position);
  ctx.r3 = 1;
}

void GetFileSizeEx(PPCContext& ctx, uint8_t* base) {
  const auto file = lookup(r32(ctx.r3));
  const uint32_t out = r32(ctx.r4);
  if (!file || out == 0) {
    // A bad handle has its error from lookup; only the zero address still needs one.
    if (file) set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  uint64_t size = 0;
  const vfs::Error error = file->file->Size(&size);
  if (error != vfs::Error::kNone) {
    set_last_error(ErrorFromVfs(error));
    ctx.r3 = 0;
    return;
  }
  guest::store_u64(base, out, size);
  ctx.r3 = 1;
}

void MoveFileEx(PPCContext& ctx, uint8_t* base) {
  vfs::Resolved from, to;
  if (!ResolveGuestPath(base, r32(ctx.r3), &from) || !ResolveGuestPath(base, r32(ctx.r4), &to)) {
    ctx.r3 = 0;
    return;
  }
  const bool replace = (r32(ctx.r5) & kMoveReplaceExisting) != 0;
  std::error_code ec;
  // Decided from the resolved paths alone, before the host is asked anything, so a refused move
  // answers 5 even when the source does not exist.
  if (from.read_only || to.read_only || from.is_root || to.is_root) {
    set_last_error(kErrorAccessDenied);
    ctx.r3 = 0;
    return;
  }
  if (!std::filesystem::exists(from.host, ec)) {
    set_last_error(kErrorFileNotFound);
    ctx.r3 = 0;
    return;
  }
  // With flag 1 an existing target passes on to rename, which replaces a file. Without it, moving
  // a file onto its own name also ends here with 183.
  if (std::filesystem::exists(to.host, ec) && !replace) {
    set_last_error(kErrorAlreadyExists);
    ctx.r3 = 0;
    return;
  }
  std::filesystem::rename(from.host, to.host, ec);
  if (ec) {
    set_last_error(kErrorAccessDenied);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

void GetFileAttributes(PPCContext& ctx, uint8_t* base) {
  vfs::Resolved path;
  if (!ResolveGuestPath(base, r32(ctx.r3), &path)) {
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(path.host, ec);
  if (ec || !std::filesystem::exists(status)) {
    set_last_error(kErrorFileNotFound);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  uint32_t attributes = 0;
  if (std::filesystem::is_directory(status)) attributes |= kAttributeDirectory;
  if (path.read_only) attributes |= kAttributeReadOnly;
  // 0x80 only ever stands alone: a read-only folder gives 0x11, a read-only file 0x01.
  ctx.r3 = attributes == 0 ? kAttributeNormal : attributes;
}

// This 0 is the routine's only answer, not the failure it means in the pointer, size and move
// routines.
void CommitStorage(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

}  // namespace velra::platform::files
