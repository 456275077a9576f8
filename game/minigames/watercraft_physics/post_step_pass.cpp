// The post-step racer pass, once per race update on the first worker thread
// after the four physics substeps. For each active craft it throws the craft
// back when it passed through one of its collision triangles during the
// update, records the distance travelled, clears the per-update drive terms
// and raises the reaction events the rider code picks its reaction from
// (nose-in, impacts, landings, contact in mode 1), with the impact direction
// in eighths of a turn. The events and the direction live for one update: the
// preparation pass clears them before the next one. Then the frame countdown
// goes down by the update's step count.
#include <algorithm>
#include <cmath>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_physics/craft_step_fields.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::step_fields;
namespace ln = velra::game::watercraft::craft_math::lanes;
using velra::game::watercraft::craft_math::d;
using velra::game::watercraft::craft_math::k;
using velra::game::watercraft::craft_math::kClampHigh;
using velra::game::watercraft::craft_math::kClampNegative;
using velra::game::watercraft::craft_math::kZero;
using velra::game::watercraft::craft_math::unit_clamp;

namespace {

constexpr uint32_t kContactLists = 0x834D7BA0;  // {entries, count} per record position
constexpr uint32_t kContactCapacity = 128;      // 64-byte entries in a racer's buffer
constexpr uint32_t kEntrySize = 64;
constexpr uint32_t kKindWord = 48;

constexpr uint32_t kPushBack = 0x821E277C;  // also the speed thresholds
constexpr uint32_t kBackFraction = 0x8228A5C0;
constexpr uint32_t kBounce = 0x8228B9B0;  // vertical bounce; scale of the contact direction
constexpr uint32_t kBeside = 0x821CE8EC;
constexpr uint32_t kSpeedScale = 0x823EBF68;
constexpr uint32_t kAngleScale = 0x823EB96C;
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;  // +44 of its method table
constexpr uint32_t kGroundLevel = 0x82064494;
constexpr uint32_t kWaterLevel = 0x834F7ECC;
constexpr uint32_t kMinimumLift = 0x821CE020;  // also the landing speed of the low case
constexpr uint32_t kImpactHull = 0x82200B40;
constexpr uint32_t kUpright = 0x823EC384;
constexpr uint32_t kTipped = 0x823EC380;
constexpr uint32_t kFullTurn = 0x821E0854;
constexpr uint32_t kEighths = 0x823EBEE0;
constexpr uint32_t kLandingAngle = 0x8228B9A4;
constexpr uint32_t kLandingAngleGlobal = 0x82E71AF0;  // writable data, read at the test

constexpr uint32_t kLandingMask = ~0x1108u;
constexpr int32_t kNoDirection = -1;

ln::L vec(const uint8_t* base, uint32_t address) { return ln::load(base, address); }
void put(uint8_t* base, uint32_t address, ln::L v) { ln::store(base, address, v); }
uint32_t u32(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }
int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
void raise(uint8_t* base, uint32_t address) { guest::store_u32(base, address, 1); }

void refresh_transform(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t r) {
  ctx.r3 = scratch;
  ctx.r4 = r;
  ctx.r5 = r + kBody;
  ctx.f1 = f32(base, r + kHeading);
  sub_82637618(ctx, base);
}

float ground_height(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.r6 = 0;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = k(base, kGroundLevel);
  guest::call_virtual(ctx, base, kSceneObject, kGroundHeightSlot);
  return static_cast<float>(ctx.f1);
}

float heading_of(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.f1 = x;
  ctx.f2 = z;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Throws the craft back from the first of its contact triangles (kinds 0 and 4
// aside) that the update's movement crossed. The count is taken as at most
// the buffer's capacity.
void wall_crossing(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t slot, uint32_t floats,
                   uint32_t scratch) {
  const uint32_t b = r + kBody;
  const uint32_t entries = u32(base, kContactLists + 8 * slot);
  const int32_t count = s32(base, kContactLists + 8 * slot + 4);
  const uint32_t n = count <= 0 ? 0 : std::min<uint32_t>(count, kContactCapacity);
  const ln::L start = vec(base, r + kUpdateStart);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = entries + kEntrySize * i;
    const uint32_t kind = u32(base, entry + kKindWord);
    if (kind == 0 || kind == 4) continue;
    ln::set_vreg(ctx, 1, vec(base, b + kBodyPosition));
    ln::set_vreg(ctx, 2, start);
    ln::set_vreg(ctx, 3, vec(base, entry));
    ln::set_vreg(ctx, 4, vec(base, entry + 16));
    ln::set_vreg(ctx, 5, vec(base, entry + 32));
    ctx.r3 = floats;
    ctx.r4 = floats + 4;
    ctx.r5 = floats + 8;
    sub_8274A208(ctx, base);
    if (guest::r32(ctx.r3) == 0) continue;

    const float back = k(base, kBackFraction);
    const ln::L away = ln::sub(start, vec(base, b + kBodyPosition));
    const ln::L velocity = ln::scale(ln::mul(ln::splat(k(base, kPushBack)), away), back);
    put(base, b + kBodyVelocity, velocity);
    guest::store_f32(base, b + kBodyVelocityY, f32(base, b + kBodyVelocityY) * k(base, kBounce));
    const ln::L moved = ln::mul(ln::splat(k(base, kBeside)), vec(base, b + kBodyVelocity));
    put(base, b + kBodyPosition, ln::add(start, ln::scale(moved, back)));
    guest::store_f32(base, r + kHorizontalSpeed, f32(base, r + kHorizontalSpeed) * back);
    refresh_transform(ctx, base, scratch, r);
    return;
  }
}

// The impact direction from the unit contact direction and the craft's
// forward axis: 0 for an upright craft, 4 for a tipped one, else the sector
// of the signed angle between them.
void impact_direction(PPCContext& ctx, uint8_t* base, uint32_t r) {
  const ln::L m = ln::scale(vec(base, r + kUnitContact), k(base, kBounce));
  ln::L g = vec(base, r + kForward);
  const float gy = ln::lane<1>(g);
  if (!(gy < k(base, kUpright)) || gy <= k(base, kTipped)) {
    guest::store_f32(base, r + kImpactAngle, heading_of(ctx, base, ln::lane<0>(m), ln::lane<2>(m)));
    guest::store_u32(base, r + kImpactDirection, gy < k(base, kUpright) ? 4 : 0);
    return;
  }
  g = ln::normalize3(ln::with_lane1(g, k(base, kZero)));
  const float cosine = guest::flush_denormal(
      guest::flush_denormal(ln::dot3(g, m) * ln::refined_rsqrt(ln::dot3(g, g))) *
      ln::refined_rsqrt(ln::dot3(m, m)));
  ln::set_vreg(ctx, 1, ln::splat(cosine));
  sub_8242A518(ctx, base);
  const float theta = ln::lane<0>(ln::vreg(ctx, 1));
  const float side = ln::lane<1>(ln::cross3(g, m));
  const float sign = side >= 0.0f ? d(base, kClampHigh) : d(base, kClampNegative);
  const float angle = sign * theta;
  guest::store_f32(base, r + kImpactAngle, angle);
  const float turned = angle >= 0.0f ? angle : angle + k(base, kFullTurn);
  const int32_t n = guest::to_s32(turned * k(base, kEighths));
  guest::store_u32(base, r + kImpactDirection, static_cast<uint32_t>(n < 0 ? 0 : n > 7 ? 7 : n));
}

// Landing and contact events after an impact direction was found.
void landing_events(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t ri) {
  const float a = std::fabs(f32(base, r + kImpactAngle));
  const uint32_t accum1812 = u32(base, r + kAccum1812);
  const float previous = f32(base, r + kPreviousSpeed);
  if ((accum1812 & kLandingMask) == 0) {
    if (!(previous < k(base, kPushBack))) raise(base, r + kEventDirection);
    return;
  }
  const bool soft = !((u32(base, r + kAccum1804) & 2) == 0 && (accum1812 & 8) != 0);
  const float ground = ground_height(ctx, base, f32(base, r + kReferencePosition),
                                     f32(base, r + kReferencePosition + 8));
  const float water = f32(base, kWaterLevel);
  const float surface = water - ground >= 0.0f ? water : ground;
  if (!(f32(base, r + kReferencePosition + 4) < surface + k(base, 0x82200B94))) {
    const int32_t state = s32(base, r + kStateCopy);
    if (!(a > k(base, kLandingAngle)) || (state >= 5 && state <= 8)) {
      raise(base, r + kEventHighLanding);
      return;
    }
  }
  const float p = unit_clamp(
      base, static_cast<float>(racer(base, ri).boost_timer.get()) * k(base, kGroundLevel));
  if (p > k(base, 0x8228BBA8) && a <= k(base, 0x823EC318) && !soft) {
    raise(base, r + kEventLowLanding);
    return;
  }
  if (previous >= k(base, kMinimumLift) && a <= f32(base, kLandingAngleGlobal) && !soft) {
    raise(base, r + kEventLowLanding);
    return;
  }
  if (previous >= k(base, kPushBack) && a < k(base, kLandingAngle)) {
    raise(base, r + kEventDirection);
  }
}

void post_step(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t slot, uint32_t floats,
               uint32_t scratch) {
  const uint32_t b = r + kBody;
  const uint32_t ri = u32(base, r + kRacerIndex);
  const float zero = k(base, kZero);
  wall_crossing(ctx, base, r, slot, floats, scratch);

  guest::store_f32(base, r + kScaledSpeed, f32(base, r + kHorizontalSpeed) * k(base, kSpeedScale));
  guest::store_u32(base, r + kOverrideFlag, 0);
  put(base, r + kExternalDrift, ln::splat(0.0f));
  put(base, r + kAngularVelocity, ln::splat(0.0f));
  const ln::L moved =
      ln::with_lane1(ln::sub(vec(base, b + kBodyPosition), vec(base, r + kUpdateStart)), zero);
  const float distance = ln::length3(moved);
  const ln::L magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), vec(base, r + kAngles));
  const ln::L angles = ln::scale(magnitude, k(base, kAngleScale));
  put(base, r + kExternalForce, ln::splat(0.0f));
  guest::store_f32(base, r + kDistance, distance);
  guest::store_f32(base, r + kTotalDistance, f32(base, r + kTotalDistance) + distance);

