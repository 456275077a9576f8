// Start codes over the split data of the video input. The input is a ring
// buffer, so its readable bytes come as region 0 followed by region 1; a
// start code (00 00 01 xx) may straddle the seam between them. The searches
// look in region 0, across the seam through a scratch copy of at most three
// bytes from each side, and in region 1; an address found at the seam is the
// one in region 0 where the straddling code begins. Around them: the offset
// of an address in the readable data, the check of a cached unit boundary,
// the discard of garbage before the next start code and the test of an input
// buffer too full to ever hold a complete unit.
#include <algorithm>

#include "sound/movie_player/video_component_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using VDI = MoviePlayer;
using SC = StartCodeClass;

struct Split {
  uint32_t address0;
  int32_t length0;
  uint32_t address1;
  int32_t length1;
};

Split load_split(const uint8_t* base, uint32_t split) {
  return {guest::load_u32(base, split + SplitData::kAddress0),
          load_s32(base, split + SplitData::kLength0),
          guest::load_u32(base, split + SplitData::kAddress1),
          load_s32(base, split + SplitData::kLength1)};
}

uint32_t positive(int32_t length) { return length > 0 ? static_cast<uint32_t>(length) : 0; }

// a lies in [start, start + length): unsigned, without wrapping past 2^32.
bool within(uint32_t a, uint32_t start, int32_t length) {
  return a >= start && uint64_t{a} < uint64_t{start} + positive(length);
}

// Which way a search runs through each place.
enum class Direction { kForward, kBackward };

uint32_t search_region(PPCContext& ctx, uint8_t* base, Direction direction, uint32_t address,
                       int32_t length, uint32_t mask) {
  const uint32_t n = positive(length);
  if (direction == Direction::kForward) {
    return r32(call(ctx, base, sub_829D8968, {address, n, mask}));
  }
  return r32(call(ctx, base, sub_829D8870, {address + n, n, mask}));
}

// The seam: the last min(length 0, 3) bytes of region 0 and the first
// min(length 1, 3) bytes of region 1 in a scratch array; every position that
// holds four bytes is tried, lowest first. Answers the region-0 address of
// the hit, 0 when none; *cls = its class.
uint32_t search_seam(PPCContext& ctx, uint8_t* base, const Split& s, uint32_t mask, uint32_t* cls) {
  const uint32_t k = std::min<uint32_t>(positive(s.length0), 3);
  const uint32_t j = std::min<uint32_t>(positive(s.length1), 3);
  if (k + j < 4) return 0;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t scratch = frame.local(0x50);
  const uint32_t end0 = s.address0 + positive(s.length0);
  guest::copy_guest(base, scratch, end0 - k, k);
  guest::copy_guest(base, scratch + k, s.address1, j);
  for (uint32_t t = 0; t + 4 <= k + j; ++t) {
    const uint32_t c = start_code_class(ctx, base, scratch + t);
    if ((c & mask) != 0) {
      *cls = c;
      return end0 - k + t;
    }
  }
  return 0;
}

// One search of the split data r3 for the class mask r4, the hit's class
// (0 when none) to *r5: forward through region 0, the seam and region 1,
// backward through region 1, the seam and region 0; the seam and region 1
// only when region 1 holds data. Answers the hit or 0.
void search(PPCContext& ctx, uint8_t* base, Direction direction) {
  const Split s = load_split(base, r32(ctx.r3));
  const uint32_t mask = r32(ctx.r4);
  const uint32_t out = r32(ctx.r5);
  guest::store_u32(base, out, 0);
  const auto in_region = [&](uint32_t address, int32_t length) {
    const uint32_t hit = search_region(ctx, base, direction, address, length, mask);
    if (hit != 0) guest::store_u32(base, out, start_code_class(ctx, base, hit));
    return hit;
  };
  const auto at_seam = [&] {
    uint32_t cls = 0;
    const uint32_t hit = search_seam(ctx, base, s, mask, &cls);
    if (hit != 0) guest::store_u32(base, out, cls);
    return hit;
  };
  const bool has_region1 = s.length1 > 0;
  uint32_t hit = 0;
  if (direction == Direction::kForward) {
    hit = in_region(s.address0, s.length0);
    if (hit == 0 && has_region1) hit = at_seam();
    if (hit == 0 && has_region1) hit = in_region(s.address1, s.length1);
  } else {
    if (has_region1) hit = in_region(s.address1, s.length1);
    if (hit == 0 && has_region1) hit = at_seam();
    if (hit == 0) hit = in_region(s.address0, s.length0);
  }
  ctx.r3 = hit;
}

uint32_t first_of_class(PPCContext& ctx, uint8_t* base, uint32_t split, uint32_t cls) {
  guest::Frame frame(ctx, base, 0x60);
  return r32(call(ctx, base, sub_829C7248, {split, cls, frame.local(0x50)}));
}

// The four bytes at b can be read: entirely in region 0 or 1, or from the
// end of region 0 on into region 1. Copies them to scratch.
bool read_word(uint8_t* base, const Split& s, uint32_t b, uint32_t scratch) {
  const uint64_t end0 = uint64_t{s.address0} + positive(s.length0);
  if (within(b, s.address0, s.length0)) {
    const uint32_t here = static_cast<uint32_t>(end0 - b);
    if (here >= 4) {
      guest::copy_guest(base, scratch, b, 4);
      return true;
    }
    if (positive(s.length1) < 4 - here) return false;
    guest::copy_guest(base, scratch, b, here);
    guest::copy_guest(base, scratch + here, s.address1, 4 - here);
    return true;
  }
  if (uint64_t{b} + 4 > uint64_t{s.address1} + positive(s.length1)) return false;
  guest::copy_guest(base, scratch, b, 4);
  return true;
}

}  // namespace

