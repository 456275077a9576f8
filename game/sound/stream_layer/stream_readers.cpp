// Stream readers: the pool of 80 StreamReader records at 0x83DD6AA0, taking a
// record from one of its two ranges, and the operations that set a reader up
// on a file, bind it to a buffer object, reset, query, stop and destroy it.
// The service step that opens the file and the fill step that reads it are in
// reader_service.cpp and reader_fill.cpp.
//
// Every operation but the two flag tests runs under the library's global
// lock. None of them is given a null reader by the library; a null one is
// left alone here (nothing is read or written, a result is 0) rather than
// writing at the foot of guest memory.
#include <algorithm>

#include "sound/stream_layer/stream_calls.h"
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

// Sets the reader's transfer going from its position: state 2 (3 when it
// has no sectors), nothing delivered, no error, no read, stop limit `limit`.
void reset_reader(StreamReader& reader, uint32_t limit) {
  reader.delivered = 0;
  reader.errors = 0;
  reader.state = reader.size_sectors != 0 ? kReaderReading : kReaderFinished;
  reader.read_in_flight = 0;
  reader.region.address = 0;
  reader.region.length = 0;
  reader.reset_mark = 1;
  reader.stop_limit = limit;
}

// The first free record of the range {start word, count word}; the range is
// cut to the pool, whatever the image's words say.
uint32_t free_in_range(const uint8_t* base, uint32_t start_word, uint32_t count_word) {
  const uint32_t start = guest::load_u32(base, start_word);
  const auto count = static_cast<int32_t>(guest::load_u32(base, count_word));
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t index = uint64_t{start} + static_cast<uint32_t>(i);
    if (index >= kReaderCount) break;
    const uint32_t reader = reader_address(static_cast<uint32_t>(index));
    if (guest::load_u8(base, reader + offsetof(StreamReader, in_use)) == 0) return reader;
  }
  return 0;
}

}  // namespace

uint32_t velra::game::stream_layer::free_reader(const uint8_t* base, uint32_t size_class) {
  return size_class < kSecondRangeClass ? free_in_range(base, kFirstRangeStart, kFirstRangeCount)
                                        : free_in_range(base, kSecondRangeStart, kSecondRangeCount);
}

// Initialises reader r3 on file request r4 from start sector r5 for r6 bytes
// (signed) and binds buffer object r7: state ready, size in whole sectors
// (also the marker sector), position 0, 512 sectors a read, no stop limit;
// with a buffer the read size and threshold start at its whole capacity.
PPC_FUNC_IMPL(__imp__sub_829B28C0) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t request = r32(ctx.r4), start = r32(ctx.r5), buffer = r32(ctx.r7);
  const auto bytes = static_cast<int32_t>(r32(ctx.r6));
  auto& reader = reader_at(base, address);
  reader.buffer = buffer;
  reader.request = request;
  reader.start_sector = static_cast<int32_t>(start);
  reader.size_bytes = int64_t{bytes};
  reader.state = kReaderReady;
  reader.read_in_flight = 0;
  reader.position = 0;
  reader.max_sectors = static_cast<int32_t>(kDefaultMaxSectors);
  const int32_t sectors =
      bytes / static_cast<int32_t>(kSectorBytes) + (bytes % static_cast<int32_t>(kSectorBytes) > 0);
  reader.size_sectors = sectors;
  reader.marker_sector = sectors;
  reader.stop_limit = kWholeFile;
  if (buffer != 0) {
    const auto capacity = static_cast<int32_t>(buffer_capacity(ctx, base, buffer));
    reader.capacity = capacity;
    reader.read_size = capacity;
    reader.threshold = capacity;
  }
  reader.pause = 0;
  reader.in_use = 1;
}

