// The copy worker: a guest thread that makes the missing cache copies of the
// archives. It reads each disc archive through a file reader of the streaming
// library in 0x50000-byte blocks, writes them to a new file on the cache
// drive, and then compares the copy with its disc file block by block; a copy
// that differs is deleted and made again.
//
// Every reader of the disc pauses the worker: it raises the block's
// pending-load count and sets the loading flag to 1; the worker answers -1 at
// its next check and neither writes a block nor verifies until the flag is 0
// again (2 aborts it).
//
// The thread ends with exit code 0 when every copy is in place, so that the
// load pipeline mounts the copies; with 2 when it was aborted or could not
// make every copy (no room, a file that did not open, a short write, a copy
// that kept differing), so that this run keeps reading the disc files and the
// next start-up validates what is there.
#include <algorithm>

#include "sound/archive_movie_client/archive_cache.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::archive_cache;
using guest::r32;

constexpr uint32_t kExitDone = 0;
constexpr uint32_t kExitStopped = 2;
constexpr uint32_t kPassSleepMs = 16;
constexpr uint32_t kChunksPerFlush = 20;
// Copies of one archive made before the worker gives up on it.
constexpr uint32_t kCopyAttempts = 3;

// Interface table offsets of a file reader.
constexpr uint32_t kReaderRelease = 12, kReaderFileDone = 20, kReaderTake = 24,
                   kReaderGiveBack = 32, kReaderReady = 36;

// Game state in which verification waits (the byte, word and byte must read
// 1, 1 and 3).
constexpr uint32_t kHoldByteA = 0x833B4C68, kHoldWord = 0x833B84C8, kHoldByteB = 0x833B8DFC;

uint32_t reader_call(PPCContext& ctx, uint8_t* base, uint32_t reader, uint32_t offset,
                     uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) {
  ctx.r3 = reader;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  guest::call_table_slot(ctx, base, guest::load_u32(base, reader), offset / 4);
  return r32(ctx.r3);
}

int32_t flag_of(const uint8_t* base, uint32_t block) {
  return static_cast<int32_t>(guest::load_u32(base, block + kLoadingFlag));
}
void set_flag(uint8_t* base, uint32_t block, int32_t value) {
  guest::store_u32(base, block + kLoadingFlag, static_cast<uint32_t>(value));
}

// Writes count bytes at address to the file; true when all were written.
bool write_bytes(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t address, uint32_t count,
                 uint32_t written_word) {
  guest::store_u32(base, written_word, 0);
  ctx.r3 = handle;
  ctx.r4 = address;
  ctx.r5 = count;
  ctx.r6 = written_word;
  ctx.r7 = 0;
  sub_82780FA8(ctx, base);
  return guest::load_u32(base, written_word) >= count;
}

void set_end_of_file(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_827841C8(ctx, base);
}

// Reads up to a block into buffer; the byte count read, or -1 when the read
// failed.
int64_t read_block(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t buffer,
                   uint32_t count_word) {
  guest::store_u32(base, count_word, 0);
  ctx.r3 = handle;
  ctx.r4 = buffer;
  ctx.r5 = kBlockSize;
  ctx.r6 = count_word;
  ctx.r7 = 0;
  sub_82781238(ctx, base);
  if (r32(ctx.r3) == 0) return -1;
  return std::min(guest::load_u32(base, count_word), kBlockSize);
}

void close_verify_files(PPCContext& ctx, uint8_t* base) {
  close_file(ctx, base, kVerifyCopyHandle(base).get());
  close_file(ctx, base, kVerifyDiscHandle(base).get());
  kVerifyCopyHandle(base) = kInvalidHandle;
  kVerifyDiscHandle(base) = kInvalidHandle;
  flush_cache_drive(ctx, base);
}

enum class CopyResult { kWritten, kSkipped, kAborted, kShortWrite };