  const float speed = f32(base, r + kHorizontalSpeed);
  const float hull = f32(base, r + kHullValue);
  const float ax = ln::lane<0>(angles), az = ln::lane<2>(angles);
  if (!(az < k(base, 0x822A77C4)) && !(speed < k(base, kPushBack)) &&
      ln::dot3(vec(base, r + kForward), vec(base, r + kVelocityDirection)) < k(base, 0x821CE85C) &&
      hull > k(base, kBackFraction) && hull > f32(base, r + kPreviousHull) &&
      k(base, 0x823EC480) > f32(base, r + kVelocityEstimateY)) {
    raise(base, r + kEventNoseIn);
  }

  const bool fast = speed > k(base, 0x821E2778);
  const bool hard_hull = hull > k(base, kImpactHull);
  if (!fast && !(k(base, 0x821CE840) > ax && k(base, kMinimumLift) > az) && hard_hull) {
    raise(base, r + kEventSlowImpact);
  }
  if (!(k(base, 0x821CE748) > ax && k(base, kMinimumLift) > az) && hard_hull) {
    raise(base, r + kEventImpact);
  }

  const JetRacer& j = racer(base, ri);
  if (u32(base, r + kAccum1824) != 0 && u32(base, r + kHullWord) == 0 &&
      j.previous_jump_flag == 1) {
    raise(base, r + kEventContactMode1);
  }

  if (u32(base, r + kAccum1820) != 0 && u32(base, r + kAccum1828) == 0 && j.state != 11) {
    impact_direction(ctx, base, r);
  }
  if (s32(base, r + kImpactDirection) != kNoDirection) landing_events(ctx, base, r, ri);

  // The update's step count, as the frame-independent timers count it.
  const float ticks =
      guest::fma_inline(kFrameStep(base).get(), k(base, 0x821CB16C), k(base, 0x820BD90C));
  const uint32_t left = u32(base, r + kCountdown) - static_cast<uint32_t>(guest::to_s32(ticks));
  guest::store_u32(base, r + kCountdown, static_cast<int32_t>(left) < 0 ? 0 : left);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82636200) {
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t floats = frame.local(0x50);
  const uint32_t scratch = frame.local(0x60);
  const uint32_t first = kCraftArray(base);
  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = first + kCraftSize * slot;
    if (u32(base, r + kActive) == 0) continue;
    post_step(ctx, base, r, slot, floats, scratch);
  }
}