// Takes a reader for buffer object r3 from the pool: size class r4 below 256
// searches the first range, else the second. r3 = the reader, 0 when the
// range has none free.
PPC_FUNC_IMPL(__imp__sub_829B29B0) {
  const uint32_t buffer = r32(ctx.r3);
  const bool first = r32(ctx.r4) < kSecondRangeClass;
  const uint32_t reader = free_reader(base, r32(ctx.r4));
  if (reader == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = reader;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = buffer;
  sub_829B28C0(ctx, base);
  reader_at(base, reader).first_range = first ? 1 : 0;
  ctx.r3 = reader;
}

// Creates a reader for buffer object r3 with size class r4 under the lock.
PPC_FUNC_IMPL(__imp__sub_829B33D8) {
  const uint64_t buffer = ctx.r3, size_class = ctx.r4;
  LibraryLock lock(ctx, base);
  ctx.r3 = buffer;
  ctx.r4 = size_class;
  sub_829B29B0(ctx, base);
}

// The state byte of reader r3.
PPC_FUNC_IMPL(__imp__sub_829B2AD0) {
  const uint32_t reader = r32(ctx.r3);
  if (reader == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = reader_at(base, reader).state;
}

// Sets the position of reader r3 to sector r4, at most its size in sectors
// (signed); answers the stored position.
PPC_FUNC_IMPL(__imp__sub_829B2B10) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const auto wanted = static_cast<int32_t>(r32(ctx.r4));
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  const int32_t position = std::min<int32_t>(wanted, reader.size_sectors);
  reader.position = position;
  ctx.r3 = guest::sign_extend(position);
}

// The position of reader r3 in sectors while it holds a file request, else 0.
PPC_FUNC_IMPL(__imp__sub_829B2B68) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  const auto& reader = reader_at(base, address);
  ctx.r3 = reader.request != 0 ? guest::sign_extend(reader.position) : 0;
}

// Sets the end callback of reader r3: function r4, user word r5.
PPC_FUNC_IMPL(__imp__sub_829B2BB8) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t function = r32(ctx.r4), user = r32(ctx.r5);
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  reader.end_callback = function;
  reader.end_user = user;
}

// Sets the marker sector of reader r3 to r4; a negative r4 sets its size in
// sectors.
PPC_FUNC_IMPL(__imp__sub_829B2BE8) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const auto sector = static_cast<int32_t>(r32(ctx.r4));
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  reader.marker_sector = sector < 0 ? reader.size_sectors.get() : sector;
}

// Sets the refill threshold (r4 bytes) and read size (r5 bytes) of reader r3.
// Answers 1.
PPC_FUNC_IMPL(__imp__sub_829B32A0) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t threshold = r32(ctx.r4), read_size = r32(ctx.r5);
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  reader.threshold = static_cast<int32_t>(threshold);
  reader.read_size = static_cast<int32_t>(read_size);
  ctx.r3 = 1;
}

// Sets the most sectors one read of reader r3 asks for to r4. Answers 1.
PPC_FUNC_IMPL(__imp__sub_829B32D8) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t sectors = r32(ctx.r4);
  LibraryLock lock(ctx, base);
  reader_at(base, address).max_sectors = static_cast<int32_t>(sectors);
  ctx.r3 = 1;
}

// The low word of the byte size of reader r3.
PPC_FUNC_IMPL(__imp__sub_829B3320) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = static_cast<uint32_t>(reader_at(base, address).size_bytes.get());
}

// The 64-bit byte size of reader r3.
PPC_FUNC_IMPL(__imp__sub_829B3360) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = static_cast<uint64_t>(reader_at(base, address).size_bytes.get());
}

// Sets the pause byte of reader r3 to the low byte of r4.
PPC_FUNC_IMPL(__imp__sub_829B3398) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const auto pause = static_cast<uint8_t>(ctx.r4);
  LibraryLock lock(ctx, base);
  reader_at(base, address).pause = pause;
}

// Sets reader r3 up on file r4 with open mode r5, start sector r6 and r7
// sectors (0xFFFFF: the whole file, sized once opened); the service step
// opens the file.
PPC_FUNC_IMPL(__imp__sub_829B3428) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t name = r32(ctx.r4), mode = r32(ctx.r5), start = r32(ctx.r6);
  const auto sectors = static_cast<int32_t>(r32(ctx.r7));
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  reader.name = name;
  reader.open_mode = mode;
  reader.start_sector = static_cast<int32_t>(start);
  reader.size_sectors = sectors;
  reader.size_bytes = int64_t{sectors} * kSectorBytes;
  reader.open_pending = 1;
}

