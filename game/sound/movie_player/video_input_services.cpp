// Services of the video node around its input: the unit reader that cuts
// the buffered elementary stream into decodable units at start codes, the
// input-complete test, the video sequence description and the feeding of a
// saved header block to the decoder.
//
// A unit begins with a start code of the unit start set (first slice,
// picture, group, sequence header or end) and ends at the last boundary
// (picture, group, sequence header or end) buffered, so that it holds every
// complete picture; headers are never cut off from the picture they lead.
// The slot remembers {last boundary, end of data scanned} so that data
// already searched is not searched again while nothing new has arrived.
#include <algorithm>

#include "sound/movie_player/time_records.h"
#include "sound/movie_player/video_component_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using SC = StartCodeClass;

// Bytes at the end of a region without a start code that may still begin one.
constexpr int32_t kStartCodeTail = 3;
constexpr uint32_t kStartCodeSize = 4;

uint32_t search(PPCContext& ctx, uint8_t* base, PPCFunc* direction, uint32_t split, uint32_t mask,
                uint32_t class_out) {
  return r32(call(ctx, base, direction, {split, mask, class_out}));
}

}  // namespace

// Next unit at the head of the video input of the player r3: *r4 length, *r5
// class, *r6 skip (all 0 while no complete unit is buffered). Bytes before the
// first unit start code are garbage to skip (all but the last three when
// there is none); a sequence end is a unit of its own four bytes. r3 = 0, the
// slot layer's error, or the recorded 0xFF000F1C when no complete unit can
// ever fit the input buffer.
PPC_FUNC_IMPL(__imp__sub_829C9E48) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t length_out = r32(ctx.r4);
  const uint32_t class_out = r32(ctx.r5);
  const uint32_t skip_out = r32(ctx.r6);
  for (uint32_t w : {length_out, class_out, skip_out}) guest::store_u32(base, w, 0);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t split = frame.local(0x50);
  const uint32_t found_class = frame.local(0x70);
  const uint32_t mark_address = frame.local(0x74), mark_end = frame.local(0x78);
  if (const uint32_t r = read_input_split(ctx, base, player, split)) {
    ctx.r3 = r;
    return;
  }
  const uint32_t address0 = guest::load_u32(base, split + SplitData::kAddress0);
  const int32_t length0 = load_s32(base, split + SplitData::kLength0);
  const uint32_t address1 = guest::load_u32(base, split + SplitData::kAddress1);
  const int32_t length1 = load_s32(base, split + SplitData::kLength1);
  if (length0 <= 0) {
    ctx.r3 = 0;
    return;
  }

  const uint32_t head = search(ctx, base, sub_829C7248, split, SC::kUnitStart, found_class);
  if (head != address0) {
    int64_t garbage = 0;
    if (head != 0) {
      garbage = r32(call(ctx, base, sub_829C7190, {split, head}));
    } else {
      garbage = int64_t{length0} + std::max(length1, 0) - kStartCodeTail;
    }
    garbage = std::max<int64_t>(garbage, 0);
    guest::store_u32(base, length_out, static_cast<uint32_t>(garbage));
    guest::store_u32(base, skip_out, garbage > 0 ? 1 : 0);
    ctx.r3 = 0;
    return;
  }
  const uint32_t unit_class = guest::load_u32(base, found_class);
  guest::store_u32(base, length_out, kStartCodeSize);
  guest::store_u32(base, class_out, unit_class);
  if (unit_class == SC::kSequenceEnd) {
    ctx.r3 = 0;
    return;
  }

  const uint32_t slot = input_channel(base, player);
  call(ctx, base, sub_829D2650, {player, slot, mark_address, mark_end});
  uint32_t boundary = guest::load_u32(base, mark_address);
  bool usable = r32(call(ctx, base, sub_829C8BE8, {split, unit_class, boundary})) == 0;
  if (!usable) {
    const uint32_t end = length1 > 0 ? address1 + static_cast<uint32_t>(length1)
                                     : address0 + static_cast<uint32_t>(length0);
    if (end != guest::load_u32(base, mark_end)) {
      boundary = search(ctx, base, sub_829C7390, split, SC::kBoundary, found_class);
      call(ctx, base, sub_829D2698, {player, slot, boundary, end});
      const uint32_t cls = guest::load_u32(base, found_class);
      // A boundary inside the unit's own start code ends nothing; a picture
      // (group) boundary needs a complete picture (group) ahead of it when the
      // unit begins with the headers that lead one.
      usable =
          boundary != 0 && r32(call(ctx, base, sub_829C7190, {split, boundary})) >= kStartCodeSize;
      const auto leads = [&](uint32_t needs, uint32_t of_class) {
        if ((unit_class & needs) == 0) return true;
        const uint32_t first = search(ctx, base, sub_829C7248, split, of_class, found_class);
        return first != 0 && first != boundary;
      };
      if (usable && cls == SC::kPicture) {
        usable = leads(SC::kGroup | SC::kSequenceHeader, SC::kPicture);
      }
      if (usable && cls == SC::kGroup) usable = leads(SC::kSequenceHeader, SC::kGroup);
    }
  }
  if (usable) {
    guest::store_u32(base, length_out, r32(call(ctx, base, sub_829C7190, {split, boundary})));
    ctx.r3 = 0;
    return;
  }
  for (uint32_t w : {length_out, class_out}) guest::store_u32(base, w, 0);
  ctx.r3 = call(ctx, base, sub_829C71E8, {player});
}

