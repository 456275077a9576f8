// The race's random numbers. The race keeps its own `MtRandom` at 0x83CA45E8,
// seeded with the same value at every race start, so a race draws the same
// sequence as long as its draws come in the same order. The race loop (main
// thread) draws integers, the craft pre-step pass (first worker thread)
// floats; each draw holds the generator's critical section.
#include "core/engine/mt_random.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kRaceRandom = 0x83CA45E8;
constexpr uint32_t kRandomScale = 0x823EC090;  // a raw word to the unit interval

}  // namespace

// r3 = the next number of the race generator, 0 to 2^31 - 1.
PPC_FUNC_IMPL(__imp__sub_82644C18) {
  ctx.r3 = velra::game::engine::draw_tempered_word(ctx, base, kRaceRandom) & 0x7FFFFFFFu;
}

// f1 = the next number of the race generator as a float: all 32 bits of the
// word, unsigned, times the image's scale.
PPC_FUNC_IMPL(__imp__sub_82644CC0) {
  const uint32_t y = velra::game::engine::draw_tempered_word(ctx, base, kRaceRandom);
  ctx.f1 = guest::load_f32(base, kRandomScale) * static_cast<float>(y);
}
