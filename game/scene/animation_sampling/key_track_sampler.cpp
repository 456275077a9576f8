// Key tracks of character motions. A motion's chunk of kind 14 holds, per
// entry, an array of keys at whole frames (three floats each) and one key
// count N for all of them (the signed half-word at +2 of the chunk header).
// The sampler turns the two keys around a frame time into a rotation (three
// angles, each an axis quaternion, interpolated spherically); the vector form
// interpolates the two keys linearly. Motion data belongs to the character
// motion code: nothing here writes it.
//
// The keys are indexed without a bound of their own, so input that would
// lead outside the key array is kept inside: a negative frame time samples
// from key 0, and a count below 1 or an entry without a key array gives the
// answer of a motion without key chunk.
#include <array>

#include "platform/crt/crt.h"
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

using velra::crt::math_unary;

using guest::r32;
using velra::game::engine::set_vreg;
using velra::game::engine::Vec4;
using velra::game::engine::vreg;

constexpr uint32_t kKeyTrackChunk = 14;
constexpr uint32_t kKeySize = 12;
constexpr uint32_t kLowWeight = 0x823EB800;    // double: weight below 0, half angle of no chunk
constexpr uint32_t kCapWeight = 0x823EB870;    // double: weight once it reaches the bound
constexpr uint32_t kWeightBound = 0x82063DE0;  // float
constexpr uint32_t kKeyToAngle = 0x823EB8F8;   // float
constexpr uint32_t kHalfAngle = 0x820BD90C;    // float
constexpr uint32_t kOffAxis = 0x823E9434;      // float
constexpr uint32_t kVectorScale = 0x82064494;  // float

using Quat = std::array<float, 4>;  // x, y, z, w

// The axis quaternion of half angle h about axis 0, 1 or 2.
Quat axis_quat(PPCContext& ctx, uint8_t* base, int axis, double h) {
  const float c = math_unary(ctx, base, sub_829ECF20, h);
  const float s = math_unary(ctx, base, sub_829ECE48, h);
  const float off = guest::load_f32(base, kOffAxis);
  Quat q{off, off, off, c};
  q[axis] = s;
  return q;
}

// Hamilton product a ⊗ b.
Quat hamilton(const Quat& a, const Quat& b) {
  const float w = a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
  const float x = a[3] * b[0] + b[3] * a[0] + (a[1] * b[2] - a[2] * b[1]);
  const float y = a[3] * b[1] + b[3] * a[1] + (a[2] * b[0] - a[0] * b[2]);
  const float z = a[3] * b[2] + b[3] * a[2] + (a[0] * b[1] - a[1] * b[0]);
  return {x, y, z, w};
}

// (qZ(hz) ⊗ qY(hy)) ⊗ qX(hx).
Quat euler_quat(PPCContext& ctx, uint8_t* base, double hx, double hy, double hz) {
  const Quat qz = axis_quat(ctx, base, 2, hz);
  const Quat qy = axis_quat(ctx, base, 1, hy);
  const Quat qx = axis_quat(ctx, base, 0, hx);
  return hamilton(hamilton(qz, qy), qx);
}

// The rotation of the key at `key`: each value scaled to an angle, then to
// its half angle.
Quat key_rotation(PPCContext& ctx, uint8_t* base, uint32_t key) {
  const float k = guest::load_f32(base, kKeyToAngle);
  const float h = guest::load_f32(base, kHalfAngle);
  float half[3];
  for (uint32_t lane = 0; lane < 3; ++lane) {
    half[lane] = h * (k * guest::load_f32(base, key + 4 * lane));
  }
  return euler_quat(ctx, base, half[0], half[1], half[2]);
}

struct KeyPair {
  uint32_t first;
  uint32_t second;
  float weight;
};

