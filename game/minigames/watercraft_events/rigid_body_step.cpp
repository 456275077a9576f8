// The rigid-body side of the race physics that the craft substep calls: the
// hull water forces of a body and the advance of a body by one step (the
// contact pass is in body_contacts.cpp). The advance is not translated yet: it
// reports its call and does nothing, so the body stays where it is.
#include "guest.h"
#include "minigames/watercraft_events/body_contacts.h"
#include "minigames/watercraft_events/hull_water.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kForceLimit = 0x821CE340;  // the longest buoyancy and drag force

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
// Rigid-body advance: r3 = body, r4 = pose matrix, f1 = step, v1 = force,
// v2 = rotational input, v3 = torque.
PPC_FUNC_IMPL(__imp__sub_82652098) { velra::game::unbuilt_routine(ctx, base, 0x82652098); }
