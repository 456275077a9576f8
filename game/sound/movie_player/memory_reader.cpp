// The memory source of a movie: the memory reader over the buffer named in
// the creation parameters, its attachment to the decoder instance as a data
// source, its reset, and the header chunk at the start of the memory source
// (kept in place, or copied out and the reader drained), plus the video
// library's start and the two forwarders of the video output.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

// Buffer interface operations of the reader, by table offset.
constexpr uint32_t kReset = 20, kAcquire = 24, kCommit = 32, kQuery = 36;
constexpr uint32_t kSideFree = 0, kSideData = 1;
constexpr uint32_t kMemorySourceKind = 2;  // data source kind of the decoder instance
constexpr uint32_t kReaderNotAttached = 2;

void reader_call(PPCContext& ctx, uint8_t* base, uint32_t reader, uint32_t slot) {
  ctx.r3 = reader;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, reader) + slot));
}

uint32_t word(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}

// Binds the reader (or 0 to unbind) as the instance's memory source when
// the handle attaches its reader at all: 0, or -1 when the instance refused.
void bind_source(PPCContext& ctx, uint8_t* base, uint32_t handle, bool attach) {
  const uint32_t reader = word(base, handle, MovieHandle::kMemoryReader);
  if (word(base, handle, MovieHandle::kParams) == kReaderNotAttached || reader == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = word(base, handle, MovieHandle::kInstance);
  ctx.r4 = kMemorySourceKind;
  ctx.r5 = attach ? reader : 0;
  ctx.r6 = 0;
  sub_829CE9E8(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? guest::sign_extend(-1) : 0;
}

// The report of a memory source without a reader.
void report_no_reader(PPCContext& ctx, uint8_t* base) {
  report_text(ctx, base, "movie: no memory reader for the memory source");
}

}  // namespace

// Memory reader of the handle r3 over its memory source, for the source
// kinds that have one: the reader, or 0 (none needed; or none to be had,
// which is reported and destroys the handle).
PPC_FUNC_IMPL(__imp__sub_829C1928) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = handle + MovieHandle::kParams;
  sub_829C1908(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = word(base, handle, MovieHandle::kSourceBuffer);
  ctx.r4 = word(base, handle, MovieHandle::kSourceSize);
  ctx.r5 = 0;
  sub_829A8860(ctx, base);
  const uint32_t reader = r32(ctx.r3);
  if (reader == 0) {
    report_no_reader(ctx, base);
    ctx.r3 = handle;
    sub_829C0700(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = reader;
}

// 1 when the handle r3's creation parameter word 0 is 2 (reader not
// attached), else 0.
PPC_FUNC_IMPL(__imp__sub_829C18F0) {
  ctx.r3 = word(base, r32(ctx.r3), MovieHandle::kParams) == kReaderNotAttached ? 1 : 0;
}

// Attaches the handle r3's memory reader to its decoder instance: 0 (done or
// nothing to do) or -1 (refused).
PPC_FUNC_IMPL(__imp__sub_829C19B8) { bind_source(ctx, base, r32(ctx.r3), true); }
// Detaches the handle r3's memory reader from its decoder instance: as the
// attach.
PPC_FUNC_IMPL(__imp__sub_829C1AE0) { bind_source(ctx, base, r32(ctx.r3), false); }

// Resets the handle r3's memory reader, when there is one.
PPC_FUNC_IMPL(__imp__sub_829C1A40) {
  if (const uint32_t reader = word(base, r32(ctx.r3), MovieHandle::kMemoryReader)) {
    reader_call(ctx, base, reader, kReset);
  }
}

// Resets the header chunk fields of the handle r3: not searched, none found,
// no header block seen (-1).
PPC_FUNC_IMPL(__imp__sub_829C1A20) {
  const uint32_t handle = r32(ctx.r3);
  guest::store_u32(base, handle + MovieHandle::kChunkSearched, 0);
  guest::store_u32(base, handle + MovieHandle::kChunkAddress, 0);
  guest::store_u32(base, handle + MovieHandle::kChunkLength, 0);
  guest::store_u32(base, handle + MovieHandle::kHeaderSeen, 0xFFFFFFFF);
}

// Header chunk search of the handle r3 over the data its memory reader holds.
// Found, the payload is either copied to the copy buffer (and the reader
// drained and reset) or kept in place with the reader detached, so that the
// memory source keeps it; none found leaves {0, 0}. Either way the chunk
// counts as searched.
PPC_FUNC_IMPL(__imp__sub_829C1D68) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t reader = word(base, handle, MovieHandle::kMemoryReader);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t region = frame.local(0x50);
  const uint32_t payload = frame.local(0x58);
  const uint32_t drained = frame.local(0x60);
  guest::store_u32(base, payload, 0);
  guest::store_u32(base, payload + 4, 0);

  // Without a reader there is no data to search (its table is never read).
  uint32_t count = 0;
  if (reader != 0) {
    ctx.r4 = kSideData;
    reader_call(ctx, base, reader, kQuery);
    count = r32(ctx.r3);
  }
  uint32_t found = 0;
  if (count != 0) {
    guest::store_u32(base, region, word(base, handle, MovieHandle::kSourceBuffer));
    guest::store_u32(base, region + 4, count);
    ctx.r3 = region;
    ctx.r4 = kTagHeaderChunk;
    ctx.r5 = kTagHeaderStop;
    ctx.r6 = payload;
    sub_829B68C0(ctx, base);
    found = r32(ctx.r3);
  }
  const auto set = [&](uint32_t offset, uint32_t value) {
    guest::store_u32(base, handle + offset, value);
  };
  if (found == 0) {
    set(MovieHandle::kChunkAddress, 0);
    set(MovieHandle::kChunkLength, 0);
    set(MovieHandle::kChunkSearched, 1);
    return;
  }
  const uint32_t address = guest::load_u32(base, payload);
  const uint32_t length = guest::load_u32(base, payload + 4);
  const uint32_t copy = word(base, handle, MovieHandle::kChunkCopy);
  if (copy != 0) {
    guest::copy_guest(base, copy, address, length);
    set(MovieHandle::kChunkAddress, copy);
    set(MovieHandle::kChunkLength, length);
    set(MovieHandle::kChunkSearched, 1);
    ctx.r4 = kSideData;
    ctx.r5 = 0x7FFFFFFF;
    ctx.r6 = drained;
    reader_call(ctx, base, reader, kAcquire);
    ctx.r4 = kSideFree;
    ctx.r5 = drained;
    reader_call(ctx, base, reader, kCommit);
    reader_call(ctx, base, reader, kReset);
    return;
  }
  set(MovieHandle::kChunkAddress, address);
  set(MovieHandle::kChunkLength, length);
  set(MovieHandle::kChunkSearched, 1);
  ctx.r3 = handle;
  sub_829C1AE0(ctx, base);
}

// Refresh of the handle r3's header chunk when the pictures reach a new
// header block: search again and hand the inner chunk to the player arena.
PPC_FUNC_IMPL(__imp__sub_829C1F60) {
  const uint32_t handle = r32(ctx.r3);
  if (word(base, handle, MovieHandle::kMemoryReader) == 0) return;
  sub_829C1D68(ctx, base);
  ctx.r3 = handle;
  sub_829C1A60(ctx, base);
}

// Video library shut-down.
PPC_FUNC_IMPL(__imp__sub_829C1580) { sub_829D0DC0(ctx, base); }
// Releases the player arena r3.
PPC_FUNC_IMPL(__imp__sub_829C1598) { sub_829D0F08(ctx, base); }

// Video library start: the decoder's tables, then the movie player's error
// forwarder as the video library's callback with the user word 0.
PPC_FUNC_IMPL(__imp__sub_829C1B48) {
  sub_829D1128(ctx, base);
  ctx.r3 = kErrorForwarder;
  ctx.r4 = 0;
  sub_829D0E10(ctx, base);
}
