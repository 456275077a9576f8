// Geometry shared by the path-following drive of the computer racers: the
// route constants of the game image, four-lane vectors formed as the guest's
// vector unit forms them (each lane rounded to single, denormals flushed),
// lengths through the refined reciprocal square root, headings through the C
// runtime's atan2, the one-turn angle wrap, the window spline and the
// quadratic speed drag.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "ppc/ppc_context.h"

namespace velra::game::watercraft::route_geometry {

namespace engine = ::velra::game::engine;
using engine::Vec4;

constexpr uint32_t kZero = 0x823E9434;      // zero and reset value
constexpr uint32_t kOne = 0x82063DE0;       // positive sign, unit factor
constexpr uint32_t kMinusOne = 0x8228B9B0;  // negative sign
constexpr uint32_t kWrapUpper = 0x82064320;
constexpr uint32_t kWrapLower = 0x823EB8E8;
constexpr uint32_t kFullTurn = 0x821E0854;
constexpr uint32_t kSplineRows = 0x822A7640;  // four coefficients c0..c3

inline float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

using ::velra::game::watercraft::put;
using ::velra::game::watercraft::vec;

Vec4 add(const Vec4& a, const Vec4& b);
Vec4 sub(const Vec4& a, const Vec4& b);
Vec4 mul(const Vec4& a, const Vec4& b);
Vec4 scale(const Vec4& v, float s);

// x*x + y*y + z*z times its reciprocal square root refined by one Newton
// step; 0 for a squared length of 0.
float length3(const Vec4& v);

// atan2(x, z) of the guest C runtime: the heading of a horizontal direction.
float heading_of(PPCContext& ctx, uint8_t* base, const Vec4& v);

// One correction at most: above the upper bound a full turn less, below the
// lower bound a full turn more.
float wrap_angle(const uint8_t* base, float g);

// The window spline at local parameter t on the four slots k .. k + 3 of the
// five-point window at `window`: with T = (t^3, t^2, t, 1) the weights of the
// slots are T . (c3, 1, c3, 0), T . (c1, c0, 0, 1), T . (-c1, -c2, -c3, 0)
// and T . (-c3, c3, 0, 0); at t = 0 the point is slot k + 1.
Vec4 spline_point(const uint8_t* base, uint32_t window, float t, uint32_t k);

// s - (s * s) * drag, the subtraction fused with the product.
float quadratic_drag(float s, float drag);

}  // namespace velra::game::watercraft::route_geometry
