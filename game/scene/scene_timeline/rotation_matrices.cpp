// Sine and cosine of the curve core and the rotation matrices about the X, Y
// and Z axes built from them, which orientation code all over the game calls.
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "core/engine/vector_lanes.h"
#include "guest.h"
#include "scene/scene_timeline/sine_cosine.h"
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

namespace lanes = velra::game::engine::lanes;
using lanes::flush;
using lanes::Lanes;

// The reduction of the angle to r, in one turn around zero: shifted by a
// signed half turn, whole turns counted with truncation and taken off in one
// fused step (`fused` is the multiply-add). The half turn takes the sign of
// the angle's single, which is the double's own sign.
template <typename Fused>
inline float reduced_angle(double angle, const uint8_t* base, Fused fused) {
  const double half_turn =
      std::copysign(static_cast<double>(std::bit_cast<float>(kHalfTurnBits)), angle);
  const float turns = static_cast<float>(half_turn + angle) * load_f32(base, kTurnsPerRadian);
  const float count = static_cast<float>(guest::to_s32(turns));
  // angle - count * turn as a negated multiply-subtract, rounded once.
  return static_cast<float>(
      -fused(static_cast<double>(count), static_cast<double>(load_f32(base, kTurn)), -angle));
}
inline double guest_fma(double a, double b, double c) { return guest::fma(a, b, c); }

// Lane i of v in every lane, and lane i alone.
template <int i>
inline Lanes spread(Lanes v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i));
}
template <int i>
inline float lane(Lanes v) {
  return _mm_cvtss_f32(spread<i>(v));
}
// Products and sums of vectors whose lanes are already flushed.
inline Lanes mul(Lanes a, Lanes b) { return flush(_mm_mul_ps(a, b)); }
inline Lanes add(Lanes a, Lanes b) { return flush(_mm_add_ps(a, b)); }
// The coefficient vector at a fixed image address (lane i the float at +4 i)
// as the vector unit takes it in.
inline Lanes coefficients(const uint8_t* base, uint32_t address) {
  return flush(lanes::load_vec(base, address));
}
// The sums of four product vectors at once, lane j of the result the sum of
// vector j's lanes from lane 0 up, each step flushed.
inline Lanes sum_lanes(Lanes p0, Lanes p1, Lanes p2, Lanes p3) {
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  return add(add(add(p0, p1), p2), p3);
}
// The same for two vectors: lanes 0 and 1 of the result.
inline Lanes sum_lanes(Lanes p0, Lanes p1) {
  const Lanes low = _mm_unpacklo_ps(p0, p1), high = _mm_unpackhi_ps(p0, p1);
  return add(add(add(low, _mm_movehl_ps(low, low)), high), _mm_movehl_ps(high, high));
}

// The series from r: the powers {kUnit, r, r^2, r^3} are squared, spread to
// the odd powers and carried on by r^8, and six four-lane dot products with
// the image's coefficient vectors give three partial sums each. Every value
// enters the vector unit flushed once (the power vector, the coefficient
// vectors) and every product and sum is flushed as it is formed. The cosine is
// returned with the sine.
velra::game::scene_timeline::SineCosine series(const uint8_t* base, float r) {
  const float r2 = r * r;
  const Lanes p = flush(_mm_setr_ps(load_f32(base, kUnit), r, r2, r2 * r));
  const Lanes q = mul(p, p);               // {kUnit^2, r^2, r^4, r^6}
  const Lanes odd = mul(spread<1>(p), q);  // {r kUnit^2, r^3, r^5, r^7}
  const Lanes r8 = mul(spread<3>(q), spread<2>(p));
  const Lanes q1 = mul(q, r8);       // r^8 .. r^14
  const Lanes odd1 = mul(odd, r8);   // r^9 .. r^15
  const Lanes q2 = mul(r8, q1);      // r^16 .. r^22
  const Lanes odd2 = mul(r8, odd1);  // r^17 .. r^23
  const Lanes first = sum_lanes(mul(q, coefficients(base, kCosineCoefficients)),
                                mul(odd, coefficients(base, kSineCoefficients)),
                                mul(q1, coefficients(base, kCosineCoefficients + 16)),
                                mul(odd1, coefficients(base, kSineCoefficients + 16)));
  const Lanes last = sum_lanes(mul(q2, coefficients(base, kCosineCoefficients + 32)),
                               mul(odd2, coefficients(base, kSineCoefficients + 32)));
  const float e0 = lane<0>(first), o0 = lane<1>(first), e1 = lane<2>(first), o1 = lane<3>(first);
  const float e2 = lane<0>(last), o2 = lane<1>(last);
  return {o0 + (o1 + o2), e0 + (e2 + e1)};
}

