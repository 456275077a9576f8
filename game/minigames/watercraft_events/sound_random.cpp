/*
 * Turns one word of the shared generator into an integer draw, so each scaled draw advances that
 * generator once.
 */
#include "minigames/watercraft_events/sound_random.h"

#include "core/engine/mt_random.h"
#include "ppc/guest.h"

namespace velra::game::watercraft {

uint32_t sound_random_word(PPCContext& ctx, uint8_t* base) {
  return engine::draw_tempered_word(ctx, base, kSoundRandom);
}

uint32_t sound_random_scaled(PPCContext& ctx, uint8_t* base, uint32_t scale) {
  // Rounding to single can raise the word: 0xFFFFFFFF becomes 4294967296.0, so a draw can reach
  // 2^32 times the scale.
  const float word = static_cast<float>(static_cast<double>(sound_random_word(ctx, base)));
  const float scaled = word * guest::load_f32(base, scale);
  return static_cast<uint32_t>(guest::to_s64(scaled));
}

}  // namespace velra::game::watercraft
