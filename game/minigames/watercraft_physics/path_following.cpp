// The path-following drive of the race step: each racer with a route of at
// least five nodes is either driven one step along it (while its follow flag
// is set and it is still racing) or coasts, its speed falling by a quadratic
// drag and its command velocity following its heading. A driven racer whose
// route ends ahead loses its follow flag and coasts from the next update on.
#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kCoastDrag = 0x821CE114;
constexpr int16_t kFewestLastIndex = 4;  // five nodes
constexpr int32_t kFirstStoppedState = 11;

}  // namespace

// r3 = the route control block.
PPC_FUNC_IMPL(__imp__sub_8262FB90) {
  const uint32_t block = guest::r32(ctx.r3);
  RouteControl& control = route_control(base, block);
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    if (route(base, i).last_index < kFewestLastIndex) continue;
    if (control.follow_flag[i] != 0 && racer(base, i).state < kFirstStoppedState) {
      const int32_t actor = control.actor_index[i];
      if (actor == -1) continue;
      ctx.r3 = guest::sign_extend(actor);
      ctx.r4 = i;
      sub_8262E820(ctx, base);
      if (guest::r32(ctx.r3) != 0) control.follow_flag[i] = 0;
      ctx.r3 = block;
      ctx.r4 = i;
      sub_8262F948(ctx, base);
      continue;
    }
    RacerRouteState& drive = route_state(base, i);
    const float speed = quadratic_drag(drive.speed, k(base, kCoastDrag));
    drive.speed = speed;
    ctx.f1 = speed;
    ctx.f2 = drive.heading;
    sub_8262D768(ctx, base);
    Vec4 v = engine::vreg(ctx, 1);
    v[3] = k(base, kZero);
    put(command(base, i).drift, v);
  }
}
