// The rigid-body side of the race physics that the craft substep calls: the
// hull water forces of a body and the advance of a body by one step (the
// contact pass is in body_contacts.cpp).
#include "guest.h"
#include "minigames/watercraft_events/body_contacts.h"
#include "minigames/watercraft_events/hull_water.h"
#include "minigames/watercraft_events/rigid_body_math.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kForceLimit = 0x821CE340;  // the longest buoyancy and drag force

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kQuaternionRate = 0x820BD90C;  // factor of the quaternion derivative
constexpr uint32_t kRestBound = 0x823EB93C;       // squared magnitudes at rest
constexpr uint32_t kRestWord = 240;               // 1 at rest, 0 moving

velra::game::engine::Vec4 row_of(const velra::game::engine::Mat4& m, int i) {
  return {m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
}

}  // namespace

// Hull water forces: r3 = body, r4 = its 128-byte `HullWaterResult`, r5 =
// racer index. Clears the result, runs the water handler of the body's water
// class (word 0 of row class mod 3 of the handler table), scales the buoyancy,
// limits the four vectors and sums them into the total force and torque.
PPC_FUNC_IMPL(__imp__sub_82651F40) {
  using namespace velra::game::watercraft;
  const uint32_t body = guest::r32(ctx.r3), result = guest::r32(ctx.r4);
  guest::fill_guest(base, result, 0, sizeof(HullWaterResult));
  const uint32_t row = guest::load_u32(base, body + 8) % 3;
  guest::call_indirect(ctx, base, guest::load_u32(base, kBodyHandlerTable + kBodyHandlerRow * row));

  auto& r = guest::at<HullWaterResult>(base, result);
  const float lift =
      guest::load_f32(base, kBuoyancyScaleA) * guest::load_f32(base, kBuoyancyScaleB);
  const float turn = guest::load_f32(base, kMomentScale);
  for (be<float>* lane : {&r.buoyancy.x, &r.buoyancy.y, &r.buoyancy.z, &r.buoyancy.w})
    *lane = *lane * lift;
  for (be<float>* lane :
       {&r.buoyancy_moment.x, &r.buoyancy_moment.y, &r.buoyancy_moment.z, &r.buoyancy_moment.w})
    *lane = *lane * turn;

  const float force_limit = guest::load_f32(base, kForceLimit);
  const float torque_limit = guest::load_f32(base, kTorqueLimit);
  limit_in_place(ctx, base, result + offsetof(HullWaterResult, linear_drag), force_limit);
  limit_in_place(ctx, base, result + offsetof(HullWaterResult, angular_drag), torque_limit);
  limit_in_place(ctx, base, result + offsetof(HullWaterResult, buoyancy), force_limit);
  limit_in_place(ctx, base, result + offsetof(HullWaterResult, buoyancy_moment), torque_limit);

  const auto sum = [](RaceVec4& out, const RaceVec4& a, const RaceVec4& b) {
    out.x = a.x + b.x;
    out.y = a.y + b.y;
    out.z = a.z + b.z;
    out.w = a.w + b.w;
  };
  sum(r.total_force, r.buoyancy, r.linear_drag);
  sum(r.total_torque, r.buoyancy_moment, r.angular_drag);
}
// Rigid-body advance by one step dt (f1): r3 = body, r4 = its rotation
// matrix (rows 0 to 2 the body axes in world space), v1 = force F and v2 =
// torque T in world space, v3 = a further torque B in body space.
// Semi-implicit Euler for the linear motion (the position moves with the
// velocity just updated); Euler's equation for the spin in body space; the
// quaternion turned by the new spin and renormalised; and the at-rest word,
// stored only when it changes.
PPC_FUNC_IMPL(__imp__sub_82652098) {
  using namespace velra::game::watercraft::rigid_math;
  using velra::game::watercraft::RigidBody;
  const uint32_t body = guest::r32(ctx.r3), matrix = guest::r32(ctx.r4);
  const float dt = static_cast<float>(ctx.f1);
  const Vec4 force = velra::game::engine::vreg(ctx, 1);
  const Vec4 torque = velra::game::engine::vreg(ctx, 2);
  const Vec4 body_torque = velra::game::engine::vreg(ctx, 3);
  const float zero = k(base, kZero), eps = k(base, kRestBound);
  const auto field = [&](size_t offset) { return body + static_cast<uint32_t>(offset); };

  const float override_inverse = guest::load_f32(base, field(offsetof(RigidBody, inverse_mass_24)));
  const float inverse_mass = override_inverse > zero
                                 ? override_inverse
                                 : guest::load_f32(base, field(offsetof(RigidBody, inverse_mass)));
  const float s = f(dt * inverse_mass);
  const Vec4 velocity = madd(load(base, field(offsetof(RigidBody, velocity))), s, force);
  store(base, field(offsetof(RigidBody, velocity)), velocity);
  store(base, field(offsetof(RigidBody, position)),
        madd(load(base, field(offsetof(RigidBody, position))), dt, velocity));

  const Mat4 m = velra::game::engine::load_mat4(base, matrix);
  const auto to_body = [&](const Vec4& v) {
    return Vec4{dot3(row_of(m, 0), v), dot3(row_of(m, 1), v), dot3(row_of(m, 2), v), zero};
  };
  const Vec4 spin = to_body(load(base, field(offsetof(RigidBody, spin))));
  const Vec4 turning = with_w(add(to_body(torque), body_torque), zero);

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t scratch = frame.local(0x50), result = frame.local(0x60);
  const auto through = [&](const Vec4& v, uint32_t by, uint32_t to) {
    store(base, scratch, v);
    ctx.r3 = to;
    ctx.r4 = scratch;
    ctx.r5 = by;
    sub_8278DB18(ctx, base);
    return load(base, to);
  };
  const Vec4 momentum = through(spin, field(offsetof(RigidBody, inertia)), result);
  const Vec4 rhs = with_w(add(turning, cross3(momentum, spin, zero)), zero);
  const Vec4 accel = through(rhs, field(offsetof(RigidBody, inverse_inertia)), result);
  through(madd(spin, dt, accel), matrix, field(offsetof(RigidBody, spin)));

  const Vec4 w = load(base, field(offsetof(RigidBody, spin)));
  const Vec4 q = load(base, field(offsetof(RigidBody, orientation)));
  const Vec4 p{f(f(f(q[3] * w[0]) + f(q[2] * w[1])) - f(q[1] * w[2])),
               f(f(f(q[3] * w[1]) + f(q[0] * w[2])) - f(q[2] * w[0])),
               f(f(f(q[3] * w[2]) + f(q[1] * w[0])) - f(q[0] * w[1])),
               f(-f(f(f(q[0] * w[0]) + f(q[1] * w[1])) + f(q[2] * w[2])))};
  const Vec4 turned = madd(q, f(dt * k(base, kQuaternionRate)), p);
  const float n = dot4(turned, turned);
  store(base, field(offsetof(RigidBody, orientation)),
        n == 0.0f ? Vec4{0.0f, 0.0f, 0.0f, 0.0f} : scale(turned, refined_rsqrt(n)));

  // A turn about the vertical alone does not keep a body moving.
  const Vec4 tilt{w[0], zero, w[2], zero};
  const bool rest = !(dot3(velocity, velocity) > eps) && !(dot3(force, force) > eps) &&
                    !(dot3(torque, torque) > eps) && !(dot3(tilt, tilt) > eps);
  const uint32_t rest_word = rest ? 1 : 0;
  if (guest::load_u32(base, body + kRestWord) != rest_word)
    guest::store_u32(base, body + kRestWord, rest_word);
}
