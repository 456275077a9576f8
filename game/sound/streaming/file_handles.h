// Records of the library's sector file API: the 16 FileHandle records that
// each name a range of 2,048-byte sectors of one file read through one
// StreamReader, the trace ring of the file operations, and the fixed texts
// the API reports. All of them live in guest memory, big-endian, at the
// addresses below; the file layer's module start and stop clear them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/streaming/archive_directories.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::be;

// ---- FileHandle --------------------------------------------------------------

enum FileHandleState : uint8_t {
  kHandleIdle = 1,
  kHandleReading = 2,
  kHandleFinished = 3,  // the last read completed
  kHandleFailed = 4,
};

// Who releases the buffer object of the current read.
enum BufferOwner : uint8_t {
  kOwnedByHandle = 0,  // made over the caller's memory, released when the read ends
  kOwnedByCaller = 1,
};

struct FileHandle {
  uint8_t in_use;                // +0 1 allocated, 0 free
  uint8_t state;                 // +1 FileHandleState (the reader's, copied by the service step)
  uint8_t buffer_owner;          // +2 BufferOwner
  uint8_t flag;                  // +3 0 at allocation and at every read start
  be<uint32_t> reader;           // +4 the handle's StreamReader
  be<uint32_t> buffer;           // +8 file-reader object of the current read, 0 = none
  be<int32_t> size_sectors;      // +12 kUnknownSize until sized
  be<int32_t> position;          // +16 sectors, relative to the base sector
  be<int32_t> read_start;        // +20 absolute sector of the current read's start
  be<int32_t> requested;         // +24 sectors asked by the current read
  be<int32_t> transferred;       // +28 sectors moved by the current or last read
  be<uint32_t> destination;      // +32 caller's memory of a read into memory
  be<uint32_t> destination_len;  // +36 its length in bytes
  be<int32_t> max_sectors;       // +40 most sectors per transfer request
  be<int32_t> base_sector;       // +44 first sector of the range within the file
  be<uint32_t> open_mode;        // +48 passed to the reader's set-up with the path
};
static_assert(sizeof(FileHandle) == 52);
static_assert(offsetof(FileHandle, reader) == 4);
static_assert(offsetof(FileHandle, size_sectors) == 12);
static_assert(offsetof(FileHandle, transferred) == 28);
static_assert(offsetof(FileHandle, max_sectors) == 40);
static_assert(offsetof(FileHandle, open_mode) == 48);

constexpr uint32_t kFileHandleTable = 0x83DDA620;
constexpr uint32_t kFileHandleCount = 16;
constexpr uint32_t kFileHandleSize = sizeof(FileHandle);
// As a size: not known yet; as a sector count of an open: the whole file.
constexpr int32_t kUnknownSize = 0xFFFFF;
// A read into memory moves fewer sectors than this.
constexpr int32_t kReadLimit = 0x100000;
constexpr int32_t kHandleMaxSectors = 512;
// The size class of the reader pool the handles' readers come from.
constexpr uint32_t kHandleReaderClass = 256;

inline uint32_t file_handle_address(uint32_t index) {
  return kFileHandleTable + kFileHandleSize * index;
}
inline FileHandle& file_handle_at(uint8_t* base, uint32_t handle) {
  return guest::at<FileHandle>(base, handle);
}

// Why the last open of an archive entry (sub_829A79E8) on the calling thread
// gave no handle. The guest sees 0 in every case; a caller that can wait
// tells a shortage, which ends when another handle closes, from an entry
// that does not open.
enum class EntryOpenFailure : uint8_t {
  kNone,          // it opened
  kNoFreeHandle,  // all 16 records were in use
  kNoFreeReader,  // a record was free, no reader of the handles' class
  kNotOpened,     // the entry or its archive's file did not open
};
EntryOpenFailure last_entry_open_failure();
constexpr bool is_handle_shortage(EntryOpenFailure failure) {
  return failure == EntryOpenFailure::kNoFreeHandle || failure == EntryOpenFailure::kNoFreeReader;
}
// What an allocation of a file handle (sub_829A6350) would lack now: no free
// record, no free reader of the handles' class, or kNone when it would get
// its handle. It only looks: a caller that holds the library's lock from
// this question to its own open gets the handle the answer promised.
EntryOpenFailure handle_shortage(const uint8_t* base);

