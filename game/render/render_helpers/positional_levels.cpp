// Output levels of one positional sound: where the emitter lies in the
// listener's frame, and the thirteen level floats that the distance curves
// and the emitter's directional cone give for it.
//
// The listener's frame turns the world about the vertical axis so that the
// listener's (horizontal) front points along +z. The emitter's cone is
// described by two angles about the vertical axis: within the first the
// directional gain is G0, beyond the second it is G1, and in between it is
// interpolated by angle.
#include <cmath>

#include "core/engine_audio/audio_records.h"
#include "render/render_helpers/positional_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kPointA = 0x821CE034;  // coordinates of the four reference points
constexpr uint32_t kPointB = 0x821CE610;
constexpr uint32_t kOpenCone = 0x82064320;     // an outer angle of this value has no cut-off
constexpr uint32_t kGainFloor = 0x823EB800;    // double
constexpr uint32_t kGainCeiling = 0x823EB870;  // double

struct Mat3 {
  Vec3 row[3];
};

Mat3 load_rows(const uint8_t* base, uint32_t at) {
  return {{load_vec3(base, at), load_vec3(base, at + 16), load_vec3(base, at + 32)}};
}
// Row vector times matrix (direction: the translation row is not used).
Vec3 transform(Vec3 v, const Mat3& m) {
  return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x,
          v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y,
          v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z};
}
float length3(Vec3 v) {
  const float q = dot3(v, v);
  return q == 0.0f ? 0.0f : q * refined_rsqrt(q);
}

// Angles of four cosines through the game's arc cosine (v1 in, v1 out).
void arc_cosines(PPCContext& ctx, uint8_t* base, const float (&cosines)[4], float (&angles)[4]) {
  guest::v128 v{};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(v, i, cosines[i]);
  ctx.v[1] = v;
  sub_8242A518(ctx, base);
  for (int i = 0; i < 4; ++i) angles[i] = guest::v128_element(ctx.v[1], i);
}

// A rotation built in a stack matrix: through the three-angle routine or
// about the vertical axis.
Mat3 rotation(PPCContext& ctx, uint8_t* base, uint32_t scratch, float x, float y, float z) {
  ctx.r3 = scratch;
  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = z;
  sub_82754938(ctx, base);
  return load_rows(base, scratch);
}
Mat3 rotation_y(PPCContext& ctx, uint8_t* base, uint32_t scratch, float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  return load_rows(base, scratch);
}

