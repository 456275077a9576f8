// The water-slide location's splashes: the spawners over the splash-ring
// engine (two rings of 32 splashes around a point, one starting on the ring,
// one on a wider ring, the pair of side sprays and the fan of eight), the
// line of splashes along the slide's fixed segment, and the per-update
// emitter that picks the spawners from the slide's state and then advances
// every live effect emitter.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/soft_body/vector_math.h"
#include "scene/water_slide_scenes/ring_splash.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kRingStep = 0x823EC4AC;
constexpr uint32_t kRingTurn = 0x82E3C250;
constexpr uint32_t kFanStep = 0x823EB9D4;
constexpr uint32_t kFanTurn = 0x82E3C25C;
constexpr uint32_t kSprayTurn = 0x8228B9A4;
constexpr uint32_t kSplashParameter = 0x82194838;

constexpr RingSplashRow kAimedRing{
    .count = 32,
    .effect = 77,
    .angle_step = kRingStep,
    .angle_scale = kRingTurn,
    .start = SplashStart::RingPoint,
    .start_scale = 0,
    .velocity = SplashVelocity::RingAndAim,
    .velocity_scale = 0x820BD90C,
    .aim_scale = 0x821CE114,
    .parameter = kUnit,
    .parameter_sine = true,
};

constexpr RingSplashRow kWideRing{
    .count = 32,
    .effect = 77,
    .angle_step = kRingStep,
    .angle_scale = kRingTurn,
    .start = SplashStart::ScaledRing,
    .start_scale = 0x821CE348,
    .velocity = SplashVelocity::Ring,
    .velocity_scale = 0x821CD6D4,
    .aim_scale = 0,
    .parameter = kSplashParameter,
    .parameter_sine = true,
};

constexpr RingSplashRow kSideSprays{
    .count = 2,
    .effect = 78,
    .angle_step = 0,
    .angle_scale = kSprayTurn,
    .start = SplashStart::RingPoint,
    .start_scale = 0,
    .velocity = SplashVelocity::None,
    .velocity_scale = 0,
    .aim_scale = 0,
    .parameter = kSplashParameter,
    .parameter_sine = false,
};

constexpr RingSplashRow kSplashFan{
    .count = 8,
    .effect = 92,
    .angle_step = kFanStep,
    .angle_scale = kFanTurn,
    .start = SplashStart::BehindScaledRing,
    .start_scale = 0x82064494,
    .velocity = SplashVelocity::FanAndAim,
    .velocity_scale = 0x820BD90C,
    .aim_scale = 0x821E0810,
    .parameter = kUnit,
    .parameter_sine = true,
};

using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
namespace vm = ::velra::game::soft_body;

constexpr uint32_t kSpawnEffect = 0x82672E40;  // r3 = id, f1, v1 = start, v2 = velocity
constexpr uint32_t kLineEffect = 78;
constexpr uint32_t kZero = 0x823E9434;

// ---- The line of splashes ----

constexpr uint32_t kLineStart = 0x83C71FF0;   // A
constexpr uint32_t kLineEnd = 0x83C6D780;     // B
constexpr uint32_t kLineAcross = 0x83C72C40;  // C
constexpr uint32_t kLineFraction = 0x823EB99C;
constexpr uint32_t kLinePhaseStep = 0x823EC318;
constexpr uint32_t kLineHeightScale = 0x8228BBA8;
constexpr uint32_t kLineSineScale = 0x82200B40;
constexpr uint32_t kLineSecondScale = 0x821CE85C;
constexpr uint32_t kLineFirstScale = 0x8228A5C0;
constexpr uint32_t kLineSteps = 0x822895F4;

void spawn(PPCContext& ctx, uint8_t* base, uint32_t id, float parameter, const Vec4& start,
           const Vec4& velocity) {
  ctx.r3 = id;
  ctx.f1 = parameter;
  engine::set_vreg(ctx, 1, start);
  engine::set_vreg(ctx, 2, velocity);
  guest::call_indirect(ctx, base, kSpawnEffect);
}

