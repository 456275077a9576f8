// The pose stage of an active racer's effects, once per frame: the racer
// body's pose copied into the effect record, its heading and bank as 16-bit
// angles, the horizontal speed and direction, the distance travelled and to
// the scene camera, the spray attachment points, the five hull strips with
// their above-water probes and point chains, and the effect countdowns and
// tick counter (held while the game is paused).
#include "minigames/watercraft_events/effect_math.h"
#include "minigames/watercraft_events/effect_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::effect_math;
using guest::load_u32;
using guest::r32;

namespace {

constexpr uint32_t kHeadingUpper = 0x821CE308;  // forward y at or above: heading from -up
constexpr uint32_t kHeadingLower = 0x823EC45C;  // forward y at or below: heading from up
constexpr uint32_t kAngleScale = 0x823EB94C;    // radians to 16-bit angle
constexpr uint32_t kBankLowest = 0x8228B9B0;    // acos arguments below take the low double
constexpr uint32_t kBankLow = 0x823EB878;       // double
constexpr uint32_t kBankHigh = 0x823EB870;      // double
constexpr uint32_t kHullThreshold = 0x8228A5C0;
constexpr uint32_t kAttachY = 0x821CD7CC;
constexpr uint32_t kSprayZ = 0x821CD708;
constexpr uint32_t kSecondZ = 0x821E3040;
constexpr uint32_t kLookAhead = 0x821CE8EC;
constexpr uint32_t kLevelScale = 0x821E2778;
constexpr uint32_t kDisplaySpeed = 0x821CB0B8;
constexpr uint32_t kDistanceWrap = 0x821CE7D4;
constexpr uint32_t kSecondW = 0x8228BBA8;
constexpr uint32_t kLeanScale = 0x823EC458;

// The scene camera: the current slot and the slot array.
constexpr uint32_t kCameraSlot = 0x839BC4B8;
constexpr uint32_t kCameraSlots = 0x839BC490;
constexpr uint32_t kCameraSlotSize = 4144;
constexpr uint32_t kCameraSlotLimit = 8;
constexpr uint32_t kCameraInUse = 3620;
constexpr uint32_t kCameraPosition = 192;

constexpr uint32_t kFrameSize = 0xA0;
constexpr uint32_t kScratchLocal = 0x50, kWaterLocal = 0x60;

int16_t angle16(const uint8_t* base, float radians) {
  return static_cast<int16_t>(guest::to_s32(f(radians * k(base, kAngleScale))));
}

uint32_t field(uint32_t record, size_t offset) { return record + static_cast<uint32_t>(offset); }

}  // namespace

