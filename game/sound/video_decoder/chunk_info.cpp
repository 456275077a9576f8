// Chunk information records of the player arenas: a pool of eight 76-byte
// records (a row of the record-pool engine), each holding the set-up chunk
// of a movie's header block as its region, the payloads of the region's two
// top-level chunks, and the look-up of one line of the table kept in the
// second chunk. The tags, scan formats and the float constant are guest
// data. A table index that does not scan, or that lies outside the table
// chunk, answers as no entry: nothing is read past the table.
#include "sound/video_decoder/chunk_info_records.h"
#include "sound/video_decoder/record_pools.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using R = ChunkInfoRecord;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }

// Searches the region record at `region` for the chunk tagged `tag`, stopping
// at a chunk tagged `stop`; the payload {address, size} goes to `out`.
void find_chunk(PPCContext& ctx, uint8_t* base, uint32_t region, uint32_t tag, uint32_t stop,
                uint32_t out) {
  ctx.r3 = region;
  ctx.r4 = tag;
  ctx.r5 = stop;
  ctx.r6 = out;
  sub_829B68C0(ctx, base);
}

// Payload {address, size} of the chunk tagged `tag` inside chunk B of the
// record, through the routine the arena uses too.
void find_in_b(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t tag, uint32_t address_out,
               uint32_t size_out) {
  ctx.r3 = record;
  ctx.r4 = tag;
  ctx.r5 = kTagStop;
  ctx.r6 = address_out;
  ctx.r7 = size_out;
  sub_829D13C0(ctx, base);
}

// The C runtime's formatted scan of `text` with `format` into the three
// words from `first_out` (the formats use one or three); answers the number
// of values it assigned.
int32_t scan(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t format, uint32_t first_out) {
  ctx.r3 = text;
  ctx.r4 = format;
  ctx.r5 = first_out;
  ctx.r6 = first_out + 4;
  ctx.r7 = first_out + 8;
  sub_829EEB10(ctx, base);
  return s32(r32(ctx.r3));
}

}  // namespace

// Pool start: clears the pool's 620 bytes, capacity 8, spare word 0.
PPC_FUNC_IMPL(__imp__sub_829D1458) {
  reset_pool(base, kChunkInfoPool);
  ctx.r3 = kChunkInfoSpareWord;
  sub_829D1448(ctx, base);
}
// Clears the word r3 (the pool's spare word).
PPC_FUNC_IMPL(__imp__sub_829D1448) { guest::store_u32(base, r32(ctx.r3), 0); }
// Pool start, as the arena module's start-up calls it.
PPC_FUNC_IMPL(__imp__sub_829D1608) { sub_829D1458(ctx, base); }

// The first free record among the capacity's first records, or 0.
PPC_FUNC_IMPL(__imp__sub_829D1270) { ctx.r3 = first_free_record(base, kChunkInfoPool); }

// Values of the record r3 when taken: the image's float constant in +60 and
// +64, 0 in +68, +72 and +4.
PPC_FUNC_IMPL(__imp__sub_829D12B0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t scale = guest::load_u32(base, kChunkInfoScale);
  guest::store_u32(base, record + R::kScale0, scale);
  guest::store_u32(base, record + R::kScale1, scale);
  guest::store_u32(base, record + R::kWord68, 0);
  guest::store_u32(base, record + R::kWord72, 0);
  guest::store_u32(base, record + R::kWord4, 0);
}

// Take: r3 = the first free record with its values set and marked in use (the
// count goes up), or 0 with nothing changed when all are taken.
PPC_FUNC_IMPL(__imp__sub_829D14A8) {
  ctx.r3 = take_record(base, kChunkInfoPool, [&](uint32_t record) {
    ctx.r3 = record;
    sub_829D12B0(ctx, base);
  });
}

// Release of the record r3: free again and the count goes down; 0 does
// nothing.
PPC_FUNC_IMPL(__imp__sub_829D12D8) { release_record(base, kChunkInfoPool, r32(ctx.r3)); }

// Region of the record r3 := {r4, r5}, then the scan for its two chunks.
PPC_FUNC_IMPL(__imp__sub_829D1500) {
  const uint32_t record = r32(ctx.r3);
  guest::store_u32(base, record + R::kRegion, r32(ctx.r4));
  guest::store_u32(base, record + R::kRegion + 4, r32(ctx.r5));
  guest::store_u32(base, record + R::kHasRegion, 1);
  ctx.r3 = record;
  sub_829D1300(ctx, base);
}

