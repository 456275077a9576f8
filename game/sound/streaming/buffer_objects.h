// Buffer objects of the streaming library: the interface every buffer object
// is used through (`DataBufferInterface`), the region those slots pass
// (`MemRegion`), and the library's own ring buffer over caller memory, the
// `FileReaderObject`, with its fixed pool and the fixed texts of its
// operations. Records live in guest memory, big-endian, where the library's
// code reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::streaming {

using guest::be;

// ---- The buffer-object interface -------------------------------------------
//
// Word +0 of every buffer object is the address of its interface table; a slot
// is the table word at the offset below, called with r3 = the object. Kind 0
// is free space (where a producer writes), kind 1 is data (where a consumer
// reads).
struct DataBufferInterface {
  static constexpr uint32_t kRelease = 12;     // r3 = object
  static constexpr uint32_t kTypeTag = 16;     // r3 = object: the tag word
  static constexpr uint32_t kReset = 20;       // r3 = object
  static constexpr uint32_t kAcquire = 24;     // r4 = kind, r5 = most bytes, r6 = MemRegion out
  static constexpr uint32_t kGiveBack = 28;    // r4 = kind, r5 = MemRegion
  static constexpr uint32_t kCommit = 32;      // r4 = kind, r5 = MemRegion
  static constexpr uint32_t kSizeOfKind = 36;  // r4 = kind: the bytes of that kind
};

constexpr int32_t kFreeSpace = 0;
constexpr int32_t kData = 1;
// Code the notify routine or error callback of a buffer object receives when
// an operation is handed a kind it does not know or a region that does not fit.
constexpr int32_t kBadRequest = -3;

// A region of guest memory handed through the interface slots.
struct MemRegion {
  be<uint32_t> address;  // +0
  be<int32_t> length;    // +4
};
static_assert(sizeof(MemRegion) == 8);

// ---- File-reader buffer objects --------------------------------------------

// A ring buffer over caller memory shared by one producer and one consumer.
// While every acquired region is committed or given back with its own length,
// data + free + the lengths of the regions still out = size.
struct FileReaderObject {
  be<uint32_t> table;        // +0 interface table, kFileReaderTable
  be<int32_t> in_use;        // +4 1 in use, 0 free
  be<uint32_t> tag;          // +8 type tag: kFileReaderTag
  be<int32_t> data;          // +12 data bytes held (kind 1)
  be<int32_t> free;          // +16 free bytes (kind 0)
  be<int32_t> write_pos;     // +20 offset of the next free space
  be<int32_t> read_pos;      // +24 offset of the next data
  be<uint32_t> buffer;       // +28 buffer address
  be<int32_t> size;          // +32 buffer size in bytes
  be<int32_t> extra;         // +36 bytes usable past the end for one span
  be<int32_t> counters[4];   // +40 + 8 x kind + 4 x index: acquired, committed
  be<uint32_t> notify;       // +56 notify routine, 0 = none
  be<uint32_t> notify_user;  // +60 its user word
};
static_assert(offsetof(FileReaderObject, data) == 12);
static_assert(offsetof(FileReaderObject, buffer) == 28);
static_assert(offsetof(FileReaderObject, counters) == 40);
static_assert(offsetof(FileReaderObject, notify) == 56);
static_assert(sizeof(FileReaderObject) == 64);

constexpr uint32_t kFileReaderPool = 0x83DE4BC0;  // 384 records
constexpr uint32_t kFileReaderCount = 384;
constexpr uint32_t kFileReaderPoolSize = kFileReaderCount * sizeof(FileReaderObject);
constexpr uint32_t kFileReaderModuleCount = 0x82E73950;  // s32 start count
constexpr uint32_t kFileReaderTable = 0x82AA2A04;        // its DataBufferInterface
constexpr uint32_t kFileReaderTag = 0x820476FC;          // fixed text used as the tag
constexpr uint32_t kFileReaderNotice = 0x8204770C;       // the default notify routine's text

// Second halves of the two-part notices of every buffer object.
constexpr uint32_t kTextNoObject = 0x82047718;
constexpr uint32_t kTextNotInUse = 0x82047740;
constexpr uint32_t kTextNoBuffer = 0x820477D8;  // a ring of size 0

// ---- Bodies of the checked operations (file_reader_operations.csv) --------

// The ring operations, run with the file-system lock held by the interface
// operations around them.
void ring_reset(PPCContext& ctx, uint8_t* base);
void ring_acquire(PPCContext& ctx, uint8_t* base);
void ring_commit(PPCContext& ctx, uint8_t* base);
void ring_give_back(PPCContext& ctx, uint8_t* base);

void reader_release(PPCContext& ctx, uint8_t* base);
void reader_type_tag(PPCContext& ctx, uint8_t* base);
void reader_set_notify(PPCContext& ctx, uint8_t* base);
void reader_size_of_kind(PPCContext& ctx, uint8_t* base);
void reader_contiguous_span(PPCContext& ctx, uint8_t* base);
void reader_buffer(PPCContext& ctx, uint8_t* base);
void reader_size(PPCContext& ctx, uint8_t* base);
void reader_extra(PPCContext& ctx, uint8_t* base);
void reader_counter(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::streaming
