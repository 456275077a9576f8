// File handles of the library's sector file API: the 16 FileHandle records at
// 0x83DDA620, their allocation with a StreamReader each, the opens (a whole
// file by path, a region of a file, one entry of a loaded archive
// directory), the sizes, the wait for a reader's open and the close, and the
// trace ring that records the API's operations. The reads are in
// sector_reads.cpp.
//
// The game-facing entry points hold the library's global lock for their
// whole run; the inner routines expect it held. The waits drive the library's
// passes on the calling thread, so they progress without the server threads.
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/file_handles.h"
#include "velra_pch.h"

using namespace velra::game::streaming;
namespace stream_layer = velra::game::stream_layer;
using guest::r32;
using stream_layer::LibraryLock;

namespace {

int32_t s32(uint64_t reg) { return static_cast<int32_t>(r32(reg)); }

// What the last allocation and the last archive-entry open of this thread
// lacked (kNone when they got their handle).
thread_local EntryOpenFailure t_allocation_failure = EntryOpenFailure::kNone;
thread_local EntryOpenFailure t_entry_open_failure = EntryOpenFailure::kNone;

// Sets the handle's reader up on the path and waits for its open; false when
// the reader failed, which is then stopped.
bool set_up_reader(PPCContext& ctx, uint8_t* base, FileHandle& handle, uint32_t path, uint32_t mode,
                   int32_t first, int32_t sectors) {
  const uint32_t reader = handle.reader;
  reader_call(ctx, base, sub_829B36F8, reader, path, mode, guest::sign_extend(first),
              guest::sign_extend(sectors));
  if (stream_layer::reader_at(base, reader).state != stream_layer::kReaderFailed) return true;
  reader_call(ctx, base, sub_829B3810, reader);
  return false;
}

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829A6990(ctx, base);
}

uint32_t allocate(PPCContext& ctx, uint8_t* base) {
  sub_829A6350(ctx, base);
  return r32(ctx.r3);
}

// The first handle record not in use, 0 when all 16 are.
uint32_t free_handle(const uint8_t* base) {
  for (uint32_t i = 0; i < kFileHandleCount; ++i) {
    const uint32_t handle = file_handle_address(i);
    if (guest::load_u8(base, handle + offsetof(FileHandle, in_use)) == 0) return handle;
  }
  return 0;
}

}  // namespace

EntryOpenFailure velra::game::streaming::handle_shortage(const uint8_t* base) {
  if (free_handle(base) == 0) return EntryOpenFailure::kNoFreeHandle;
  if (stream_layer::free_reader(base, kHandleReaderClass) == 0) {
    return EntryOpenFailure::kNoFreeReader;
  }
  return EntryOpenFailure::kNone;
}

// Writes one entry of the trace ring: r3 = operation, r4 = phase (0 begin,
// 1 end), r5 to r7 = its arguments. A begin adds 1 to the operation's begin
// count (16 bits, wrapping); the entry takes the slot after the last one,
// modulo 16. Operations are 0 to 15: a larger one counts in operation & 15.
PPC_FUNC_IMPL(__imp__sub_829A6230) {
  const auto operation = static_cast<uint8_t>(ctx.r3), phase = static_cast<uint8_t>(ctx.r4);
  const uint32_t a = r32(ctx.r5), b = r32(ctx.r6), c = r32(ctx.r7);
  const uint32_t slot = guest::load_u32(base, kTraceNext) % kTraceEntries;
  auto& begins = guest::at<be<uint16_t>>(base, kTraceBegins + 2 * (operation % kTraceEntries));
  if (phase == 0) begins = static_cast<uint16_t>(begins + 1);
  auto& entry = guest::at<TraceEntry>(base, kTraceRing + sizeof(TraceEntry) * slot);
  entry.operation = operation;
  entry.phase = phase;
  entry.begins = begins.get();
  entry.values[0] = a;
  entry.values[1] = b;
  entry.values[2] = c;
  guest::store_u32(base, kTraceNext, slot + 1);
}

