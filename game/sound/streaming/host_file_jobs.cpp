// Worker jobs of the host-file device: each open, transfer, resize and rename
// runs on one of the device's job threads with the address of its request
// block in r3 and leaves its outcome in the block's status word (0 success,
// -1 failure), which the device's service passes read later. Files are open
// unbuffered and overlapped, so transfers move whole 2048-byte sectors in
// chunks of at most 128 KiB, each waited for before the next; a short read at
// the end of the file is padded with zeros to the chunk's end.
#include "host_file_jobs.h"

#include "platform/files/file_library_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kShareReadWrite = 3;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kOverlappedUnbuffered = 0x60000000u;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
constexpr uint32_t kIoIncomplete = 996;
constexpr uint32_t kIoPending = 997;

// Whole sectors of a byte size, a partial last one counted; the low word.
int32_t sectors_of(int64_t size) {
  int64_t sectors = size / kHostSector;
  if (size % kHostSector > 0) ++sectors;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sectors)));
}

// Opens the path of the HostOpenRequest at block: the platform handle, or 0
// with the request failed.
uint32_t open_request(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t access,
                      uint32_t disposition) {
  ctx.r3 = guest::at<HostOpenRequest>(base, block).path, ctx.r4 = access, ctx.r5 = kShareReadWrite,
  ctx.r6 = 0, ctx.r7 = disposition, ctx.r8 = kOverlappedUnbuffered, ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t file = r32(ctx.r3);
  if (file != kInvalidHandle) return file;
  auto& request = guest::at<HostOpenRequest>(base, block);
  request.file = 0;
  request.status = kJobFailed;
  return 0;
}

void commit_storage(PPCContext& ctx, uint8_t* base) {
  velra::platform::files::CommitStorage(ctx, base);
}

// The chunked read or write of a HostTransferRequest.
void transfer(PPCContext& ctx, uint8_t* base, uint32_t block, bool write) {
  auto& request = guest::at<HostTransferRequest>(base, block);
  if (request.count < 0) {  // no buffer holds a count of 2 GiB or more
    request.status = kJobFailed;
    return;
  }
  uint32_t remaining = static_cast<uint32_t>(request.count.get());
  uint32_t chunks = remaining / kChunkLimit + (remaining % kChunkLimit != 0 ? 1 : 0);
  guest::Frame frame(ctx, base, 96);
  const uint32_t count_word = frame.local(80);
  for (; chunks != 0; --chunks) {
    if (request.abort != 0) break;
    const uint32_t chunk = ((remaining < kChunkLimit ? remaining : kChunkLimit) + 2047) & ~2047u;
    const uint32_t buffer = request.buffer;
    ctx.r3 = request.file, ctx.r4 = buffer, ctx.r5 = chunk, ctx.r6 = 0,
    ctx.r7 = block + kTransferOverlapped;
    if (write) {
      sub_82780FA8(ctx, base);
    } else {
      sub_82781238(ctx, base);
    }
    if (r32(ctx.r3) == 0) {
      sub_82781448(ctx, base);
      const uint32_t error = r32(ctx.r3);
      if (error != kIoPending && error != kIoIncomplete) {
        request.status = kJobFailed;
        return;
      }
    }
    guest::store_u32(base, count_word, 0);
    ctx.r3 = request.file, ctx.r4 = block + kTransferOverlapped, ctx.r5 = count_word, ctx.r6 = 1;
    sub_827813A0(ctx, base);
    if (r32(ctx.r3) == 0) {
      request.status = kJobFailed;
      return;
    }
    if (!write) {
      const uint32_t moved = guest::load_u32(base, count_word);
      if (moved < chunk) guest::fill_guest(base, buffer + moved, 0, chunk - moved);
    } else {
      commit_storage(ctx, base);
    }
    const int64_t position = request.position + int64_t{chunk};
    request.position = position;
    request.buffer = buffer + chunk;
    remaining = chunk < remaining ? remaining - chunk : 0;
    request.offset = static_cast<uint32_t>(static_cast<uint64_t>(position));
    request.offset_high = static_cast<uint32_t>(static_cast<uint64_t>(position) >> 32);
  }
  request.status = kJobSucceeded;
}

}  // namespace

// Open for reading (r3 = HostOpenRequest): the platform file at +0, shared
// for reading and writing, with its size in bytes and in sectors. A failure
// leaves no platform handle behind.
PPC_FUNC_IMPL(__imp__sub_829A89A0) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t file = open_request(ctx, base, block, kGenericRead, kOpenExisting);
  if (file == 0) return;
  auto& request = guest::at<HostOpenRequest>(base, block);
  guest::Frame frame(ctx, base, 96);
  const uint32_t size_word = frame.local(80);
  ctx.r3 = file, ctx.r4 = size_word;
  velra::platform::files::GetFileSizeEx(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = file;
    sub_82781478(ctx, base);
    request.file = 0;
    request.status = kJobFailed;
    return;
  }
  const auto size = static_cast<int64_t>(guest::load_u64(base, size_word));
  request.file = file;
  request.size = size;
  request.sectors = sectors_of(size);
  request.status = kJobSucceeded;
}

// Open for writing (r3 = HostOpenRequest): an existing file is opened, not
// truncated, and treated as empty; writing starts at offset 0.
PPC_FUNC_IMPL(__imp__sub_829A8A70) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t file = open_request(ctx, base, block, kGenericWrite, kOpenAlways);
  if (file == 0) return;
  auto& request = guest::at<HostOpenRequest>(base, block);
  ctx.r3 = file, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0;
  sub_82784080(ctx, base);
  request.file = file;
  request.size = 0;
  request.sectors = 0;
  request.status = kJobSucceeded;
}

// Chunked read (r3 = HostTransferRequest): the byte count raised to whole
// sectors, moved from the position of the overlapped block into the buffer.
PPC_FUNC_IMPL(__imp__sub_829A8AF8) { transfer(ctx, base, r32(ctx.r3), false); }

// Chunked write (r3 = HostTransferRequest), each chunk made lasting.
PPC_FUNC_IMPL(__imp__sub_829A8C30) { transfer(ctx, base, r32(ctx.r3), true); }

// Set end of file (r3 = HostResizeRequest): the file cut or grown to +8
// bytes, its size in sectors into +16.
PPC_FUNC_IMPL(__imp__sub_829A8D50) {
  const uint32_t block = r32(ctx.r3);
  auto& request = guest::at<HostResizeRequest>(base, block);
  const uint32_t file = request.file;
  const int64_t size = request.size;
  ctx.r3 = file, ctx.r4 = static_cast<uint64_t>(size), ctx.r5 = 0, ctx.r6 = 0;
  velra::platform::files::SetFilePointerEx(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = file;
    sub_827841C8(ctx, base);
  }
  if (r32(ctx.r3) == 0) {
    request.status = kJobFailed;
    return;
  }
  commit_storage(ctx, base);
  request.sectors = sectors_of(size);
  request.status = kJobSucceeded;
}

// Rename (r3 = HostRenameRequest): the file at +0 takes the name at +4; an
// existing file of that name is not replaced.
PPC_FUNC_IMPL(__imp__sub_829A8DF8) {
  const uint32_t block = r32(ctx.r3);
  auto& request = guest::at<HostRenameRequest>(base, block);
  ctx.r3 = request.current, ctx.r4 = request.target, ctx.r5 = 0;
  velra::platform::files::MoveFileEx(ctx, base);
  if (r32(ctx.r3) == 0) {
    request.status = kJobFailed;
    return;
  }
  commit_storage(ctx, base);
  request.status = kJobSucceeded;
}
