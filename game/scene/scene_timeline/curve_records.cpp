// Starting values of two records of the camera curve core: a camera shake
// block (the static shake presets and a slot's own shake) and the slopes of a
// view-volume block (the timeline player's camera records and each slot).
#include "scene/scene_timeline/camera_math.h"

namespace {

using namespace velra::game::scene_timeline;

// Offsets in a 120-byte camera shake block.
constexpr uint32_t kAngleShakeAmplitude = 0;
constexpr uint32_t kOffsetShakeAmplitude = 16;
constexpr uint32_t kAngleShakeDecay = 32;
constexpr uint32_t kOffsetShakeDecay = 36;
constexpr uint32_t kAngleShakePeriod = 40;
constexpr uint32_t kOffsetShakePeriod = 44;
constexpr uint32_t kAngleShakeTarget = 48;  // then offset target, angle and offset shake
constexpr uint32_t kAngleShakeFrame = 112;
constexpr uint32_t kOffsetShakeFrame = 116;

// The periods every shake block starts with, in updates.
constexpr int32_t kAngleShakePeriodStart = 3;
constexpr int32_t kOffsetShakePeriodStart = 8;

// Constants of the game image for the view volume.
constexpr uint32_t kVolumeAngle = 0x823EBBD0;  // double, the tangent's argument
constexpr uint32_t kVolumeRatio = 0x823EBE58;

// Builds {x, y, K0, K0} in the 16 bytes at `scratch` (x and y taken to
// single) and stores it as a whole vector at `dest`.
void store_amplitude(uint8_t* base, uint32_t scratch, uint32_t dest, double x, double y) {
  guest::store_f32(base, scratch, static_cast<float>(x));
  guest::store_f32(base, scratch + 4, static_cast<float>(y));
  guest::store_u32(base, scratch + 8, guest::load_u32(base, kZero));
  guest::store_u32(base, scratch + 12, guest::load_u32(base, kZero));
  guest::copy_guest(base, dest, scratch, 16);
}

}  // namespace

// ---- Camera shake block start: r3 = 120-byte block; f1, f2 = offset
// amplitude x and y, f3 = offset decay, f4, f5 = angle amplitude x and y,
// f6 = angle decay (all taken to single). The amplitudes get K0 in their
// lanes 2 and 3; the periods are always 3 (angle) and 8 (offset), whatever
// the caller passes; targets, shakes and frame counters start at zero. r7 is
// only kept in the caller's argument area (r1 + 52); the amplitude vectors
// are assembled in the 16 bytes below r1 - 64.
PPC_FUNC_IMPL(__imp__sub_82417270) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t sp = guest::r32(ctx.r1);
  guest::store_u32(base, sp + 52, guest::r32(ctx.r7));
  const uint32_t scratch = sp - 80;
  store_amplitude(base, scratch, block + kOffsetShakeAmplitude, ctx.f1, ctx.f2);
  store_amplitude(base, scratch, block + kAngleShakeAmplitude, ctx.f4, ctx.f5);
  guest::store_f32(base, block + kAngleShakeDecay, static_cast<float>(ctx.f6));
  guest::store_f32(base, block + kOffsetShakeDecay, static_cast<float>(ctx.f3));
  guest::store_u32(base, block + kAngleShakePeriod, kAngleShakePeriodStart);
  guest::store_u32(base, block + kOffsetShakePeriod, kOffsetShakePeriodStart);
  guest::fill_guest(base, block + kAngleShakeTarget, 0, 64);
  guest::store_u32(base, block + kAngleShakeFrame, 0);
  guest::store_u32(base, block + kOffsetShakeFrame, 0);
}

// ---- View-volume block start: r3 = block. +0 becomes the zero vector, +16
// (K0, K0, K0, K1); with g = tan(D(0x823EBBD0)) taken to single the slopes
// are +32 = g, +36 = -g, +40 = F(0x823EBE58) g and +44 its negation (exact
// sign changes, so a zero tangent gives -0.0). Bytes +48..+63 are left as
// they are. No result.
PPC_FUNC_IMPL(__imp__sub_82417D68) {
  const uint32_t block = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  guest::fill_guest(base, block, 0, 16);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, block + 16 + 4 * i, guest::load_u32(base, kZero));
  }
  guest::store_u32(base, block + 28, guest::load_u32(base, kUnit));
  ctx.f1 = guest::load_f64(base, kVolumeAngle);
  sub_829ECFF8(ctx, base);
  const float g = static_cast<float>(ctx.f1);
  const float g2 = guest::load_f32(base, kVolumeRatio) * g;
  guest::store_f32(base, block + 32, g);
  guest::store_f32(base, block + 40, g2);
  guest::store_f32(base, block + 36, -g);
  guest::store_f32(base, block + 44, -g2);
  ctx.r3 = block;
}
