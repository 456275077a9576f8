// The archive directory loader: the game loads the directory of each archive
// id (0 to 255) into a record of its own, one directory at a time, and then
// finds an entry's sectors through it. A load runs a chunk at a time: the load
// start opens the directory's file through a file handle and starts the first
// chunk's read; each poll stores the entry sizes of a chunk that has arrived
// and starts the next, until every entry is stored.
//
// The load start takes the record's capacity in bytes: a directory whose
// entries do not fit fails the load instead of running past the record.
#include "sound/streaming/archive_directories.h"

#include <atomic>

#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;
using velra::game::stream_layer::LibraryLock;

// The capacity of the record the running load fills, as its load start was
// given it. Read and written under the global lock.
std::atomic<uint32_t> g_record_capacity{0};

int32_t s32(uint64_t value) { return static_cast<int32_t>(r32(value)); }
int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
uint32_t load_le32(const uint8_t* base, uint32_t address) {
  return guest::byteswap(guest::load_u32(base, address));
}

void error_report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829B05E0(ctx, base);
}

void set_state(uint8_t* base, int32_t state) {
  guest::store_u32(base, kLoaderState, static_cast<uint32_t>(state));
}
int32_t loader_state(const uint8_t* base) { return load_s32(base, kLoaderState); }

// The record of archive id, 0 for an id above 255 or none loaded.
uint32_t archive_record(const uint8_t* base, uint32_t id) {
  return id < kArchiveCount ? guest::load_u32(base, kArchiveTable + 4 * id) : 0;
}

// Copies a path into a 256-byte field as strncpy does: the rest zero-filled.
void copy_path(uint8_t* base, uint32_t dest, uint32_t src) {
  uint32_t i = 0;
  for (; i < ArchiveDirectory::kPathSize; ++i) {
    const uint8_t c = guest::load_u8(base, src + i);
    if (c == 0) break;
    guest::store_u8(base, dest + i, c);
  }
  guest::fill_guest(base, dest + i, 0, ArchiveDirectory::kPathSize - i);
}

// True when the text at src ends within a 256-byte field.
bool path_fits(const uint8_t* base, uint32_t src) {
  for (uint32_t i = 0; i < ArchiveDirectory::kPathSize; ++i) {
    if (guest::load_u8(base, src + i) == 0) return true;
  }
  return false;
}

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829A6990(ctx, base);
}

void close_loader_handle(PPCContext& ctx, uint8_t* base) {
  close_handle(ctx, base, guest::load_u32(base, kLoaderHandle));
  guest::store_u32(base, kLoaderHandle, 0);
}

void trace(PPCContext& ctx, uint8_t* base, uint32_t phase, uint32_t a, uint32_t b) {
  constexpr uint32_t kEntryOpen = 2;
  ctx.r3 = kEntryOpen;
  ctx.r4 = phase;
  ctx.r5 = a;
  ctx.r6 = b;
  ctx.r7 = 0xFFFFFFFFu;
  sub_829A6230(ctx, base);
}

// Starts the read of the next chunk into the chunk buffer: the read start's
// result.
int32_t read_chunk(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  ctx.r4 = guest::load_u32(base, kLoaderChunkSectors);
  ctx.r5 = guest::load_u32(base, kLoaderChunk);
  sub_829A6550(ctx, base);
  return s32(ctx.r3);
}

// Sectors of a byte size, rounded up (signed: a negative size rounds toward
// zero).
int32_t sectors_rounded_up(int32_t bytes) {
  const int32_t whole = bytes / static_cast<int32_t>(kSectorBytes);
  return whole + (bytes % static_cast<int32_t>(kSectorBytes) > 0 ? 1 : 0);
}

// Sector count of one entry in the narrow form: sizes above 0 round up; the
// rest truncate toward zero. Taken as unsigned, so that a negative size does
// not pass the 0xFFFF limit.
uint32_t narrow_sectors(int32_t bytes) {
  if (bytes > 0) return static_cast<uint32_t>((int64_t{bytes} + kSectorBytes - 1) / kSectorBytes);
  return static_cast<uint32_t>(bytes / static_cast<int32_t>(kSectorBytes));
}

