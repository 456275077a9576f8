// Start-up of the archive cache: the disc archives' sizes and creation
// times, the validation of the copies earlier runs left on the cache drive,
// the mounting of the eleven archives and the start of the copy worker; and
// the two questions the load pipeline asks: is an archive read from its copy,
// and what state is the copy worker in.
#include "sound/archive_movie_client/archive_cache.h"

#include <cstring>

#include "sound/sound_manager/archive_reads.h"
#include "velra_pch.h"

namespace velra::game::archive_cache {

namespace {

using guest::r32;

constexpr uint32_t kWorkerEntry = 0x826B0530;
constexpr uint32_t kWorkerStack = 0x1E000;
constexpr uint32_t kCreateSuspended = 4;
constexpr uint32_t kWorkerHardwareThread = 2;
constexpr int32_t kWorkerPriority = -1;
constexpr uint32_t kAttributeNormal = 0x80;
constexpr uint32_t kDirectoryLoaded = 3;
// A directory load still running this long after its start means the disc
// cannot be read.
constexpr uint32_t kMountTimeoutMs = 10000;

uint64_t time_distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// Starts the directory load of one archive from `path` and polls it until it
// is loaded, sleeping between polls. A load that has not finished
// kMountTimeoutMs after its start (more than that many milliseconds) shows
// the damaged-disc screen for the first signed-in user (else user 0) and
// answers false; the screen leaves the title.
bool mount_archive(PPCContext& ctx, uint8_t* base, const CacheArchiveEntry& entry, uint32_t path) {
  sub_82782080(ctx, base);
  const uint32_t started = r32(ctx.r3);
  ctx.r3 = entry.archive.get();
  ctx.r4 = path;
  ctx.r5 = 0;
  ctx.r6 = entry.directory.get();
  sub_829A7A70(ctx, base);
  if (sound_manager::wait_directory(ctx, base, entry.archive.get(), started, kMountTimeoutMs + 1)) {
    return true;
  }
  sound_manager::show_damaged_disc(ctx, base);
  return false;
}

// Takes an archive whose disc file does not open out of the cache: it is
// neither validated nor copied, and reads of it never count as cached.
void leave_uncached(uint8_t* base, CacheArchiveEntry& entry) {
  entry.cache_path = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    auto& data = guest::at<CacheArchiveEntry>(base, kDataArchiveTable + 28 * i);
    if (data.archive.get() == entry.archive.get()) {
      data.cache_path = 0;
      break;
    }
  }
}

}  // namespace

bool copy_matches(const FileInformation& disc, const FileInformation& copy) {
  return copy.size_high.get() == disc.size_high.get() &&
         copy.size_low.get() == disc.size_low.get() &&
         time_distance(copy.created.get(), disc.created.get()) <= kTimeSlack &&
         time_distance(copy.created.get(), copy.written.get()) <= kTimeSlack;
}

bool blocks_equal(const uint8_t* base, uint32_t a, uint32_t b, uint32_t count) {
  if (!guest::crosses_high_region(a, count) && !guest::crosses_high_region(b, count)) {
    return std::memcmp(guest::host_ptr(base, a), guest::host_ptr(base, b), count) == 0;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (guest::load_u8(base, a + i) != guest::load_u8(base, b + i)) return false;
  }
  return true;
}

uint32_t open_file(PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t access, uint32_t share,
                   uint32_t disposition, uint32_t flags) {
  ctx.r3 = path;
  ctx.r4 = access;
  ctx.r5 = share;
  ctx.r6 = 0;
  ctx.r7 = disposition;
  ctx.r8 = flags;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  return r32(ctx.r3);
}

void close_file(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  if (handle == kInvalidHandle) return;
  ctx.r3 = handle;
  sub_82781478(ctx, base);
}

void flush_cache_drive(PPCContext& ctx, uint8_t* base) { sub_82783D00(ctx, base); }

bool read_information(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t record) {
  guest::fill_guest(base, record, 0, sizeof(FileInformation));
  ctx.r3 = handle;
  ctx.r4 = record;
  sub_82784360(ctx, base);
  return r32(ctx.r3) != 0;
}

void delete_cache_file(PPCContext& ctx, uint8_t* base, uint32_t path) {
  ctx.r3 = path;
  sub_82784780(ctx, base);
  flush_cache_drive(ctx, base);
}