#if defined(__x86_64__) && !defined(_WIN32)
// The same series for processors with the wider vector instructions: the
// cosine and sine halves of each step side by side in one eight-lane
// register, the byte order turned by one shuffle and the flush done by a
// blend. Lane for lane the same operations in the same order, so the same bits.
// Not on Windows, whose compiler does not keep eight-lane values it spills to
// the stack aligned.
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace wide {

using Pair = __m256;  // cosine half in lanes 0-3, sine half in lanes 4-7

inline Lanes flush(Lanes v) {
  const Lanes sign = _mm_set1_ps(-0.0f);
  const Lanes tiny =
      _mm_cmplt_ps(_mm_andnot_ps(sign, v), _mm_set1_ps(std::numeric_limits<float>::min()));
  return _mm_blendv_ps(v, _mm_and_ps(v, sign), tiny);
}
inline Pair flush(Pair v) {
  const Pair sign = _mm256_set1_ps(-0.0f);
  const Pair tiny = _mm256_cmp_ps(_mm256_andnot_ps(sign, v),
                                  _mm256_set1_ps(std::numeric_limits<float>::min()), _CMP_LT_OQ);
  return _mm256_blendv_ps(v, _mm256_and_ps(v, sign), tiny);
}
// The two ways of forming the series' steps. Flushed (kWatch false) takes
// every product and sum as the vector unit does, denormal results as zeros
// of their sign. Watched (kWatch true) keeps each result as it is and keeps
// in `least` the least of |bits| - 1 over every lane, unsigned: a zero wraps
// to the top, so only a denormal falls below 0x007FFFFF. When no lane was a
// denormal, every flush would have kept its value, so the results are the
// same bits; otherwise the caller forms the series again flushed.
template <bool kWatch>
inline Lanes step(Lanes v, __m256i& least) {
  if constexpr (!kWatch) return flush(v);
  const __m128i m = _mm_sub_epi32(_mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(0x7FFFFFFF)),
                                  _mm_set1_epi32(1));
  least = _mm256_min_epu32(least, _mm256_inserti128_si256(_mm256_set1_epi32(-1), m, 0));
  return v;
}
template <bool kWatch>
inline Pair step(Pair v, __m256i& least) {
  if constexpr (!kWatch) return flush(v);
  const __m256i m =
      _mm256_sub_epi32(_mm256_and_si256(_mm256_castps_si256(v), _mm256_set1_epi32(0x7FFFFFFF)),
                       _mm256_set1_epi32(1));
  least = _mm256_min_epu32(least, m);
  return v;
}
inline bool saw_denormal(__m256i least) {
  const __m256i tiny =
      _mm256_cmpeq_epi32(_mm256_min_epu32(least, _mm256_set1_epi32(0x007FFFFE)), least);
  return !_mm256_testz_si256(tiny, tiny);
}

inline Pair pair(Lanes cosine_half, Lanes sine_half) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(cosine_half), sine_half, 1);
}
// The cosine and sine coefficient vectors at +offset.
inline Pair coefficients(const uint8_t* base, uint32_t offset) {
  const auto swapped = [&](uint32_t address) {
    const __m128i raw =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, address)));
    const __m128i order = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    return _mm_castsi128_ps(_mm_shuffle_epi8(raw, order));
  };
  return pair(swapped(kCosineCoefficients + offset), swapped(kSineCoefficients + offset));
}

// guest::fma as this processor does it, in line. The addend is passed as
// computed (a negated one stays negated, NaN sign included).
inline double fused(double a, double b, double c) {
  __asm__("" : "+x"(c));
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}

