// Memory regions {u32 address, s32 length} that buffer objects hand out, and
// the tagged chunks the movie player and the video decoder look for in them:
// a 16-byte header (a 7-character tag at +0, a 7-digit hexadecimal payload
// length at +8) followed by the payload, one chunk right after another.
#include <algorithm>

#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

// Digit value of every byte value, one big-endian word each.
constexpr uint32_t kDigitTable = 0x82AA2B58;
constexpr uint32_t kChunkHeader = 16;
constexpr uint32_t kLengthField = 8;
constexpr uint32_t kFieldChars = 7;

uint32_t hex_field(const uint8_t* base, uint32_t text) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < kFieldChars; ++i) {
    value = value * 16 + guest::load_u32(base, kDigitTable + 4 * guest::load_u8(base, text + i));
  }
  return value;
}

// Whether the 7 characters at position match the text tag (strncmp of 7).
bool tag_matches(PPCContext& ctx, uint8_t* base, uint32_t position, uint32_t tag) {
  ctx.r3 = position;
  ctx.r4 = tag;
  ctx.r5 = kFieldChars;
  sub_829EC950(ctx, base);
  return r32(ctx.r3) == 0;
}

}  // namespace

// Splits region r3 after at most r4 bytes (signed): the head {address,
// min(length, r4)} goes to r5, the rest {address + head, length - head} to
// r6, with address 0 when nothing remains. Either output may be r3 itself.
// No result.
PPC_FUNC_IMPL(__imp__sub_829B67B8) {
  const MemRegion source = guest::at<MemRegion>(base, r32(ctx.r3));
  const int32_t length = source.length;
  const int32_t head = std::min(length, static_cast<int32_t>(r32(ctx.r4)));
  const uint32_t rest = static_cast<uint32_t>(length) - static_cast<uint32_t>(head);
  auto& head_out = guest::at<MemRegion>(base, r32(ctx.r5));
  head_out.address = source.address.get();
  head_out.length = head;
  auto& rest_out = guest::at<MemRegion>(base, r32(ctx.r6));
  rest_out.address = rest != 0 ? source.address + static_cast<uint32_t>(head) : 0;
  rest_out.length = static_cast<int32_t>(rest);
}

// The value of the 7 hexadecimal characters at r3, each read through the
// digit table (no character is refused).
PPC_FUNC_IMPL(__imp__sub_829B6810) { ctx.r3 = hex_field(base, r32(ctx.r3)); }

// Looks for the chunk tagged r4 in region r3, stopping at a chunk tagged r5
// (0 = no stop tag): r3 = the chunk's header address and the region r6 =
// its payload, or r3 = 0 and r6 = {0, 0}. Only a whole header is examined
// and only a chunk whose payload ends inside the region is reported or
// stepped over, so the walk always moves forward and never leaves the
// region.
PPC_FUNC_IMPL(__imp__sub_829B68C0) {
  const MemRegion region = guest::at<MemRegion>(base, r32(ctx.r3));
  const uint32_t tag = r32(ctx.r4), stop = r32(ctx.r5), out = r32(ctx.r6);
  guest::store_u32(base, out, 0);
  guest::store_u32(base, out + 4, 0);
  uint32_t position = region.address;
  const uint32_t end = region.address + static_cast<uint32_t>(region.length.get());
  uint32_t found = 0;
  while (position < end && end - position >= kChunkHeader) {
    const uint32_t length = hex_field(base, position + kLengthField);
    const bool fits = length <= end - position - kChunkHeader;
    if (tag_matches(ctx, base, position, tag)) {
      if (fits) {
        guest::store_u32(base, out, position + kChunkHeader);
        guest::store_u32(base, out + 4, length);
        found = position;
      }
      break;
    }
    if (stop != 0 && tag_matches(ctx, base, position, stop)) break;
    if (!fits) break;
    position += kChunkHeader + length;
  }
  ctx.r3 = found;
}