float curve(PPCContext& ctx, uint8_t* base, uint32_t record, float scale, float distance) {
  ctx.r4 = record;
  ctx.f1 = scale;
  ctx.f2 = distance;
  sub_82753288(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The directional gain of the emitter for the listener, from the emitter's
// position p and front e in the listener's frame.
float directional_gain(PPCContext& ctx, uint8_t* base, uint32_t params, uint32_t scratch, Vec3 p,
                       Vec3 e) {
  const auto& b = guest::at<Sound3DParams>(base, params);
  const float inner_angle = b.angles[0], outer_angle = b.angles[1];
  const float g0 = b.gains[0], g1 = b.gains[1];
  const Vec3 front = normalise3(e);
  const Vec3 towards_listener = normalise3({-p.x, -p.y, -p.z});
  const Vec3 inner = normalise3(transform(front, rotation_y(ctx, base, scratch, inner_angle)));
  const Vec3 outer = normalise3(transform(front, rotation_y(ctx, base, scratch, outer_angle)));
  const float facing = dot3(towards_listener, front);
  const float inner_cos = dot3(inner, front);
  const float outer_cos = dot3(outer, front);
  // Comparisons with a NaN operand do not hold; a NaN angle counts as unequal.
  if (facing > inner_cos && !(inner_angle == guest::load_f32(base, kLevelRest))) return g0;
  if (facing <= outer_cos && !(outer_angle == guest::load_f32(base, kOpenCone))) return g1;
  float angles[4];
  arc_cosines(ctx, base, {inner_cos, outer_cos, facing, guest::load_f32(base, kLevelRest)}, angles);
  const float a1 = std::fabs(angles[0]), a2 = std::fabs(angles[1]), a3 = std::fabs(angles[2]);
  const float t = (a3 - a1) / (a2 - a1);
  float g = guest::fma(t, g1 - g0, g0);
  // Out-of-range and NaN gains are held to the floor and the ceiling.
  if (!(g >= 0.0f)) g = static_cast<float>(guest::load_f64(base, kGainFloor));
  if (g - guest::load_f32(base, kLevelFull) >= 0.0f)
    g = static_cast<float>(guest::load_f64(base, kGainCeiling));
  return g;
}

}  // namespace

// Emitter relative to the listener: r4 = listener record, r5 = positional
// parameters, r6 = 16-byte position result, r7 = 16-byte front result, r8 =
// distance result. Position and front are turned into the listener's frame
// (w = 1.0); the distance is that of the emitter from the listener.
PPC_FUNC_IMPL(__imp__sub_82752E08) {
  const uint32_t listener = r32(ctx.r4), params = r32(ctx.r5);
  const uint32_t position_out = r32(ctx.r6), front_out = r32(ctx.r7), distance_out = r32(ctx.r8);
  guest::Frame frame(ctx, base, 224);
  const float zero = guest::load_f32(base, kLevelRest), one = guest::load_f32(base, kLevelFull);
  const auto& l = guest::at<ListenerRecord>(base, listener);
  const Vec3 offset = sub3(load_vec3(base, params + offsetof(Sound3DParams, position)),
                           load_vec3(base, listener + offsetof(ListenerRecord, position)));
  guest::store_f32(base, distance_out, std::sqrt(dot3(offset, offset)));
  // The listener's heading: the angle of its horizontal front from +z, with
  // the sign of its x (the reference direction +z is normalised like it).
  const Vec3 heading = normalise3({l.front[0], zero, l.front[2]});
  const Vec3 reference = normalise3({zero, zero, one});
  float angles[4];
  arc_cosines(ctx, base, {dot3(heading, reference), zero, zero, zero}, angles);
  const float yaw = heading.x < 0.0f ? -angles[0] : angles[0];
  const Mat3 to_listener = rotation(ctx, base, frame.local(96), zero, -yaw, zero);
  store_vec3(base, position_out, transform(offset, to_listener));
  guest::store_f32(base, position_out + 12, 1.0f);
  store_vec3(base, front_out,
             transform(load_vec3(base, params + offsetof(Sound3DParams, front)), to_listener));
  guest::store_f32(base, front_out + 12, 1.0f);
}

// Output levels of a positional sound: r4 = listener record, r5 = positional
// parameters, r6 = 13-float level record. Two rows of six levels: the first
// two curves at the emitter's distances from four reference points around
// the listener (+0, +4, +16, +20 and +24, +28, +40, +44), each row's third
// level the scaled sum of its first two, the third curve at the emitter's
// distance (+12); all scaled by the directional gain. The fourth curve's value
// at that distance (+48) is not scaled. The word +36 is left alone.
PPC_FUNC_IMPL(__imp__sub_82753488) {
  const uint32_t listener = r32(ctx.r4), params = r32(ctx.r5), out = r32(ctx.r6);
  guest::Frame frame(ctx, base, 320);
  const uint32_t position_at = frame.local(96), front_at = frame.local(112),
                 distance_at = frame.local(128);
  const uint32_t scratch = frame.local(144);
  const float zero = guest::load_f32(base, kLevelRest);
  for (uint32_t i = 0; i < 32; i += 4) guest::store_f32(base, position_at + i, 0.0f);
  guest::store_f32(base, distance_at, zero);
  ctx.r4 = listener;
  ctx.r5 = params;
  ctx.r6 = position_at;
  ctx.r7 = front_at;
  ctx.r8 = distance_at;
  sub_82752E08(ctx, base);
  const Vec3 p = load_vec3(base, position_at);
  const Vec3 e = load_vec3(base, front_at);
  const float d = guest::load_f32(base, distance_at);

  // The reference points, turned by the listener's scalar about its front axis.
  const Mat3 roll =
      rotation(ctx, base, scratch, zero, zero, guest::at<ListenerRecord>(base, listener).scalar);
  const float a = guest::load_f32(base, kPointA), b = guest::load_f32(base, kPointB);
  const Vec3 points[4] = {{a, zero, b}, {b, zero, b}, {a, zero, a}, {b, zero, a}};
  float x[4];
  for (int k = 0; k < 4; ++k) x[k] = length3(sub3(p, transform(points[k], roll)));

  const float g = directional_gain(ctx, base, params, scratch, p, e);

  const float scale = guest::at<Sound3DParams>(base, params).distance_scale;
  const uint32_t curves = params + offsetof(Sound3DParams, curves);
  constexpr uint32_t kRowSlots[4] = {0, 4, 16, 20};
  for (uint32_t row = 0; row < 2; ++row) {
    for (int k = 0; k < 4; ++k) {
      const float level = curve(ctx, base, curves + 8 * row, scale, x[k]) * g;
      guest::store_f32(base, out + 24 * row + kRowSlots[k], level);
    }
  }
  const float half = guest::load_f32(base, kLevelHalf);
  for (uint32_t row = 0; row < 2; ++row) {
    const uint32_t r = out + 24 * row;
    guest::store_f32(base, r + 8, (guest::load_f32(base, r) + guest::load_f32(base, r + 4)) * half);
  }
  guest::store_f32(base, out + 12, curve(ctx, base, curves + 16, scale, d) * g);
  guest::store_f32(base, out + 48, curve(ctx, base, curves + 24, scale, d));
}
