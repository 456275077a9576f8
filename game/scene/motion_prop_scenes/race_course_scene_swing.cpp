// The two swinging props of the race course: they bob about X on a periodic
// clock and swing about Z like a damped pendulum that the racers' contacts
// push, a hard push with its sound.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kBobClock = 0x82E377FC;  // t, period, amplitude, offset
constexpr uint32_t kSwing = 0x8398A484;     // angle, velocity, integrator, active
constexpr uint32_t kRacers = 0x83CA3050;
constexpr uint32_t kRacerSize = 736;
constexpr uint32_t kRacerCount = 4;
constexpr uint32_t kPushValues = 0x839851F0;
constexpr uint32_t kSwingProps = 0x82B80134;
constexpr uint32_t kPlacementSelector = 0x834D86B0;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kPushSound = 0x290;
constexpr uint32_t kHardContact = 0x4000;
constexpr uint32_t kSoftContact = 0x8000;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// Each racer with a contact flag writes its push value; a push at or above
// the threshold sets the swing going, a hard one plays its sound first.
void push_swing(PPCContext& ctx, uint8_t* base) {
  const float unit = load_f32(base, kUnit);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    const uint32_t racer = kRacers + kRacerSize * k;
    const uint32_t flags = load_u32(base, racer + 0x14);
    float f;
    if ((flags & kHardContact) != 0)
      f = unit;
    else if ((flags & kSoftContact) != 0)
      f = load_f32(base, 0x8228B9B0);
    else
      continue;
    const float p = load_f32(base, 0x821CB190) * load_f32(base, racer + 0x44);
    store_f32(base, kPushValues + 4 * k, p);
    const float i = p * f;
    if (std::fabs(i) < unit) continue;
    if (std::fabs(i) > load_f32(base, 0x821CE4A4)) {
      ctx.r5 = 1;
      ctx.r6 = guest::sign_extend(-1);
      ctx.f1 = unit;
      ctx.v[1] = guest::load_v128(base, racer + 0xD0);
      call(ctx, base, 0x82668FB8, kPushSound);
    }
    store_u32(base, kSwing + 12, 1);
    store_f32(base, kSwing + 4,
              guest::fma(i, load_f32(base, 0x823EB8DC), load_f32(base, kSwing + 4)));
  }
}

void swing_props(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  for (const uint32_t step : {0x824AF538u, 0x824AF888u}) {
    ctx.r4 = 0;
    call(ctx, base, step, load_u32(base, object + 80));
  }
  store_u32(base, object + 84, load_u32(base, object + 84) ^ 1);
  const float period = load_f32(base, kBobClock + 4);
  if (load_u32(base, kTimingPause) == 0) {
    push_swing(ctx, base);
    call(ctx, base, 0x825E02E0, kSwing);
    float t = load_f32(base, kBobClock) + load_f32(base, kTimingStep);
    if (t - period >= 0.0f) t = t - period;
    store_f32(base, kBobClock, t);
  }
  const float t = load_f32(base, kBobClock);
  const float turns = t * (1.0f / period);
  ctx.f1 = load_f32(base, 0x821E0854) * turns;
  guest::call_indirect(ctx, base, 0x829ECE48);
  const float s = static_cast<float>(ctx.f1);
  const float bob = guest::fma(s, load_f32(base, kBobClock + 8), load_f32(base, kBobClock + 12));

  guest::Frame frame(ctx, base, 0x100);
  const uint32_t local = frame.local(0x60);
  auto rotation = [&](PPCFunc* builder, float angle) {
    ctx.r3 = local;
    ctx.f1 = angle;
    builder(ctx, base);
    return engine::load_mat4(base, local);
  };
  engine::Mat4 m = rotation(sub_82417988, bob);
  m = engine::multiply(m, rotation(sub_82417B28, load_f32(base, kSwing)));
  engine::store_mat4(base, local, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  ctx.r4 = load_u32(base, kPlacementSelector);
  call(ctx, base, 0x82640770, local);
  m = engine::multiply(m, engine::load_mat4(base, local));
  for (uint32_t n = 0; n < 2; ++n) {
    const uint32_t prop = load_u32(base, object + 4) + 40 * load_u32(base, kSwingProps + 4 * n);
    engine::pass_matrix(ctx, base, m, 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
    guest::call_virtual(ctx, base, prop, kPropSetMatrix);
  }
}

}  // namespace

}  // namespace velra::game::location_scenes

// The course's swinging props, every frame, paused or not.
PPC_FUNC_IMPL(__imp__sub_825E04C8) { velra::game::location_scenes::swing_props(ctx, base); }
