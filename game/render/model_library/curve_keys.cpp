// Segment coefficients of the packed curve keys. Every form starts at the
// key's scaled value c0 and, except the terminal key's constant, reaches the
// next key's scaled value at the segment's end. All arithmetic is single
// precision, each operation rounded, multiply-adds fused, so that the played
// curves match the game's to the bit.
#include <cmath>

#include "render/model_library/curve_keys.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

struct Segment {
  float c0, c1, c2, c3;
};

void store_segment(uint8_t* base, uint32_t cursor, const Segment& s) {
  auto& record = guest::at<CurveCursor>(base, cursor);
  record.c[0] = s.c0;
  record.c[1] = s.c1;
  record.c[2] = s.c2;
  record.c[3] = s.c3;
}

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The quantities every form shares: c = V x value scale, r = 1 / E, and the
// next key's scaled value d (read only by the forms that need it).
float scaled_value(const uint8_t* base, uint32_t key) {
  return static_cast<float>(key_value(base, key)) * constant(base, kCurveValueScale);
}
float reciprocal_length(const uint8_t* base, uint32_t key) {
  return 1.0f / static_cast<float>(key_length(key_head(base, key)));
}
float next_value(const uint8_t* base, uint32_t key) {
  return static_cast<float>(key_value(base, next_key(base, key)));
}

// A terminal key: its value for ever.
Segment constant_segment(const uint8_t* base, uint32_t key) {
  const float zero = constant(base, kCurveZeroCoefficient);
  return {scaled_value(base, key), zero, zero, zero};
}

// Form 1: a straight line to the next key.
Segment linear_segment(const uint8_t* base, uint32_t key) {
  const float zero = constant(base, kCurveZeroCoefficient);
  const float c = scaled_value(base, key);
  const float m = guest::fma(next_value(base, key), constant(base, kCurveValueScale), -c);
  return {c, m * reciprocal_length(base, key), zero, zero};
}

// Form 2: a parabola to the next key with the key's curvature q.
Segment quadratic_segment(const uint8_t* base, uint32_t key) {
  const float zero = constant(base, kCurveZeroCoefficient);
  const float c = scaled_value(base, key);
  const auto h2 = static_cast<int16_t>(guest::load_u16(base, key + 4));
  const float q = static_cast<float>(h2) * constant(base, kCurveFineScale);
  const float m = guest::fma(next_value(base, key), constant(base, kCurveValueScale), -c);
  const float e = static_cast<float>(key_length(key_head(base, key))) * q;
  return {c, guest::fma(m, reciprocal_length(base, key), -e), q, zero};
}

// Forms 0 and 3: a cubic from c to the next key's value with end tangents A
// and B scaled by k.
Segment cubic_segment(const uint8_t* base, uint32_t key, int32_t tangent_a, int32_t tangent_b,
                      float k) {
  const float weight = constant(base, kCurveEndWeight);
  const float c = scaled_value(base, key);
  const float r = reciprocal_length(base, key);
  const float a = static_cast<float>(tangent_a) * k;
  const float kc = c * weight;
  const float t = guest::fma(static_cast<float>(tangent_b), k, kc);
  const float u = t + a;
  const float d = next_value(base, key) * constant(base, kCurveValueScale);
  const float v = -guest::fma(d, weight, -u);
  const float y = d - ((a + v) + c);
  return {c, a * r, (y * r) * r, ((v * r) * r) * r};
}

}  // namespace

void velra::game::load_curve_segment(PPCContext& ctx, uint8_t* base, uint32_t cursor,
                                     uint32_t key) {
  const uint16_t head = key_head(base, key);
  if (key_is_terminal(head)) {
    store_segment(base, cursor, constant_segment(base, key));
    return;
  }
  switch (key_form(head)) {
    case 0:
      ctx.r3 = cursor;
      ctx.r4 = key;
      sub_8275D5A8(ctx, base);
      break;
    case 1: store_segment(base, cursor, linear_segment(base, key)); break;
    case 2: store_segment(base, cursor, quadratic_segment(base, key)); break;
    default:
      ctx.r3 = cursor;
      ctx.r4 = key;
      sub_8275D708(ctx, base);
      break;
  }
}

// The cubic segment of a form-0 key: 24-bit tangents A = h2:low byte of h3
// and B = h4:high byte of h3, scaled by the tangent scale. r3 = the cursor,
// r4 = the key; writes c0..c3 of the cursor.
PPC_FUNC_IMPL(__imp__sub_8275D5A8) {
  const uint32_t cursor = guest::r32(ctx.r3);
  const uint32_t key = guest::r32(ctx.r4);
  const auto h2 = static_cast<int16_t>(guest::load_u16(base, key + 4));
  const uint16_t h3 = guest::load_u16(base, key + 6);
  const auto h4 = static_cast<int16_t>(guest::load_u16(base, key + 8));
  const int32_t a = h2 * 256 + (h3 & 0xFF);
  const int32_t b = h4 * 256 + (h3 >> 8);
  store_segment(base, cursor, cubic_segment(base, key, a, b, constant(base, kCurveTangentScale)));
}

// The cubic segment of a form-3 key: 16-bit tangents A = h2 and B = h3,
// scaled by the fine scale. r3 = the cursor, r4 = the key.
PPC_FUNC_IMPL(__imp__sub_8275D708) {
  const uint32_t cursor = guest::r32(ctx.r3);
  const uint32_t key = guest::r32(ctx.r4);
  const auto a = static_cast<int16_t>(guest::load_u16(base, key + 4));
  const auto b = static_cast<int16_t>(guest::load_u16(base, key + 6));
  store_segment(base, cursor, cubic_segment(base, key, a, b, constant(base, kCurveFineScale)));
}
