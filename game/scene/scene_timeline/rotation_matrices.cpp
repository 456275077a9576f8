// Sine and cosine of the curve core and the rotation matrices about the X, Y
// and Z axes built from them, which orientation code all over the game calls.
#include <array>
#include <bit>
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;

// Floats of the game image, read at every call.
constexpr uint32_t kRest = 0x823E9434;            // the off-axis entries of the rotated rows
constexpr uint32_t kUnit = 0x82063DE0;            // lane 0 of the power vector
constexpr uint32_t kTurnsPerRadian = 0x823EB950;  // turns the shifted angle into turns
constexpr uint32_t kTurn = 0x821E0854;            // one turn, taken off per whole turn
// Three coefficient vectors each: the sine's of r, r^3, ... r^23 and the
// cosine's of 1, r^2, ... r^22, four powers a vector.
constexpr uint32_t kSineCoefficients = 0x820502A0;
constexpr uint32_t kCosineCoefficients = 0x820502D0;
// The half turn of the reduction, built by the code rather than loaded.
constexpr uint32_t kHalfTurnBits = 0x40490FDB;

using velra::game::engine::lanes::Lanes;
using velra::game::engine::lanes::splat;

// A denormal as the vector unit sees it: a zero of its sign.
inline float flush_denormal(float x) { return guest::flush_denormal(x); }

// The vector unit's arithmetic: denormal inputs and results count as zero.
inline float vector_mul(float a, float b) {
  return flush_denormal(flush_denormal(a) * flush_denormal(b));
}
inline Lanes mul(Lanes a, Lanes b) {
  namespace lanes = velra::game::engine::lanes;
  return lanes::mul(lanes::flush(a), lanes::flush(b));
}
inline float lane(Lanes v, int i) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return f[i];
}
// The coefficient vector at `coefficients`, lane i the float at +4 i.
inline Lanes load_lanes(const uint8_t* base, uint32_t coefficients) {
  return _mm_setr_ps(load_f32(base, coefficients), load_f32(base, coefficients + 4),
                     load_f32(base, coefficients + 8), load_f32(base, coefficients + 12));
}
// The products of four-lane dot products of a with the coefficient vectors
// at c, lane by lane.
inline Lanes products(const uint8_t* base, Lanes a, uint32_t c) {
  return mul(a, load_lanes(base, c));
}
// The sums of four product vectors at once, lane j of the result the sum of
// vector j's lanes from lane 0 up, each step flushed.
inline Lanes sum_lanes(Lanes p0, Lanes p1, Lanes p2, Lanes p3) {
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  namespace lanes = velra::game::engine::lanes;
  return lanes::add(lanes::add(lanes::add(p0, p1), p2), p3);
}

}  // namespace

// ---- Sine and cosine together: f1 = angle (radians); the sine is stored at r3
// and the cosine at r4, both single floats. The angle is brought into one turn
// around zero (shifted by a signed half turn, whole turns counted with
// truncation and taken off in one fused step); both series then run from the
// one reduced value r in the vector unit: the powers {kUnit, r, r^2, r^3} are
// squared, spread to the odd powers and carried on by r^8, and six four-lane
// dot products with the image's coefficient vectors give three partial sums
// each. No angle is refused: a NaN or an infinite one saturates the turn count
// and the series follows from it. Writes no register.
PPC_FUNC_IMPL(__imp__sub_82417BF8) {
  const double angle = ctx.f1;
  const float half_turn =
      std::copysign(std::bit_cast<float>(kHalfTurnBits), static_cast<float>(angle));
  const float turns = static_cast<float>(half_turn + angle) * load_f32(base, kTurnsPerRadian);
  const float count = static_cast<float>(guest::to_s32(turns));
  // angle - count * turn as a negated multiply-subtract, rounded once.
  const float r = static_cast<float>(
      -guest::fma(static_cast<double>(count), static_cast<double>(load_f32(base, kTurn)), -angle));
  const float r2 = r * r;
  const Lanes p = _mm_setr_ps(load_f32(base, kUnit), r, r2, r2 * r);

  const Lanes q = mul(p, p);           // {kUnit^2, r^2, r^4, r^6}
  const Lanes odd = mul(splat(r), q);  // {r kUnit^2, r^3, r^5, r^7}
  const Lanes r8 = splat(vector_mul(lane(q, 3), r2));
  const Lanes q1 = mul(q, r8);      // r^8 .. r^14
  const Lanes odd1 = mul(odd, r8);  // r^9 .. r^15
  // The six dot products: cosine and sine terms of r^0 .. r^7, r^8 .. r^15
  // and r^16 .. r^23.
  const Lanes first = sum_lanes(
      products(base, q, kCosineCoefficients), products(base, odd, kSineCoefficients),
      products(base, q1, kCosineCoefficients + 16), products(base, odd1, kSineCoefficients + 16));
  const Lanes last =
      sum_lanes(products(base, mul(r8, q1), kCosineCoefficients + 32),
                products(base, mul(r8, odd1), kSineCoefficients + 32), splat(0.0f), splat(0.0f));
  const float e0 = lane(first, 0), o0 = lane(first, 1), e1 = lane(first, 2), o1 = lane(first, 3);
  const float e2 = lane(last, 0), o2 = lane(last, 1);

  guest::store_f32(base, guest::r32(ctx.r4), e0 + (e2 + e1));
  guest::store_f32(base, guest::r32(ctx.r3), o0 + (o1 + o2));
}

