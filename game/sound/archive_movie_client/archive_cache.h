// The archive cache: copies of the data archives on the utility (cache) drive.
//
// The `SystemServiceBlock` at 0x83CAF880 holds the cache's figures and the
// copy worker's state; the `CacheArchiveTable` lists the eleven archives with
// the disc path and, for the archives worth caching, the path of their copy.
// Every reader of the disc pauses the copy worker through the block's
// pending-load count and loading flag.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::archive_cache {

using guest::be;

constexpr uint32_t kServiceBlock = 0x83CAF880;
// Offsets within the service block.
constexpr uint32_t kChunkCounter = 28;        // blocks written since the last flush
constexpr uint32_t kWorkerThread = 32;        // copy worker's thread handle, 0 = none
constexpr uint32_t kLoadingFlag = 36;         // 0 run, 1 pause asked, -1 paused, 2 abort
constexpr uint32_t kReaderBuffer = 64;        // the worker's file reader buffer
constexpr uint32_t kUtilityDrive = 0x50040;   // non-zero: the cache drive is usable
constexpr uint32_t kCacheReady = 0x50044;     // 1: archives mounted from their copies
constexpr uint32_t kVerifyState = 0x5005C;    // 0 idle, 1 comparing, 2 matched, 3 differs
constexpr uint32_t kVerifyPending = 0x50060;  // 1 after a copy has been written
constexpr uint32_t kDiscBlock = 0x50064;      // verification block of the disc file
constexpr uint32_t kCopyBlock = 0xA0064;      // verification block of the copy
constexpr uint32_t kSpareWords = 0xF0064;     // ten words cleared at start-up
constexpr uint32_t kPendingLoads = 0xF008C;   // readers holding the worker paused

constexpr uint32_t kBlockSize = 0x50000;  // copy and verification block
constexpr uint32_t kSectorSize = 2048;

enum VerifyState : int32_t {
  kVerifyIdle = 0,
  kVerifyComparing = 1,
  kVerifyMatched = 2,
  kVerifyDiffers = 3
};
enum LoadingFlag : int32_t { kFlagRun = 0, kFlagPauseAsked = 1, kFlagPaused = -1, kFlagAbort = 2 };

// One archive of the cache table (and of the data archive table, which has
// the same form).
struct CacheArchiveEntry {
  be<uint32_t> archive;     // the streaming library's archive number
  be<uint32_t> directory;   // directory word handed to the library
  be<uint32_t> disc_path;   // text address
  be<uint32_t> cache_path;  // text address, 0 = never cached
  be<uint32_t> size;        // disc file's size (low word), written at start-up
  be<uint64_t> created;     // disc file's creation time, written at start-up
};
static_assert(sizeof(CacheArchiveEntry) == 28);

constexpr uint32_t kCacheArchiveTable = 0x82AB15E0;
constexpr uint32_t kDataArchiveTable = 0x82B2B088;
constexpr uint32_t kArchiveCount = 11;

// Copy-needed flag: 0 every copy valid, 1 copies to make, -1 no room for them.
constexpr guest::Global<be<int32_t>> kCopyNeeded{0x83986BF0};
// Files held open by a verification.
constexpr guest::Global<be<uint32_t>> kVerifyCopyHandle{0x83DC8FEC};
constexpr guest::Global<be<uint32_t>> kVerifyDiscHandle{0x83DC8FE8};
// The cache drive's root path text.
constexpr uint32_t kCacheRootPath = 0x823E58D4;

constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
constexpr uint32_t kReadAccess = 0x80000000u, kWriteAccess = 0x40000000u;
constexpr uint32_t kWriteAttributes = 0x100;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kCreateAlways = 2, kOpenExisting = 3;

// The platform's 52-byte file information record, as far as the cache reads it.
struct FileInformation {
  be<uint32_t> attributes;
  be<uint64_t> created;
  be<uint64_t> accessed;
  be<uint64_t> written;
  be<uint32_t> serial;
  be<uint32_t> size_high;
  be<uint32_t> size_low;
  uint8_t rest[12];
};
static_assert(sizeof(FileInformation) == 52);

// Creation times of a copy may lie this far (100-ns units, 200 s) from the
// disc file's and from the copy's own last write.
constexpr uint64_t kTimeSlack = 2000000000ull;

// Whether a cache copy with information `copy` still stands for the disc
// file with information `disc`: equal sizes, and creation times within the
// slack of the disc file's creation and of the copy's last write.
bool copy_matches(const FileInformation& disc, const FileInformation& copy);

// Whether the count bytes at guest addresses a and b are the same.
bool blocks_equal(const uint8_t* base, uint32_t a, uint32_t b, uint32_t count);

// Platform calls shared by the start-up, the validation and the worker. The
// handle answers are the platform's: kInvalidHandle when nothing opened.
uint32_t open_file(PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t access, uint32_t share,
                   uint32_t disposition, uint32_t flags);
void close_file(PPCContext& ctx, uint8_t* base, uint32_t handle);
// Flushes the cache drive; done after every operation on it.
void flush_cache_drive(PPCContext& ctx, uint8_t* base);
// Fills the 52-byte record at `record`; false when the handle gave nothing.
bool read_information(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t record);
void delete_cache_file(PPCContext& ctx, uint8_t* base, uint32_t path);
void sleep_ms(PPCContext& ctx, uint8_t* base, uint32_t ms);

// The number of cached entries (cache path set) of the cache table, and the
// cache or disc path of the n-th of them (0 when there is none).
uint32_t cached_entry_count(const uint8_t* base);
uint32_t cached_entry_index(const uint8_t* base, int32_t n);  // table index or kArchiveCount
uint32_t cached_path(const uint8_t* base, int32_t n, bool cache_copy);

inline CacheArchiveEntry& cache_entry(uint8_t* base, uint32_t index) {
  return guest::at<CacheArchiveEntry>(base, kCacheArchiveTable + 28 * index);
}
inline uint32_t block_word(const uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, kServiceBlock + offset);
}
inline void set_block_word(uint8_t* base, uint32_t offset, uint32_t value) {
  guest::store_u32(base, kServiceBlock + offset, value);
}

}  // namespace velra::game::archive_cache
