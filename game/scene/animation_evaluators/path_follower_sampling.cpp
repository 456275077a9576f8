// Keyed path followers looking ahead: where the curve will be t from now
// (walking forward by whole segments from the current key, optionally
// extrapolating past the last key), the curve's second value ahead, the
// turn that makes the follower face along its path, and the length of a
// curve measured by chords.
#include <cmath>

#include "render/model_slots/model_slot_math.h"
#include "scene/animation_evaluators/path_followers.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace ms = velra::game::model_slots;
using guest::r32;
using ms::Vec4;

constexpr uint32_t kLookAheadTime = 0x821CE7D4;
constexpr uint32_t kSampleFrame = 144;
constexpr uint32_t kBufferOffset = 80;
constexpr uint32_t kSecondBufferOffset = 96;

// Where an offset t ahead lands: the segment's key and the time left in that
// segment at the sample point.
struct SegmentPoint {
  int32_t key;
  float left;
};

// Walks from the current key by whole segments of `step` keys while the
// offset reaches past the time left. `strict` is the second value's rule for
// an offset not above K0 (only a smaller one counts from the segment's end).
// A segment that does not shorten the offset (a length of 0 or less, or one
// too small to change it) ends the walk where it stands, which would
// otherwise never stop.
SegmentPoint find_segment(const uint8_t* base, const KeyedPathFollower& follower, int32_t step,
                          float t, bool strict) {
  const float k0 = guest::load_f32(base, kPathK0);
  const float left = follower.time_left, duration = follower.duration;
  int32_t key = follower.key;
  if (t > k0) {
    for (;;) {
      if (left > t) {
        t = left - t;
        break;
      }
      const float shorter = t - duration;
      if (!(shorter < t)) break;
      key = static_cast<int32_t>(static_cast<uint32_t>(key) + static_cast<uint32_t>(step));
      t = shorter;
      if (!(t > k0)) break;
    }
  }
  if (strict ? t < k0 : !(t > k0)) t = left - t;
  return {key, t};
}

int32_t key_step(PPCContext& ctx, uint8_t* base, const KeyedPathFollower& follower) {
  guest::call_virtual(ctx, base, follower.curve, kCurveKeyStepSlot);
  return static_cast<int32_t>(r32(ctx.r3));
}

void select_key(PPCContext& ctx, uint8_t* base, uint32_t follower, int32_t key) {
  ctx.r4 = guest::sign_extend(key);
  guest::call_virtual(ctx, base, follower, kSelectKeySlot);
}

// Curve method `slot` at `fraction` into the buffer.
Vec4 curve_at(PPCContext& ctx, uint8_t* base, uint32_t curve, uint32_t slot, uint32_t buffer,
              float fraction) {
  ctx.r4 = buffer;
  ctx.f1 = fraction;
  guest::call_virtual(ctx, base, curve, slot);
  return ms::load_vec4(base, buffer);
}

// The three samplers t ahead: r3 = 16-byte result, r4 = follower, f1 = t.
enum class Sampler { kValue, kSecond, kExtrapolated };

// Walks to the segment t ahead (one key per segment for the second value,
// the curve's key step otherwise), evaluates the curve there and selects the
// follower's own key back when the walk left it. Past the last key the
// extrapolating sampler continues the straight line through the last
// segment's values at K1 / D and at K0 by |t| beyond the latter.
void sample_ahead(PPCContext& ctx, uint8_t* base, Sampler kind) {
  const uint32_t out = r32(ctx.r3), address = r32(ctx.r4);
  const float t = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kSampleFrame);
  const uint32_t buffer = frame.local(kBufferOffset);
  const auto& follower = path_follower(base, address);
  const bool second = kind == Sampler::kSecond;
  const uint32_t slot = second ? kCurveSecondSlot : kCurveValueSlot;
  const int32_t start = follower.key;
  const int32_t step = second ? 1 : key_step(ctx, base, follower);
  const SegmentPoint at = find_segment(base, follower, step, t, second);
  const float duration = follower.duration;
  Vec4 result;
  if (kind != Sampler::kExtrapolated || at.key < follower.key_count) {
    if (at.key != start) select_key(ctx, base, address, at.key);
    result = curve_at(ctx, base, follower.curve, slot, buffer,
                      segment_fraction(base, at.left, duration));
  } else {
    select_key(ctx, base, address, follower.key_count - 1);
    const Vec4 before = curve_at(ctx, base, follower.curve, slot, buffer,
                                 guest::load_f32(base, kPathK1) / duration);
    const Vec4 last =
        curve_at(ctx, base, follower.curve, slot, buffer, guest::load_f32(base, kPathK0));
    result = ms::madd(ms::sub(last, before), std::fabs(at.left), last);
  }
  if (at.key != follower.key) select_key(ctx, base, address, follower.key);
  ms::store_vec4(base, out, result);
}

}  // namespace

