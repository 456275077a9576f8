// Integer fields of tagged chunks: the payload of a chunk holds the number as
// text, read with the C runtime's formatted scan.
#include <algorithm>

#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

// The payload's text is scanned from a terminated copy of at most this many
// bytes, so that the scan never reads past the chunk into what follows it.
constexpr uint32_t kNumberTextSize = 32;

}  // namespace

// The integer text of the chunk tagged r4 in region r3 (stopping at the tag
// r5) into the word r6; -1 when there is no such chunk. A payload that holds
// no number leaves the word as it was.
PPC_FUNC_IMPL(__imp__sub_829BE310) {
  using namespace velra::game::movie_player;
  const uint32_t result = guest::r32(ctx.r6);
  guest::Frame frame(ctx, base, 80 + 8 + kNumberTextSize);
  const uint32_t found = frame.local(80), text = frame.local(88);
  ctx.r6 = found;
  sub_829BE2A8(ctx, base);
  const uint32_t payload = guest::load_u32(base, found);
  if (payload == 0) {
    guest::store_u32(base, result, 0xFFFFFFFFu);
    return;
  }
  const auto length = static_cast<int32_t>(guest::load_u32(base, found + 4));
  const uint32_t count =
      length > 0 ? std::min(static_cast<uint32_t>(length), kNumberTextSize - 1) : 0;
  guest::copy_guest(base, text, payload, count);
  guest::store_u8(base, text + count, 0);
  ctx.r3 = text;
  ctx.r4 = kChunkNumberFormat;
  ctx.r5 = result;
  sub_829EEB10(ctx, base);
}
