// Timed data in a movie's header block: named entries of numbered tracks,
// each track a run of items with a start, a length (in the track's units per
// second) and a data payload, all of them tagged chunks. Every frame the game
// asks for the item of one entry that covers the movie's presentation time;
// the handle's cursor remembers the item found last, so the game learns
// whether the item changed. Runs on the game's thread without the module
// lock: the header block does not change while the movie plays.
#include <algorithm>

#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/timed_data.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using velra::game::streaming::MemRegion;

constexpr uint32_t kChunkHeader = 16;

int32_t s32(uint64_t reg) { return static_cast<int32_t>(r32(reg)); }

MemRegion region_at(const uint8_t* base, uint32_t address) {
  return MemRegion{guest::load_u32(base, address),
                   static_cast<int32_t>(guest::load_u32(base, address + 4))};
}

void put_region(uint8_t* base, uint32_t address, uint32_t start, int32_t length) {
  guest::store_u32(base, address, start);
  guest::store_u32(base, address + 4, static_cast<uint32_t>(length));
}

// The payload of the chunk tagged tag in region into the region out.
void find_chunk(PPCContext& ctx, uint8_t* base, uint32_t region, uint32_t tag, uint32_t out) {
  ctx.r3 = region;
  ctx.r4 = tag;
  ctx.r5 = TimedDataTags::kEnd;
  ctx.r6 = out;
  sub_829BE2A8(ctx, base);
}

// The integer text of the chunk tagged tag in region (-1 without one),
// read into the word at scratch.
int32_t chunk_number(PPCContext& ctx, uint8_t* base, uint32_t region, uint32_t tag,
                     uint32_t scratch) {
  ctx.r3 = region;
  ctx.r4 = tag;
  ctx.r5 = TimedDataTags::kEnd;
  ctx.r6 = scratch;
  sub_829BE310(ctx, base);
  return static_cast<int32_t>(guest::load_u32(base, scratch));
}

// rest = the part of whole after part.
void rest_after(PPCContext& ctx, uint8_t* base, uint32_t whole, uint32_t part, uint32_t rest) {
  ctx.r3 = whole;
  ctx.r4 = part;
  ctx.r5 = rest;
  sub_829BE370(ctx, base);
}

// Whether the time numerator / denominator has reached start units of a
// track of scale units per second.
bool due(PPCContext& ctx, uint8_t* base, int32_t start, int32_t scale, int32_t numerator,
         int32_t denominator) {
  ctx.r3 = guest::sign_extend(start);
  ctx.r4 = guest::sign_extend(scale);
  ctx.r5 = guest::sign_extend(numerator);
  ctx.r6 = guest::sign_extend(denominator);
  sub_829BE578(ctx, base);
  return r32(ctx.r3) != 0;
}

// Byte comparison of two zero-terminated texts, terminator included.
bool same_text(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t x = guest::load_u8(base, a + i);
    if (x != guest::load_u8(base, b + i)) return false;
    if (x == 0) return true;
  }
}

// The walk the entry and track searches share: the first chunk tagged tag in
// region whose match test passes, its payload into out ({0, 0} when none).
// Each step moves past the chunk just examined, which lies inside the
// region, so the walk ends.
template <typename Match>
void search_chunks(PPCContext& ctx, uint8_t* base, uint32_t region, uint32_t tag, uint32_t out,
                   Match match) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t rest = frame.local(0x50), found = frame.local(0x58);
  put_region(base, out, 0, 0);
  guest::copy_guest(base, rest, region, sizeof(MemRegion));
  while (region_at(base, rest).length >= static_cast<int32_t>(kChunkHeader)) {
    find_chunk(ctx, base, rest, tag, found);
    if (guest::load_u32(base, found) == 0) return;
    if (match(found, frame.local(0x60))) {
      guest::copy_guest(base, out, found, sizeof(MemRegion));
      return;
    }
    rest_after(ctx, base, region, found, rest);
  }
}

}  // namespace

// Chunk search r4 (stopping at r5) in a copy of region r3, the payload into
// the region r6; a region at address 0 gives {0, 0}.
PPC_FUNC_IMPL(__imp__sub_829BE2A8) {
  const uint32_t region = r32(ctx.r3), tag = r32(ctx.r4), stop = r32(ctx.r5), out = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, region, sizeof(MemRegion));
  if (guest::load_u32(base, copy) == 0) {
    put_region(base, out, 0, 0);
    return;
  }
  ctx.r3 = copy;
  ctx.r4 = tag;
  ctx.r5 = stop;
  ctx.r6 = out;
  sub_829B68C0(ctx, base);
}

// The rest r5 of region r3 after its sub-region r4: from the end of r4 to
// the end of r3. r3 = the rest's length.
PPC_FUNC_IMPL(__imp__sub_829BE370) {
  const MemRegion whole = region_at(base, r32(ctx.r3));
  const MemRegion part = region_at(base, r32(ctx.r4));
  const uint32_t from = part.address + static_cast<uint32_t>(part.length.get());
  const uint32_t to = whole.address + static_cast<uint32_t>(whole.length.get());
  const auto length = static_cast<int32_t>(to - from);
  put_region(base, r32(ctx.r5), from, length);
  ctx.r3 = guest::sign_extend(length);
}

