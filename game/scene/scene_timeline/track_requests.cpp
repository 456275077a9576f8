/*
 * Zeroes a guest block, writes the leading words over it and posts it through sub_82418D10, which
 * copies it into the slot, so the block may be reused afterwards.
 */
#include "scene/scene_timeline/track_requests.h"

#include "ppc/guest.h"

namespace velra::game::scene_timeline {

namespace {
constexpr uint32_t kParameterBlockSize = 48;
}

void request_track_mode(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t slot,
                        uint32_t mode, uint32_t block, std::initializer_list<uint32_t> words) {
  guest::fill_guest(base, block, 0, kParameterBlockSize);
  uint32_t offset = 0;
  for (const uint32_t w : words) {
    // Twelve words fill the block; a thirteenth would start at offset 48 and is dropped silently.
    if (offset >= kParameterBlockSize) break;
    guest::store_u32(base, block + offset, w);
    offset += 4;
  }
  ctx.r3 = player;
  ctx.r4 = slot;
  ctx.r5 = mode;
  ctx.r6 = block;
  // Leaves 1 in r3 when posted, 0 for a slot above 7 or an inactive one.
  sub_82418D10(ctx, base);
}

}  // namespace velra::game::scene_timeline