struct LoadStart {
  uint32_t id, outer_id, outer_index, path, open_mode, first_sector, sectors, record;
  uint32_t chunk;
  int32_t chunk_bytes;
  uint32_t form, capacity;
};

// Opens the directory's file: the handle (0 when none could be opened), and
// for a nested archive the outer archive's path, open-mode word and entry
// sector in the record and in `start`. Answers 0, or -3 when the outer entry
// cannot be found.
int32_t open_directory_file(PPCContext& ctx, uint8_t* base, LoadStart& start, uint32_t& handle) {
  const uint32_t record = start.record;
  if (start.path != 0) {
    handle = 0;
    if (!path_fits(base, start.path)) return 0;  // the record's path field could not hold it
    ctx.r3 = start.path;
    ctx.r4 = start.open_mode;
    ctx.r5 = start.first_sector;
    ctx.r6 = start.sectors;
    sub_829A7328(ctx, base);
    handle = r32(ctx.r3);
    guest::store_u32(base, kLoaderHandle, handle);
    copy_path(base, record + ArchiveDirectory::kPath, start.path);
    return 0;
  }
  trace(ctx, base, 0, start.outer_id, start.outer_index);
  sub_829A6350(ctx, base);
  handle = r32(ctx.r3);
  if (handle != 0) {
    ctx.r3 = handle;
    ctx.r4 = start.outer_id;
    ctx.r5 = start.outer_index;
    sub_829A73E0(ctx, base);
    if (s32(ctx.r3) < 0) {
      close_handle(ctx, base, handle);
      handle = 0;
    }
  }
  trace(ctx, base, 1, start.outer_id, start.outer_index);
  guest::store_u32(base, kLoaderHandle, handle);
  if (handle == 0) return 0;

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t mode = frame.local(0x50), sector = frame.local(0x54);
  ctx.r3 = start.outer_id;
  ctx.r4 = start.outer_index;
  ctx.r5 = record + ArchiveDirectory::kPath;
  ctx.r6 = mode;
  ctx.r7 = sector;
  ctx.r8 = frame.local(0x58);
  ctx.r9 = frame.local(0x5C);
  sub_829A6CE8(ctx, base);
  if (s32(ctx.r3) != 0) return -3;
  start.open_mode = guest::load_u32(base, mode);
  start.first_sector = guest::load_u32(base, sector);
  return 0;
}