// Sets reader r3 up as sub_829B3428 does and drives the library's passes
// until the open is no longer pending; the state then tells whether the file
// opened (4 = failed).
PPC_FUNC_IMPL(__imp__sub_829B36F8) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint64_t name = ctx.r4, mode = ctx.r5, start = ctx.r6, sectors = ctx.r7;
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  ctx.r4 = name;
  ctx.r5 = mode;
  ctx.r6 = start;
  ctx.r7 = sectors;
  sub_829B3428(ctx, base);
  const auto& reader = reader_at(base, address);
  for (uint32_t pass = 0; pass < kWaitPassLimit; ++pass) {
    sub_829B0900(ctx, base);
    if (reader.open_pending == 0) break;
    sub_829AF168(ctx, base);
    if (reader.open_pending == 0) break;
  }
}

// Resets reader r3 with a stop limit of r4 sectors delivered: it reads on
// from its position. Answers 1.
PPC_FUNC_IMPL(__imp__sub_829B3508) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t limit = r32(ctx.r4);
  LibraryLock lock(ctx, base);
  reset_reader(reader_at(base, address), limit);
  ctx.r3 = 1;
}

// Resets reader r3 without a stop limit. Answers 1.
PPC_FUNC_IMPL(__imp__sub_829B3488) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  reset_reader(reader_at(base, address), kWholeFile);
  ctx.r3 = 1;
}

// Binds buffer object r4 to reader r3; its capacity becomes the reader's
// capacity, read size and threshold.
PPC_FUNC_IMPL(__imp__sub_829B3680) {
  const uint32_t address = r32(ctx.r3), buffer = r32(ctx.r4);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  reader.buffer = buffer;
  if (buffer == 0) return;
  const auto capacity = static_cast<int32_t>(buffer_capacity(ctx, base, buffer));
  reader.capacity = capacity;
  reader.read_size = capacity;
  reader.threshold = capacity;
}

// Without the lock: 0 while an open is pending, else 1 when reader r3 holds
// the file it opened.
PPC_FUNC_IMPL(__imp__sub_829B2830) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const auto& reader = reader_at(base, address);
  ctx.r3 = reader.open_pending == 0 && reader.file_open != 0 ? 1 : 0;
}

// Without the lock: 1 while reader r3 has an open pending or a file open.
PPC_FUNC_IMPL(__imp__sub_829B2860) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const auto& reader = reader_at(base, address);
  ctx.r3 = reader.open_pending != 0 || reader.file_open != 0 ? 1 : 0;
}

// Cancels the pending I/O of reader r3's request. A read that the file layer
// is still writing is not cut: the stop is marked pending and the service
// step ends it once the read is back; otherwise the reader is ready at once.
PPC_FUNC_IMPL(__imp__sub_829B3590) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  auto& reader = reader_at(base, address);
  ctx.r3 = reader.request.get();
  sub_829AB7F0(ctx, base);
  if (reader.state == kReaderReading && reader.read_in_flight == 1) {
    reader.stop_pending = 1;
    reader.reset_mark = 0;
  } else {
    reader.state = kReaderReady;
  }
}

// Stops reader r3: cancels as sub_829B3590, asks the service step to close
// the file it opened and drops a pending open.
PPC_FUNC_IMPL(__imp__sub_829B37B8) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  sub_829B3590(ctx, base);
  auto& reader = reader_at(base, address);
  if (reader.file_open == 1) reader.close_pending = 1;
  reader.open_pending = 0;
}

// Cancels reader r3 and drives the library's passes until it is ready with
// no read region.
PPC_FUNC_IMPL(__imp__sub_829B3758) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  sub_829B3590(ctx, base);
  const auto& reader = reader_at(base, address);
  drive_passes_until(ctx, base,
                     [&] { return reader.state == kReaderReady && reader.region.address == 0; });
}

// Cancels and stops reader r3 and drives the library's passes until its file
// is closed.
PPC_FUNC_IMPL(__imp__sub_829B3810) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  sub_829B3758(ctx, base);
  ctx.r3 = address;
  sub_829B37B8(ctx, base);
  const auto& reader = reader_at(base, address);
  drive_passes_until(ctx, base, [&] { return reader.file_open == 0; });
}

// Destroys reader r3 (0 is allowed): waits for it to stop and close its file,
// then clears the 104 bytes, which frees the record.
PPC_FUNC_IMPL(__imp__sub_829B3868) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  sub_829B3758(ctx, base);
  ctx.r3 = address;
  sub_829B3810(ctx, base);
  guest::fill_guest(base, address, 0, kReaderSize);
}