// The pose stage of the active racer whose effect record is r3.
PPC_FUNC_IMPL(__imp__sub_8264CAA0) {
  const uint32_t record = r32(ctx.r3);
  JetRacerEffects& r = racer_effects(base, record);
  // Only the four racers have a body to follow.
  const auto racer = static_cast<uint32_t>(static_cast<int32_t>(r.racer));
  if (racer >= kRacerCount) return;
  const uint32_t body = rig_address(racer);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t scratch = frame.local(kScratchLocal);
  const float zero = k(base, kZero), one = k(base, kOne), epsilon = k(base, kEpsilon);

  // The pose: the body matrix, the rotation alone, its second copy, the
  // position and the velocity held horizontal.
  const uint32_t rotation = field(record, offsetof(JetRacerEffects, rotation));
  const uint32_t side_rotation = field(record, offsetof(JetRacerEffects, side_rotation));
  guest::copy_guest(base, field(record, offsetof(JetRacerEffects, body_matrix)), body + 160, 64);
  guest::copy_guest(base, rotation, body + 160, 64);
  guest::fill_guest(base, rotation + 48, 0, 16);
  r.rotation[15] = one;
  guest::copy_guest(base, side_rotation, rotation, 64);
  guest::copy_guest(base, field(record, offsetof(JetRacerEffects, position)), body + 208, 16);
  guest::copy_guest(base, field(record, offsetof(JetRacerEffects, velocity)), body + 96, 16);
  r.sink_speed = -r.velocity.y;
  r.velocity.y = zero;
  const Vec4 position = load(base, field(record, offsetof(JetRacerEffects, position)));
  const Vec4 velocity = load(base, field(record, offsetof(JetRacerEffects, velocity)));

  const uint32_t matrix = r.rotation_address;
  const Vec4 forward = transform(ctx, base, scratch, {zero, zero, one, one}, matrix);
  store(base, field(record, offsetof(JetRacerEffects, forward)), forward);

  // Heading from the forward axis, or from the up axis where the craft
  // points (nearly) straight up or down.
  const Vec4 row0 = load(base, matrix), up = load(base, matrix + 16), fwd = load(base, matrix + 32);
  const float y = fwd[1];
  float hx, hz;
  if (y < k(base, kHeadingUpper) && y > k(base, kHeadingLower)) {
    hx = fwd[0];
    hz = fwd[2];
  } else if (y <= k(base, kHeadingLower)) {
    hx = up[0];
    hz = up[2];
  } else {
    hx = -up[0];
    hz = -up[2];
  }
  r.heading = angle16(base, velra::crt::math_atan2(ctx, base, hx, hz));

  // Bank: the angle of row 0 from the level side axis, signed by which way
  // it turns about the forward axis; none for a (nearly) vertical craft.
  if (f(std::fabs(f(std::fabs(y) - one))) < epsilon) {
    r.bank = 0;
  } else {
    const Vec4 level = unit(cross3({zero, one, zero, zero}, fwd));
    float d = dot3(level, row0);
    if (d < k(base, kBankLowest)) {
      d = static_cast<float>(guest::load_f64(base, kBankLow));
    } else if (d >= one) {
      d = static_cast<float>(guest::load_f64(base, kBankHigh));
    }
    float a = velra::crt::math_acos(ctx, base, d);
    if (dot3(cross3(level, row0), fwd) < zero) a = -a;
    r.bank = angle16(base, a);
  }

  const JetRig& rig = guest::at<JetRig>(base, body);
  if (k(base, kHullThreshold) > rig.hull_value) {
    r.low_hull_time = f(r.low_hull_time + kFrameStep(base));
  } else {
    r.low_hull_time = zero;
  }

  // The spray attachment point, a look-ahead from it along the velocity
  // and the spray direction.
  const Vec4 offset =
      transform(ctx, base, scratch, {zero, k(base, kAttachY), k(base, kSprayZ), one}, matrix);
  const Vec4 spray = add(offset, position);
  store(base, field(record, offsetof(JetRacerEffects, spray_point)), spray);
  store(base, field(record, offsetof(JetRacerEffects, spray_ahead)),
        add(spray, scale(velocity, k(base, kLookAhead))));
  store(base, field(record, offsetof(JetRacerEffects, spray_direction)), unit(offset));
  r.spray_level = f(rig.horizontal_speed * k(base, kLevelScale));

  // Distance to the scene camera (from the origin without a camera in use).
  Vec4 camera{zero, zero, zero, zero};
  const uint32_t slot = load_u32(base, kCameraSlot);
  if (slot < kCameraSlotLimit) {
    const uint32_t slot_address = load_u32(base, kCameraSlots) + kCameraSlotSize * slot;
    if (load_u32(base, slot_address + kCameraInUse) != 0)
      camera = load(base, slot_address + kCameraPosition);
  }
  r.camera_distance = length3(sub(camera, position));

  const float speed = length3(velocity);
  r.speed = speed;
  const Vec4 direction =
      speed > epsilon ? scale(velocity, f(one / speed)) : Vec4{zero, zero, zero, zero};
  store(base, field(record, offsetof(JetRacerEffects, direction)), direction);
  r.display_speed = f(k(base, kDisplaySpeed) * speed);
  r.alignment = dot3(direction, forward);
  r.forward_speed = dot3(velocity, forward);

  // The distance from the reference position, summed and wrapped to the
  // last decimal unit.
  const float dx = f(position[0] - r.reference.x), dz = f(position[2] - r.reference.z);
  const float s = f(f(dx * dx) + f(dz * dz));
  const float distance = s > epsilon ? f(std::sqrt(s)) : s;
  r.distance = distance;
  float sum = f(r.distance_sum + distance);
  if (sum >= k(base, kDistanceWrap)) {
    const int32_t whole = guest::to_s32(sum);
    sum = f(sum - static_cast<float>(10 * guest::divw(whole, 10)));
  }
  r.distance_sum = sum;

  const int32_t ticks = frame_ticks(base);
  const JetSideStrip& strip0 = r.strips[0];
  if (strip0.probe_a.above[0] != 0 && strip0.probe_a.above[1] != 0) {
    r.both_up_ticks = r.both_up_ticks + ticks;
  } else {
    r.both_up_ticks = 0;
  }

  for (uint32_t side = 0; side < 2; ++side) {
    const float sign = side == 0 ? 1.0f : -1.0f;
    const Vec4 axis = transform(ctx, base, scratch, {sign, zero, zero, one}, side_rotation);
    store(base, field(record, offsetof(JetRacerEffects, side_axis)) + 16 * side, axis);
    r.side_velocity[side] = dot3(axis, velocity);
    // How much of the horizontal motion goes towards this side.
    float c = zero;
    Vec4 h = velocity;
    h[1] = zero;
    if (dot3(h, h) > epsilon) {
      h = unit(h);
      Vec4 across{axis[0], zero, axis[2], 0.0f};
      if (dot3(across, across) != zero) across = unit(across);
      c = dot3(h, across);
      if (c < zero) c = zero;
    }
    r.side_speed[side] = f(speed * c);
    r.side_lean[side] =
        f(f(static_cast<float>(static_cast<int16_t>(r.bank)) * k(base, kLeanScale)) * sign);
    for (uint32_t n = 0; n < kStripCount; ++n) {
      ctx.r3 = record;
      ctx.r4 = field(record, offsetof(JetRacerEffects, strips)) + sizeof(JetSideStrip) * n;
      ctx.r5 = side_rotation;
      ctx.r6 = side;
      set_vreg(ctx, 1, position);
      sub_8264D6B8(ctx, base);
    }
  }

  const Vec4 second =
      add(load(base, body + 208),
          transform(ctx, base, scratch, {zero, k(base, kAttachY), k(base, kSecondZ), one}, matrix));
  store(base, field(record, offsetof(JetRacerEffects, second_point)), second);
  r.second_point.w = k(base, kSecondW);

  if (kPauseByte(base) != 0) return;
  const int32_t step = frame_ticks(base);
  for (auto& countdown : r.countdown) {
    if (countdown >= 1) countdown = static_cast<int16_t>(countdown - step);
  }
  r.previous_ticks = r.ticks;
  r.ticks = r.ticks + step;
}

