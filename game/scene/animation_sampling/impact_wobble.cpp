// The impact wobble deformer (the static object at 0x82E2DA60, class table
// 0x823BFAD8): after an impact, up to two meshes of a loaded model wobble
// around the impact point. Every update while event 0 is active recomputes an
// offset vector (amplitude x a cosine of the time x a window over the
// duration) and, until the scaled time passes the stop limit, refills the
// current buffer copy with every vertex moved by that offset, weighted by its
// x and y distance from the impact point.
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "fused_inline.h"
#include "scene/animation_sampling/mesh_streams.h"
#include "velra_pch.h"

namespace velra::game::animation_sampling {

namespace {

using guest::load_f32;
using guest::r32;
using Vec4 = engine::Vec4;

constexpr uint32_t kWobbleTable = 0x823BFAD8;
constexpr uint32_t kDefaultParams = 0x82B83630;  // WobbleParams {frequency F, duration L}

constexpr uint32_t kK1 = 0x82063DE0, kK2 = 0x82064320, kK3 = 0x820BD90C;
constexpr uint32_t kK4 = 0x823EBE08, kK5 = 0x821CE8EC, kK6 = 0x8228B9A4;
constexpr uint32_t kStopLimit = 0x82200B94;
constexpr uint32_t kStartTime = 0x823E9434;
constexpr uint32_t kLowClamp = 0x823EB800, kHighClamp = 0x823EB870;  // doubles
constexpr uint32_t kLimits = 0x83C45030;  // V; its x is the wobble's x limit
constexpr uint32_t kCentre = 0x83C45040;  // V0
// The vector cosine: the period reduction (elements 1 and 3) and the eleven
// coefficients of x^2 .. x^22.
constexpr uint32_t kReduction = 0x82050330;
constexpr uint32_t kCosineTerms = 0x820502D0;

// Class-table slots.
constexpr uint32_t kSlotFill = 4, kSlotReset = 5, kSlotSwap = 6;

// Fields of the deformer.
constexpr uint32_t kTime = 40, kOffset = 48, kAmplitude = 64, kImpact = 80, kParams = 96;

// A denormal as the vector unit sees it: a zero of its sign.
inline float lane(float v) { return guest::flush_denormal(v); }
inline float lane_fma(float a, float b, float c) {
  return lane(guest::fma(lane(a), lane(b), lane(c)));
}
inline float lane_mul(float a, float b) { return lane(lane(a) * lane(b)); }
inline float lane_sub(float a, float b) { return lane(lane(a) - lane(b)); }

double crt_call(PPCContext& ctx, uint8_t* base, double x, bool sine) {
  ctx.f1 = x;
  if (sine) {
    sub_829ECE48(ctx, base);
  } else {
    sub_829ECF20(ctx, base);
  }
  return ctx.f1;
}

// The weight W.x W.y of the displacement: it depends on the impact point,
// the centre, the limits and the image's constants, but not on the position,
// so a fill recomputes it only when one of them changes. The key holds the
// bytes of every input as they lie in guest memory (whole blocks around
// them, which only makes it stricter) and the host's float mode, which
// decides how the reciprocal of a denormal limit comes out; equal keys give
// the same weight bit for bit.
constexpr uint32_t kCosineBlock = kCosineTerms + 4;  // the terms up to the reduction's end
constexpr uint32_t kCosineBlockSize = kReduction + 16 - kCosineBlock;
constexpr uint32_t kLimitBlockSize = kCentre + 8 - kLimits;  // the limits and the centre's x, y
static_assert(kLimits < kCentre && kCosineTerms < kReduction);

struct WeightKey {
  uint8_t cosine[kCosineBlockSize];
  uint8_t limits[kLimitBlockSize];
  uint32_t impact[2], k1, k2, k3, mode;
};

const uint8_t* raw(const uint8_t* base, uint32_t address) { return guest::host_ptr(base, address); }

uint32_t float_mode() {
#if defined(__x86_64__) || defined(_M_X64)
  return _mm_getcsr() & 0xFFC0u;  // the control bits, not the sticky flags
#else
  return 0;
#endif
}

WeightKey weight_key(const uint8_t* base, uint32_t object) {
  WeightKey key;
  std::memcpy(key.cosine, raw(base, kCosineBlock), kCosineBlockSize);
  std::memcpy(key.limits, raw(base, kLimits), kLimitBlockSize);
  key.impact[0] = guest::load_u32(base, object + kImpact);
  key.impact[1] = guest::load_u32(base, object + kImpact + 4);
  key.k1 = guest::load_u32(base, kK1);
  key.k2 = guest::load_u32(base, kK2);
  key.k3 = guest::load_u32(base, kK3);
  key.mode = float_mode();
  return key;
}

// The 16-byte steps over n bytes at a and b (n at least 16; one last step
// overlapping the one before it), each lane all ones where the bytes agree,
// folded into `equal`.
template <uint32_t n>
__m128i fold_equal(__m128i equal, const uint8_t* a, const uint8_t* b) {
  static_assert(n >= 16);
  const auto step = [&](uint32_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
  };
  for (uint32_t at = 0; at + 16 < n; at += 16) equal = _mm_and_si128(equal, step(at));
  return _mm_and_si128(equal, step(n - 16));
}

// The key compared with the inputs where they lie, without building a new one.
bool key_matches(const WeightKey& key, const uint8_t* base, uint32_t object) {
  return key.impact[0] == guest::load_u32(base, object + kImpact) &&
         key.impact[1] == guest::load_u32(base, object + kImpact + 4) &&
         key.k1 == guest::load_u32(base, kK1) && key.k2 == guest::load_u32(base, kK2) &&
         key.k3 == guest::load_u32(base, kK3) && key.mode == float_mode() &&
         _mm_movemask_epi8(fold_equal<kCosineBlockSize>(
             fold_equal<kLimitBlockSize>(_mm_set1_epi8(-1), key.limits, raw(base, kLimits)),
             key.cosine, raw(base, kCosineBlock))) == 0xFFFF;
}

// A float of the key, from its guest bytes or from a loaded word.
float key_float(const uint8_t* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return std::bit_cast<float>(guest::byteswap(word));
}

// Cosine as the vector unit computes it here: x less the nearest whole
// number of periods, then the even series 1 + c1 x^2 + ... + c11 x^22 by
// Horner's rule in x^2 (the reduction and the terms as the key holds them).
float series_cos(const WeightKey& key, float x) {
  const auto at = [&](uint32_t address) {
    return key_float(key.cosine + (address - kCosineBlock));
  };
  const float period = at(kReduction + 4);
  const float per_period = at(kReduction + 12);
  const float turns = lane(std::nearbyint(lane_mul(x, per_period)));
  const float r = lane_fma(-turns, period, x);
  const float r2 = lane_mul(r, r);
  float p = at(kCosineTerms + 44);
  for (uint32_t n = 10; n >= 1; --n) p = lane_fma(p, r2, at(kCosineTerms + 4 * n));
  return lane_fma(p, r2, 1.0f);
}

// The weight from the inputs the key holds, so that it always belongs to the
// key it is kept with.
float compute_weight(const WeightKey& key) {
  const float k1 = std::bit_cast<float>(key.k1), k2 = std::bit_cast<float>(key.k2),
              k3 = std::bit_cast<float>(key.k3);
  float weight[2];
  for (int l = 0; l < 2; ++l) {
    const float limit = key_float(key.limits + 4 * l);
    const float centre = key_float(key.limits + (kCentre - kLimits) + 4 * l);
    const float impact = std::bit_cast<float>(key.impact[l]);
    const float x = lane_mul(lane_mul(lane_mul(lane_sub(impact, centre), k2), k3),
                             engine::refined_reciprocal(limit));
    const float c = series_cos(key, lane_mul(series_cos(key, x), k2));
    weight[l] = lane_mul(lane_sub(k1, c), k3);
  }
  return lane_mul(weight[0], weight[1]);
}

float wobble_weight(const uint8_t* base, uint32_t object) {
  struct Memo {
    bool valid = false;
    WeightKey key{};
    float weight = 0;
  };
  thread_local Memo memo;
  if (!memo.valid || !key_matches(memo.key, base, object)) {
    memo.key = weight_key(base, object);
    memo.weight = compute_weight(memo.key);
    memo.valid = true;
  }
  return memo.weight;
}

// lanes::refined_reciprocal with its fused steps in line: the estimate 1 / x
// refined twice by Newton steps, the estimate itself where the first step
// gives a NaN.
__m128 refined_reciprocal(__m128 x) {
  namespace lanes = engine::lanes;
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 e = lanes::flush(_mm_div_ps(one, x));
  const __m128 s = lanes::flush(
      guest::fma_inline(e, lanes::flush(guest::fma_inline(lanes::negated(e), x, one)), e));
  const __m128 f = lanes::flush(
      guest::fma_inline(s, lanes::flush(guest::fma_inline(lanes::negated(x), s, one)), s));
  const __m128 nan = _mm_cmpunord_ps(s, s);
  return _mm_or_ps(_mm_and_ps(nan, e), _mm_andnot_ps(nan, f));
}

// The displacement of one position p by the deformer at `object` (the
// current offset and impact point as they stand), four lanes at a time: the
// falloff R's x and y lanes are the ones that enter the result (the others
// are formed and dropped), and every step rounds and flushes as the vector
// unit does, so the result is the same as lane by lane.
Vec4 wobble_position(const uint8_t* base, uint32_t object, const Vec4& p) {
  namespace lanes = engine::lanes;
  if (!(std::fabs(p[0]) < load_f32(base, kLimits))) return p;
  const __m128 k1 = lanes::flush(_mm_set1_ps(load_f32(base, kK1)));
  const __m128 position = lanes::flush(_mm_loadu_ps(p.data()));
  const __m128 impact = lanes::flush(lanes::load_vec(base, object + kImpact));
  const __m128 d = lanes::flush(_mm_sub_ps(position, impact));
  const __m128 falloff = refined_reciprocal(lanes::flush(guest::fma_inline(d, d, k1)));
  alignas(16) float r[4];
  _mm_store_ps(r, falloff);
  const float factor = lane_mul(lane_mul(r[0], r[1]), wobble_weight(base, object));
  const __m128 offset = lanes::flush(lanes::load_vec(base, object + kOffset));
  const __m128 out = lanes::flush(guest::fma_inline(offset, _mm_set1_ps(factor), position));
  Vec4 result;
  _mm_storeu_ps(result.data(), out);
  return result;
}

// u = (t / L) x K5.
float scaled_time(const uint8_t* base, uint32_t params, float t) {
  return lane_mul(t / load_f32(base, params + 4), load_f32(base, kK5));
}

}  // namespace

}  // namespace velra::game::animation_sampling

