// The roulette's payout presentation, one frame at a time while the pile
// state is 2: the payout stacks fall, the first chip's landing plays its
// sound, the first stack's column crashing down shakes the camera, throws a
// splash and makes the win marker hop, the winnings figure fades in above
// the result spot, and once every stack has settled the girls react and the
// table returns to rest when their voices have ended.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/particle_draws.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_record.h"
#include "minigames/casino_games/roulette_result.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "minigames/casino_games/splash_particles.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using guest::store_u8;
using namespace velra::game::casino_games;

constexpr uint32_t kDivideTrap = 6;  // the guest's divide check

// Payout globals.
constexpr uint32_t kMaxChipDrops = 56;
constexpr uint32_t kSettledFrames = 0x83A8D544;
constexpr uint32_t kPayoutFrames = 0x83A8D548;
constexpr uint32_t kImpactDone = 0x83DC88BA;
constexpr uint32_t kLandingSoundDone = 0x83DC88BB;
constexpr uint32_t kResultSpot = kResultRecord + 18;
constexpr uint32_t kChipDelta = kRouletteRecord + offsetof(RouletteRecord, chip_delta);
constexpr uint32_t kCameraMatrix = 0x839BC250;  // four rows of four floats
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
constexpr uint32_t kParticipantCount = kParticipantList + 20;
constexpr uint32_t kSoundManagerWord = 0x83986698;

// WinMarker fields.
constexpr uint32_t kMarkerSpeed = kWinMarker + 4;
constexpr uint32_t kMarkerHop = kWinMarker + 32;
constexpr uint32_t kMarkerHopping = kWinMarker + 52;
constexpr uint32_t kMarkerBounces = kWinMarker + 56;

// ChipDrop bytes of the column.
constexpr uint32_t kColumnLanded = 1640, kColumnActive = 1641;

// Image constants.
constexpr uint32_t kOne = 0x82063DE0, kZero = 0x823E9434, kHalf = 0x820BD90C;
constexpr uint32_t kMinusOne = 0x8228B9B0;
constexpr uint32_t kChipThickness = 0x82289970;
constexpr uint32_t kLandingHeight = 0x823EBE18;
constexpr uint32_t kBurstPerStack = 0x823EC8C0, kBurstBase = 0x823BD024;
constexpr uint32_t kHopPerStack = 0x823EC8BC;
constexpr uint32_t kHopReach = 0x823EB8F8, kHopReachScale = 0x821E2790;
constexpr uint32_t kHopSpeed = 0x823EC724, kHopSpeedBase = 0x821CE114;
constexpr uint32_t kFadeStep = 0x82064494, kFadeHold = 0x821CE840;
constexpr uint32_t kTextLift = 0x821CB0B4;
constexpr uint32_t kRiseCubic = 0x821CE4A4, kRiseSquare = 0x821CB16C, kRiseScale = 0x821CE020;
constexpr uint32_t kTextScale = 0x82200B40;

constexpr uint32_t kLandingSound = 488;
constexpr int32_t kTextFrom = 21, kFadeInEnd = 30, kFadeOutFrom = 75;
constexpr int32_t kReactFrame = 20, kRestFrame = 71;
constexpr uint32_t kCommentEvent = 7;

uint32_t chip_drop(uint32_t k) { return kChipDrops + kChipDropSize * k; }

int32_t s32(const uint8_t* base, uint32_t a) { return static_cast<int32_t>(load_u32(base, a)); }
void bump(uint8_t* base, uint32_t a) { store_u32(base, a, load_u32(base, a) + 1); }

uint32_t draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t word = frame.local(80);
  store_u32(base, word, bound);
  ctx.r3 = word;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

void set_vector(PPCContext& ctx, float x, float y, float z, float w) {
  guest::v128_set_element(ctx.v[1], 0, x);
  guest::v128_set_element(ctx.v[1], 1, y);
  guest::v128_set_element(ctx.v[1], 2, z);
  guest::v128_set_element(ctx.v[1], 3, w);
}