// The directory loader's argument check: r3 = archive id, r4 = record
// address. 0, or -3 after an error report when the id is not below 256
// (a negative id included) or the record address is 0.
PPC_FUNC_IMPL(__imp__sub_829A62B8) {
  const uint32_t id = r32(ctx.r3), record = r32(ctx.r4);
  uint32_t text = 0;
  if (id >= kArchiveCount) {
    text = kTextArchiveId;
  } else if (record == 0) {
    text = kTextNoRecord;
  }
  if (text != 0) report_error(ctx, base, text);
  ctx.r3 = text != 0 ? guest::sign_extend(-3) : 0;
}

// The first free file handle (in-use byte 0), or 0 when all 16 are in use.
PPC_FUNC_IMPL(__imp__sub_829A6308) { ctx.r3 = free_handle(base); }

// Allocates a file handle with a reader of its own from the reader pool's
// large class: idle, nothing read, 512 sectors per request. 0 after an error
// report when no record or no reader is free (the record then stays free).
PPC_FUNC_IMPL(__imp__sub_829A6350) {
  sub_829A6308(ctx, base);
  const uint32_t address = r32(ctx.r3);
  if (address == 0) {
    t_allocation_failure = EntryOpenFailure::kNoFreeHandle;
    report_error(ctx, base, kTextNoFreeHandle);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 0;
  ctx.r4 = kHandleReaderClass;
  sub_829B33D8(ctx, base);
  const uint32_t reader = r32(ctx.r3);
  if (reader == 0) {
    t_allocation_failure = EntryOpenFailure::kNoFreeReader;
    report_error(ctx, base, kTextNoReader);
    ctx.r3 = 0;
    return;
  }
  t_allocation_failure = EntryOpenFailure::kNone;
  auto& handle = file_handle_at(base, address);
  handle.reader = reader;
  handle.read_start = 0;
  handle.requested = 0;
  handle.transferred = 0;
  handle.buffer = 0;
  handle.state = kHandleIdle;
  handle.buffer_owner = kOwnedByHandle;
  handle.flag = 0;
  handle.max_sectors = kHandleMaxSectors;
  handle.in_use = 1;
  ctx.r3 = address;
}

// Sets handle r3 up on the whole file at path r4 with open mode r5 and waits
// for the open; sizes the handle from the reader's byte size. 0, or -1 (an
// error report for a null path; a reader that failed is stopped).
PPC_FUNC_IMPL(__imp__sub_829A7278) {
  const uint32_t address = r32(ctx.r3), path = r32(ctx.r4), mode = r32(ctx.r5);
  if (path == 0) {
    report_error(ctx, base, kTextSetUpNoPath);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  auto& handle = file_handle_at(base, address);
  handle.open_mode = mode;
  handle.position = 0;
  handle.size_sectors = kUnknownSize;
  if (!set_up_reader(ctx, base, handle, path, mode, 0, kUnknownSize)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (handle.size_sectors == kUnknownSize) {
    ctx.r3 = address;
    sub_829A6C00(ctx, base);
    handle.size_sectors = s32(ctx.r3);
  }
  ctx.r3 = 0;
}

// Opens a handle on r6 sectors from sector r5 of the file at path r3 with
// open mode r4 (the directory loader's open): the handle, or 0 when none is
// free or the reader failed.
PPC_FUNC_IMPL(__imp__sub_829A7328) {
  const uint32_t path = r32(ctx.r3), mode = r32(ctx.r4);
  const int32_t first = s32(ctx.r5), sectors = s32(ctx.r6);
  trace(ctx, base, kTraceOpen, 0, path, mode);
  uint32_t address = allocate(ctx, base);
  if (address != 0) {
    auto& handle = file_handle_at(base, address);
    handle.base_sector = first;
    handle.open_mode = mode;
    handle.size_sectors = sectors;
    handle.position = 0;
    if (!set_up_reader(ctx, base, handle, path, mode, first, sectors)) {
      close_handle(ctx, base, address);
      address = 0;
    }
  }
  trace(ctx, base, kTraceOpen, 1, path, mode);
  ctx.r3 = address;
}

// Sets handle r3 up on entry r5 of archive r4: the entry's sectors of the
// archive's file. 0, -3 when the directory has no such entry, -1 when the
// reader failed.
PPC_FUNC_IMPL(__imp__sub_829A73E0) {
  const uint32_t address = r32(ctx.r3), id = r32(ctx.r4), index = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t mode_word = frame.local(0x50), first_word = frame.local(0x54);
  const uint32_t count_word = frame.local(0x58), bytes_word = frame.local(0x5C);
  ctx.r3 = id;
  ctx.r4 = index;
  ctx.r5 = 0;
  ctx.r6 = mode_word;
  ctx.r7 = first_word;
  ctx.r8 = count_word;
  ctx.r9 = bytes_word;
  sub_829A6CE8(ctx, base);
  // The lookup has checked the id and the record; the table word is read
  // only for an id the table holds.
  const uint32_t directory = id < kArchiveCount ? guest::load_u32(base, kArchiveTable + 4 * id) : 0;
  if (s32(ctx.r3) != 0 || directory == 0) {
    ctx.r3 = guest::sign_extend(-3);
    return;
  }
  const uint32_t mode = guest::load_u32(base, mode_word);
  const auto first = static_cast<int32_t>(guest::load_u32(base, first_word));
  const auto sectors = static_cast<int32_t>(guest::load_u32(base, count_word));
  auto& handle = file_handle_at(base, address);
  handle.base_sector = first;
  handle.open_mode = mode;
  handle.position = 0;
  handle.size_sectors = sectors;
  const bool opened =
      set_up_reader(ctx, base, handle, directory + kDirectoryPath, mode, first, sectors);
  ctx.r3 = opened ? 0 : guest::sign_extend(-1);
}

// Waits until the reader of handle r3 has no open pending, driving the I/O
// tick and the stream-handle pass on this thread (bounded as the reader's
// own waits are). An error report for a null handle.
PPC_FUNC_IMPL(__imp__sub_829A68A0) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) {
    report_error(ctx, base, kTextWaitNull);
    return;
  }
  const uint32_t reader = file_handle_at(base, address).reader;
  if (reader == 0) return;
  const auto& record = stream_layer::reader_at(base, reader);
  stream_layer::drive_passes_until(ctx, base, [&] { return record.open_pending == 0; });
}

// Size in sectors of handle r3: computed once from the reader's byte size,
// rounded up to whole sectors, while it is not known. -3 after an error
// report for a null handle.
PPC_FUNC_IMPL(__imp__sub_829A6C00) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) {
    report_error(ctx, base, kTextSizeNull);
    ctx.r3 = guest::sign_extend(-3);
    return;
  }
  auto& handle = file_handle_at(base, address);
  if (handle.size_sectors == kUnknownSize) {
    ctx.r3 = address;
    sub_829A68A0(ctx, base);
    ctx.r3 = handle.reader.get();
    sub_829B3360(ctx, base);
    const auto bytes = static_cast<int64_t>(ctx.r3);
    handle.size_sectors = static_cast<int32_t>((bytes + 2047) / 2048);
  }
  ctx.r3 = guest::sign_extend(handle.size_sectors);
}

