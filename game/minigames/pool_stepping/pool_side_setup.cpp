// Starting values of the stepping sides and characters: the side set-up for a
// pad slot, the placement of a character at its course start with a ready
// motion, and the rival's waiting time between hops.
#include "minigames/pool_stepping/pool_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
namespace sf = state_field;
namespace cf = character_field;
using guest::r32;

constexpr uint16_t kReadyMotion = 8725;  // three ready motions from here
constexpr uint32_t kMostSpeed = 200;

}  // namespace

// Side set-up: r3 = side, r4 = pad slot (4 the computer rival).
PPC_FUNC_IMPL(__imp__sub_826931C8) {
  const uint32_t side = r32(ctx.r3), slot = r32(ctx.r4);
  reset_side(base, side);
  guest::store_u32(base, side + side_field::kSlot, slot);
  guest::store_u32(base, side + side_field::kCharacter,
                   character_address(slot == kRivalSlot ? 2 : 0));
}

// Character placement: r3 = the game state, r4 = character 0 (player) or 2
// (rival). The rival never gets the player's ready motion.
PPC_FUNC_IMPL(__imp__sub_82697850) {
  const uint32_t k = r32(ctx.r4);
  const uint32_t c = character_address(k);
  const float w0 = guest::load_f32(base, kZero);
  guest::store_u8(base, c + cf::kMotionStart, 0);
  const uint32_t start = kPoolState + (k == 0 ? sf::kStartA : sf::kStartB);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, c + cf::kPosition + 4 * i, guest::load_u32(base, start + 4 * i));
  }
  for (const uint32_t f : {32u, 36u, 40u}) guest::store_f32(base, c + f, w0);
  guest::store_u8(base, c + cf::kPlaced, 1);
  guest::store_u32(base, c + cf::kHeading,
                   static_cast<uint32_t>(pool_word(base, sf::kHeading).get()));
  guest::store_f32(base, c + 48, guest::load_f32(base, kOne));
  sub_8273FA10(ctx, base);
  const uint32_t v = (r32(ctx.r3) & 0x7FFFFFFFu) % 3;
  uint16_t code = static_cast<uint16_t>(kReadyMotion + v);
  if (k != 0 && code == guest::load_u16(base, character_address(0) + cf::kMotion)) {
    code = static_cast<uint16_t>(kReadyMotion + (v + 1) % 3);
  }
  guest::store_u8(base, c + cf::kMotionStart, 1);
  guest::store_u16(base, c + cf::kMotion, code);
  guest::store_u16(base, kPoolState + (k == 0 ? sf::kReadyMotionPlayer : sf::kReadyMotionRival),
                   code);
  guest::store_u8(base, c + cf::kMotionByte62, 7);
}

// Rival interval: r3 = the game state; r3 = frames until the rival's next
// hop, ((lo + r) x 100) / speed with r random below hi - lo. A speed byte of
// 0 divides by 1 and hi below lo gives the random part 0.
PPC_FUNC_IMPL(__imp__sub_826987A0) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t character = guest::load_u32(base, side_address(true) + side_field::kCharacter);
  const uint32_t girl =
      guest::load_u8(base, kCharacterNumbers + guest::load_u8(base, character + cf::kCode));
  const auto& timing = guest::at<PoolRivalTiming>(base, kRivalTimings + 4 * girl);
  uint32_t divisor = timing.speed <= kMostSpeed ? timing.speed : kMostSpeed;
  if (divisor == 0) divisor = 1;
  const uint32_t lo = timing.lo;
  const uint32_t range = timing.hi >= timing.lo ? uint32_t{timing.hi} - lo : 0;
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, range);
  ctx.r3 = word;
  sub_8273FB98(ctx, base);
  ctx.r3 = (lo + r32(ctx.r3)) * 100 / divisor;
}