int32_t start_load(PPCContext& ctx, uint8_t* base, LoadStart start) {
  if (loader_state(base) == LoaderState::kLoading) {
    error_report(ctx, base, kTextLoadRunning);
    return -1;
  }
  if (guest::load_u32(base, kLoaderHandle) != 0) close_loader_handle(ctx, base);
  guest::store_u32(base, kLoaderArchive, 0xFFFFFFFFu);
  set_state(base, LoaderState::kIdle);

  const auto fail = [&](int32_t result) {
    set_state(base, LoaderState::kFailed);
    return result;
  };
  if (start.chunk == 0) {
    error_report(ctx, base, kTextNoChunk);
    return fail(-3);
  }
  // A chunk shorter than a sector would be read as 0 sectors, again and
  // again, and its header would lie past its end.
  if (start.chunk_bytes < static_cast<int32_t>(kSectorBytes)) {
    error_report(ctx, base, kTextChunkSize);
    return fail(-3);
  }
  ctx.r3 = start.id;
  ctx.r4 = start.record;
  sub_829A62B8(ctx, base);
  if (s32(ctx.r3) < 0) return fail(-3);
  // The load start clears the record's first 284 bytes and the table holds
  // ids 0 to 255 only.
  if (start.id >= kArchiveCount || start.record == 0 ||
      start.capacity < ArchiveDirectory::kClearedBytes) {
    error_report(ctx, base, kTextNoArchive);
    return fail(-3);
  }

  const uint32_t record = start.record;
  guest::store_u32(base, kLoaderArchive, start.id);
  set_state(base, LoaderState::kLoading);
  guest::store_u32(base, kLoaderStored, 0);
  guest::fill_guest(base, record, 0, ArchiveDirectory::kClearedBytes);
  guest::store_u32(base, kArchiveTable + 4 * start.id, record);
  guest::store_u32(base, record + ArchiveDirectory::kZero, 0);
  g_record_capacity = start.capacity;

  uint32_t handle = 0;
  if (open_directory_file(ctx, base, start, handle) < 0) return fail(-3);
  if (handle == 0) {
    error_report(ctx, base, kTextOpenFailed);
    return fail(-1);
  }

  guest::store_u32(base, record + ArchiveDirectory::kFirstSector, start.first_sector);
  guest::store_u32(base, record + ArchiveDirectory::kOpenMode, start.open_mode);
  guest::store_u8(base, record + ArchiveDirectory::kZeroByte, 0);
  guest::store_u8(base, record + ArchiveDirectory::kForm, static_cast<uint8_t>(start.form));
  guest::store_u32(base, kLoaderChunk, start.chunk);
  guest::store_u32(base, kLoaderChunkSectors,
                   static_cast<uint32_t>(start.chunk_bytes / static_cast<int32_t>(kSectorBytes)));

  if ((start.chunk & 3) != 0) {
    error_report(ctx, base, kTextChunkAlignment);
    close_loader_handle(ctx, base);
    return fail(-3);
  }
  const int32_t read = read_chunk(ctx, base, handle);
  if (read < 0) {
    close_loader_handle(ctx, base);
    return fail(read);
  }
  guest::store_u32(base, record + ArchiveDirectory::kCount, 0);
  return 0;
}

// Ends the load and leaves state 3 (loaded) or 4 (failed).
int32_t end_load(PPCContext& ctx, uint8_t* base, int32_t state) {
  set_state(base, state);
  sub_829A6ED0(ctx, base);
  return state;
}

int32_t fail_load(PPCContext& ctx, uint8_t* base, uint32_t text) {
  error_report(ctx, base, text);
  return end_load(ctx, base, LoaderState::kFailed);
}

