// Adding chips to the pile of a roulette bet spot: each new chip goes on top
// of the pile, scattered a little around the spot's centre and turned by a
// random sixteenth of a circle.
#include "minigames/casino_games/bet_chip_piles.h"

#include <algorithm>
#include <cstdint>

#include "minigames/casino_games/particle_draws.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u8;
using guest::r32;
using namespace velra::game::casino_games;

constexpr uint32_t kChipThickness = 0x82289970;
constexpr uint32_t kPileFloor = 0x823EC394;  // height of the bottom chip's base
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kScatter = 0x821CE114;  // sideways spread of a chip
constexpr uint32_t kTurnStep = 4096;

}  // namespace

// r3 = spot (low byte), r4 = chip kind (low byte), r5 = chips (low 16 bits).
// Answers 1 when the chips were added, also when the pile is already full and
// none fit; 0, changing nothing, for more than 100 chips, a spot past the
// layout or while the table is not idle. The pile never holds more than 100
// chips: a count found above that takes no more.
PPC_FUNC_IMPL(__imp__sub_82452BE8) {
  const auto spot = static_cast<uint8_t>(ctx.r3);
  const auto kind = static_cast<uint8_t>(ctx.r4);
  uint32_t chips = static_cast<uint16_t>(ctx.r5);
  if (chips > kPileCapacity || spot >= kRouletteSpotCount ||
      load_u8(base, kPileState) != kPileIdle) {
    ctx.r3 = 0;
    return;
  }
  BetChipPile& pile = bet_chip_pile(base, spot);
  const uint32_t c = pile.count;
  chips = c >= kPileCapacity ? 0 : std::min(chips, kPileCapacity - c);

  const float thickness = load_f32(base, kChipThickness);
  const float half = load_f32(base, kHalf), scatter = load_f32(base, kScatter);
  const float spot_x = load_f32(base, spot_position(spot));
  const float spot_z = load_f32(base, spot_position(spot) + 8);
  float y = static_cast<float>(c) * thickness + load_f32(base, kPileFloor);
  for (uint32_t i = 0; i < chips; ++i) {
    PileChip& chip = pile.chips[c + i];
    const float u1 = unit_draw(ctx, base);
    chip.y = y;
    chip.x = (u1 - half) * scatter + spot_x;
    const float u2 = unit_draw(ctx, base);
    chip.z = (u2 - half) * scatter + spot_z;
    sub_8273FA10(ctx, base);
    chip.turn = ((r32(ctx.r3) & 0x7FFFFFFFu) % 16) * kTurnStep;
    chip.kind = kind;
    y += thickness;
  }
  pile.count = static_cast<uint16_t>(c + chips);
  ctx.r3 = 1;
}
