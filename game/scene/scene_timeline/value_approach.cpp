// The movement services of the scene-timeline player: a value moved toward
// its goal with a dead zone, a divisor and a step limit, as the framing step
// moves each component of a camera pose.
#include <algorithm>
#include <cmath>

#include "scene/scene_timeline/camera_math.h"

using namespace velra::game::scene_timeline;

namespace {

// The step toward the goal for a difference d: (d - w) / divisor up to the
// limit when d exceeds the dead zone w, the mirror below -w, else nothing.
float step_toward(float d, float dead_zone, float divisor, float limit) {
  const float w = std::fabs(dead_zone);
  if (d > w) return std::min((d - w) / divisor, limit);
  if (d < -w) return std::max((d + w) / divisor, -limit);
  return 0.0f;
}

}  // namespace

// ---- Scalar movement: f1 = current, f2 = goal, f3 = dead zone, f4 = divisor,
// f5 = step limit. Result f1 = the moved value; unchanged when the divisor is
// not above zero or the goal equals the current value.
PPC_FUNC_IMPL(__imp__sub_82417358) {
  const float current = static_cast<float>(ctx.f1), goal = static_cast<float>(ctx.f2);
  const float divisor = static_cast<float>(ctx.f4);
  if (!(divisor > 0.0f) || goal == current) {
    ctx.f1 = current;
    return;
  }
  const float step =
      step_toward(goal - current, static_cast<float>(ctx.f3), divisor, static_cast<float>(ctx.f5));
  ctx.f1 = step == 0.0f ? current : current + step;
}

// ---- Angle movement: the same arguments in radians. The difference is wrapped
// into one turn before the step, and the result is wrapped again.
PPC_FUNC_IMPL(__imp__sub_824173E0) {
  const float current = static_cast<float>(ctx.f1), goal = static_cast<float>(ctx.f2);
  const float divisor = static_cast<float>(ctx.f4);
  if (!(divisor > 0.0f) || goal == current) {
    ctx.f1 = current;
    return;
  }
  const float d = wrap_turn(base, goal - current);
  const float step =
      step_toward(d, static_cast<float>(ctx.f3), divisor, static_cast<float>(ctx.f5));
  ctx.f1 = wrap_turn(base, current + step);
}
