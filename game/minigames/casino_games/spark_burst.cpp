// The spark burst of a player's blackjack: up to 50 sparks launched from the
// hand's screen point into the two spark node pools of the casino effects.
// Only the sparks' starting values are set here; the effect code that owns
// the pools moves, draws and frees them.
#include <immintrin.h>

#include "core/engine/vector_lanes.h"
#include "velra_pch.h"

namespace {

namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// Spark node pools: a draw below 65 of 100 picks pool B.
constexpr uint32_t kPoolA = 0x83A404A0;
constexpr uint32_t kPoolB = kPoolA + 98320;
constexpr uint32_t kPoolChoices = 100, kPoolBChoices = 65;
constexpr uint32_t kSparks = 50;

constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;  // s32

// Image constants.
constexpr uint32_t kLift = 0x8228B6E4;         // subtracted from the point's y
constexpr uint32_t kUnitScale = 0x821CFF04;    // display fraction to effect units
constexpr uint32_t kOne = 0x82063DE0;          // also the centre's w
constexpr uint32_t kRest = 0x823E9434;         // the centre's z
constexpr uint32_t kJitter = 0x820021F0;       // spread of the start positions
constexpr uint32_t kLaunchRange = 0x8228B730;  // launch range record of the velocity
constexpr uint32_t kAcceleration = 0x8228B740;
constexpr uint32_t kScale48 = 0x82060854;
constexpr uint32_t kScale56 = 0x821CB088, kOffset56 = 0x821CF134;
constexpr uint32_t kScale68 = 0x821CEF64;
constexpr uint32_t kScale72 = 0x821D0000, kOffset72 = 0x8228B9D8;

// Spark payload (80 bytes).
constexpr uint32_t kPosition = 0, kVelocity = 16, kSparkAcceleration = 32;
constexpr uint32_t kFloat48 = 48, kFloat52 = 52, kFloat56 = 56;
constexpr uint32_t kColourA = 60, kColourB = 64;
constexpr uint32_t kCount68 = 68, kCount72 = 72, kWord76 = 76;
constexpr uint32_t kColourAValue = 0x00FFFFFF, kColourBValue = 0x00FF8033;

float unit_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

uint32_t s32_bits(double value) { return static_cast<uint32_t>(guest::to_s32(value)); }

}  // namespace

// v1 = the burst point in display pixels (x, y). The point, lifted (its y
// written back into the caller's copy of v1), becomes the centre in the unit
// square of the 2D effect space. Each spark then draws its pool, is allocated
// and gets a start position spread about the centre, a launch velocity, the
// fixed acceleration and its sizes, colours and counts. A pool that has no
// node left ends the whole burst, also for sparks the other pool would take.
PPC_FUNC_IMPL(__imp__sub_8243FC98) {
  const uint32_t spill = r32(ctx.r1) + 16;  // the caller's argument area
  guest::store_v128(base, spill, ctx.v[1]);
  const float lifted = guest::v128_element(ctx.v[1], 1) - load_f32(base, kLift);
  store_f32(base, spill + 4, lifted);

  const float s = load_f32(base, kUnitScale), one = load_f32(base, kOne);
  const double width = static_cast<int32_t>(guest::load_u32(base, kDisplayWidth));
  const double height = static_cast<int32_t>(guest::load_u32(base, kDisplayHeight));
  const float qx = static_cast<float>(guest::v128_element(ctx.v[1], 0) / width);
  const float qy = static_cast<float>(lifted / height);
  const float cx = guest::fma(qx, s, -one), cy = -guest::fma(qy, s, -one);
  const __m128 centre = lanes::flush(_mm_setr_ps(cx, cy, load_f32(base, kRest), one));

  guest::Frame frame(ctx, base, 304);
  const uint32_t bound = frame.local(80), velocity = frame.local(96);
  for (uint32_t i = 0; i < kSparks; ++i) {
    store_u32(base, bound, kPoolChoices);
    ctx.r3 = bound;
    sub_8273FB98(ctx, base);
    ctx.r3 = r32(ctx.r3) < kPoolBChoices ? kPoolB : kPoolA;
    sub_82446FB8(ctx, base);
    const uint32_t p = r32(ctx.r3);
    if (p == 0) break;

    sub_827424D0(ctx, base);
    const __m128 spread =
        _mm_setr_ps(guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
                    guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3));
    const __m128 jitter = lanes::splat(load_f32(base, kJitter));
    lanes::store_vec(base, p + kPosition, lanes::add(centre, lanes::mul(jitter, spread)));

    ctx.r3 = velocity;
    ctx.r4 = kLaunchRange;
    sub_82437C60(ctx, base);
    guest::store_v128(base, p + kVelocity, guest::load_v128(base, velocity));
    guest::store_v128(base, p + kSparkAcceleration, guest::load_v128(base, kAcceleration));

    store_f32(base, p + kFloat48, unit_draw(ctx, base) * load_f32(base, kScale48));
    store_f32(base, p + kFloat52, unit_draw(ctx, base) * load_f32(base, kRest));
    const float t56 = unit_draw(ctx, base);
    store_f32(base, p + kFloat56,
              guest::fma(t56, load_f32(base, kScale56), load_f32(base, kOffset56)));
    store_u32(base, p + kColourA, kColourAValue);
    store_u32(base, p + kColourB, kColourBValue);
    store_u32(base, p + kWord76, 0);
    const float t68 = unit_draw(ctx, base);
    store_u32(base, p + kCount68, s32_bits((t68 + one) * load_f32(base, kScale68)));
    const float t72 = unit_draw(ctx, base);
    store_u32(base, p + kCount72,
              s32_bits(guest::fma(t72, load_f32(base, kScale72), load_f32(base, kOffset72))));
  }
}