// Copies the disc file of the n-th cached entry to its cache path. The copy
// loop sleeps 16 ms a pass, takes no block while the worker is paused, and
// acknowledges a pause asked for with -1.
CopyResult copy_archive(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t reader, uint32_t n,
                        uint32_t record, uint32_t written_word) {
  const uint32_t cache_path = cached_path(base, static_cast<int32_t>(n), true);
  ctx.r3 = cached_path(base, static_cast<int32_t>(n), false);
  ctx.r4 = 0;
  sub_829A7940(ctx, base);
  const uint32_t disc = r32(ctx.r3);
  if (disc == 0) return CopyResult::kSkipped;
  auto close_disc = [&] {
    ctx.r3 = disc;
    sub_829A74A8(ctx, base);
  };
  const uint32_t copy = open_file(ctx, base, cache_path, kWriteAccess, 0, kCreateAlways, 0);
  flush_cache_drive(ctx, base);
  if (copy == kInvalidHandle) {
    close_disc();
    return CopyResult::kSkipped;
  }
  auto close_both = [&] {
    close_file(ctx, base, copy);
    flush_cache_drive(ctx, base);
    close_disc();
  };
  ctx.r3 = disc;
  sub_829A7588(ctx, base);
  const int32_t size = static_cast<int32_t>(r32(ctx.r3));
  if (size < 0) {
    close_both();
    delete_cache_file(ctx, base, cache_path);
    return CopyResult::kSkipped;
  }
  ctx.r3 = copy;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_82784080(ctx, base);
  // Whole sectors, the last one rounded up, so that the reader holds every
  // byte of the file.
  ctx.r3 = disc;
  ctx.r4 = (static_cast<uint32_t>(size) + kSectorSize - 1) / kSectorSize;
  ctx.r5 = reader;
  sub_829A6A50(ctx, base);
  uint32_t remaining = static_cast<uint32_t>(size);
  for (;;) {
    sleep_ms(ctx, base, kPassSleepMs);
    if (flag_of(base, block) == kFlagPaused) continue;
    uint32_t ready = reader_call(ctx, base, reader, kReaderReady, 1);
    if (ready != kBlockSize) {
      if (remaining >= kBlockSize) continue;
      ready = reader_call(ctx, base, reader, kReaderReady, 1);
      if (ready < remaining) continue;
    }
    if (flag_of(base, block) == kFlagPauseAsked) {
      set_flag(base, block, kFlagPaused);
      continue;
    }
    if (flag_of(base, block) == kFlagAbort) {
      close_both();
      return CopyResult::kAborted;
    }
    guest::store_u32(base, record, 0);
    guest::store_u32(base, record + 4, 0);
    reader_call(ctx, base, reader, kReaderTake, 1, kBlockSize, record);
    if (remaining < kBlockSize) break;
    const uint32_t count = std::min(guest::load_u32(base, record + 4), kBlockSize);
    const bool whole =
        write_bytes(ctx, base, copy, guest::load_u32(base, record), count, written_word);
    set_end_of_file(ctx, base, copy);
    guest::store_u32(base, block + kChunkCounter, guest::load_u32(base, block + kChunkCounter) + 1);
    ctx.r3 = block;
    sub_826AFCA8(ctx, base);
    if (r32(ctx.r3) != 0) {
      guest::store_u32(base, block + kChunkCounter, 0);
      flush_cache_drive(ctx, base);
    }
    if (!whole) {
      close_both();
      return CopyResult::kShortWrite;
    }
    for (;;) {
      const int32_t flag = flag_of(base, block);
      if (flag == kFlagAbort) {
        close_both();
        return CopyResult::kAborted;
      }
      if (flag == kFlagRun) break;
      set_flag(base, block, kFlagPaused);
      sleep_ms(ctx, base, kPassSleepMs);
    }
    reader_call(ctx, base, reader, kReaderGiveBack, 0, record);
    remaining -= kBlockSize;
  }
  // The final block: the rest of the file, never more than the reader holds.
  const uint32_t held = std::min(guest::load_u32(base, record + 4), kBlockSize);
  const uint32_t count = std::min(remaining, held);
  const bool whole =
      write_bytes(ctx, base, copy, guest::load_u32(base, record), count, written_word);
  flush_cache_drive(ctx, base);
  set_end_of_file(ctx, base, copy);
  if (!whole || count < remaining) {
    close_both();
    return CopyResult::kShortWrite;
  }
  guest::store_u32(base, block + kVerifyState, kVerifyIdle);
  guest::store_u32(base, block + kVerifyPending, 1);
  close_both();
  reader_call(ctx, base, reader, kReaderFileDone);
  return CopyResult::kWritten;
}

}  // namespace