// Closes handle r3: waits for its reader's open, stops a running read, stops
// and destroys the reader and clears the record. A null handle leaves only
// the begin entry in the trace.
PPC_FUNC_IMPL(__imp__sub_829A6990) {
  const uint32_t address = r32(ctx.r3);
  trace(ctx, base, kTraceClose, 0, address);
  if (address == 0) return;
  ctx.r3 = address;
  sub_829A68A0(ctx, base);
  auto& handle = file_handle_at(base, address);
  if (handle.state == kHandleReading) {
    ctx.r3 = address;
    sub_829A66E0(ctx, base);
  }
  const uint32_t reader = handle.reader;
  if (reader != 0) {
    // Out of the service pass before the waits below run it.
    handle.in_use = 0;
    handle.reader = 0;
    reader_call(ctx, base, sub_829B3810, reader);
    reader_call(ctx, base, sub_829B3868, reader);
  }
  guest::fill_guest(base, address, 0, kFileHandleSize);
  trace(ctx, base, kTraceClose, 1, address);
}

// Opens the whole file at path r3 with open mode r4: the handle, or 0 (an
// error report for a null path).
PPC_FUNC_IMPL(__imp__sub_829A7940) {
  const uint32_t path = r32(ctx.r3), mode = r32(ctx.r4);
  LibraryLock lock(ctx, base);
  if (path == 0) {
    report_error(ctx, base, kTextOpenNoPath);
    ctx.r3 = 0;
    return;
  }
  trace(ctx, base, kTraceOpen, 0, path, mode);
  uint32_t address = allocate(ctx, base);
  if (address != 0) {
    ctx.r3 = address;
    ctx.r4 = path;
    ctx.r5 = mode;
    sub_829A7278(ctx, base);
    if (s32(ctx.r3) < 0) {
      close_handle(ctx, base, address);
      address = 0;
    }
  }
  trace(ctx, base, kTraceOpen, 1, path, mode);
  ctx.r3 = address;
}

