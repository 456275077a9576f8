// The roulette's settlement camera: a track parameter block built from an
// eight-float source record and handed to the current camera track slot.
#include <array>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kTrackSlotArrayWord = 0x839BC490;
constexpr uint32_t kTrackSlotIndex = 0x839BC4B8;
constexpr uint32_t kTrackSlotCount = 8;
constexpr uint32_t kTrackSlotSize = 4144;
constexpr uint32_t kSlotActive = 3620;
constexpr uint32_t kSlotParameters = 2944;
constexpr uint32_t kBlockWords = 32;  // 128 bytes

}  // namespace

// r3 = source floats S[0..7]. The block: S[4], S[5], 0, 0, S[0], S[1], 0, 0,
// S[6], S[2], S[7], S[3], the rest zero; it goes to the current slot when
// that slot is live.
PPC_FUNC_IMPL(__imp__sub_82454818) {
  const uint32_t source = guest::r32(ctx.r3);
  const uint32_t zero = guest::load_u32(base, kZero);
  auto s = [&](uint32_t k) { return guest::load_u32(base, source + 4 * k); };
  std::array<uint32_t, kBlockWords> block{};
  const uint32_t head[12] = {s(4), s(5), zero, zero, s(0), s(1),
                             zero, zero, s(6), s(2), s(7), s(3)};
  for (uint32_t k = 0; k < 12; ++k) block[k] = head[k];
  const uint32_t index = guest::load_u32(base, kTrackSlotIndex);
  if (index >= kTrackSlotCount) return;
  const uint32_t slot = guest::load_u32(base, kTrackSlotArrayWord) + kTrackSlotSize * index;
  if (guest::load_u32(base, slot + kSlotActive) == 0) return;
  for (uint32_t k = 0; k < kBlockWords; ++k)
    guest::store_u32(base, slot + kSlotParameters + 4 * k, block[k]);
}