// The series of r with each step taken through `step`; the cosine and sine
// sums in lanes 0-2 and 4-6.
template <bool kWatch>
inline Pair partial_sums(const uint8_t* base, float r, __m256i& least) {
  const auto step = [&least](auto v) { return wide::step<kWatch>(v, least); };
  const float r2 = r * r;
  const Lanes p = step(_mm_setr_ps(load_f32(base, kUnit), r, r2, r2 * r));
  const Lanes q = step(_mm_mul_ps(p, p));
  const Lanes odd = step(_mm_mul_ps(_mm_permute_ps(p, 0x55), q));
  const Lanes r8 = step(_mm_mul_ps(_mm_permute_ps(q, 0xFF), _mm_permute_ps(p, 0xAA)));
  const Pair powers0 = pair(q, odd);  // r^0 .. r^7
  const Pair r8s = _mm256_broadcastss_ps(r8);
  const Pair powers1 = step(_mm256_mul_ps(powers0, r8s));  // r^8 .. r^15
  const Pair powers2 = step(_mm256_mul_ps(r8s, powers1));  // r^16 .. r^23
  const Pair t0 = step(_mm256_mul_ps(powers0, step(coefficients(base, 0))));
  const Pair t1 = step(_mm256_mul_ps(powers1, step(coefficients(base, 16))));
  const Pair t2 = step(_mm256_mul_ps(powers2, step(coefficients(base, 32))));
  // Each half's three vectors summed lane by lane from lane 0 up: after the
  // transpose, lane j of each half holds term j's partial sum.
  const Pair zero = _mm256_setzero_ps();
  const Pair lo01 = _mm256_unpacklo_ps(t0, t1), hi01 = _mm256_unpackhi_ps(t0, t1);
  const Pair lo2 = _mm256_unpacklo_ps(t2, zero), hi2 = _mm256_unpackhi_ps(t2, zero);
  const Pair x0 = _mm256_shuffle_ps(lo01, lo2, _MM_SHUFFLE(1, 0, 1, 0));
  const Pair x1 = _mm256_shuffle_ps(lo01, lo2, _MM_SHUFFLE(3, 2, 3, 2));
  const Pair x2 = _mm256_shuffle_ps(hi01, hi2, _MM_SHUFFLE(1, 0, 1, 0));
  const Pair x3 = _mm256_shuffle_ps(hi01, hi2, _MM_SHUFFLE(3, 2, 3, 2));
  const Pair s01 = step(_mm256_add_ps(x0, x1));
  const Pair s012 = step(_mm256_add_ps(s01, x2));
  return step(_mm256_add_ps(s012, x3));
}

// Below this reduced angle the high powers times their coefficients fall
// below the normal range, so a watched series would only be formed again.
constexpr float kWatchedFrom = 0.25f;

// The series formed watched, and again flushed only when a step gave a
// denormal; nothing is stored before the choice. A small nonzero angle goes
// straight to the flushed form: both give the same bits, the choice is only
// the cheaper road.
__attribute__((noinline)) velra::game::scene_timeline::SineCosine sine_cosine(const uint8_t* base,
                                                                              double angle) {
  const float r = reduced_angle(angle, base, fused);
  __m256i least = _mm256_set1_epi32(-1);
  const bool small = r != 0.0f && std::fabs(r) < kWatchedFrom;
  Pair sums = small ? partial_sums<false>(base, r, least) : partial_sums<true>(base, r, least);
  if (!small && saw_denormal(least)) [[unlikely]]
    sums = partial_sums<false>(base, r, least);
  const Lanes e = _mm256_castps256_ps128(sums), o = _mm256_extractf128_ps(sums, 1);
  const float e0 = _mm_cvtss_f32(e), e1 = _mm_cvtss_f32(_mm_permute_ps(e, 0x55));
  const float e2 = _mm_cvtss_f32(_mm_permute_ps(e, 0xAA));
  const float o0 = _mm_cvtss_f32(o), o1 = _mm_cvtss_f32(_mm_permute_ps(o, 0x55));
  const float o2 = _mm_cvtss_f32(_mm_permute_ps(o, 0xAA));
  return {o0 + (o1 + o2), e0 + (e2 + e1)};
}

