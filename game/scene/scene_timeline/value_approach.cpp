// The movement services of the scene-timeline player: a value moved toward
// its goal with a dead zone, a divisor and a step limit, as the framing step
// moves each component of a camera pose.
#include <cmath>
#include <optional>

#include "scene/scene_timeline/camera_math.h"

using namespace velra::game::scene_timeline;

namespace {

constexpr uint32_t kStepFloor = 0x823EB800;  // f64: floor and ceiling of the step clamps

using guest::round_single;

// fsel(a, b, c): b when a >= 0 (-0 included), c when a < 0 or a is a NaN.
double select(double a, double b, double c) { return a >= 0.0 ? b : c; }

// The step for the difference d: the excess over the dead zone |dead_zone|
// times the reciprocal of the divisor, kept on the side of the goal (the floor
// constant otherwise) and within the step limit. None inside the dead zone or
// for a NaN difference. Every operation rounds to single as the guest's do.
std::optional<double> step_toward(const uint8_t* base, double d, double dead_zone, double divisor,
                                  double limit) {
  const double z = std::fabs(dead_zone);
  const double floor = guest::load_f64(base, kStepFloor);
  const double reciprocal = reciprocal_single(divisor);
  if (d > z) {
    double s = round_single(round_single(d - z) * reciprocal);
    s = select(s, s, floor);
    return select(round_single(s - limit), limit, s);
  }
  if (d < -z) {
    double s = round_single(round_single(d + z) * reciprocal);
    s = select(round_single(s + limit), s, -limit);
    return select(s, floor, s);
  }
  return std::nullopt;
}

}  // namespace

// ---- Scalar movement: f1 = current, f2 = goal, f3 = dead zone (its
// magnitude), f4 = divisor, f5 = step limit. Result f1 = the moved value,
// single(current + step); the current value bit for bit when the divisor
// equals K0 (an ordered test: a NaN divisor goes on), the goal equals the
// current value, or the difference lies inside the dead zone or is a NaN.
PPC_FUNC_IMPL(__imp__sub_82417358) {
  const double current = ctx.f1, goal = ctx.f2;
  if (ctx.f4 == guest::load_f32(base, kZero) || current == goal) return;
  const std::optional<double> step =
      step_toward(base, round_single(goal - current), ctx.f3, ctx.f4, ctx.f5);
  if (step) ctx.f1 = round_single(current + *step);
}

// ---- Angle movement: the same arguments, angles in the unit of the turn
// vector at 0x82050330. The difference is wrapped into one turn around zero
// before the step and the moved angle is wrapped again (the current angle
// itself when no step is taken); only a divisor equal to K0 returns the
// current angle unwrapped. Equal angles are not a shortcut here.
PPC_FUNC_IMPL(__imp__sub_824173E0) {
  const double current = ctx.f1;
  if (ctx.f4 == guest::load_f32(base, kZero)) return;
  const float d = wrap_turn_vector(base, static_cast<float>(ctx.f2 - current));
  const std::optional<double> step = step_toward(base, d, ctx.f3, ctx.f4, ctx.f5);
  const float moved = static_cast<float>(step ? current + *step : current);
  ctx.f1 = wrap_turn_vector(base, moved);
}
