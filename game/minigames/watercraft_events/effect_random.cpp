// The race effects' random numbers, drawn from the effect generator (the
// `MtRandom` at 0x83CA9900) under its lock and tempered after it. The effects
// set-up re-seeds it, so every race's effects draw the same sequence.
#include "core/engine/mt_random.h"
#include "minigames/watercraft_events/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kScale = 0x823EC090;  // a 32-bit word to [0, 1)
constexpr uint32_t kOne = 0x82063DE0;

uint32_t effect_word(PPCContext& ctx, uint8_t* base) {
  return velra::game::engine::draw_tempered_word(ctx, base, kEffectRandom);
}

}  // namespace

// r3 = a random integer in 0..0x7FFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8264C0F8) { ctx.r3 = effect_word(ctx, base) & 0x7FFFFFFFu; }

// f1 = a random float in [0, 1): the word as an unsigned value times SCALE.
PPC_FUNC_IMPL(__imp__sub_8264C1A0) {
  const auto word = static_cast<float>(static_cast<double>(effect_word(ctx, base)));
  ctx.f1 = word * guest::load_f32(base, kScale);
}

// f1 = c + s t w for centre f1 = c and spread f2 = w: t = (u - 1)^3 + 1 for
// a uniform u drawn first, which gathers toward the ends of the range, and
// the sign s of the integer drawn second (+ for even). Two draws always.
PPC_FUNC_IMPL(__imp__sub_82650DA0) {
  const auto centre = static_cast<float>(ctx.f1);
  const auto spread = static_cast<float>(ctx.f2);
  sub_8264C1A0(ctx, base);
  const auto u = static_cast<float>(ctx.f1);
  sub_8264C0F8(ctx, base);
  const float sign = (guest::r32(ctx.r3) & 1) == 0 ? 1.0f : -1.0f;
  const float one = guest::load_f32(base, kOne);
  const float d = u - one;
  const float t = guest::fma(d * d, d, one);
  ctx.f1 = guest::fma(sign * t, spread, centre);
}