float sine(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// ---- The per-update emitter ----

constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kSlideState = 0x8395794C;
constexpr uint32_t kSlideSubState = 0x83957950;
constexpr uint32_t kSprayGate = 0x83957D44;
constexpr uint32_t kRippleOnce = 0x83957D4C;
constexpr uint32_t kSlideRecord = 0x83957D80;  // +0 the rider position P
constexpr uint32_t kRiderMotion = 0x83957D90;  // V
constexpr uint32_t kRipplePoint = 0x833B53C0;
constexpr uint32_t kFirstPointY = 0x833B74FC;
constexpr uint32_t kSecondPointY = 0x833B750C;
constexpr uint32_t kWaterSurface = 0x83C73630;
constexpr uint32_t kSprayScale = 0x82064468;
constexpr uint32_t kSecondSprayScale = 0x820BD90C;
constexpr uint32_t kFanSpeed = 0x821CE5A0;
constexpr uint32_t kRippleHeight = 0x821CE398;
constexpr uint32_t kRippleStrength = 0x823EC618;

constexpr uint32_t kRiderPlacement = 0x826A9338;  // r3 = 64-byte result, r4 = the record
constexpr uint32_t kAimedRingSpawner = 0x825F6BA8;
constexpr uint32_t kSideSpraySpawner = 0x825F75A0;
constexpr uint32_t kWideRingSpawner = 0x825F7138;
constexpr uint32_t kLineSpawner = 0x825F7F08;
constexpr uint32_t kFanSpawner = 0x825F7960;
constexpr uint32_t kAddRipple = 0x8262AEB0;  // r3 = the surface, f1, v1 = the point
constexpr uint32_t kAdvanceEmitters = 0x82672C20;

constexpr uint32_t kEmitterFrame = 0x120;
constexpr uint32_t kPlacementBuffer = 0xD0;

// A spawner with the rider placement by value in r3 to r10, f1 = the unit.
void call_spawner(PPCContext& ctx, uint8_t* base, uint32_t spawner, const engine::Mat4& placement,
                  const Vec4& position, const Vec4& direction) {
  engine::pass_matrix(ctx, base, placement, 0);
  ctx.f1 = load_f32(base, kUnit);
  engine::set_vreg(ctx, 1, position);
  engine::set_vreg(ctx, 2, direction);
  guest::call_indirect(ctx, base, spawner);
}

void add_ripple(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kWaterSurface;
  ctx.f1 = load_f32(base, kRippleStrength);
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kRipplePoint));
  guest::call_indirect(ctx, base, kAddRipple);
}

void spawn_splashes(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, kEmitterFrame);
  const Vec4 rider = engine::load_vec4(base, kSlideRecord);
  const Vec4 motion = engine::load_vec4(base, kRiderMotion);
  const uint32_t buffer = frame.local(kPlacementBuffer);
  ctx.r3 = buffer;
  ctx.r4 = kSlideRecord;
  guest::call_indirect(ctx, base, kRiderPlacement);
  const engine::Mat4 placement = engine::load_mat4(base, buffer);
  const float unit = load_f32(base, kUnit), zero = load_f32(base, kZero);
  const float spray = load_f32(base, kSprayScale);
  const auto state = [base] { return load_u32(base, kSlideState); };
  const auto sub_state = [base] { return load_u32(base, kSlideSubState); };
  const auto gate = [base] { return load_u8(base, kSprayGate) != 0; };

  if (gate() && state() == 3) {
    call_spawner(ctx, base, kAimedRingSpawner, placement, rider, motion);
    call_spawner(ctx, base, kSideSpraySpawner, placement, rider, vm::scale(motion, spray));
    call_spawner(ctx, base, kSideSpraySpawner, placement, rider,
                 vm::scale(motion, load_f32(base, kSecondSprayScale)));
  }
  if (gate() && state() == 4 && sub_state() == 4) {
    const Vec4 point = engine::transform_point(engine::row(placement, 0), engine::row(placement, 1),
                                               engine::row(placement, 2), engine::row(placement, 3),
                                               zero, zero, unit);
    call_spawner(ctx, base, kWideRingSpawner, placement, rider, point);
  }
  const bool line_state = state() == 4 && sub_state() == 0;
  if (state() == 1 || state() == 7 || line_state) {
    guest::call_indirect(ctx, base, kLineSpawner);
  }
  if (line_state) {
    const float across =
        vm::length3({unit * motion[0], zero * motion[1], unit * motion[2], motion[3]});
    if (across > load_f32(base, kFanSpeed)) {
      call_spawner(ctx, base, kFanSpawner, placement, rider,
                   {motion[0], std::fabs(motion[1]) * spray, motion[2], motion[3]});
    }
  }

  if (load_u8(base, kRippleOnce) != 0) guest::store_u8(base, kRippleOnce, 0);
  const float height = load_f32(base, kRippleHeight);
  if (state() == 4) {
    add_ripple(ctx, base);
  } else if (state() == 7 && load_f32(base, kFirstPointY) < height &&
             load_f32(base, kSecondPointY) > height) {
    add_ripple(ctx, base);
  }
}

