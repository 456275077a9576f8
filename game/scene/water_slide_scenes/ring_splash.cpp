// The splash-ring engine: the slide record's frame and its inverse once per
// call, the aim direction in that frame at the ring radius, then per effect
// the turn about the frame's Y axis (the frame built again for each effect),
// the start point, velocity and parameter, and the spawn.
#include "scene/water_slide_scenes/ring_splash.h"

#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using engine::Vec4;
using guest::load_f32;
namespace vm = ::velra::game::soft_body;

constexpr uint32_t kSlideRecord = 0x83957D80;
constexpr uint32_t kSlideRecordVector = 0x83957DC0;
constexpr uint32_t kRiderFrame = 0x826A90C0;   // r3 = 64-byte result, r4 = the record
constexpr uint32_t kRotationY = 0x82417A58;    // r3 = 64-byte result, f1 = the angle
constexpr uint32_t kSpawnEffect = 0x82672E40;  // r3 = id, f1, v1 = start, v2 = velocity
constexpr uint32_t kRingRadius = 0x82E3C258;
constexpr uint32_t kAngleUnit = 0x82063DE0;
constexpr uint32_t kAngleSpacing = 0x821CE4A4;
constexpr uint32_t kSineScale = 0x82064320;

constexpr uint32_t kFrameSize = 0x2E0;
constexpr uint32_t kMatrixBuffer = 0x100;

Mat4 rider_frame(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  ctx.r4 = kSlideRecord;
  guest::call_indirect(ctx, base, kRiderFrame);
  return engine::load_mat4(base, buffer);
}

Vec4 through(const Mat4& m, const Vec4& p) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), p[0], p[1], p[2]);
}

}  // namespace

void ring_splash(PPCContext& ctx, uint8_t* base, const RingSplashRow& row) {
  const Vec4 centre = engine::vreg(ctx, 1);
  const Vec4 aim = engine::vreg(ctx, 2);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t buffer = frame.local(kMatrixBuffer);

  const Mat4 world = rider_frame(ctx, base, buffer);
  const Mat4 inverse = engine::scene_inverse(ctx, base, world);
  // The aim in the record's frame, at unit length (a zero vector stays zero).
  const Vec4 direction = vm::normalized(through(inverse, aim));
  const float aim_length = vm::length3(aim);

  for (uint32_t k = 0; k < row.count; ++k) {
    const auto index = static_cast<float>(k);
    const float e = row.angle_step != 0 ? index * load_f32(base, row.angle_step) : index;
    const float turn = load_f32(base, row.angle_scale) *
                       guest::fma(-e, load_f32(base, kAngleSpacing), load_f32(base, kAngleUnit));
    const float radius = load_f32(base, kRingRadius);
    const Vec4 s = vm::scale(direction, radius);

    ctx.r3 = buffer;
    ctx.f1 = turn;
    guest::call_indirect(ctx, base, kRotationY);
    const Mat4 rotation = engine::load_mat4(base, buffer);
    const Mat4 turned = engine::multiply(rotation, rider_frame(ctx, base, buffer));
    const Vec4 q = through(turned, s);
    const float sine =
        static_cast<float>(std::sin(static_cast<double>(e * load_f32(base, kSineScale))));

    Vec4 start = vm::add(q, centre);
    if (row.start != SplashStart::RingPoint) {
      const Vec4 p = through(turned, vm::scale(s, load_f32(base, row.start_scale)));
      start = row.start == SplashStart::ScaledRing ? vm::add(p, centre) : vm::sub(centre, p);
    }

    Vec4 velocity = vm::splat(0.0f);
    const float vs = row.velocity_scale != 0 ? load_f32(base, row.velocity_scale) : 0.0f;
    const float as = row.aim_scale != 0 ? load_f32(base, row.aim_scale) : 0.0f;
    switch (row.velocity) {
      case SplashVelocity::None: break;
      case SplashVelocity::Ring: velocity = vm::scale(q, vs); break;
      case SplashVelocity::RingAndAim: {
        const Vec4 unturned = through(rider_frame(ctx, base, buffer), s);
        const float t = vs * (((aim_length * vs) * as) * sine);
        velocity = vm::add(vm::add(vm::scale(q, vs), unturned), vm::splat(t));
        break;
      }
      case SplashVelocity::FanAndAim: {
        const Vec4 unturned = through(rider_frame(ctx, base, buffer), s);
        const float w = ((as * aim_length) * sine) * vs;
        const Vec4 lean = vm::scale(engine::load_vec4(base, kSlideRecordVector), w);
        velocity = vm::add(vm::add(lean, unturned), vm::scale(q, vs));
        break;
      }
    }
    const float parameter = load_f32(base, row.parameter);

    ctx.r3 = row.effect;
    ctx.f1 = row.parameter_sine ? sine + parameter : parameter;
    engine::set_vreg(ctx, 1, start);
    engine::set_vreg(ctx, 2, velocity);
    guest::call_indirect(ctx, base, kSpawnEffect);
  }
}

}  // namespace velra::game::location_scenes