// Whether handle r3 has a header block.
PPC_FUNC_IMPL(__imp__sub_829BE290) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kChunkAddress) != 0 ? 1 : 0;
}

// Time order: whether c / d seconds have reached a units of b per second
// (b * c >= a * d in 64 bits); a negative a or c counts as 0.
PPC_FUNC_IMPL(__imp__sub_829BE578) {
  const int32_t a = s32(ctx.r3), c = s32(ctx.r5);
  ctx.r3 = guest::sign_extend(a < 0 ? 0 : a);
  ctx.r5 = guest::sign_extend(c < 0 ? 0 : c);
  sub_829CDC18(ctx, base);
}

// The entry of region r3 whose name chunk holds the text r4, its payload
// into r5 ({0, 0} when none; an entry without a name is passed over).
PPC_FUNC_IMPL(__imp__sub_829BE3A8) {
  const uint32_t region = r32(ctx.r3), name = r32(ctx.r4), out = r32(ctx.r5);
  search_chunks(ctx, base, region, TimedDataTags::kEntry, out,
                [&](uint32_t entry, uint32_t scratch) {
                  find_chunk(ctx, base, entry, TimedDataTags::kName, scratch);
                  const uint32_t text = guest::load_u32(base, scratch);
                  return text != 0 && same_text(base, text, name);
                });
}

// The track of entry region r3 whose id chunk reads r4 (a track without one
// reads -1), its payload into r5 ({0, 0} when none).
PPC_FUNC_IMPL(__imp__sub_829BE4A8) {
  const uint32_t region = r32(ctx.r3), out = r32(ctx.r5);
  const int32_t number = s32(ctx.r4);
  search_chunks(ctx, base, region, TimedDataTags::kTrack, out,
                [&](uint32_t track, uint32_t scratch) {
                  return chunk_number(ctx, base, track, TimedDataTags::kId, scratch) == number;
                });
}

// The item of track region r3 that covers the time r4 / r5 with the offset
// r6 added to every start, its payload into r7 ({0, 0} when none): the last
// of the items (in ascending start order) whose start is due, unless its end
// is due too.
PPC_FUNC_IMPL(__imp__sub_829BE598) {
  const uint32_t track = r32(ctx.r3), out = r32(ctx.r7);
  const int32_t numerator = s32(ctx.r4), denominator = s32(ctx.r5), offset = s32(ctx.r6);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t current = frame.local(0x50), rest = frame.local(0x58), next = frame.local(0x60);
  const uint32_t scratch = frame.local(0x68);
  put_region(base, out, 0, 0);
  const int32_t scale = chunk_number(ctx, base, track, TimedDataTags::kScale, scratch);
  const auto start_due = [&](int32_t start) {
    return due(ctx, base,
               static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(offset)),
               scale, numerator, denominator);
  };
  find_chunk(ctx, base, track, TimedDataTags::kItem, current);
  if (guest::load_u32(base, current) == 0) return;
  int32_t start = chunk_number(ctx, base, current, TimedDataTags::kStart, scratch);
  rest_after(ctx, base, track, current, rest);
  if (!start_due(start)) return;
  while (region_at(base, rest).length >= static_cast<int32_t>(kChunkHeader)) {
    find_chunk(ctx, base, rest, TimedDataTags::kItem, next);
    if (guest::load_u32(base, next) == 0) break;
    rest_after(ctx, base, track, next, rest);
    const int32_t later = chunk_number(ctx, base, next, TimedDataTags::kStart, scratch);
    if (!start_due(later)) break;
    guest::copy_guest(base, current, next, sizeof(MemRegion));
    start = later;
  }
  const int32_t length = chunk_number(ctx, base, current, TimedDataTags::kLength, scratch);
  if (start_due(static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length))))
    return;
  guest::copy_guest(base, out, current, sizeof(MemRegion));
}