int32_t step_load(PPCContext& ctx, uint8_t* base, int32_t id) {
  const int32_t current = load_s32(base, kLoaderArchive);
  if (id != current) {
    error_report(ctx, base, kTextOtherArchive);
    return -3;
  }
  const uint32_t handle = guest::load_u32(base, kLoaderHandle);
  if (handle == 0) {
    if (current == -1) {
      error_report(ctx, base, kTextNoHandle);
      set_state(base, LoaderState::kError);
    }
    return loader_state(base);
  }
  const int32_t read_state = static_cast<int8_t>(guest::load_u8(base, handle + kFileHandleState));
  set_state(base, read_state);
  if (read_state != LoaderState::kLoaded) return read_state;

  const uint32_t record = archive_record(base, static_cast<uint32_t>(id));
  if (record == 0) return fail_load(ctx, base, kTextNoArchive);
  const bool wide = guest::load_u8(base, record + ArchiveDirectory::kForm) == kWideForm;
  const uint32_t chunk = guest::load_u32(base, kLoaderChunk);
  const uint32_t words = guest::load_u32(base, kLoaderChunkSectors) * (kSectorBytes / 4);

  uint32_t word = 1;  // a later chunk: the sizes continue at its second word
  if (guest::load_u32(base, record + ArchiveDirectory::kCount) == 0) {
    for (uint32_t i = 0; i < 3; ++i) {
      if (guest::load_u8(base, chunk + i) != guest::load_u8(base, kDirectoryMagic + i)) {
        return fail_load(ctx, base, kTextBadMagic);
      }
    }
    const uint32_t count = load_le32(base, chunk + 4);
    if (count > kMostEntries) return fail_load(ctx, base, kTextCount);
    const uint32_t size = directory_record_size(wide, count);
    guest::store_u32(base, record + ArchiveDirectory::kRecordSize, size);
    if (size > g_record_capacity) return fail_load(ctx, base, kTextCount);
    guest::store_u16(base, record + ArchiveDirectory::kCount16, static_cast<uint16_t>(count));
    guest::store_u32(base, record + ArchiveDirectory::kCount, count);
    const uint32_t data_start = load_le32(base, chunk + 8);
    if (wide) {
      guest::store_u32(base, record + ArchiveDirectory::kDataStart, data_start);
    } else {
      const int32_t sectors = static_cast<int32_t>(data_start) / static_cast<int32_t>(kSectorBytes);
      guest::store_u16(base, record + ArchiveDirectory::kDataStart, static_cast<uint16_t>(sectors));
    }
    word = 3;  // the first chunk: entry 0's size is its fourth word
  }

  const int32_t count = load_s32(base, record + ArchiveDirectory::kCount);
  for (;; word += 2) {
    const int32_t stored = load_s32(base, kLoaderStored);
    if (stored >= count) return end_load(ctx, base, LoaderState::kLoaded);
    if (word >= words) break;
    const int32_t bytes = static_cast<int32_t>(load_le32(base, chunk + 4 * word));
    if (wide) {
      guest::store_u32(base, record + ArchiveDirectory::kWideSizes + 4 * stored,
                       static_cast<uint32_t>(bytes));
    } else {
      const uint32_t sectors = narrow_sectors(bytes);
      if (sectors > kMostNarrowSectors) return fail_load(ctx, base, kTextEntrySectors);
      guest::store_u16(base, record + ArchiveDirectory::kNarrowSizes + 2 * stored,
                       static_cast<uint16_t>(sectors));
    }
    guest::store_u32(base, kLoaderStored, static_cast<uint32_t>(stored + 1));
  }

  if ((chunk & 3) != 0) return fail_load(ctx, base, kTextChunkAlignment);
  if (read_chunk(ctx, base, handle) < 0) return end_load(ctx, base, LoaderState::kFailed);
  const uint32_t now = guest::load_u32(base, kLoaderHandle);
  if (now == 0) {
    error_report(ctx, base, kTextNoHandle);
    set_state(base, LoaderState::kError);
    return LoaderState::kError;
  }
  // The next chunk may have arrived within the read start already; the load
  // is still running until the next poll has stored its sizes.
  int32_t state = static_cast<int8_t>(guest::load_u8(base, now + kFileHandleState));
  if (state == LoaderState::kLoaded) state = LoaderState::kLoading;
  set_state(base, state);
  return state;
}

void store_result(uint8_t* base, uint32_t address, uint32_t value) {
  if (address != 0) guest::store_u32(base, address, value);
}

// The game's entry points: a directory of the given form from a file of its
// own, through the library's one-sector chunk buffer. The game's records come
// with its image and their sizes are not known here: they are taken to hold
// the largest count a directory may have.
void start_game_load(PPCContext& ctx, uint8_t* base, uint32_t form) {
  const uint32_t id = r32(ctx.r3), path = r32(ctx.r4), mode = r32(ctx.r5);
  const uint32_t record = r32(ctx.r6);
  const uint32_t capacity = directory_record_size(form == kWideForm, kMostEntries);
  LibraryLock lock(ctx, base);
  guest::Frame frame(ctx, base, 0x80);
  ctx.r3 = id;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = path;
  ctx.r7 = mode;
  ctx.r8 = 0;
  ctx.r9 = kWholeFile;
  ctx.r10 = record;
  guest::set_stack_arg(base, frame.sp(), 8, kDirectoryChunk);
  guest::set_stack_arg(base, frame.sp(), 9, kDirectoryChunkBytes);
  guest::set_stack_arg(base, frame.sp(), 10, form);
  guest::set_stack_arg(base, frame.sp(), 11, capacity);
  sub_829A7650(ctx, base);
}

}  // namespace