// The two keys around frame time t of entry `entry` and the weight between
// them; false when the motion has no usable key track for the entry.
bool key_pair(PPCContext& ctx, uint8_t* base, uint32_t motion, uint32_t character, uint32_t entry,
              double t, KeyPair& pair) {
  ctx.r3 = character;
  ctx.r4 = motion;
  ctx.r5 = kKeyTrackChunk;
  sub_82511AB8(ctx, base);
  if (r32(ctx.r3) == 0) return false;

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t count_word = frame.local(0x50);
  guest::store_u32(base, count_word, 0);
  ctx.r3 = motion;
  ctx.r4 = character;
  ctx.r5 = entry;
  ctx.r6 = count_word;
  sub_825A4C50(ctx, base);
  const uint32_t keys = r32(ctx.r3);
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, count_word));
  if (keys == 0 || count < 1) return false;

  int32_t i = guest::to_s32(t);
  if (count - 1 < i) i = count - 1;
  if (i < 0) i = 0;
  int32_t j = i + 1;
  if (count - 1 < j) j = count - 1;
  float f = static_cast<float>(t) - static_cast<float>(i);
  if (!(f >= 0.0f)) f = static_cast<float>(guest::load_f64(base, kLowWeight));
  if (f - guest::load_f32(base, kWeightBound) >= 0.0f) {
    f = static_cast<float>(guest::load_f64(base, kCapWeight));
  }
  pair = {keys + kKeySize * static_cast<uint32_t>(i), keys + kKeySize * static_cast<uint32_t>(j),
          f};
  return true;
}

}  // namespace

// Key array of entry r5 of the key-track chunk of motion r3, character r4:
// r3 = the array's address and the key count N, sign-extended, into the word
// at r6; r3 = 0 and the word left as it was when the motion has no key chunk.
PPC_FUNC_IMPL(__imp__sub_825A4C50) {
  const uint32_t motion = r32(ctx.r3), character = r32(ctx.r4);
  const uint32_t entry = r32(ctx.r5), count_word = r32(ctx.r6);
  ctx.r3 = character;
  ctx.r4 = motion;
  ctx.r5 = kKeyTrackChunk;
  sub_82511AB8(ctx, base);
  const uint32_t chunk = r32(ctx.r3);
  if (chunk == 0) return;
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, chunk + 2));
  guest::store_u32(base, count_word, static_cast<uint32_t>(count));
  ctx.r3 = guest::load_u32(base, chunk + 4 + 4 * entry);
}

// Rotation of key track r6 of motion r4, character r5, at frame time f1: the
// two keys around the time as rotations, interpolated spherically by the
// part of the frame passed, written as a quaternion (x, y, z, w) to r3. A
// motion without key track gives the rotation whose three half angles are
// the low-weight constant.
PPC_FUNC_IMPL(__imp__sub_825A4E78) {
  const uint32_t out = r32(ctx.r3), motion = r32(ctx.r4), character = r32(ctx.r5);
  const uint32_t entry = r32(ctx.r6);
  const double t = ctx.f1;
  KeyPair pair{};
  Quat q{};
  if (!key_pair(ctx, base, motion, character, entry, t, pair)) {
    const double half = guest::load_f64(base, kLowWeight);
    q = euler_quat(ctx, base, half, half, half);
  } else {
    const Quat qi = key_rotation(ctx, base, pair.first);
    const Quat qj = key_rotation(ctx, base, pair.second);
    set_vreg(ctx, 1, qi);
    set_vreg(ctx, 2, qj);
    set_vreg(ctx, 3, {pair.weight, pair.weight, pair.weight, pair.weight});
    sub_8256A560(ctx, base);
    q = vreg(ctx, 1);
  }
  for (uint32_t lane = 0; lane < 4; ++lane) guest::store_f32(base, out + 4 * lane, q[lane]);
}

// Vector of key track r5 of motion r3, character r4, at frame time f1: the two
// keys around the time blended linearly and scaled; lane w blends the bound
// constant towards the first value of the earlier key. v1 = the vector, zero
// when the motion has no key track.
PPC_FUNC_IMPL(__imp__sub_825A4CB8) {
  const uint32_t motion = r32(ctx.r3), character = r32(ctx.r4), entry = r32(ctx.r5);
  const double t = ctx.f1;
  KeyPair pair{};
  if (!key_pair(ctx, base, motion, character, entry, t, pair)) {
    set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 0.0f});
    return;
  }
  const float scale = guest::load_f32(base, kVectorScale);
  const float bound = guest::load_f32(base, kWeightBound);
  Vec4 result{};
  for (uint32_t lane = 0; lane < 3; ++lane) {
    const float ki = guest::load_f32(base, pair.first + 4 * lane);
    const float kj = guest::load_f32(base, pair.second + 4 * lane);
    const float blend = guest::flush_denormal(guest::fma(kj - ki, pair.weight, ki));
    result[lane] = guest::flush_denormal(scale * blend);
  }
  const float k0 = guest::load_f32(base, pair.first);
  const float w = guest::flush_denormal(guest::fma(k0 - bound, pair.weight, bound));
  result[3] = guest::flush_denormal(scale * w);
  set_vreg(ctx, 1, result);
}