void sleep_ms(PPCContext& ctx, uint8_t* base, uint32_t ms) {
  ctx.r3 = ms;
  ctx.r4 = 0;
  sub_82783290(ctx, base);
}

uint32_t cached_entry_count(const uint8_t* base) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    count += guest::load_u32(base, kCacheArchiveTable + 28 * i + 12) != 0;
  }
  return count;
}

uint32_t cached_entry_index(const uint8_t* base, int32_t n) {
  if (n < 0) return kArchiveCount;
  int32_t seen = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    if (guest::load_u32(base, kCacheArchiveTable + 28 * i + 12) == 0) continue;
    if (seen++ == n) return i;
  }
  return kArchiveCount;
}

uint32_t cached_path(const uint8_t* base, int32_t n, bool cache_copy) {
  const uint32_t index = cached_entry_index(base, n);
  if (index == kArchiveCount) return 0;
  return guest::load_u32(base, kCacheArchiveTable + 28 * index + (cache_copy ? 12 : 8));
}

}  // namespace velra::game::archive_cache

using namespace velra::game::archive_cache;
using guest::r32;

// Start-up of the archive cache: r3 = the `SystemServiceBlock`. Clears the
// worker's counters, records the size and creation time of every disc
// archive in the cache table (an archive whose disc file does not open is
// left uncached), validates the copies, mounts the archives and starts the
// copy worker on hardware thread 2 unless one is already there.
PPC_FUNC_IMPL(__imp__sub_826AFCC0) {
  const uint32_t block = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t info = frame.local(0x50);
  guest::store_u32(base, block + kPendingLoads, 0);
  guest::store_u32(base, block + kChunkCounter, 0);
  guest::fill_guest(base, block + kSpareWords, 0, 40);
  guest::store_u32(base, block + kVerifyPending, 0);
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    CacheArchiveEntry& entry = cache_entry(base, i);
    const uint32_t handle =
        open_file(ctx, base, entry.disc_path.get(), kReadAccess, 0, kOpenExisting, 0);
    if (handle == kInvalidHandle) {
      leave_uncached(base, entry);
      continue;
    }
    if (read_information(ctx, base, handle, info)) {
      const auto& record = guest::at<FileInformation>(base, info);
      entry.size = record.size_low.get();
      entry.created = record.created.get();
    } else {
      leave_uncached(base, entry);
    }
    close_file(ctx, base, handle);
  }
  sub_826B0648(ctx, base);
  sub_826B0958(ctx, base);
  if (guest::load_u32(base, block + kWorkerThread) != 0) return;
  ctx.r3 = 0;
  ctx.r4 = kWorkerStack;
  ctx.r5 = kWorkerEntry;
  ctx.r6 = 0;
  ctx.r7 = kCreateSuspended;
  ctx.r8 = 0;
  sub_82782608(ctx, base);
  const uint32_t thread = r32(ctx.r3);
  guest::store_u32(base, block + kWorkerThread, thread);
  if (thread == 0) return;
  ctx.r3 = thread;
  ctx.r4 = kWorkerHardwareThread;
  sub_82782AA8(ctx, base);
  ctx.r3 = thread;
  ctx.r4 = guest::sign_extend(kWorkerPriority);
  sub_82782850(ctx, base);
  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
}