using namespace velra::game::animation_sampling;
namespace engine = velra::game::engine;

// Deleting destructor of the wobble deformer: r3 = the deformer, r4 =
// flags. Stores the class table back; bit 0 of r4 frees it. r3 = the
// deformer.
PPC_FUNC_IMPL(__imp__sub_825A7DB0) {
  destroy_deformer(ctx, base, guest::r32(ctx.r3), kWobbleTable, ctx.r4);
}

// Set-up of the wobble deformer r3 with the default parameters: meshes r4
// and r5 (-1: none), r6 kept at +16, asset slot r7; then its reset.
PPC_FUNC_IMPL(__imp__sub_825AA1D8) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, object + 20, guest::r32(ctx.r4));
  guest::store_u32(base, object + 24, guest::r32(ctx.r5));
  guest::store_u32(base, object + 16, guest::r32(ctx.r6));
  guest::store_u32(base, object + 28, guest::r32(ctx.r7));
  guest::store_u32(base, object + kParams, kDefaultParams);
  guest::call_virtual(ctx, base, object, kSlotReset);
}

// Set-up of the wobble deformer r3 with the parameter record r7: meshes r4
// and r5 (-1: none), r6 kept at +16, asset slot r8; then its reset.
PPC_FUNC_IMPL(__imp__sub_825AA1B0) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, object + 20, guest::r32(ctx.r4));
  guest::store_u32(base, object + 24, guest::r32(ctx.r5));
  guest::store_u32(base, object + 16, guest::r32(ctx.r6));
  guest::store_u32(base, object + kParams, guest::r32(ctx.r7));
  guest::store_u32(base, object + 28, guest::r32(ctx.r8));
  guest::call_virtual(ctx, base, object, kSlotReset);
}

