// Values read out of rider motions for the race code: a racer's orientation
// sampled from a motion at a time (the craft's own orientation when there is
// no motion), and the first component of a motion's key vector at its last
// frame.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;

constexpr uint32_t kKeyTrackChunk = 14;
constexpr uint32_t kTimeScale = 0x823EB960;  // float: motion time per unit of the caller's time
constexpr uint32_t kZero = 0x823E9434;       // float
constexpr uint32_t kOne = 0x82063DE0;        // float
constexpr uint32_t kNoMotion = 0xFFFFFFFFu;
constexpr uint32_t kRacers = 4;
constexpr uint32_t kCraftSize = 2528;
constexpr uint32_t kBodyOrientation = 2144 + 64;  // `CraftPhysics` +2208

// Address of the data of motion `motion` of character `character`, 0 when the
// character lacks it.
uint32_t motion_data(PPCContext& ctx, uint8_t* base, uint32_t character, uint32_t motion) {
  ctx.r3 = character;
  ctx.r4 = motion;
  ctx.r5 = kKeyTrackChunk;
  sub_82511AB8(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Orientation of racer r5 for motion r4 at time f1, written as four floats
// to r3: the motion's rotation track 1 sampled at f1 times the time scale, or
// the craft body's quaternion when r4 is -1 or the racer has no such motion.
// Only the four craft records exist: for a racer index above 3 the copy
// leaves the output as it was. r3 = the output address.
PPC_FUNC_IMPL(__imp__sub_82638390) {
  const uint32_t out = guest::r32(ctx.r3), motion = guest::r32(ctx.r4);
  const uint32_t k = guest::r32(ctx.r5);
  const double time = ctx.f1;
  if (motion != kNoMotion && motion_data(ctx, base, k, motion) != 0) {
    ctx.r3 = out;
    ctx.r4 = motion;
    ctx.r5 = k;
    ctx.r6 = 1;
    ctx.f1 = static_cast<float>(time * guest::load_f32(base, kTimeScale));
    sub_825A4E78(ctx, base);
  } else if (k < kRacers) {
    const uint32_t from = race::kCraftPhysics + kCraftSize * k + kBodyOrientation;
    for (uint32_t lane = 0; lane < 4; ++lane) {
      guest::store_u32(base, out + 4 * lane, guest::load_u32(base, from + 4 * lane));
    }
  }
  ctx.r3 = out;
}

// First component of key vector 2 of motion r3 (character 0) at its last
// frame, the frame count less one; f1 = the rest value when the motion is
// missing.
PPC_FUNC_IMPL(__imp__sub_82638438) {
  const uint32_t motion = guest::r32(ctx.r3);
  if (motion_data(ctx, base, 0, motion) == 0) {
    ctx.f1 = guest::load_f32(base, kZero);
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t count_word = frame.local(0x50);
  guest::store_u32(base, count_word, 1);
  ctx.r3 = motion;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = count_word;
  sub_825A4C50(ctx, base);
  const auto count = static_cast<int32_t>(guest::load_u32(base, count_word));
  const float last = static_cast<float>(count) - guest::load_f32(base, kOne);
  ctx.r3 = motion;
  ctx.r4 = 0;
  ctx.r5 = 2;
  ctx.f1 = last;
  sub_825D2D68(ctx, base);
  ctx.f1 = velra::game::engine::vreg(ctx, 1)[0];
}