namespace {

// What an entry of a rotation matrix holds.
enum class Entry : uint8_t { kZero, kOne, kRest, kCos, kSin, kNegSin };

// One axis: the four rows of its matrix and the order they are stored in.
struct AxisRows {
  std::array<uint8_t, 4> store_order;
  std::array<std::array<Entry, 4>, 4> rows;
};

using E = Entry;
constexpr AxisRows kAxisRows[3] = {
    // About X: +Y turns towards +Z.
    {{3, 0, 1, 2},
     {{{E::kOne, E::kZero, E::kZero, E::kZero},
       {E::kRest, E::kCos, E::kSin, E::kRest},
       {E::kRest, E::kNegSin, E::kCos, E::kRest},
       {E::kZero, E::kZero, E::kZero, E::kOne}}}},
    // About Y: +Z turns towards +X.
    {{1, 3, 2, 0},
     {{{E::kCos, E::kRest, E::kNegSin, E::kRest},
       {E::kZero, E::kOne, E::kZero, E::kZero},
       {E::kSin, E::kRest, E::kCos, E::kRest},
       {E::kZero, E::kZero, E::kZero, E::kOne}}}},
    // About Z: +X turns towards +Y.
    {{2, 3, 1, 0},
     {{{E::kCos, E::kSin, E::kRest, E::kRest},
       {E::kNegSin, E::kCos, E::kRest, E::kRest},
       {E::kZero, E::kZero, E::kOne, E::kZero},
       {E::kZero, E::kZero, E::kZero, E::kOne}}}},
};

// r3 = 64-byte matrix (its address taken to 16 bytes, as the row stores do),
// f1 = angle: the sine and cosine of the angle into the builder's frame, then
// the axis's rows, one 16-byte store each.
void rotation_about(PPCContext& ctx, uint8_t* base, const AxisRows& axis) {
  const uint32_t dest = guest::r32(ctx.r3);
  float s, c;
  {
    guest::Frame frame(ctx, base, 144);
    ctx.r3 = frame.local(84);
    ctx.r4 = frame.local(80);
    sub_82417BF8(ctx, base);
    s = load_f32(base, frame.local(84));
    c = load_f32(base, frame.local(80));
  }
  // The value of each Entry, in the enum's order.
  const float value[6] = {0.0f, 1.0f, load_f32(base, kRest), c, s, -s};
  const uint32_t matrix = dest & ~15u;
  for (const uint8_t row : axis.store_order) {
    const auto& entries = axis.rows[row];
    const auto at = [&](int j) { return value[static_cast<uint8_t>(entries[j])]; };
    velra::game::engine::lanes::store_vec(base, matrix + 16 * row,
                                          _mm_setr_ps(at(0), at(1), at(2), at(3)));
  }
  ctx.r3 = dest;
}

}  // namespace

// ---- Rotation about X: r3 = 64-byte matrix (16-byte aligned), f1 = angle.
// Rows {1, 0, 0, 0}, {K, c, s, K}, {K, -s, c, K}, {0, 0, 0, 1} with s and c
// from sub_82417BF8 and K the image's rest value.
PPC_FUNC_IMPL(__imp__sub_82417988) { rotation_about(ctx, base, kAxisRows[0]); }
// ---- Rotation about Y: rows {c, K, -s, K}, {0, 1, 0, 0}, {s, K, c, K},
// {0, 0, 0, 1}.
PPC_FUNC_IMPL(__imp__sub_82417A58) { rotation_about(ctx, base, kAxisRows[1]); }
// ---- Rotation about Z: rows {c, s, K, K}, {-s, c, K, K}, {0, 0, 1, 0},
// {0, 0, 0, 1}.
PPC_FUNC_IMPL(__imp__sub_82417B28) { rotation_about(ctx, base, kAxisRows[2]); }
