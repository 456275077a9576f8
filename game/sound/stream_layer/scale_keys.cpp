// The scale key of the block codec: the three parameters of the sequence that
// masks its scale words (start value, multiplier, increment), derived from a
// key text. Each parameter is its own pass over the text through one table of
// s16 values in the image, used both for the per-character factor and as the
// next state.
#include <cstdint>

#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kKeyTable = 0x8204A5C8;  // s16, 1,024 entries
constexpr int32_t kKeyTableEntries = 1024;
constexpr uint32_t kDecoderStarts = 0x82E7D82C;  // the decoder module's start count

// The starting state of the passes for the start value, the multiplier and
// the increment.
constexpr uint16_t kPassStart[3] = {0x2A4D, 0x6C31, 0x1F97};

int16_t key_entry(const uint8_t* base, int32_t index) {
  return static_cast<int16_t>(guest::load_u16(base, kKeyTable + 2 * static_cast<uint32_t>(index)));
}

}  // namespace

// Scale key from the text r3 of r4 bytes into the u16 at r5, r6, r7; r3 = 0.
// Per character c (signed): state = table[(table[c + 128] x state) mod 1024].
// The remainder of a negative product is negative; it is taken up by 1,024 so
// that the state always comes from the table. A text address of 0 gives three
// zeros (no masking) whatever the length; a length of 0 or less gives each
// pass's starting state.
PPC_FUNC_IMPL(__imp__sub_829B8648) {
  const uint32_t text = r32(ctx.r3);
  const auto length = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t out[3] = {r32(ctx.r5), r32(ctx.r6), r32(ctx.r7)};
  if (guest::load_u32(base, kDecoderStarts) == 0) guest::store_u32(base, kDecoderStarts, 1);
  for (const uint32_t o : out) guest::store_u16(base, o, 0);
  ctx.r3 = 0;
  if (text == 0) return;
  for (int pass = 0; pass < 3; ++pass) {
    int16_t state = static_cast<int16_t>(kPassStart[pass]);
    for (int32_t i = 0; i < length; ++i) {
      const auto c = static_cast<int8_t>(guest::load_u8(base, text + static_cast<uint32_t>(i)));
      const int32_t product = int32_t{key_entry(base, c + 128)} * int32_t{state};
      int32_t r = product % kKeyTableEntries;
      if (r < 0) r += kKeyTableEntries;
      state = key_entry(base, r);
    }
    guest::store_u16(base, out[pass], static_cast<uint16_t>(state));
  }
}