// Inner lookup of handle r3: entry named r4, cursor r5, time r6 / r7, into
// the 24-byte result r8. r3 = 1 when an item covers the time; the result's
// changed word is 0 only when it is the item the cursor found last, which
// the cursor then remembers.
PPC_FUNC_IMPL(__imp__sub_829BE750) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4), cursor = r32(ctx.r5);
  const int32_t numerator = s32(ctx.r6), denominator = s32(ctx.r7);
  const uint32_t result = r32(ctx.r8);
  using R = MovieTimedDataResult;
  guest::fill_guest(base, result, 0, R::kSize);
  ctx.r3 = handle;
  sub_829BDDE0(ctx, base);
  if (r32(ctx.r3) != 2) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = handle;
  sub_829BE290(ctx, base);
  if (r32(ctx.r3) == 0) return;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t entry = frame.local(0x50), track = frame.local(0x58), item = frame.local(0x60);
  const uint32_t scratch = frame.local(0x68);
  auto search = [&](PPCFunc* routine, uint32_t region, uint64_t key, uint32_t out) {
    ctx.r3 = region;
    ctx.r4 = key;
    ctx.r5 = out;
    routine(ctx, base);
  };
  search(sub_829BE3A8, handle + MovieHandle::kChunkAddress, name, entry);
  if (guest::load_u32(base, entry) == 0) {
    ctx.r3 = 0;
    return;
  }
  search(sub_829BE4A8, entry, guest::load_u32(base, cursor + MovieTimedDataCursor::kTrack), track);
  ctx.r3 = track;
  ctx.r4 = guest::sign_extend(numerator);
  ctx.r5 = guest::sign_extend(denominator);
  ctx.r6 = guest::sign_extend(
      static_cast<int32_t>(guest::load_u32(base, cursor + MovieTimedDataCursor::kOffset)));
  ctx.r7 = item;
  sub_829BE598(ctx, base);
  const uint32_t found = guest::load_u32(base, item);
  if (found == 0) {
    ctx.r3 = 0;
    return;
  }
  const auto put = [&](uint32_t offset, int32_t value) {
    guest::store_u32(base, result + offset, static_cast<uint32_t>(value));
  };
  put(R::kScale, chunk_number(ctx, base, track, TimedDataTags::kScale, scratch));
  put(R::kStart, chunk_number(ctx, base, item, TimedDataTags::kStart, scratch));
  put(R::kLength, chunk_number(ctx, base, item, TimedDataTags::kLength, scratch));
  find_chunk(ctx, base, item, TimedDataTags::kData, result + R::kData);
  const uint32_t last = cursor + MovieTimedDataCursor::kLastItem;
  if (guest::load_u32(base, last) != 0 && guest::load_u32(base, last) == found) {
    put(R::kChanged, 0);
  } else {
    put(R::kChanged, 1);
    guest::store_u32(base, last, found);
  }
  ctx.r3 = 1;
}

// Lookup of handle r3 at its presentation time (0 / 1 when it has none):
// entry named r4, cursor r5, into the 24-byte result r6.
PPC_FUNC_IMPL(__imp__sub_829BE8F8) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4), cursor = r32(ctx.r5);
  const uint32_t result = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t numerator = frame.local(0x50), denominator = frame.local(0x54);
  guest::store_u32(base, numerator, 0);
  guest::store_u32(base, denominator, 1);
  ctx.r3 = handle;
  ctx.r4 = numerator;
  ctx.r5 = denominator;
  sub_829BDBB8(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = name;
  ctx.r5 = cursor;
  ctx.r6 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, numerator)));
  ctx.r7 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, denominator)));
  ctx.r8 = result;
  sub_829BE750(ctx, base);
}

// The game's per-frame timed-data call on handle r3: the item of the fixed
// entry due now has its data copied into buffer r4 (at most r5 bytes, no
// terminator added) and the record r6 receives {changed, whole data length,
// scale, start, length}, or five zero words when there is no data. r3 = 1
// when an item was found.
PPC_FUNC_IMPL(__imp__sub_829BE948) {
  const uint32_t handle = r32(ctx.r3), buffer = r32(ctx.r4), out = r32(ctx.r6);
  const int32_t room = s32(ctx.r5);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t local = frame.local(0x50), cursor = frame.local(0x68);
  if (guest::load_u32(base, handle + MovieHandle::kWord76) != 0) {
    ctx.r3 = kTextTimedLookupFlag;
    sub_829C14A8(ctx, base);
  }
  guest::store_u32(base, cursor, 0);
  ctx.r3 = handle;
  ctx.r4 = cursor;
  sub_829BE280(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = kTimedEntryName;
  ctx.r5 = guest::load_u32(base, cursor);
  ctx.r6 = local;
  sub_829BE8F8(ctx, base);
  const uint64_t found = ctx.r3;
  using R = MovieTimedDataResult;
  const uint32_t data = guest::load_u32(base, local + R::kData);
  const auto length = static_cast<int32_t>(guest::load_u32(base, local + R::kDataLength));
  if (data != 0) {
    const int32_t copied = std::max(0, std::min(room, length));
    guest::copy_guest(base, buffer, data, static_cast<uint32_t>(copied));
    const uint32_t words[kGameTimedResultWords] = {
        guest::load_u32(base, local + R::kChanged), static_cast<uint32_t>(length),
        guest::load_u32(base, local + R::kScale), guest::load_u32(base, local + R::kStart),
        guest::load_u32(base, local + R::kLength)};
    for (uint32_t i = 0; i < kGameTimedResultWords; ++i) {
      guest::store_u32(base, out + 4 * i, words[i]);
    }
  } else {
    guest::fill_guest(base, out, 0, 4 * kGameTimedResultWords);
  }
  ctx.r3 = found;
}