void landing_sound(PPCContext& ctx, uint8_t* base) {
  if (load_u8(base, kLandingSoundDone) != 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t position = frame.local(80);
  ctx.r3 = position;
  ctx.r4 = chip_drop(0);
  ctx.r5 = 0;
  sub_82446508(ctx, base);
  if (!(load_f32(base, kLandingHeight) > load_f32(base, position + 4))) return;
  store_u8(base, kLandingSoundDone, 1);
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = kLandingSound;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = load_f32(base, kOne);
  sub_82666DA0(ctx, base);
}

// One horizontal lane of the hop: a random reach with a random sign, scaled
// by the number of stacks.
float hop_lane(PPCContext& ctx, uint8_t* base, float scale) {
  const float a = unit_draw(ctx, base);
  const uint32_t b = draw_below(ctx, base, 2);
  const float sign = load_f32(base, b == 1 ? kOne : kMinusOne);
  const float reach = load_f32(base, kHopReach) * (load_f32(base, kOne) + a);
  return reach * load_f32(base, kHopReachScale) * sign * scale;
}

// The crash of stack 0's column: camera shake, a splash at the result spot
// (a spot past the layout has no position and throws none) and the hop.
void impact(PPCContext& ctx, uint8_t* base, uint32_t stacks, uint32_t spot) {
  sub_82446C58(ctx, base);
  store_u8(base, kImpactDone, 1);
  const float n = static_cast<float>(static_cast<int32_t>(stacks));
  if (spot < kRouletteSpotCount) {
    const uint32_t p = spot_position(spot);
    ctx.r3 = kSplashPool;
    ctx.r4 = guest::sign_extend(
        guest::to_s32(n * load_f32(base, kBurstPerStack) + load_f32(base, kBurstBase)));
    set_vector(ctx, load_f32(base, p), load_f32(base, p + 4), load_f32(base, p + 8),
               load_f32(base, kZero));
    sub_824441D0(ctx, base);
  }
  const float s = n * load_f32(base, kHopPerStack);
  store_u8(base, kMarkerHopping, 1);
  store_u32(base, kMarkerBounces, 0);
  const float z = hop_lane(ctx, base, s);
  const float x = hop_lane(ctx, base, s);
  store_f32(base, kMarkerHop, x);
  store_f32(base, kMarkerHop + 4, load_f32(base, kZero));
  store_f32(base, kMarkerHop + 8, z);
  store_f32(base, kMarkerHop + 12, load_f32(base, kZero));
  store_f32(base, kMarkerSpeed, s * load_f32(base, kHopSpeed) + load_f32(base, kHopSpeedBase));
}

// The winnings figure's opacity on payout frame t (21 or more): it fades in
// over nine frames, holds, then fades out to nothing.
float text_alpha(const uint8_t* base, int32_t t) {
  const float step = load_f32(base, kFadeStep);
  if (t < kFadeInEnd) return static_cast<float>(t - 20) * step;
  const float one = load_f32(base, kOne);
  if (static_cast<float>(t - 20) < load_f32(base, kFadeHold)) return one;
  return std::max(one - static_cast<float>(t - kFadeOutFrom) * step, load_f32(base, kZero));
}

// The winnings figure above the result spot's pile, projected by the
// camera's matrix and lifted as it fades in.
void winnings_text(PPCContext& ctx, uint8_t* base, uint32_t spot, float alpha) {
  const uint32_t at = spot_position(spot);
  const float one = load_f32(base, kOne), half = load_f32(base, kHalf);
  const float c = static_cast<float>(bet_chip_pile(base, spot).count.get());
  const float p[4] = {
      load_f32(base, at),
      c * load_f32(base, kChipThickness) + load_f32(base, at + 4) + load_f32(base, kTextLift),
      load_f32(base, at + 8), one};
  float clip[4];
  for (uint32_t i = 0; i < 4; ++i) {
    float sum = p[0] * load_f32(base, kCameraMatrix + 4 * i);
    for (uint32_t j = 1; j < 4; ++j) sum += p[j] * load_f32(base, kCameraMatrix + 16 * j + 4 * i);
    clip[i] = sum;
  }
  const auto width = static_cast<float>(s32(base, kDisplayWidth));
  const auto height = static_cast<float>(s32(base, kDisplayHeight));
  const float square = alpha * alpha;
  const float g =
      square * alpha * load_f32(base, kRiseCubic) - square * load_f32(base, kRiseSquare);
  const float x = (one + clip[0]) * half * width;
  const float y = (clip[1] + one) * half * height + (one + g) * load_f32(base, kZero) +
                  g * load_f32(base, kRiseScale);
  ctx.r3 = guest::sign_extend(casino_block(base).winnings.get());
  set_vector(ctx, x, y, clip[2], clip[3]);
  ctx.f1 = load_f32(base, kTextScale);
  ctx.f2 = alpha;
  sub_82454278(ctx, base);
}

// Reaction 7 for the participant holding `girl`; a girl who is not a
// participant has no reaction record and gets none.
void queue_comment(uint8_t* base, uint8_t girl) {
  const uint32_t count = std::min<uint32_t>(load_u32(base, kParticipantCount), 4);
  for (uint32_t j = 0; j < count; ++j) {
    if (load_u32(base, kParticipantList + 4 + 4 * j) != girl) continue;
    const uint32_t reaction = kSeatReactions + 12 * j;
    store_u32(base, reaction, kCommentEvent);
    store_u32(base, reaction + 4, 0);
    store_u32(base, reaction + 8, 1);
    return;
  }
}

// The seats' reactions once the payout has settled for 20 frames: a win of
// five times the stake or more, a smaller win, and, when the player's own
// winnings reach five times the chips bet, an even chance of a comment.
void seat_reactions(PPCContext& ctx, uint8_t* base, int32_t q, int32_t delta) {
  const auto five_stakes_bet =
      static_cast<int32_t>(static_cast<uint32_t>(delta) * static_cast<uint32_t>(-5));
  for (const RouletteSeat& seat : roulette_at(base, kRouletteRecord).seats) {
    if (seat.seat_empty != 0) continue;
    const int32_t stake = seat.round_stake.get(), net = seat.round_result.get();
    if (stake >= 1 && net >= 5 * stake) {
      ctx.r3 = seat.girl_code;
      sub_8244F730(ctx, base);
    } else if (stake >= 1 && net >= 1) {
      ctx.r3 = seat.girl_code;
      sub_8244F6C0(ctx, base);
    }
    if (delta != 0 && q >= five_stakes_bet && draw_below(ctx, base, 100) < 50)
      queue_comment(base, seat.girl_code);
  }
}

}  // namespace

