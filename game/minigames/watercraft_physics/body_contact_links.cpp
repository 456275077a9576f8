// Which bodies of the race may touch: registered once at race physics set-up.
// Every active craft body is linked with its racer's two auxiliary bodies,
// and two crafts with each other when either racer's slot word is set. The
// contact pass only looks at linked pairs; each link has a pair block of its
// own inside the first craft's record.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;

constexpr uint32_t kFirstAuxiliary = 0x83CA2850;   // 256-byte body per racer
constexpr uint32_t kSecondAuxiliary = 0x83CA2C50;  // 256-byte body per racer
constexpr uint32_t kAuxiliarySize = 256;
constexpr uint32_t kFirstAuxiliaryBlock = 992;  // pair blocks in the craft record
constexpr uint32_t kSecondAuxiliaryBlock = 1024;
constexpr uint32_t kCraftPairBlocks = 864;  // + 32 * the other racer

void link(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t block) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = block;
  sub_826526B0(ctx, base);
}

bool active(const uint8_t* base, uint32_t craft) {
  return guest::load_u32(base, craft + offsetof(race::CraftPhysics, state_block)) != 0;
}

bool slot_set(const uint8_t* base, uint32_t k) {
  return guest::load_u32(base, race::kCastSlotActive + 4 * k) != 0;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82636A08) {
  for (uint32_t k = 0; k < race::kRacerCount; ++k) {
    const uint32_t craft = race::craft_address(base, k);
    if (!active(base, craft)) continue;
    const uint32_t body = craft + 2144;
    link(ctx, base, body, kFirstAuxiliary + kAuxiliarySize * k, craft + kFirstAuxiliaryBlock);
    link(ctx, base, body, kSecondAuxiliary + kAuxiliarySize * k, craft + kSecondAuxiliaryBlock);
    for (uint32_t j = k + 1; j < race::kRacerCount; ++j) {
      const uint32_t other = race::craft_address(base, j);
      if (!active(base, other) || !(slot_set(base, k) || slot_set(base, j))) continue;
      link(ctx, base, body, other + 2144, craft + kCraftPairBlocks + 32 * j);
    }
  }
}