// The steps of sine_cosine8, lane by lane: products and sums flushed.
inline Pair mul8(Pair x, Pair y) { return flush(_mm256_mul_ps(x, y)); }
inline Pair add8(Pair x, Pair y) { return flush(_mm256_add_ps(x, y)); }

// reduced_angle of four angles, with `fused` as the multiply-add.
inline Lanes reduced_angles(Lanes four, const uint8_t* base) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d half_turn =
      _mm256_set1_pd(static_cast<double>(std::bit_cast<float>(kHalfTurnBits)));
  const __m256d angle = _mm256_cvtps_pd(four);
  const __m256d shifted = _mm256_add_pd(_mm256_or_pd(half_turn, _mm256_and_pd(sign, angle)), angle);
  const Lanes turns =
      _mm_mul_ps(_mm256_cvtpd_ps(shifted), _mm_set1_ps(load_f32(base, kTurnsPerRadian)));
  // guest::to_s32: truncated; NaN and below the range the least, above it the most.
  const __m128i too_big =
      _mm_castps_si128(_mm_cmp_ps(turns, _mm_set1_ps(2147483648.0f), _CMP_GE_OQ));
  const __m128i whole = _mm_blendv_epi8(
      _mm_cvttps_epi32(turns), _mm_set1_epi32(std::numeric_limits<int32_t>::max()), too_big);
  const __m256d count = _mm256_cvtps_pd(_mm_cvtepi32_ps(whole));
  __m256d addend = _mm256_xor_pd(angle, sign);
  __asm__("" : "+x"(addend));
  __m256d taken =
      _mm256_fmadd_pd(count, _mm256_set1_pd(static_cast<double>(load_f32(base, kTurn))), addend);
  __asm__("" : "+x"(taken));
  return _mm_xor_ps(_mm256_cvtpd_ps(taken), _mm_set1_ps(-0.0f));
}

// The sum of one coefficient vector's products with four powers, from lane 0 up.
inline Pair series_sum(const Pair (&powers)[4], const uint8_t* base, uint32_t coefficients) {
  Pair terms[4];
  for (int k = 0; k < 4; ++k) {
    const float c = guest::flush_denormal(load_f32(base, coefficients + 4 * k));
    terms[k] = mul8(powers[k], _mm256_set1_ps(c));
  }
  return add8(add8(add8(terms[0], terms[1]), terms[2]), terms[3]);
}

// Eight angles at once, one a lane: the reduction of reduced_angle and the
// flushed series of `series`, step for step, in the same order and with the
// same operand first, so every lane gets the bits of the single form. A batch
// holding an angle that is not finite goes angle by angle.
void sine_cosine8(const uint8_t* base, const float* angles,
                  velra::game::scene_timeline::SineCosine* out) {
  const Pair a = _mm256_loadu_ps(angles);
  const __m256i exponent = _mm256_and_si256(_mm256_castps_si256(a), _mm256_set1_epi32(0x7F800000));
  if (_mm256_movemask_ps(
          _mm256_castsi256_ps(_mm256_cmpeq_epi32(exponent, _mm256_set1_epi32(0x7F800000)))) != 0) {
    for (int i = 0; i < 8; ++i) out[i] = sine_cosine(base, angles[i]);
    return;
  }
  const Pair r = _mm256_set_m128(reduced_angles(_mm256_extractf128_ps(a, 1), base),
                                 reduced_angles(_mm256_castps256_ps128(a), base));
  const Pair r2 = _mm256_mul_ps(r, r);
  const Pair p[4] = {flush(_mm256_set1_ps(load_f32(base, kUnit))), flush(r), flush(r2),
                     flush(_mm256_mul_ps(r2, r))};
  Pair q[4], odd[4];
  for (int k = 0; k < 4; ++k) q[k] = mul8(p[k], p[k]);
  for (int k = 0; k < 4; ++k) odd[k] = mul8(p[1], q[k]);
  const Pair r8 = mul8(q[3], p[2]);
  Pair q1[4], odd1[4], q2[4], odd2[4];
  for (int k = 0; k < 4; ++k) q1[k] = mul8(q[k], r8), odd1[k] = mul8(odd[k], r8);
  for (int k = 0; k < 4; ++k) q2[k] = mul8(r8, q1[k]), odd2[k] = mul8(r8, odd1[k]);
  const Pair e0 = series_sum(q, base, kCosineCoefficients);
  const Pair o0 = series_sum(odd, base, kSineCoefficients);
  const Pair e1 = series_sum(q1, base, kCosineCoefficients + 16);
  const Pair o1 = series_sum(odd1, base, kSineCoefficients + 16);
  const Pair e2 = series_sum(q2, base, kCosineCoefficients + 32);
  const Pair o2 = series_sum(odd2, base, kSineCoefficients + 32);
  alignas(32) float sines[8], cosines[8];
  _mm256_store_ps(cosines, _mm256_add_ps(e0, _mm256_add_ps(e2, e1)));
  _mm256_store_ps(sines, _mm256_add_ps(o0, _mm256_add_ps(o1, o2)));
  for (int i = 0; i < 8; ++i) out[i] = {sines[i], cosines[i]};
}

}  // namespace wide
#pragma GCC pop_options