// Scan of the record r3's region: the payloads of chunk A and chunk B, each
// searched from the region's start and stopped by the stop tag ({0, 0} when
// absent). Without a region both are {0, 0}. Either way both scanned words
// become 1.
PPC_FUNC_IMPL(__imp__sub_829D1300) {
  const uint32_t record = r32(ctx.r3);
  if (guest::load_u32(base, record + R::kRegion) != 0) {
    find_chunk(ctx, base, record + R::kRegion, kTagChunkA, kTagStop, record + R::kChunkA);
    find_chunk(ctx, base, record + R::kRegion, kTagChunkB, kTagStop, record + R::kChunkB);
  } else {
    for (uint32_t chunk : {R::kChunkA, R::kChunkB}) {
      guest::store_u32(base, record + chunk, 0);
      guest::store_u32(base, record + chunk + 4, 0);
    }
  }
  guest::store_u32(base, record + R::kScannedA, 1);
  guest::store_u32(base, record + R::kScannedB, 1);
}

// Chunk tagged r4 inside chunk B of the record r3, stopping at a chunk
// tagged r5: its payload address into the word r6 and its size into the word
// r7; 0 and 0 when chunk B was not found or holds no such chunk.
PPC_FUNC_IMPL(__imp__sub_829D13C0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t tag = r32(ctx.r4), stop = r32(ctx.r5);
  const uint32_t address_out = r32(ctx.r6), size_out = r32(ctx.r7);
  uint32_t address = 0, size = 0;
  if (guest::load_u32(base, record + R::kScannedB) == 1 &&
      guest::load_u32(base, record + R::kChunkB) != 0) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t found = frame.local(80);
    find_chunk(ctx, base, record + R::kChunkB, tag, stop, found);
    address = guest::load_u32(base, found);
    size = guest::load_u32(base, found + 4);
  }
  guest::store_u32(base, address_out, address);
  guest::store_u32(base, size_out, size);
}

// Table entry of the record r3 for entries of r4 bytes: the index k from the
// index chunk, then the line at table + k x r4 gives (x, y, z), y into the
// word r5 and z into the word r6. No index chunk, an index that does not
// scan, or a line that does not lie whole inside the table chunk: 0 and
// 0x7FFFFFFF. No table chunk: 0x7FFFFFFF into r5, r6 unchanged.
PPC_FUNC_IMPL(__imp__sub_829D1518) {
  const uint32_t record = r32(ctx.r3);
  const int32_t entry_size = s32(r32(ctx.r4));
  const uint32_t first_out = r32(ctx.r5), second_out = r32(ctx.r6);
  guest::Frame frame(ctx, base, 144);
  const uint32_t index_chunk = frame.local(80), table_chunk = frame.local(88);
  const uint32_t numbers = frame.local(96);
  auto no_entry = [&] {
    guest::store_u32(base, first_out, kNoEntryFirst);
    guest::store_u32(base, second_out, kNoEntrySecond);
  };
  find_in_b(ctx, base, record, kTagIndex, index_chunk, index_chunk + 4);
  const uint32_t index_text = guest::load_u32(base, index_chunk);
  if (index_text == 0) {
    no_entry();
    return;
  }
  if (scan(ctx, base, index_text, kIndexFormat, numbers) != 1) {
    no_entry();
    return;
  }
  const int64_t k = s32(guest::load_u32(base, numbers));
  find_in_b(ctx, base, record, kTagTable, table_chunk, table_chunk + 4);
  const uint32_t table = guest::load_u32(base, table_chunk);
  if (table == 0) {
    guest::store_u32(base, first_out, kNoEntrySecond);
    return;
  }
  const int64_t table_size = guest::load_u32(base, table_chunk + 4);
  if (k < 0 || entry_size < 0 || (k + 1) * entry_size > table_size) {
    no_entry();
    return;
  }
  const uint32_t line = table + static_cast<uint32_t>(k * entry_size);
  if (scan(ctx, base, line, kEntryFormat, numbers) != 3) {
    no_entry();
    return;
  }
  guest::store_u32(base, first_out, guest::load_u32(base, numbers + 4));
  guest::store_u32(base, second_out, guest::load_u32(base, numbers + 8));
}