// One hull strip (r4) of racer record r3 on side r6, placed with the
// rotation matrix r5 and the translation v1: its two probes in the world,
// their above-water flags sampled every third tick, and the side's point
// chain from the start of its waterline item over the template points to
// the item's end. Nothing moves while the game is paused.
PPC_FUNC_IMPL(__imp__sub_8264D6B8) {
  if (kPauseByte(base) != 0) return;
  const uint32_t record = r32(ctx.r3), strip_address = r32(ctx.r4), matrix = r32(ctx.r5);
  const uint32_t side = r32(ctx.r6) == 0 ? 0 : 1;
  const Vec4 translation = vreg(ctx, 1);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t scratch = frame.local(kScratchLocal), water = frame.local(kWaterLocal);
  const float one = k(base, kOne), sign = side == 0 ? 1.0f : -1.0f;
  JetSideStrip& strip = guest::at<JetSideStrip>(base, strip_address);
  const bool sampling = racer_effects(base, record).ticks % 3 == 0;

  auto place = [&](const Vec4& p) {
    return add(transform(ctx, base, scratch, {f(sign * p[0]), p[1], p[2], one}, matrix),
               translation);
  };
  for (const size_t offset : {offsetof(JetSideStrip, probe_a), offsetof(JetSideStrip, probe_b)}) {
    const uint32_t probe_address = field(strip_address, offset);
    StripProbe& probe = guest::at<StripProbe>(base, probe_address);
    const Vec4 world = place(load(base, probe_address));
    store(base, probe_address + 16 + 16 * side, world);
    if (!sampling) continue;
    probe.previous[side] = probe.above[side];
    const float height = water_height(ctx, base, water, world[0], world[2]);
    probe.above[side] = world[1] > height ? 1 : 0;
  }

  // The chain: its ends on the waterline item, lifted; a strip without
  // points or naming no item keeps its chain.
  const int32_t n = strip.point_count;
  const uint32_t item = strip.item[side];
  if (n <= 0 || item >= kEffectItemCount) return;
  const uint32_t chain = strip.chain[side];
  const float lift = strip.end_lift;
  Vec4 first = load(base, effect_item_address(item) + offsetof(JetEffectItem, line_start));
  first[1] = f(first[1] + lift);
  store(base, chain, first);
  for (int32_t p = 1; p < n - 1; ++p) {
    const uint32_t point = strip.points_template + 16 * static_cast<uint32_t>(p - 1);
    store(base, chain + 16 * static_cast<uint32_t>(p), place(load(base, point)));
  }
  Vec4 last = load(base, effect_item_address(item) + offsetof(JetEffectItem, line_end));
  last[1] = f(last[1] + lift);
  store(base, chain + 16 * static_cast<uint32_t>(n - 1), last);
}
