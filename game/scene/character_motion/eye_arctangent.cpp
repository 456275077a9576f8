// Four-lane arctangents of the eye angles: a two-argument arctangent in each
// lane of a pair of vector registers, and the arctangent of each lane of one.
// The two-argument form gives the special turns of the constant vector at
// 0x823BD290 (half, quarter, eighth and three eighths of a turn) for infinite
// and zero lanes, and otherwise arctan(y / x) without adding a half turn for
// negative x: finite non-zero lanes stay within a quarter turn of zero.
#include <cmath>

#include "velra_pch.h"

namespace {

constexpr uint32_t kSpecialTurns = 0x823BD290;  // c0 .. c3

// The reciprocal of x as the vector unit's refined estimate gives it: for an
// infinite x the refinement is not a number and the estimate, a signed zero,
// stands; the host quotient is that same value.
float reciprocal(float x) { return 1.0f / x; }

}  // namespace

// v1 = arctan of each lane of v1, in radians, with the lane's sign.
PPC_FUNC_IMPL(__imp__sub_825180F0) {
  for (int lane = 0; lane < 4; ++lane) {
    const float t = guest::v128_element(ctx.v[1], lane);
    guest::v128_set_element(ctx.v[1], lane, std::atan(t));
  }
}

// v1 = the angle of (x = v2, y = v1) in each lane: infinite y gives a quarter
// turn (an eighth or three eighths with x infinite too), zero y gives zero or
// a half turn by the sign of x, zero x a quarter turn, each with y's sign;
// other lanes arctan(y * (1 / x)).
PPC_FUNC_IMPL(__imp__sub_82518290) {
  const guest::v128 y_lanes = ctx.v[1], x_lanes = ctx.v[2];
  float turns[4];
  for (int i = 0; i < 4; ++i) turns[i] = guest::load_f32(base, kSpecialTurns + 4 * i);
  for (int lane = 0; lane < 4; ++lane) {
    const float y = guest::v128_element(y_lanes, lane), x = guest::v128_element(x_lanes, lane);
    guest::v128_set_element(ctx.v[1], lane, y * reciprocal(x));
  }
  sub_825180F0(ctx, base);
  for (int lane = 0; lane < 4; ++lane) {
    const float y = guest::v128_element(y_lanes, lane), x = guest::v128_element(x_lanes, lane);
    auto signed_turn = [&](int i) { return std::copysign(turns[i], y); };
    const float h = std::signbit(x) ? signed_turn(0) : std::copysign(0.0f, y);
    float special;
    if (std::isinf(y)) {
      special = std::isinf(x) ? signed_turn(std::signbit(x) ? 3 : 2) : signed_turn(1);
    } else if (std::isinf(x)) {
      if (y < 0.0f) continue;  // the arctangent of y * (a signed zero)
      special = h;
    } else if (y == 0.0f) {
      special = h;
    } else if (x == 0.0f) {
      special = signed_turn(1);
    } else {
      continue;
    }
    guest::v128_set_element(ctx.v[1], lane, special);
  }
}