// Update of the wobble deformer r3, only while event 0 is active. Unless the
// frame is paused: offset = amplitude x cos(K4 F t) x (K1 - sin(K6 u)) with
// u = (t / L) K5 clamped, and t advances by K1. Then, while the scaled time
// has not passed the stop limit, the fill (also while paused).
PPC_FUNC_IMPL(__imp__sub_825AA208) {
  if (!event_zero_active(base)) return;
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t params = guest::load_u32(base, object + kParams);
  const float k1 = load_f32(base, kK1);
  float t = load_f32(base, object + kTime);
  if (guest::load_u32(base, kFramePaused) == 0) {
    const float angle = lane_mul(lane_mul(load_f32(base, kK4), load_f32(base, params)), t);
    const float c = static_cast<float>(crt_call(ctx, base, angle, false));
    double u = scaled_time(base, params, t);
    if (u < 0.0) u = guest::load_f64(base, kLowClamp);
    if (static_cast<float>(u) - k1 >= 0.0f) u = guest::load_f64(base, kHighClamp);
    const float s =
        static_cast<float>(crt_call(ctx, base, static_cast<float>(load_f32(base, kK6) * u), true));
    const float window = static_cast<float>(k1 - s);
    const Vec4 amplitude = engine::load_vec4(base, object + kAmplitude);
    Vec4 offset;
    for (int l = 0; l < 4; ++l) offset[l] = lane_mul(lane_mul(amplitude[l], c), window);
    engine::store_vec4(base, object + kOffset, offset);
    t = static_cast<float>(t + k1);
    guest::store_f32(base, object + kTime, t);
  }
  if (scaled_time(base, params, t) > load_f32(base, kStopLimit)) return;
  guest::call_virtual(ctx, base, object, kSlotFill);
}

