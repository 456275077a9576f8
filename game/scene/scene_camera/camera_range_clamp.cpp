// Range clamp of one quantity of a scene camera: the pitch, roll or field of
// view kept inside a [low, high] pair, or the eye placed at a clearance above
// the ground that only grows.
#include "scene/scene_timeline/camera_math.h"

namespace {

constexpr uint32_t kViewScale = 0x823EB96C;
constexpr uint32_t kViewOffset = 0x821E277C;
constexpr uint32_t kClearanceGain = 0x821CB0C0;
constexpr uint32_t kFloorMargin = 0x821CE85C;
constexpr uint32_t kFallback = 0x823EB800;  // double
constexpr uint32_t kProbeArg = 0x82064494;
constexpr uint32_t kClearance = 0x83983E78;  // kept from call to call
constexpr uint32_t kSceneQuery = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;

constexpr uint32_t kEye = 0, kPitch = 32, kFieldOfView = 48, kRoll = 52;

// v - bound >= 0 ? a : b, as the float select takes it (a NaN picks b).
float select_at_least(float v, float bound, float a, float b) { return v - bound >= 0.0f ? a : b; }

// The value brought up to low, then cut down to high.
float clamp_pair(float v, float low, float high) {
  v = select_at_least(v, low, v, low);
  return select_at_least(v, high, high, v);
}

// a + b rounded once to single, as a single-precision add of a double
// operand does: the double sum is made round-to-odd from its exact error, so
// the final rounding to single is the correct one.
float add_single(double a, double b) {
  double sum = a + b;
  if (!std::isfinite(sum)) return static_cast<float>(sum);
  const double back = sum - a;
  const double error = (a - (sum - back)) + (b - back);
  uint64_t bits;
  std::memcpy(&bits, &sum, sizeof bits);
  if (error != 0.0 && (bits & 1) == 0) {
    bits += (error > 0.0) == (sum > 0.0) ? 1 : -1;
    std::memcpy(&sum, &bits, sizeof sum);
  }
  return static_cast<float>(sum);
}

}  // namespace

// r3 = kind (unsigned), r4 = {low, high} float pairs, r5 = camera record.
PPC_FUNC_IMPL(__imp__sub_8242AA08) {
  const uint32_t kind = guest::r32(ctx.r3), pairs = guest::r32(ctx.r4), view = guest::r32(ctx.r5);
  if (kind > 3) return;
  guest::Frame frame(ctx, base, 128);
  const float low = guest::load_f32(base, pairs + 8 * kind);
  const float high = guest::load_f32(base, pairs + 8 * kind + 4);
  if (kind != 0) {
    const uint32_t field = view + (kind == 1 ? kPitch : kind == 2 ? kRoll : kFieldOfView);
    guest::store_f32(base, field, clamp_pair(guest::load_f32(base, field), low, high));
    return;
  }
  const float e =
      guest::fma(guest::load_f32(base, view + kFieldOfView), guest::load_f32(base, kViewScale),
                 -guest::load_f32(base, kViewOffset));
  const double a = e >= 0.0f ? static_cast<double>(guest::load_f32(base, kClearanceGain) * e)
                             : guest::load_f64(base, kFallback);
  float k = add_single(a, guest::load_f32(base, kFloorMargin));
  const float previous = guest::load_f32(base, kClearance);
  k = select_at_least(previous, k, previous, k);
  k = select_at_least(k, high, high, k);
  guest::store_f32(base, kClearance, k);

  ctx.r6 = 1;
  ctx.f1 = guest::load_f32(base, view + kEye);
  ctx.f2 = guest::load_f32(base, view + kEye + 8);
  ctx.f3 = guest::load_f32(base, kProbeArg);
  guest::call_virtual(ctx, base, kSceneQuery, kGroundHeightSlot);
  const float height = static_cast<float>(ctx.f1);
  guest::store_f32(base, view + kEye + 4, guest::load_f32(base, kClearance) + height);
}