EntryOpenFailure velra::game::streaming::last_entry_open_failure() { return t_entry_open_failure; }

// Opens entry r4 of the loaded archive r3: the handle, or 0. Why it gave 0
// (no record or reader free, or the entry did not open) is kept for
// last_entry_open_failure().
PPC_FUNC_IMPL(__imp__sub_829A79E8) {
  const uint32_t id = r32(ctx.r3), index = r32(ctx.r4);
  LibraryLock lock(ctx, base);
  trace(ctx, base, kTraceOpenEntry, 0, id, index);
  uint32_t address = allocate(ctx, base);
  EntryOpenFailure failure = EntryOpenFailure::kNone;
  if (address == 0) {
    failure = is_handle_shortage(t_allocation_failure) ? t_allocation_failure
                                                       : EntryOpenFailure::kNotOpened;
  }
  if (address != 0) {
    ctx.r3 = address;
    ctx.r4 = id;
    ctx.r5 = index;
    sub_829A73E0(ctx, base);
    if (s32(ctx.r3) < 0) {
      close_handle(ctx, base, address);
      address = 0;
      failure = EntryOpenFailure::kNotOpened;
    }
  }
  t_entry_open_failure = failure;
  trace(ctx, base, kTraceOpenEntry, 1, id, index);
  ctx.r3 = address;
}

// Size in sectors of handle r3 (sized on first use), -3 for a null handle.
PPC_FUNC_IMPL(__imp__sub_829A7548) {
  const uint32_t address = r32(ctx.r3);
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  sub_829A6C00(ctx, base);
}

// Size in bytes of handle r3 (the low word of its reader's byte size), -3
// after an error report for a null handle.
PPC_FUNC_IMPL(__imp__sub_829A7588) {
  const uint32_t address = r32(ctx.r3);
  LibraryLock lock(ctx, base);
  if (address == 0) {
    report_error(ctx, base, kTextByteSizeNull);
    ctx.r3 = guest::sign_extend(-3);
    return;
  }
  ctx.r3 = address;
  sub_829A68A0(ctx, base);
  ctx.r3 = file_handle_at(base, address).reader.get();
  sub_829B3320(ctx, base);
}

// Closes handle r3.
PPC_FUNC_IMPL(__imp__sub_829A74A8) {
  const uint32_t address = r32(ctx.r3);
  LibraryLock lock(ctx, base);
  close_handle(ctx, base, address);
}

// Closes every handle in use (the file layer's module stop).
PPC_FUNC_IMPL(__imp__sub_829A74E0) {
  LibraryLock lock(ctx, base);
  for (uint32_t i = 0; i < kFileHandleCount; ++i) {
    const uint32_t address = file_handle_address(i);
    if (file_handle_at(base, address).in_use != 0) close_handle(ctx, base, address);
  }
}
