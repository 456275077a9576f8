// Random-number front-ends of the game flow's own MT19937 instance at
// 0x83C10DC8 (624 state words, next-word address +2496, words left +2500,
// critical section +2504). The lock covers the count, the regeneration and
// the pointer step; tempering runs outside it.
#include "core/game_flow/game_flow.h"
#include "platform/kernel/kernel_exports.h"

using namespace velra::game;
using namespace velra::game::flow;

namespace {

uint32_t draw_tempered(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kNext = kFlowRandom + 2496;
  constexpr uint32_t kLeft = kFlowRandom + 2500;
  constexpr uint32_t kLock = kFlowRandom + 2504;
  ctx.r3 = kLock;
  RtlEnterCriticalSection(ctx, base);
  const uint32_t left = guest::load_u32(base, kLeft) - 1;
  guest::store_u32(base, kLeft, left);
  if (left == 0) {
    ctx.r3 = kFlowRandom;
    sub_82470848(ctx, base);
  }
  const uint32_t next = guest::load_u32(base, kNext);
  uint32_t y = guest::load_u32(base, next);
  guest::store_u32(base, kNext, next + 4);
  ctx.r3 = kLock;
  RtlLeaveCriticalSection(ctx, base);
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

// A 31-bit random integer.
PPC_FUNC_IMPL(__imp__sub_8250BD40) { ctx.r3 = draw_tempered(ctx, base) & 0x7FFFFFFFu; }

// A random single in the generator's unit scale (the tempered word times the
// scale constant at 0x823EC090).
PPC_FUNC_IMPL(__imp__sub_8250BDE8) {
  const uint32_t y = draw_tempered(ctx, base);
  const float value = static_cast<float>(static_cast<double>(y));
  ctx.f1 = static_cast<double>(value * guest::load_f32(base, 0x823EC090));
}