// Thread routine of the copy worker: r3 = its parameter. Runs the worker on
// the `SystemServiceBlock`; the worker's r3 is the thread's exit code.
PPC_FUNC_IMPL(__imp__sub_826B0530) {
  ctx.r4 = ctx.r3;
  ctx.r3 = kServiceBlock;
  sub_826B0098(ctx, base);
}

// The copy worker: r3 = the `SystemServiceBlock`. Makes every missing copy of
// the cached archives and verifies it; answers the thread's exit code in r3:
// 0 when every copy is in place (or none was needed), 2 otherwise.
PPC_FUNC_IMPL(__imp__sub_826B0098) {
  const uint32_t block = r32(ctx.r3);
  const int32_t needed = kCopyNeeded(base).get();
  if (needed == 0) {
    ctx.r3 = kExitDone;
    return;
  }
  if (needed < 0) {  // too little room on the cache drive: copy nothing
    ctx.r3 = kExitStopped;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t record = frame.local(0x50), written_word = frame.local(0x58);
  sub_829A8180(ctx, base);
  ctx.r3 = block + kReaderBuffer;
  ctx.r4 = kBlockSize;
  ctx.r5 = 0;
  sub_829A8860(ctx, base);
  const uint32_t reader = r32(ctx.r3);
  if (reader == 0) {
    ctx.r3 = kExitStopped;
    return;
  }
  bool complete = true;
  uint32_t attempts = 0;
  const uint32_t count = cached_entry_count(base);
  for (uint32_t n = 0; n < count;) {
    const uint32_t cache_path = cached_path(base, static_cast<int32_t>(n), true);
    flush_cache_drive(ctx, base);
    const uint32_t existing = open_file(ctx, base, cache_path, kReadAccess, 0, kOpenExisting, 0);
    flush_cache_drive(ctx, base);
    guest::store_u32(base, block + kVerifyPending, 0);
    if (existing != kInvalidHandle) {
      close_file(ctx, base, existing);
      flush_cache_drive(ctx, base);
      ++n;
      attempts = 0;
      continue;
    }
    const CopyResult result = copy_archive(ctx, base, block, reader, n, record, written_word);
    if (result == CopyResult::kAborted || result == CopyResult::kShortWrite) {
      reader_call(ctx, base, reader, kReaderRelease);
      ctx.r3 = kExitStopped;
      return;
    }
    if (result == CopyResult::kSkipped) {
      complete = false;
      ++n;
      attempts = 0;
      continue;
    }
    for (;;) {
      ctx.r3 = block;
      sub_826B0B10(ctx, base);
      if (r32(ctx.r3) == 0) {
        ctx.r3 = block;
        ctx.r4 = n;
        sub_826AFDE0(ctx, base);
        if (r32(ctx.r3) == 0) break;
      }
      sleep_ms(ctx, base, kPassSleepMs);
    }
    if (static_cast<int32_t>(guest::load_u32(base, block + kVerifyState)) == kVerifyDiffers) {
      delete_cache_file(ctx, base, cache_path);
      guest::store_u32(base, block + kVerifyState, kVerifyIdle);
      if (++attempts < kCopyAttempts) continue;
      complete = false;
    }
    ++n;
    attempts = 0;
  }
  reader_call(ctx, base, reader, kReaderRelease);
  ctx.r3 = complete ? kExitDone : kExitStopped;
}

// One verification step of the n-th cached entry (r3 = the block, r4 = n):
// 1 to be called again, 0 when the verification is over (state 2 matched,
// 3 differs, 0 when the files did not open). Waits (answers 1) while the
// worker is held paused or the game is in its hold state. A match stamps the
// copy with the disc file's creation time, which the next start-up's
// validation compares.
PPC_FUNC_IMPL(__imp__sub_826AFDE0) {
  const uint32_t block = r32(ctx.r3);
  const int32_t n = static_cast<int32_t>(r32(ctx.r4));
  if (guest::load_u32(base, block + kPendingLoads) != 0 ||
      (guest::load_u8(base, kHoldByteA) == 1 && guest::load_u32(base, kHoldWord) == 1 &&
       guest::load_u8(base, kHoldByteB) == 3)) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t state_word = block + kVerifyState;
  const int32_t state = static_cast<int32_t>(guest::load_u32(base, state_word));
  if (state == kVerifyIdle) {
    // The copy's handle also writes its time stamp once the files match.
    const uint32_t copy = open_file(ctx, base, cached_path(base, n, true),
                                    kReadAccess | kWriteAttributes, kShareRead, kOpenExisting, 0);
    kVerifyCopyHandle(base) = copy;
    flush_cache_drive(ctx, base);
    const uint32_t disc = open_file(ctx, base, cached_path(base, n, false), kReadAccess, kShareRead,
                                    kOpenExisting, 0);
    kVerifyDiscHandle(base) = disc;
    if (copy != kInvalidHandle && disc != kInvalidHandle) {
      guest::store_u32(base, state_word, kVerifyComparing);
      ctx.r3 = 1;
      return;
    }
    close_verify_files(ctx, base);
    ctx.r3 = 0;
    return;
  }
  if (state != kVerifyComparing) {  // over already: nothing is open
    guest::store_u32(base, state_word, kVerifyIdle);
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t copy_count = frame.local(0x50), disc_count = frame.local(0x54);
  const int64_t from_copy =
      read_block(ctx, base, kVerifyCopyHandle(base).get(), block + kCopyBlock, copy_count);
  const int64_t from_disc =
      read_block(ctx, base, kVerifyDiscHandle(base).get(), block + kDiscBlock, disc_count);
  bool differs = from_copy < 0 || from_disc < 0 || from_copy != from_disc;
  if (!differs && from_copy == 0) {
    const uint32_t index = cached_entry_index(base, n);
    const uint32_t created = kCacheArchiveTable + 28 * index + 20;
    ctx.r3 = kVerifyCopyHandle(base).get();
    ctx.r4 = created;
    ctx.r5 = created;
    ctx.r6 = created;
    sub_827844B8(ctx, base);
    flush_cache_drive(ctx, base);
    close_verify_files(ctx, base);
    guest::store_u32(base, state_word, kVerifyMatched);
    ctx.r3 = 0;
    return;
  }
  if (!differs) {
    differs = !blocks_equal(base, block + kCopyBlock, block + kDiscBlock,
                            static_cast<uint32_t>(from_copy));
  }
  if (differs) {
    guest::store_u32(base, state_word, kVerifyDiffers);
    close_verify_files(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// Whether the worker's chunk counter (block r3 +28) is above 20.
PPC_FUNC_IMPL(__imp__sub_826AFCA8) {
  const auto chunks = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3) + kChunkCounter));
  ctx.r3 = chunks > static_cast<int32_t>(kChunksPerFlush) ? 1 : 0;
}

// Whether a reader of the disc holds the worker paused (block r3's
// pending-load count is non-zero).
PPC_FUNC_IMPL(__imp__sub_826B0B10) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + kPendingLoads) != 0 ? 1 : 0;
}
