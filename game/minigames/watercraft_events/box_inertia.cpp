// Inertia tensor of a uniform solid box for the race's hull bodies.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;
constexpr uint32_t kMomentFactor = 0x823EB984;   // k1 of the diagonal moments
constexpr uint32_t kProductFactor = 0x823EBD68;  // k2 of the products of inertia

}  // namespace

// r3 = 64-byte output matrix, r5 = corner A, r6 = corner B (opposite corners
// of the box), f1 = mass m. With S_l = k1·m·(A_l² + A_l·B_l + B_l²) and
// P_l = A_l + B_l the rows are (S_y + S_z, Pxy, Pzx, 0), (Pxy, S_x + S_z,
// Pzy, 0), (Pzx, Pzy, S_x + S_y, 0), (0, 0, 0, 1), where Pab = k2·m·P_a·P_b.
// A box centred on the origin (A = −B) has no products of inertia.
PPC_FUNC_IMPL(__imp__sub_826537A0) {
  const uint32_t out = guest::r32(ctx.r3), a = guest::r32(ctx.r5), b = guest::r32(ctx.r6);
  const double mass = ctx.f1;
  const float k1m = static_cast<float>(guest::load_f32(base, kMomentFactor) * mass);
  const float k2m = static_cast<float>(guest::load_f32(base, kProductFactor) * mass);
  float s[3], p[3];
  for (uint32_t l = 0; l < 3; ++l) {
    const float al = guest::load_f32(base, a + 4 * l), bl = guest::load_f32(base, b + 4 * l);
    const float sum = al * al + al * bl + bl * bl;
    s[l] = k1m * sum;
    p[l] = al + bl;
  }
  const float pxy = k2m * (p[0] * p[1]);
  const float pzx = k2m * (p[2] * p[0]);
  const float pzy = k2m * (p[2] * p[1]);
  const float zero = guest::load_f32(base, kZero), one = guest::load_f32(base, kOne);
  const float m[16] = {s[1] + s[2], pxy,         pzx,         zero,  // row 0
                       pxy,         s[0] + s[2], pzy,         zero,  // row 1
                       pzx,         pzy,         s[0] + s[1], zero,  // row 2
                       zero,        zero,        zero,        one};
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, out + 4 * i, m[i]);
}
