// Motion curves: the channel cursor that walks a key stream forward span by
// span, the packed floats of the stream and the decoders that turn one span
// record into the coefficients of a cubic in the frame offset.
#include <bit>

#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

namespace cm = velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kSmallPositiveScale = 0x823EB9BC;
constexpr uint32_t kSmallNegativeScale = 0x823EB9C0;
constexpr uint32_t kCubicK1 = 0x82063DE0;
constexpr uint32_t kCubicK0 = 0x821CE4A4;
constexpr uint32_t kCubicK2 = 0x821CB124;
constexpr uint32_t kCubicK3 = 0x821CB16C;

// A packed float: sign, exponent e and mantissa m. A value with e > 0 is a
// normal single with exponent field e + bias and the mantissa at the top of
// the fraction. Small values (e = 0) either scale m by a constant of the image
// or split m into a small exponent k and a shorter fraction.
struct PackedFloatFormat {
  uint32_t signBit;
  uint32_t exponentShift;
  uint32_t exponentMask;
  uint32_t bias;
  uint32_t fractionShift;
  bool scaledSmallValues;  // e = 0: m times the scale of its sign
  uint32_t smallShift;     // k = m >> smallShift
  uint32_t smallBias;      // exponent field k + smallBias
  uint32_t smallMask;      // fraction (m AND smallMask) << smallFractionShift
  uint32_t smallFractionShift;
};

constexpr PackedFloatFormat kPacked16{15, 12, 7, 113, 11, false, 10, 110, 0x3FF, 13};
constexpr PackedFloatFormat kPacked20{19, 16, 7, 126, 7, true, 0, 0, 0, 0};
constexpr PackedFloatFormat kPacked24{23, 19, 15, 112, 4, false, 16, 105, 0xFFFF, 7};

float unpack(const uint8_t* base, const PackedFloatFormat& f, uint32_t packed) {
  const uint32_t sign = (packed >> f.signBit) & 1;
  const uint32_t e = (packed >> f.exponentShift) & f.exponentMask;
  const uint32_t m = packed & ((1u << f.exponentShift) - 1);
  if (e > 0) return std::bit_cast<float>(sign << 31 | (e + f.bias) << 23 | m << f.fractionShift);
  if (f.scaledSmallValues) {
    return static_cast<float>(m) * load_f32(base, sign ? kSmallNegativeScale : kSmallPositiveScale);
  }
  if (m == 0) return load_f32(base, kZero);
  const uint32_t k = m >> f.smallShift;
  return std::bit_cast<float>(sign << 31 | (k + f.smallBias) << 23 |
                              (m & f.smallMask) << f.smallFractionShift);
}

// A span value: sign and exponent in bits 12-15 of one halfword, the 16-bit
// mantissa in the next.
float span_value(const uint8_t* base, uint32_t high, uint32_t mantissa) {
  const uint32_t packed = ((load_u16(base, high) >> 12) & 0xF) << 16 | load_u16(base, mantissa);
  return unpack(base, kPacked20, packed);
}

enum class SpanShape { kConstant, kLinear, kQuadratic, kCubic };

// One engine for the four span decoders: r3 = cursor, r4 = the record. c0 is
// v0 for every shape; the rest makes the span meet v1 (and the slopes of a
// cubic) at t = n, the span length.
void decode_span(PPCContext& ctx, uint8_t* base, SpanShape shape) {
  auto& c = guest::at<cm::MotionChannel>(base, r32(ctx.r3));
  const uint32_t rec = r32(ctx.r4);
  const float zero = load_f32(base, kZero);
  const float v0 = span_value(base, rec, rec + 2);
  const float n = static_cast<float>(c.spanLength.get());
  float c1 = zero, c2 = zero, c3 = zero;
  switch (shape) {
    case SpanShape::kConstant: break;
    case SpanShape::kLinear: c1 = (span_value(base, rec + 4, rec + 6) - v0) / n; break;
    case SpanShape::kQuadratic: {
      const float a = unpack(base, kPacked16, load_u16(base, rec + 4));
      c1 = guest::fma(a, n, (span_value(base, rec + 6, rec + 8) - v0) / n);
      c2 = -a;
      break;
    }
    case SpanShape::kCubic: {
      const uint32_t high = load_u16(base, rec + 8);
      const float s0 = unpack(base, kPacked24, (high & 0xFF) << 16 | load_u16(base, rec + 4));
      const float s1 = unpack(base, kPacked24, (high >> 8) << 16 | load_u16(base, rec + 6));
      const float inv = load_f32(base, kCubicK1) / n;
      const float e = (span_value(base, rec + 10, rec + 12) - v0) * inv;
      c1 = s0;
      c2 = guest::fma(e, load_f32(base, kCubicK3), -guest::fma(s0, load_f32(base, kCubicK0), s1)) *
           inv;
      c3 = guest::fma(e, load_f32(base, kCubicK2), s0 + s1) / (n * n);
      break;
    }
  }
  c.c[0] = v0;
  c.c[1] = c1;
  c.c[2] = c2;
  c.c[3] = c3;
}

}  // namespace