// Payout presentation frame; works only while the pile state is 2. The
// winnings in chips are the winnings word over the chip value (0, with the
// divide trap reported, for a chip value of 0 or the overflowing quotient).
// At most the 56 payout stacks of the array are run.
PPC_FUNC_IMPL(__imp__sub_82453A38) {
  if (load_u8(base, kPileState) != kPilePayout) return;
  const CasinoBlock& block = casino_block(base);
  const int32_t winnings = block.winnings.get(), value = block.chip_value.get();
  if (value == 0 || (winnings == INT32_MIN && value == -1)) guest::trap(ctx, kDivideTrap);
  const int32_t q = guest::divw(winnings, value);
  const int32_t delta = s32(base, kChipDelta);
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(q) + static_cast<uint32_t>(delta));

  bump(base, kPayoutFrames);
  const int32_t n = s32(base, kChipDropCount);
  const uint32_t stacks = static_cast<uint32_t>(std::clamp<int32_t>(n, 0, kMaxChipDrops));
  for (uint32_t k = 0; k < stacks; ++k) {
    ctx.r3 = chip_drop(k);
    sub_82445EC0(ctx, base);
  }

  landing_sound(ctx, base);
  const uint8_t spot = load_u8(base, kResultSpot);
  if (load_u8(base, chip_drop(0) + kColumnActive) != 0 &&
      load_u8(base, chip_drop(0) + kColumnLanded) != 0 && load_u8(base, kImpactDone) == 0)
    impact(ctx, base, static_cast<uint32_t>(n), spot);

  bool settled = true;
  for (uint32_t k = 0; k < stacks && settled; ++k) {
    ctx.r3 = chip_drop(k);
    sub_824463F8(ctx, base);
    settled = r32(ctx.r3) != 0;
  }

  const int32_t t = s32(base, kPayoutFrames);
  if (t >= kTextFrom) {
    const float alpha = text_alpha(base, t);
    if (sum >= 1 && delta != 0 && spot < kRouletteSpotCount) winnings_text(ctx, base, spot, alpha);
  }

  if (!settled) return;
  bump(base, kSettledFrames);
  const int32_t frames = s32(base, kSettledFrames);
  if (frames == kReactFrame) seat_reactions(ctx, base, q, delta);
  if (frames >= kRestFrame && table_voices(ctx, base) <= 0) {
    store_u8(base, kImpactDone, 0);
    store_u8(base, kPileState, kPileIdle);
    store_u8(base, kLandingSoundDone, 0);
    store_u32(base, kSettledFrames, 0);
  }
}
