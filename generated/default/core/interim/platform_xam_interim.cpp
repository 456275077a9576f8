// Least forms of system-library routines that the music controller calls.
#include "platform/music/music.h"
#include "velra_pch.h"

// ---- sub_82A04470: enumeration step, least form for the music controller (owner replaces it) ----
// r3 = enumerator handle, r4 = buffer, r5 = buffer size, r6 = items-read word
// or 0, r7 = overlapped block or 0. Serves the system-playlist enumerator:
// one 820-byte record a step; past the last record the step succeeds with no
// item, which its callers take as the end. With a block the step completes at
// once and answers 997. Any other handle answers 6 (invalid handle).
PPC_FUNC_IMPL(__imp__sub_82A04470) {
  using namespace velra::platform;
  const uint32_t handle = kernel::r32(ctx.r3), buffer = kernel::r32(ctx.r4);
  const uint32_t size = kernel::r32(ctx.r5), items_word = kernel::r32(ctx.r6);
  const uint32_t block = kernel::r32(ctx.r7);
  auto enumerator = kernel::LookupAs<music::PlaylistEnumerator>(handle);
  uint32_t result = 0, items = 0;
  if (!enumerator) {
    result = 6;
  } else if (buffer == 0 || size < music::kPlaylistRecordSize) {
    result = 122;
  } else if (enumerator->next < enumerator->records.size()) {
    const auto& record = enumerator->records[enumerator->next++];
    guest::copy_to_guest(base, buffer, record.data(), music::kPlaylistRecordSize);
    items = 1;
  }
  if (items_word != 0) guest::store_u32(base, items_word, items);
  if (block != 0) {
    guest::store_u32(base, block + 0, result);
    guest::store_u32(base, block + 4, items);
    guest::store_u32(base, block + 24, result == 0 ? 0 : (0x80070000u | result));
    ctx.r3 = 997;
    return;
  }
  ctx.r3 = result;
}
