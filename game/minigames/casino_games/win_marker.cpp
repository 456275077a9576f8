// The win marker's drop and frame. When the spin's result is ready the
// marker is set up above the result spot's pile and asked for; the table
// scene arms it, and each frame it falls, plays its hit sound just above
// the pile, lands (copying the winning spots for the sweep of the losing
// chips, with its landing sound, camera preset and splash), and hops once
// with one rebound. A payout impact starts another hop.
#include "minigames/casino_games/win_marker.h"

#include <algorithm>

#include "minigames/casino_games/bet_cursor.h"
#include "minigames/casino_games/roulette_betting.h"
#include "minigames/casino_games/roulette_record.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;

// The spin's result record.
constexpr uint32_t kWinningSpots = 0x83A7645C;
constexpr uint32_t kWinningSpotRoom = 17;
constexpr uint32_t kWinningCount = 0x83A7646D;
constexpr uint32_t kResultSpot = 0x83A7646E;
constexpr uint32_t kSequenceState = 0x83A76474;
constexpr uint32_t kContinueFlag = 0x83A76477;
constexpr uint32_t kResultReady = 0x83A76478;
constexpr uint8_t kDropState = 3;
constexpr uint8_t kHoldState = 4;

// Handed to the sweep when the marker lands.
constexpr uint32_t kWinningSpotList = 0x832D480C;
constexpr uint32_t kWinningSpotListCount = 0x82E95C63;

constexpr uint32_t kPileCount = 2004;  // u16 of a BetChipPile

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kChipThickness = 0x82289970;
constexpr uint32_t kGravity = 0x821CB0B4;  // also the rest height's lift and the hop speed
constexpr uint32_t kDropHeight = 0x823EBE40;
constexpr uint32_t kHitSoundHeight = 0x82200B40;
constexpr uint32_t kSplashHeight = 0x821CE348;
constexpr uint32_t kHopGrowth = 0x821CD7CC;
constexpr uint32_t kHopGravity = 0x82B7CCB4;  // a variable
constexpr uint32_t kReboundLift = 0x8228A57C;
constexpr uint32_t kReboundScale = 0x820B8E8C;

constexpr uint32_t kHitSound = 487;
constexpr uint32_t kLandingSound = 486;
constexpr uint32_t kCameraPreset = 0x82289DA0;
constexpr uint32_t kSplashPool = 0x83A20490;
constexpr uint32_t kSplashCount = 128;

float f(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

cg::WinMarker& marker(uint8_t* base) { return guest::at<cg::WinMarker>(base, cg::kWinMarker); }

// The landing on the pile: the winning spots go to the sweep, which starts
// with the landing sound, the camera preset and a splash around the marker.
void land(PPCContext& ctx, uint8_t* base, cg::WinMarker& m) {
  m.landed = 1;
  m.height = m.rest_height.get();
  m.speed = f(base, kZero);
  // The result record holds at most 17 winning spots.
  const uint8_t n = std::min<uint8_t>(guest::load_u8(base, kWinningCount), kWinningSpotRoom);
  if (n != 0) guest::copy_guest(base, kWinningSpotList, kWinningSpots, n);
  guest::store_u8(base, kWinningSpotListCount, n);
  cg::play_roulette_sound(ctx, base, kLandingSound);

  ctx.r3 = kWinningSpotList;
  ctx.r4 = guest::load_u8(base, kWinningSpotListCount);
  ctx.r5 = guest::load_u8(base, kResultSpot);
  sub_82452D58(ctx, base);
  ctx.r3 = kCameraPreset;
  sub_82454818(ctx, base);

  guest::v128 origin = guest::load_v128(base, cg::kWinMarker + offsetof(cg::WinMarker, x));
  guest::v128_set_element(origin, 1, f(base, kSplashHeight));
  ctx.v[1] = origin;
  ctx.r3 = kSplashPool;
  ctx.r4 = kSplashCount;
  sub_824441D0(ctx, base);

  m.hopping = 1;
  m.speed = f(base, kGravity);
}

void hop(const uint8_t* base, cg::WinMarker& m) {
  const float height = m.height + m.speed;
  m.height = height;
  const float growth = f(base, kHopGrowth);
  for (auto& lane : m.hop) lane = guest::flush_denormal(guest::fma(lane.get(), growth, lane.get()));
  m.speed = m.speed - f(base, kHopGravity);
  if (height >= m.rest_height) return;
  if (m.bounces == 0) {
    m.bounces = 1;
    m.height = m.rest_height + f(base, kReboundLift);
    m.speed = m.speed * f(base, kReboundScale);
    return;
  }
  m.height = m.rest_height.get();
  m.hopping = 0;
  m.speed = f(base, kZero);
  m.hop[0] = f(base, kZero);
  m.hop[2] = f(base, kZero);
}

}  // namespace

// ---- Drop the marker (a step of the result sequence); r3 = 1 once the
// result is ready and the marker is set up above the result spot's pile.
PPC_FUNC_IMPL(__imp__sub_82452738) {
  if (guest::load_u8(base, kResultReady) == 0) {
    guest::store_u8(base, kSequenceState, kDropState);
    ctx.r3 = 0;
    return;
  }
  auto& m = marker(base);
  const uint8_t s = guest::load_u8(base, kResultSpot);
  const uint32_t position = cg::kSpotPositionTable + 16 * s;
  const uint16_t chips =
      guest::load_u16(base, cg::kBetChipPiles + cg::kBetChipPileSize * s + kPileCount);
  for (auto& lane : m.hop) lane = 0.0f;
  m.speed = f(base, kZero);
  m.x = f(base, position);
  m.z = f(base, position + 8);
  const float rest = static_cast<float>(chips) * f(base, kChipThickness) + f(base, position + 4) +
                     f(base, kGravity);
  m.rest_height = rest;
  m.height = rest - f(base, kDropHeight);
  m.drop_requested = 1;
  m.landed = 0;
  m.hit_sound = 0;
  guest::store_u8(base, kSequenceState, kDropState);
  ctx.r3 = 1;
}

// ---- Hold the sequence (a step of the result sequence); r3 = 1 once the
// continue flag is set.
PPC_FUNC_IMPL(__imp__sub_82452820) {
  guest::store_u8(base, kSequenceState, kHoldState);
  ctx.r3 = guest::load_u8(base, kContinueFlag) != 0 ? 1 : 0;
}

// ---- Marker frame; no arguments.
PPC_FUNC_IMPL(__imp__sub_824545A8) {
  auto& m = marker(base);
  if (m.active == 0) return;
  if (m.landed == 0) {
    const float height = m.height + m.speed;
    m.height = height;
    m.speed = m.speed - f(base, kGravity);
    if (m.hit_sound == 0 && m.rest_height + f(base, kHitSoundHeight) > height) {
      m.hit_sound = 1;
      cg::play_roulette_sound(ctx, base, kHitSound);
    }
    if (m.rest_height > height) land(ctx, base, m);
  }
  if (m.hopping != 0 && m.landed != 0) hop(base, m);
}