// Argument check of the entry lookups: r3 = archive id, r4 = entry index.
// Answers 0, or -3 after an error report for an id above 255 or without a
// record (0x820473EC) and for an index outside the directory (0x82047410).
PPC_FUNC_IMPL(__imp__sub_829A6918) {
  const uint32_t id = r32(ctx.r3);
  const int32_t index = s32(ctx.r4);
  const uint32_t record = archive_record(base, id);
  if (record == 0) {
    error_report(ctx, base, kTextNoArchive);
    ctx.r3 = guest::sign_extend(-3);
    return;
  }
  if (index < 0 || index >= load_s32(base, record + ArchiveDirectory::kCount)) {
    error_report(ctx, base, kTextBadEntry);
    ctx.r3 = guest::sign_extend(-3);
    return;
  }
  ctx.r3 = 0;
}

// Entry lookup: r3 = archive id, r4 = entry index, r5 = 256-byte name buffer
// or 0, r6 to r9 = addresses for the open-mode word, the first sector (in the
// archive's file), the sector count and the byte size. The entries lie one
// after another from the data area, each from a sector boundary. Answers 0;
// -3 for a bad id or index, with an empty name and 0, -1, -1, -1 stored.
PPC_FUNC_IMPL(__imp__sub_829A6CE8) {
  const uint32_t id = r32(ctx.r3), index = r32(ctx.r4), name = r32(ctx.r5);
  const uint32_t mode_out = r32(ctx.r6), sector_out = r32(ctx.r7);
  const uint32_t count_out = r32(ctx.r8), bytes_out = r32(ctx.r9);
  sub_829A6918(ctx, base);
  if (r32(ctx.r3) != 0) {
    if (name != 0) guest::store_u8(base, name, 0);
    store_result(base, mode_out, 0);
    store_result(base, sector_out, 0xFFFFFFFFu);
    store_result(base, count_out, 0xFFFFFFFFu);
    store_result(base, bytes_out, 0xFFFFFFFFu);
    ctx.r3 = guest::sign_extend(-3);
    return;
  }
  const uint32_t record = archive_record(base, id);
  uint32_t sectors = 0, count = 0, bytes = 0;
  if (guest::load_u8(base, record + ArchiveDirectory::kForm) == kWideForm) {
    const uint32_t sizes = record + ArchiveDirectory::kWideSizes;
    sectors = sectors_rounded_up(load_s32(base, record + ArchiveDirectory::kDataStart));
    for (uint32_t k = 0; k < index; ++k)
      sectors += sectors_rounded_up(load_s32(base, sizes + 4 * k));
    bytes = guest::load_u32(base, sizes + 4 * index);
    count = sectors_rounded_up(static_cast<int32_t>(bytes));
  } else {
    const uint32_t sizes = record + ArchiveDirectory::kNarrowSizes;
    sectors = guest::load_u16(base, record + ArchiveDirectory::kDataStart);
    for (uint32_t k = 0; k < index; ++k) sectors += guest::load_u16(base, sizes + 2 * k);
    count = guest::load_u16(base, sizes + 2 * index);
    bytes = count * kSectorBytes;
  }
  store_result(base, count_out, count);
  store_result(base, bytes_out, bytes);
  if (name != 0) copy_path(base, name, record + ArchiveDirectory::kPath);
  store_result(base, mode_out, guest::load_u32(base, record + ArchiveDirectory::kOpenMode));
  store_result(base, sector_out,
               guest::load_u32(base, record + ArchiveDirectory::kFirstSector) + sectors);
  ctx.r3 = 0;
}

