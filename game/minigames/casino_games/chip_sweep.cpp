// The settlement on the roulette layout: the chips of every losing spot are
// thrown off as flying chips that are pulled towards the result spot, fall
// under gravity, bounce on the cloth and fade, while the winning spots keep
// theirs. Sixty frames into the flight the seats that lost everything react;
// once their voices are quiet the payout stacks are built (pile state 2) or,
// when nobody is paid, the layout goes back to rest (pile state 0).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/particle_draws.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u8;
using guest::r32;
using namespace velra::game::casino_games;

constexpr int16_t kFlightFrames = 60;
constexpr uint32_t kThrowEveryOtherAbove = 14;  // chips on a spot
constexpr uint32_t kPauseByte = 0x833B74B1;

// Image constants.
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kLiftScale = 0x823EC390, kLiftBase = 0x82E72078;
constexpr uint32_t kSpreadScale = 0x823EBF68;  // also the least pull and the bounce scale
constexpr uint32_t kAngleScale = 0x823EB9AC;
constexpr uint32_t kDelayScale = 0x821E2840;
constexpr uint32_t kPullScale = 0x821CE864, kPullLimit = 0x821CE4BC;
constexpr uint32_t kSpinScale = 0x82063E7C, kSpinBase = 0x821E2778;
constexpr uint32_t kFadeScale = 0x82E71FE4;
constexpr uint32_t kGravity = 0x82289974, kFallLimit = 0x823EC730;
constexpr uint32_t kClothHeight = 0x823EB990;

uint16_t flying_count(const uint8_t* base) { return guest::load_u16(base, kSweepCounter); }

float sine(PPCContext& ctx, uint8_t* base, float a, bool cosine) {
  ctx.f1 = a;
  if (cosine)
    sub_829ECF20(ctx, base);
  else
    sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}

int32_t spin_draw(PPCContext& ctx, uint8_t* base) {
  const float u = unit_draw(ctx, base);
  return guest::to_s32(u * load_f32(base, kSpinScale) - load_f32(base, kSpinBase));
}

// Throws chip `chip` of a losing pile towards (tx, tz) as flying chip c.
void throw_chip(PPCContext& ctx, uint8_t* base, const PileChip& chip, BetChipPile& pile, uint32_t c,
                float tx, float tz) {
  FlyingChip& f = flying_chip(base, c);
  const float x = chip.x.get(), z = chip.z.get();
  f.position[0] = x;
  f.position[1] = chip.y.get();
  f.position[2] = z;
  f.kind = chip.kind;
  f.angles[0] = 0;
  f.angles[1] = static_cast<int32_t>(chip.turn.get());
  f.angles[2] = 0;
  f.spins[2] = 0;

  const float u1 = unit_draw(ctx, base);
  f.velocity[1] = u1 * load_f32(base, kLiftScale) + load_f32(base, kLiftBase);
  const float u2 = unit_draw(ctx, base);
  const float h = u2 * load_f32(base, kSpreadScale);
  sub_8273FA10(ctx, base);
  const auto turn = static_cast<int32_t>(r32(ctx.r3) << 1);
  const float a = static_cast<float>(turn) * load_f32(base, kAngleScale);
  const float s = sine(ctx, base, a, false), co = sine(ctx, base, a, true);

  float dx = tx - x, dz = tz - z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const auto delay =
      static_cast<int16_t>(guest::to_s32(d * load_f32(base, kHalf) * load_f32(base, kDelayScale)));
  f.delay = delay;
  float p = std::min(d * load_f32(base, kPullScale), load_f32(base, kPullLimit));
  p = std::max(p, load_f32(base, kSpreadScale));
  if (d > load_f32(base, kZero)) {
    const float scale = p / d;
    dx *= scale;
    dz *= scale;
  }
  f.velocity[0] = s * h + dx;
  f.velocity[2] = co * h + dz;
  f.spins[0] = spin_draw(ctx, base);
  f.spins[1] = spin_draw(ctx, base);
  pile.longest_delay = std::max(pile.longest_delay.get(), delay);
}

// The seats that staked and lost all of it react (topic 6).
void losers_react(PPCContext& ctx, uint8_t* base) {
  for (const RouletteSeat& seat : roulette_at(base, kRouletteRecord).seats) {
    const int32_t stake = seat.round_stake.get();
    if (seat.seat_empty != 0 || stake <= 0 || seat.round_result.get() != -stake) continue;
    ctx.r3 = seat.girl_code;
    sub_8244F7A0(ctx, base);
  }
}

bool anybody_paid(uint8_t* base) {
  if (casino_block(base).winnings.get() > 0) return true;
  for (const RouletteSeat& seat : roulette_at(base, kRouletteRecord).seats)
    if (seat.seat_empty == 0 && seat.round_payout.get() > 0) return true;
  return false;
}

