// The clock stall test of a player: how long its clock sample has not
// changed, on the reference clock, against the stall limit of parameter 51.
#include "sound/movie_player/clock_access.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

constexpr uint32_t kParamAudioEnable = 6;
constexpr uint32_t kParamStallLimit = 51;

}  // namespace

// 1 when the clock sample of the player r3 has not changed for more seconds
// than parameter 51 allows (elapsed / rate, 0 for rate 0); 0 when the player
// has no audio (parameter 6) or no limit.
PPC_FUNC_IMPL(__imp__sub_829C54A0) {
  const uint32_t player = r32(ctx.r3);
  const int32_t limit = instance_option(base, player, kParamStallLimit);
  if (instance_option(base, player, kParamAudioEnable) == 0 || limit == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t elapsed = frame.local(0x50), rate = frame.local(0x54);
  ctx.r3 = player;
  ctx.r4 = player + MoviePlayer::kClockBlock;
  ctx.r5 = elapsed;
  ctx.r6 = rate;
  sub_829C5430(ctx, base);
  const int32_t seconds = guest::divw(static_cast<int32_t>(guest::load_u32(base, elapsed)),
                                      static_cast<int32_t>(guest::load_u32(base, rate)));
  ctx.r3 = seconds > limit ? 1 : 0;
}