// Sample ahead: the curve value t from now.
PPC_FUNC_IMPL(__imp__sub_825B53B0) { sample_ahead(ctx, base, Sampler::kValue); }

// Second value ahead: the curve's second value t from now, one key per
// segment; an offset of K0 is taken at the current time.
PPC_FUNC_IMPL(__imp__sub_825B5720) { sample_ahead(ctx, base, Sampler::kSecond); }

// Sample ahead with extrapolation past the last key.
PPC_FUNC_IMPL(__imp__sub_825B51F8) { sample_ahead(ctx, base, Sampler::kExtrapolated); }

// Facing: r3 = follower. Looks the look-ahead time along the path and turns
// the follower toward that point: pitch (+48), yaw (+52) and the rotation
// quaternion of pitch about x then yaw about y (+64).
PPC_FUNC_IMPL(__imp__sub_825B54B8) {
  const uint32_t address = r32(ctx.r3);
  guest::Frame frame(ctx, base, kSampleFrame);
  const uint32_t ahead = frame.local(kBufferOffset), sines = frame.local(kSecondBufferOffset);
  const uint32_t cosines = frame.local(kSecondBufferOffset + 16);
  ctx.r3 = ahead;
  ctx.r4 = address;
  ctx.f1 = guest::load_f32(base, kLookAheadTime);
  guest::call_table_slot(ctx, base, path_follower(base, address).methods, kLookAheadSlot);

  auto& follower = path_follower(base, address);
  const Vec4 u =
      ms::normalize3(ms::sub(ms::load_vec4(base, ahead),
                             ms::load_vec4(base, address + offsetof(KeyedPathFollower, current))));
  const float level = std::sqrt(guest::fma(u[2], u[2], u[0] * u[0]));
  ctx.f1 = u[1];
  ctx.f2 = level;
  sub_829ECD18(ctx, base);
  const float pitch = static_cast<float>(ctx.f1);
  follower.pitch = pitch;
  ctx.f1 = u[0];
  ctx.f2 = u[2];
  sub_829ECD18(ctx, base);
  const float yaw = static_cast<float>(ctx.f1);
  follower.yaw = yaw;

  const float k0 = guest::load_f32(base, kPathK0);
  const Vec4 half = ms::scale({pitch, yaw, k0, k0}, 0.5f);
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, half[i]);
  ctx.r3 = sines;
  ctx.r4 = cosines;
  sub_8243FEC0(ctx, base);
  const Vec4 s = ms::load_vec4(base, sines), c = ms::load_vec4(base, cosines);
  const Vec4 q{s[0] * c[1] * c[2] + c[0] * s[1] * s[2], c[0] * s[1] * c[2] - s[0] * c[1] * s[2],
               c[0] * c[1] * s[2] - s[0] * s[1] * c[2], c[0] * c[1] * c[2] + s[0] * s[1] * s[2]};
  for (int i = 0; i < 4; ++i) follower.rotation[i] = ms::flush(q[i]);
}

// Curve length: r3 = PathCurve, f1 = s, the number of steps as a float. The
// sum of the chords between the curve's values at the fractions i K1 / s for
// i = 0 to s (truncated); K0 for fewer than one step.
PPC_FUNC_IMPL(__imp__sub_825B58D0) {
  const uint32_t curve = r32(ctx.r3);
  const double steps = ctx.f1;
  guest::Frame frame(ctx, base, kSampleFrame);
  const uint32_t from = frame.local(kBufferOffset), to = frame.local(kSecondBufferOffset);
  const int32_t count = guest::to_s32(steps);
  float length = guest::load_f32(base, kPathK0);
  if (count > 0) {
    const float share = static_cast<float>(guest::load_f32(base, kPathK1) / steps);
    for (int32_t i = 0; i < count; ++i) {
      const Vec4 a = curve_at(ctx, base, curve, kCurveValueSlot, from,
                              static_cast<float>(static_cast<double>(i) * share));
      const Vec4 b = curve_at(ctx, base, curve, kCurveValueSlot, to,
                              static_cast<float>(static_cast<double>(i + 1) * share));
      length = length + ms::length3(ms::sub(a, b));
    }
  }
  ctx.f1 = length;
}