// The path of archive r3's file (its record +16), under the global lock; 0
// for an id above 255 or one without a record.
PPC_FUNC_IMPL(__imp__sub_829A6E88) {
  const uint32_t id = r32(ctx.r3);
  LibraryLock lock(ctx, base);
  const uint32_t record = archive_record(base, id);
  ctx.r3 = record != 0 ? record + ArchiveDirectory::kPath : 0;
}

// Ends the running load: closes the loader's file handle and clears it, the
// entries stored and the chunk size.
PPC_FUNC_IMPL(__imp__sub_829A6ED0) {
  close_loader_handle(ctx, base);
  guest::store_u32(base, kLoaderStored, 0);
  guest::store_u32(base, kLoaderChunkSectors, 0);
}

// Load step of archive r3, run by each poll (global lock held): stores the
// sizes of a chunk that has arrived and starts the next chunk. Answers the
// loader state: 2 while loading, 3 loaded, 4 failed; -3 for another id than
// the one loading.
PPC_FUNC_IMPL(__imp__sub_829A6F18) {
  ctx.r3 = guest::sign_extend(step_load(ctx, base, s32(ctx.r3)));
}

// Entry lookup under the global lock: r3 to r8 as sub_829A6CE8's, the byte
// size dropped. Answers 0 or -3.
PPC_FUNC_IMPL(__imp__sub_829A75F0) {
  const uint64_t id = ctx.r3, index = ctx.r4, name = ctx.r5;
  const uint64_t mode_out = ctx.r6, sector_out = ctx.r7, count_out = ctx.r8;
  LibraryLock lock(ctx, base);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = id;
  ctx.r4 = index;
  ctx.r5 = name;
  ctx.r6 = mode_out;
  ctx.r7 = sector_out;
  ctx.r8 = count_out;
  ctx.r9 = frame.local(0x50);
  sub_829A6CE8(ctx, base);
}

// Load start (global lock held): r3 = archive id, r4/r5 = outer archive id and
// entry index (a nested archive, when r6 = 0), r6 = path or 0, r7 = open-mode
// word, r8 = first sector, r9 = sector count, r10 = the ArchiveDirectory
// record; stack slots 8 to 11 = chunk buffer, its size in bytes, the form (1
// = byte sizes, else sector counts) and the record's capacity in bytes.
// Answers 0; -1 while another load runs or when no handle opens; -3 for bad
// arguments; the read start's negative answer.
PPC_FUNC_IMPL(__imp__sub_829A7650) {
  LoadStart start{};
  start.id = r32(ctx.r3);
  start.outer_id = r32(ctx.r4);
  start.outer_index = r32(ctx.r5);
  start.path = r32(ctx.r6);
  start.open_mode = r32(ctx.r7);
  start.first_sector = r32(ctx.r8);
  start.sectors = r32(ctx.r9);
  start.record = r32(ctx.r10);
  start.chunk = guest::stack_arg<uint32_t>(ctx, base, 8);
  start.chunk_bytes = static_cast<int32_t>(guest::stack_arg<uint32_t>(ctx, base, 9));
  start.form = guest::stack_arg<uint32_t>(ctx, base, 10);
  start.capacity = guest::stack_arg<uint32_t>(ctx, base, 11);
  ctx.r3 = guest::sign_extend(start_load(ctx, base, start));
}

// One step of archive r3's directory load, under the global lock: the loader
// state, 3 when loaded.
PPC_FUNC_IMPL(__imp__sub_829A7900) {
  const uint64_t id = ctx.r3;
  LibraryLock lock(ctx, base);
  ctx.r3 = id;
  sub_829A6F18(ctx, base);
}

// Starts loading archive r3's directory of sector counts from the file at
// path r4 (open-mode word r5) into record r6, under the global lock: 0, or
// negative.
PPC_FUNC_IMPL(__imp__sub_829A7A70) { start_game_load(ctx, base, 0); }

// The same for a directory of byte sizes.
PPC_FUNC_IMPL(__imp__sub_829A7AF0) { start_game_load(ctx, base, kWideForm); }