// ---- Trace ring ----------------------------------------------------------------

enum TraceOperation : uint8_t {
  kTraceOpen = 1,  // by path or region
  kTraceOpenEntry = 2,
  kTraceClose = 3,
  kTraceRead = 4,
  kTraceStop = 5,
};

struct TraceEntry {
  uint8_t operation;       // +0
  uint8_t phase;           // +1 0 begin, 1 end
  be<uint16_t> begins;     // +2 begin events of the operation so far
  be<uint32_t> values[3];  // +4 the operation's arguments
};
static_assert(sizeof(TraceEntry) == 16);

constexpr uint32_t kTraceRing = 0x83DDA0C0;  // 16 entries
constexpr uint32_t kTraceEntries = 16;
constexpr uint32_t kTraceNext = 0x83DDA1C0;    // s32 slot + 1 of the last entry written
constexpr uint32_t kTraceBegins = 0x83DDA1E0;  // u16 per operation 0 to 15
constexpr uint32_t kNoValue = 0xFFFFFFFF;

// ---- Archive table -------------------------------------------------------------

// The archive table (kArchiveTable, kArchiveCount words: the directory record
// of each archive id, 0 = none) is the directory loader's; a record holds the
// path of the archive's file at +16.
constexpr uint32_t kDirectoryPath = ArchiveDirectory::kPath;

// ---- Fixed texts of the reports ------------------------------------------------

constexpr uint32_t kTextArchiveId = 0x820470F4;
constexpr uint32_t kTextNoRecord = 0x8204712C;
constexpr uint32_t kTextNoReader = 0x82047158;
constexpr uint32_t kTextNoFreeHandle = 0x82047190;
constexpr uint32_t kTextWaitNull = 0x820471C4;
constexpr uint32_t kTextObjectReadNoObject = 0x820471EC;
constexpr uint32_t kTextObjectReadCount = 0x82047214;
constexpr uint32_t kTextObjectReadNull = 0x82047240;
constexpr uint32_t kTextBufferAttached = 0x82047268;
constexpr uint32_t kTextMemoryReadNoDestination = 0x82047294;
constexpr uint32_t kTextMemoryReadTooLong = 0x820472BC;
constexpr uint32_t kTextMemoryReadCount = 0x820472EC;
constexpr uint32_t kTextMemoryReadNull = 0x82047318;
constexpr uint32_t kTextUnaligned = 0x82047340;
constexpr uint32_t kTextStopNoReader = 0x82047374;
constexpr uint32_t kTextStopNull = 0x820473A0;
constexpr uint32_t kTextStateNull = 0x820473C4;
constexpr uint32_t kTextSizeNull = 0x82047438;
constexpr uint32_t kTextByteSizeNull = 0x82047464;
constexpr uint32_t kTextSetUpNoPath = 0x82047578;
constexpr uint32_t kTextOpenNoPath = 0x820475B4;

// ---- Calls shared by the API's routines ----------------------------------------

// The library's error report of the fixed text at guest address text.
inline void report_error(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829B05E0(ctx, base);
}

// Calls reader routine fn with r3 = the handle's reader and r4 to r7 as given.
inline void reader_call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t reader,
                        uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0) {
  ctx.r3 = reader;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  ctx.r7 = r7;
  fn(ctx, base);
}

// One entry of the trace ring (sub_829A6230).
inline void trace(PPCContext& ctx, uint8_t* base, TraceOperation operation, uint8_t phase,
                  uint32_t a, uint32_t b = kNoValue, uint32_t c = kNoValue) {
  ctx.r3 = operation;
  ctx.r4 = phase;
  ctx.r5 = a;
  ctx.r6 = b;
  ctx.r7 = c;
  sub_829A6230(ctx, base);
}

}  // namespace velra::game::streaming