// Vertex displacement: r3 = the 16-byte result, r4 = the wobble deformer,
// v1 = the position. Positions whose |x| reaches the x limit (the x of the
// vector at 0x83C45030) come back unchanged.
PPC_FUNC_IMPL(__imp__sub_825AA378) {
  const Vec4 p = engine::vreg(ctx, 1);
  const Vec4 q = wobble_position(base, guest::r32(ctx.r4), p);
  engine::lanes::store_vec(base, guest::r32(ctx.r3), _mm_loadu_ps(q.data()));
}

// Fill of the wobble deformer r3: every vertex of meshes +20 and +24 (-1:
// none) displaced into the current buffer copy. Not gated by the event.
PPC_FUNC_IMPL(__imp__sub_825AA668) {
  const uint32_t object = guest::r32(ctx.r3);
  const float w = guest::load_f32(base, kStartTime);
  guest::Frame frame(ctx, base, 128);
  const uint32_t result = frame.local(96);
  fill_streams(ctx, base, object, kWobblePolicy, [&](const float in[3], float out[3]) {
    // v1 = (x, y, z, w) as a vector load gives it, denormals flushed
    // (element i in host lane 3 - i).
    const __m128 v = engine::lanes::flush(_mm_setr_ps(in[0], in[1], in[2], w));
    _mm_store_ps(ctx.v[1].f32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
    ctx.r3 = result;
    ctx.r4 = object;
    sub_825AA378(ctx, base);
    for (int l = 0; l < 3; ++l) out[l] = guest::load_f32(base, result + 4 * l);
  });
}

// Reset of the wobble deformer r3, only while event 0 is active: time back
// to its start, no offset, amplitude or impact point; then swap, fill, swap,
// fill, so that both copies hold the rest shape.
PPC_FUNC_IMPL(__imp__sub_825AADF0) {
  if (!event_zero_active(base)) return;
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_f32(base, object + kTime, guest::load_f32(base, kStartTime));
  for (const uint32_t field : {kOffset, kAmplitude, kImpact}) {
    engine::store_vec4(base, object + field, {0, 0, 0, 0});
  }
  for (const uint32_t slot : {kSlotSwap, kSlotFill, kSlotSwap, kSlotFill}) {
    guest::call_virtual(ctx, base, object, slot);
  }
}