void fly(PPCContext& ctx, uint8_t* base, FlyingChip& f, int16_t countdown) {
  if (f.delay.get() > 0) {
    f.delay = static_cast<int16_t>(f.delay.get() - 1);
    return;
  }
  auto turn = [](be<int32_t>& angle, const be<int32_t>& spin) {
    angle = static_cast<int32_t>(static_cast<uint32_t>(angle.get()) +
                                 static_cast<uint32_t>(spin.get()));
  };
  f.position[0] = f.position[0].get() + f.velocity[0].get();
  turn(f.angles[0], f.spins[0]);
  turn(f.angles[2], f.spins[2]);
  turn(f.angles[1], f.spins[1]);
  f.position[2] = f.position[2].get() + f.velocity[2].get();
  f.fade = static_cast<float>(countdown) * load_f32(base, kFadeScale);
  const float y = f.position[1].get() + f.velocity[1].get();
  f.position[1] = y;
  float vy = f.velocity[1].get() - load_f32(base, kGravity);
  vy = std::min(vy, load_f32(base, kOne));
  vy = std::max(vy, load_f32(base, kFallLimit));
  if (vy < load_f32(base, kZero) && y < load_f32(base, kClothHeight)) {
    const float u = unit_draw(ctx, base);
    vy = (u + load_f32(base, kOne)) * load_f32(base, kSpreadScale);
  }
  f.velocity[1] = vy;
}

}  // namespace

// Starts the settlement: r3 = the ascending winning spot list, r4 = its
// count, r5 = the result spot. Ignored unless the layout is at rest. The
// list is read up to its 17 places; a result spot past the layout has no
// position, and the chips then fly without a pull.
PPC_FUNC_IMPL(__imp__sub_82452D58) {
  if (load_u8(base, kPileState) != kPileIdle) return;
  const uint32_t list = r32(ctx.r3);
  const uint32_t winners = std::min(r32(ctx.r4), kWinningSpotCapacity);
  const uint32_t target = r32(ctx.r5);
  guest::store_u8(base, kPileState, kPileSweep);
  guest::store_u16(base, kSweepCounter, 0);
  guest::store_u16(base, kFlightCountdown, static_cast<uint16_t>(kFlightFrames));
  const bool pulled = target < kRouletteSpotCount;
  const float tx = pulled ? load_f32(base, spot_position(target)) : 0.0f;
  const float tz = pulled ? load_f32(base, spot_position(target) + 8) : 0.0f;

  uint32_t i = 0;
  for (uint32_t s = 0; s < kRouletteSpotCount; ++s) {
    if (i < winners && load_u8(base, list + i) == s) {
      ++i;
      continue;
    }
    BetChipPile& pile = bet_chip_pile(base, s);
    const uint32_t n = std::min<uint32_t>(pile.count.get(), kPileCapacity);
    if (n == 0) continue;
    pile.swept = 2;
    pile.longest_delay = 0;
    for (uint32_t j = 0; j < n; ++j) {
      if (n > kThrowEveryOtherAbove && (j & 1) != 0) continue;
      const uint32_t c = flying_count(base);
      if (c >= kFlyingChipCapacity) break;
      const PileChip& chip = pile.chips[j];
      throw_chip(ctx, base, chip, pile, c, pulled ? tx : chip.x.get(), pulled ? tz : chip.z.get());
      guest::store_u16(base, kSweepCounter, static_cast<uint16_t>(c + 1));
    }
    pile.swept_floats[0] = load_f32(base, kZero);
    pile.swept_floats[1] = load_f32(base, kZero);
    pile.swept_floats[2] = load_f32(base, kOne);
  }
}

// The flight, once a frame while the pile state is 1 (in any other state the
// pool is emptied); it stands still while the game is paused.
PPC_FUNC_IMPL(__imp__sub_82453140) {
  if (load_u8(base, kPileState) != kPileSweep) {
    guest::store_u16(base, kSweepCounter, 0);
    return;
  }
  if (load_u8(base, kPauseByte) != 0) return;
  const auto countdown = static_cast<int16_t>(guest::load_u16(base, kFlightCountdown));
  const uint32_t count = std::min<uint32_t>(flying_count(base), kFlyingChipCapacity);
  for (uint32_t c = 0; c < count; ++c) fly(ctx, base, flying_chip(base, c), countdown);
  const auto left = static_cast<int16_t>(countdown - 1);
  guest::store_u16(base, kFlightCountdown, static_cast<uint16_t>(left));
  if (left == 0) losers_react(ctx, base);
  if (left < 0 && table_voices(ctx, base) <= 0) {
    if (anybody_paid(base)) {
      sub_824534A8(ctx, base);
      guest::store_u8(base, kPileState, kPilePayout);
    } else {
      guest::store_u8(base, kPileState, kPileIdle);
    }
  }
}