// Validation of the cache copies. Starts from "nothing to copy"; a copy that
// is missing, has another size than its disc file, or a creation time more
// than 200 s from the disc file's creation or from its own last write is
// deleted. Any deletion sets the copy-needed flag to 1, and -1 when the cache
// drive's free bytes are fewer than all cached archives need together.
PPC_FUNC_IMPL(__imp__sub_826B0648) {
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t disc_info = frame.local(0x50), copy_info = frame.local(0x88);
  const uint32_t free_bytes = frame.local(0xC0);
  auto& flag = kCopyNeeded(base);
  flag = 0;
  bool deleted = false;
  const uint32_t count = cached_entry_count(base);
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t disc_path = cached_path(base, static_cast<int32_t>(n), false);
    const uint32_t cache_path = cached_path(base, static_cast<int32_t>(n), true);
    const uint32_t disc = open_file(ctx, base, disc_path, kReadAccess, 0, kOpenExisting, 0);
    const bool disc_known = disc != kInvalidHandle && read_information(ctx, base, disc, disc_info);
    close_file(ctx, base, disc);
    const uint32_t copy =
        open_file(ctx, base, cache_path, kReadAccess, kShareRead, kOpenExisting, 1);
    flush_cache_drive(ctx, base);
    if (copy != kInvalidHandle) {
      const bool copy_known = read_information(ctx, base, copy, copy_info);
      close_file(ctx, base, copy);
      flush_cache_drive(ctx, base);
      if (!disc_known || !copy_known ||
          !copy_matches(guest::at<FileInformation>(base, disc_info),
                        guest::at<FileInformation>(base, copy_info))) {
        flag = 1;
      }
      if (flag.get() == 0) continue;
      ctx.r3 = cache_path;
      ctx.r4 = kAttributeNormal;
      sub_82784590(ctx, base);
    }
    delete_cache_file(ctx, base, cache_path);
    deleted = true;
    flag = 0;
  }
  if (deleted) flag = 1;
  if (flag.get() == 0) return;
  uint64_t needed = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    const CacheArchiveEntry& entry = cache_entry(base, i);
    if (entry.cache_path.get() != 0) needed += entry.size.get();
  }
  guest::store_u64(base, free_bytes, 0);
  ctx.r3 = kCacheRootPath;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = free_bytes;
  sub_82784670(ctx, base);
  if (guest::load_u64(base, free_bytes) < needed) flag = -1;
}

// Mounting of the eleven archives. With copies to make every archive loads
// its directory from the disc and the cache-ready word is 0; with every copy
// valid the cached archives load from their copies and the word becomes 1.
// A directory load that does not finish within 10 s ends in the damaged-disc
// screen, and nothing further is mounted.
PPC_FUNC_IMPL(__imp__sub_826B0958) {
  const bool from_disc = kCopyNeeded(base).get() != 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    const CacheArchiveEntry& entry = cache_entry(base, i);
    const uint32_t path = (!from_disc && entry.cache_path.get() != 0) ? entry.cache_path.get()
                                                                      : entry.disc_path.get();
    if (!mount_archive(ctx, base, entry, path)) return;
  }
  set_block_word(base, kCacheReady, from_disc ? 0 : 1);
}

// Number of cached entries of the cache table (0 to 11).
PPC_FUNC_IMPL(__imp__sub_826B05A8) { ctx.r3 = cached_entry_count(base); }

// Cache path of the r3-th cached entry, 0 when there is no such entry.
PPC_FUNC_IMPL(__imp__sub_826B0540) {
  ctx.r3 = cached_path(base, static_cast<int32_t>(r32(ctx.r3)), true);
}

// Disc path of the r3-th cached entry, 0 when there is no such entry.
PPC_FUNC_IMPL(__imp__sub_826B05E0) {
  ctx.r3 = cached_path(base, static_cast<int32_t>(r32(ctx.r3)), false);
}

// Cache test of archive r4: 1 when the data archive table's entry for it
// still has its cache word and the archives are mounted from a usable cache
// drive, else 0 (also for a number no entry carries).
PPC_FUNC_IMPL(__imp__sub_826AFC28) {
  const uint32_t archive = r32(ctx.r4);
  uint32_t answer = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    const auto& entry = guest::at<CacheArchiveEntry>(base, kDataArchiveTable + 28 * i);
    if (entry.archive.get() != archive) continue;
    answer = entry.cache_path.get() != 0 && block_word(base, kUtilityDrive) != 0 &&
             block_word(base, kCacheReady) != 0;
    break;
  }
  ctx.r3 = answer;
}

// State of the copy worker of the block r3: -1 without a worker, 1 while it
// runs, and once it has ended 0 (exit code 0) or 2 (another exit code); the
// worker's handle is closed and forgotten when its end is reported.
PPC_FUNC_IMPL(__imp__sub_826B0488) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t thread = guest::load_u32(base, block + kWorkerThread);
  if (thread == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t code = frame.local(0x50);
  ctx.r3 = thread;
  ctx.r4 = 0;
  sub_82782C58(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 1;
    return;
  }
  guest::store_u32(base, code, 0);
  ctx.r3 = thread;
  ctx.r4 = code;
  sub_82782A00(ctx, base);
  close_file(ctx, base, thread);
  guest::store_u32(base, block + kWorkerThread, 0);
  ctx.r3 = guest::load_u32(base, code) == 0 ? 0 : 2;
}