// Input-complete flag of the video input slot of the player r3 (1 when the
// node has no input slot).
PPC_FUNC_IMPL(__imp__sub_829C7698) {
  const uint32_t player = r32(ctx.r3);
  ctx.r3 = call(ctx, base, sub_829D28B0, {player, input_channel(base, player)});
}

// Video sequence description r3 from the bit rate r4, the sequence record r5
// and the buffer size r6 in bytes: the record's first four words (width and
// height first), the bit rate at +16, the record's word +16 at +20 and the
// buffer size at +32.
PPC_FUNC_IMPL(__imp__sub_829C7D68) {
  const uint32_t description = r32(ctx.r3);
  const uint32_t record = r32(ctx.r5);
  guest::copy_guest(base, description, record, 16);
  guest::store_u32(base, description + 16, r32(ctx.r4));
  guest::store_u32(base, description + 20, guest::load_u32(base, record + 16));
  guest::store_u32(base, description + 32, r32(ctx.r6));
}

// Feeds the pending saved header block of the player r3 (video node state
// r4) to its decoder: the block's time code record goes back to the start
// record (+3524) and its bytes (at most the block's 512) run through the
// header layer; *r5 = 1 when they did. r3 = 0, or the recorded 0xFF000F1B
// when the header layer failed; nothing pending leaves *r5 = 0.
PPC_FUNC_IMPL(__imp__sub_829C9CC8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t store = r32(ctx.r4);
  const uint32_t fed = r32(ctx.r5);
  guest::store_u32(base, fed, 0);
  const uint32_t saved = r32(call(ctx, base, sub_829C88B0, {player}));
  if (saved == 0 || guest::load_u32(base, saved + SavedHeader::kValid) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::copy_guest(base, player + MoviePlayer::kStartRecord, saved + SavedHeader::kTimeRecord,
                    TimeRecord::kSize);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t region = frame.local(0x50);
  const uint32_t consumed = frame.local(0x58);
  const int32_t length = load_s32(base, saved + SavedHeader::kLength);
  guest::store_u32(base, region, saved + SavedHeader::kData);
  guest::store_u32(base, region + 4,
                   static_cast<uint32_t>(std::clamp<int32_t>(length, 0, SavedHeader::kCapacity)));
  guest::store_u32(base, consumed, 0);
  const uint32_t core = guest::load_u32(base, store + PictureStore::kCore);
  if (r32(call(ctx, base, sub_829D8728, {core, region, consumed})) != 0) {
    ctx.r3 = record_error(ctx, base, player, kErrSavedHeader);
    return;
  }
  guest::store_u32(base, fed, 1);
  ctx.r3 = 0;
}