// A row of splashes along the segment A..B, two per step: step j (the start
// value for the first step, then 1, 2, ... while below the limit; the first
// step always runs) at the fraction j t along the segment, lowered by the
// sine-shaped height w and moved along C.
void water_slide_line_splash(PPCContext& ctx, uint8_t* base) {
  const Vec4 a = engine::load_vec4(base, kLineStart);
  const Vec4 b = engine::load_vec4(base, kLineEnd);
  const Vec4 c = engine::load_vec4(base, kLineAcross);
  const float unit = load_f32(base, kUnit), zero = load_f32(base, kZero);
  const float fraction = load_f32(base, kLineFraction), phase = load_f32(base, kLinePhaseStep);
  const float kh = load_f32(base, kLineHeightScale), kr = load_f32(base, kLineSineScale);
  const float q = load_f32(base, kLineSecondScale), k = load_f32(base, kLineFirstScale);
  const float limit = load_f32(base, kLineSteps);
  const Vec4 span = vm::sub(b, a);

  float j = zero;
  uint32_t step = 0;
  do {
    const float s = sine(j * phase);
    const float w = (unit - s) * kh;
    const float r = guest::fma(s, kr, q);
    const Vec4 point = vm::add(a, vm::scale(vm::scale(span, fraction), j));
    const Vec4 at = vm::sub(point, {zero, w, zero, zero});
    spawn(ctx, base, kLineEffect, unit, vm::add(at, vm::scale(c, k * w)), vm::scale(c, r * k));
    spawn(ctx, base, kLineEffect, unit, vm::add(at, vm::scale(c, q * r)), vm::scale(c, r * q));
    j = static_cast<float>(++step);
  } while (j < limit);
}

// Once per update of the slide event: unless paused, the spawners of the
// slide's state and the ripples (the one-shot ripple flag consumed); always
// the advance of the live effect emitters.
void water_slide_splash_emitter(PPCContext& ctx, uint8_t* base) {
  if (load_u32(base, kPauseWord) == 0) spawn_splashes(ctx, base);
  guest::call_indirect(ctx, base, kAdvanceEmitters);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// v1 = the centre, v2 = the aim point; no result.
PPC_FUNC_IMPL(__imp__sub_825F6BA8) { ring_splash(ctx, base, kAimedRing); }
PPC_FUNC_IMPL(__imp__sub_825F7138) { ring_splash(ctx, base, kWideRing); }
PPC_FUNC_IMPL(__imp__sub_825F75A0) { ring_splash(ctx, base, kSideSprays); }
PPC_FUNC_IMPL(__imp__sub_825F7960) { ring_splash(ctx, base, kSplashFan); }
// No argument: the line of splashes.
PPC_FUNC_IMPL(__imp__sub_825F7F08) { water_slide_line_splash(ctx, base); }
// No argument: the splash emitter of one update.
PPC_FUNC_IMPL(__imp__sub_825F83D0) { water_slide_splash_emitter(ctx, base); }
