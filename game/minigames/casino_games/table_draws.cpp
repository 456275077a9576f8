// Random draws of the blackjack table's seat routines. The generator scales
// its raw word in single precision, so the topmost raw words can give the
// bound itself (or n + 1 for the inclusive draw); such a draw is taken as
// the highest value, so that a chance of 100 always passes and a pick stays
// inside its list.
#include "minigames/casino_games/table_draws.h"

#include "velra_pch.h"

namespace {

constexpr uint32_t kFrameSize = 112;
constexpr uint32_t kBoundWord = 80;

uint32_t draw(PPCContext& ctx, uint8_t* base, uint32_t n, bool inclusive) {
  guest::Frame frame(ctx, base, kFrameSize);
  guest::store_u32(base, frame.local(kBoundWord), n);
  ctx.r3 = frame.local(kBoundWord);
  if (inclusive) {
    sub_8273FAB8(ctx, base);
  } else {
    sub_8273FB98(ctx, base);
  }
  const uint32_t highest = inclusive || n == 0 ? n : n - 1;
  const uint32_t value = guest::r32(ctx.r3);
  return value > highest ? highest : value;
}

}  // namespace

namespace velra::game::casino_games {

uint32_t draw_up_to(PPCContext& ctx, uint8_t* base, uint32_t n) { return draw(ctx, base, n, true); }
uint32_t draw_below(PPCContext& ctx, uint8_t* base, uint32_t n) {
  return draw(ctx, base, n, false);
}

}  // namespace velra::game::casino_games