// Forward search (split data r3, class mask r4, class out r5): the address
// of the first start code whose class meets the mask, 0 when none.
PPC_FUNC_IMPL(__imp__sub_829C7248) { search(ctx, base, Direction::kForward); }

// Backward search (split data r3, class mask r4, class out r5): the last
// start code of region 1, else of the seam, else of region 0; 0 when none.
PPC_FUNC_IMPL(__imp__sub_829C7390) { search(ctx, base, Direction::kBackward); }

// Offset of the address r4 in the readable data of the split data r3:
// region 0 counts first; 0 when the address lies in neither region.
PPC_FUNC_IMPL(__imp__sub_829C7190) {
  const Split s = load_split(base, r32(ctx.r3));
  const uint32_t a = r32(ctx.r4);
  if (within(a, s.address0, s.length0)) {
    ctx.r3 = a - s.address0;
  } else if (within(a, s.address1, s.length1)) {
    ctx.r3 = positive(s.length0) + (a - s.address1);
  } else {
    ctx.r3 = 0;
  }
}

// Cached boundary check (split data r3, head class r4, boundary r5): 0 when
// the boundary can end the unit at the head, 1 when the finder must search
// again. A boundary must lie in the data past the head's own start code, its
// four bytes must be readable, and it must be a sequence header or end, or a
// picture or group that leaves a whole picture (group) in the unit.
PPC_FUNC_IMPL(__imp__sub_829C8BE8) {
  const uint32_t split = r32(ctx.r3);
  const uint32_t head = r32(ctx.r4);
  const uint32_t b = r32(ctx.r5);
  const Split s = load_split(base, split);
  ctx.r3 = 1;
  if (b == 0 || (b >= s.address0 && uint64_t{b} <= uint64_t{s.address0} + 3)) return;
  if (!within(b, s.address0, s.length0) && !within(b, s.address1, s.length1)) return;
  uint32_t cls = 0;
  {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t scratch = frame.local(0x50);
    if (!read_word(base, s, b, scratch)) return;
    cls = start_code_class(ctx, base, scratch);
  }
  const auto whole_unit = [&](uint32_t needs, uint32_t of_class) {
    if ((head & needs) == 0) return true;
    const uint32_t first = first_of_class(ctx, base, split, of_class);
    return first != 0 && first != b;
  };
  bool usable = false;
  switch (cls) {
    case SC::kPicture: usable = whole_unit(SC::kSequenceHeader | SC::kGroup, SC::kPicture); break;
    case SC::kGroup: usable = whole_unit(SC::kSequenceHeader, SC::kGroup); break;
    case SC::kSequenceHeader:
    case SC::kSequenceEnd: usable = true; break;
    default: break;
  }
  ctx.r3 = usable ? 0 : 1;
}

// Garbage discard (instance r3, r4 not used, class mask r5): consumes the
// bytes before the first start code of the mask, or all but the last three
// bytes (they may begin a start code) when there is none; counts them in the
// discard total +2472 and, when one of the first three of them is not zero,
// in the garbage total +2480 (zero stuffing is no garbage). Answers the
// number of bytes discarded; 0 when the input cannot be read or is empty.
PPC_FUNC_IMPL(__imp__sub_829C9868) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t mask = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t split = frame.local(0x50);
  if (read_input_split(ctx, base, instance, split) != 0) {
    ctx.r3 = 0;
    return;
  }
  const Split s = load_split(base, split);
  if (s.length0 <= 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t p = r32(call(ctx, base, sub_829C7248, {split, mask, frame.local(0x70)}));
  uint32_t n = 0;
  if (p != 0) {
    n = r32(call(ctx, base, sub_829C7190, {split, p}));
  } else {
    const int64_t rest = int64_t{s.length0} + positive(s.length1) - 3;
    n = rest < 1 ? 0 : static_cast<uint32_t>(rest);
  }
  bool garbage = false;
  for (uint32_t i = 0; i < std::min<uint32_t>(n, 3); ++i) {
    const uint32_t at =
        i < positive(s.length0) ? s.address0 + i : s.address1 + (i - positive(s.length0));
    garbage = garbage || guest::load_u8(base, at) != 0;
  }
  call(ctx, base, sub_829C84B0, {instance, n});
  const auto add = [&](uint32_t offset) {
    guest::store_u64(base, instance + offset, guest::load_u64(base, instance + offset) + n);
  };
  if (garbage) add(VDI::kGarbage);
  add(VDI::kDiscarded);
  ctx.r3 = n;
}

// Consumes r4 bytes of the instance r3's video input; answers the channel
// layer's result.
PPC_FUNC_IMPL(__imp__sub_829C84B0) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = call(ctx, base, sub_829D3250, {instance, input_channel(base, instance), ctx.r4});
}

// Buffer-full test of the instance r3: when the input buffer's free space
// (capacity less the readable total) is below the instance's minimum +40,
// the unit at the head can never be completed: 0xFF000F1C is recorded and
// answered; otherwise 0.
PPC_FUNC_IMPL(__imp__sub_829C71E8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t channel = input_channel(base, instance);
  const int32_t capacity = call_s32(ctx, base, sub_829D26D8, {instance, channel});
  const int32_t held = call_s32(ctx, base, sub_829D3050, {instance, channel});
  if (int64_t{capacity} - held < load_s32(base, instance + VDI::kMinFreeSpace)) {
    ctx.r3 = record_error(ctx, base, instance, kErrInputFull);
    return;
  }
  ctx.r3 = 0;
}