// Whether the processor runs the wide series: chosen once at start-up (a call
// before that takes the baseline one, which gives the same bits).
bool detect_wide_unit() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
const bool kWideUnit = detect_wide_unit();
#endif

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
  const velra::game::scene_timeline::SineCosine sc =
      velra::game::scene_timeline::sine_cosine(base, ctx.f1);
  guest::store_f32(base, guest::r32(ctx.r4), sc.cosine);
  guest::store_f32(base, guest::r32(ctx.r3), sc.sine);
}

namespace velra::game::scene_timeline {

SineCosine sine_cosine(const uint8_t* base, double angle) {
#if defined(__x86_64__) && !defined(_WIN32)
  if (kWideUnit) return wide::sine_cosine(base, angle);
#endif
  return series(base, reduced_angle(angle, base, guest_fma));
}

void sine_cosine8(const uint8_t* base, const float (&angles)[8], SineCosine (&out)[8]) {
#if defined(__x86_64__) && !defined(_WIN32)
  if (kWideUnit) return wide::sine_cosine8(base, angles, out);
#endif
  for (int i = 0; i < 8; ++i) out[i] = sine_cosine(base, angles[i]);
}

}  // namespace velra::game::scene_timeline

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
template <int axis_index>
void rotation_about(PPCContext& ctx, uint8_t* base) {
  constexpr const AxisRows& axis = kAxisRows[axis_index];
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
#pragma GCC unroll 4
  for (const uint8_t row : axis.store_order) {
    const auto& entries = axis.rows[row];
    const auto at = [&](int j) { return value[static_cast<uint8_t>(entries[j])]; };
    lanes::store_vec(base, matrix + 16 * row, _mm_setr_ps(at(0), at(1), at(2), at(3)));
  }
  ctx.r3 = dest;
}

}  // namespace

// ---- Rotation about X: r3 = 64-byte matrix (16-byte aligned), f1 = angle.
// Rows {1, 0, 0, 0}, {K, c, s, K}, {K, -s, c, K}, {0, 0, 0, 1} with s and c
// from sub_82417BF8 and K the image's rest value.
PPC_FUNC_IMPL(__imp__sub_82417988) { rotation_about<0>(ctx, base); }
// ---- Rotation about Y: rows {c, K, -s, K}, {0, 1, 0, 0}, {s, K, c, K},
// {0, 0, 0, 1}.
PPC_FUNC_IMPL(__imp__sub_82417A58) { rotation_about<1>(ctx, base); }
// ---- Rotation about Z: rows {c, s, K, K}, {-s, c, K, K}, {0, 0, 1, 0},
// {0, 0, 0, 1}.
PPC_FUNC_IMPL(__imp__sub_82417B28) { rotation_about<2>(ctx, base); }
