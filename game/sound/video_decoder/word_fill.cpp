// The movie side's two memory routines: the word fill that clears and
// presets its records, and the byte copy.
#include "velra_pch.h"

using guest::r32;

// Stores the word r4 into r5 words from r3: the count mod 16 words at the
// end first, then blocks of 16 words towards the start. A count of 0, or one
// that is negative as a signed word, stores nothing.
PPC_FUNC_IMPL(__imp__sub_829D33D0) {
  const uint32_t destination = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  const auto count = static_cast<int32_t>(r32(ctx.r5));
  if (count <= 0) return;
  const auto n = static_cast<uint32_t>(count);
  const uint32_t blocks = n / 16;
  for (uint32_t i = 16 * blocks; i < n; ++i) guest::store_u32(base, destination + 4 * i, value);
  for (uint32_t b = blocks; b-- > 0;) {
    for (uint32_t i = 0; i < 16; ++i) guest::store_u32(base, destination + 4 * (16 * b + i), value);
  }
}

// Copies r5 bytes from r4 to r3 through the runtime's memory copy; r3 = the
// destination.
PPC_FUNC_IMPL(__imp__sub_829D3618) { sub_829EFE60(ctx, base); }