// Advances a channel cursor to frame r4 (signed): r3 = the cursor. A raw
// channel samples its array (frames count from 1 and clamp to the last one); a
// keyed channel skips every span that ends at or before the frame, then
// decodes the span that holds it, or the final value of the end record.
PPC_FUNC_IMPL(__imp__sub_82510680) {
  const uint32_t cursor = r32(ctx.r3);
  auto& c = guest::at<cm::MotionChannel>(base, cursor);
  const int32_t frame = static_cast<int32_t>(r32(ctx.r4));
  if (c.spanLength.get() == cm::kRawChannel) {
    uint32_t f = static_cast<uint32_t>(frame);
    if (f > c.spanEnd.get()) f = c.spanEnd.get();
    // Frame 0 would read the word in front of the array: it samples frame 1.
    if (f == 0) f = 1;
    c.c[0] = load_f32(base, c.next.get() + 4 * (f - 1));
    return;
  }
  uint32_t end = c.spanEnd.get() & 0xFFFF;
  if (static_cast<int32_t>(end) > frame) return;
  uint32_t p = c.next.get();
  uint32_t rec = p;
  uint32_t kind = 0;
  int32_t length = 0;
  for (;;) {
    const uint32_t code = load_u16(base, p);
    const uint32_t delta = (code >> 2) & 0x3FF;
    kind = code & 3;
    if (delta == 0 && kind == 0) {
      length = 0;
      break;
    }
    end = (end + delta) & 0xFFFF;
    rec = p;
    p += load_u32(base, cm::kSpanHandlers + 8 * kind + 4);
    if (static_cast<int32_t>(end) > frame) {
      length = static_cast<int32_t>(delta);
      break;
    }
  }
  c.next = p;
  c.spanLength = length;
  c.spanEnd = end;
  c.spanStart = static_cast<int32_t>(end) - length;
  if (length == 0) {
    const float zero = load_f32(base, kZero);
    c.c[1] = zero;
    c.c[2] = zero;
    c.c[3] = zero;
    c.c[0] = span_value(base, p, p + 2);
    return;
  }
  ctx.r3 = cursor;
  ctx.r4 = rec;
  guest::call_indirect(ctx, base, load_u32(base, cm::kSpanHandlers + 8 * kind));
}

// Constant span: r3 = cursor, r4 = record {code, mantissa of v0}.
PPC_FUNC_IMPL(__imp__sub_82510AE8) { decode_span(ctx, base, SpanShape::kConstant); }

// Linear span: record {code, v0, v1 sign and exponent, v1 mantissa}.
PPC_FUNC_IMPL(__imp__sub_82510978) { decode_span(ctx, base, SpanShape::kLinear); }

// Quadratic span: record {code, v0, 16-bit curvature, v1 high, v1 mantissa}.
PPC_FUNC_IMPL(__imp__sub_825109F8) { decode_span(ctx, base, SpanShape::kQuadratic); }

// Cubic span: record {code, v0, s0 low, s1 low, s0 and s1 high bytes, v1 high,
// v1 mantissa}; slopes are 24-bit packed floats.
PPC_FUNC_IMPL(__imp__sub_82510898) { decode_span(ctx, base, SpanShape::kCubic); }

// 20-bit packed float r3 -> f1.
PPC_FUNC_IMPL(__imp__sub_825107A8) { ctx.f1 = unpack(base, kPacked20, r32(ctx.r3) & 0xFFFFF); }

// 24-bit packed float r3 -> f1.
PPC_FUNC_IMPL(__imp__sub_82510828) { ctx.f1 = unpack(base, kPacked24, r32(ctx.r3) & 0xFFFFFF); }
