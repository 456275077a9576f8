// The floating platform of the pushing contest. Once a frame the platform
// tilts about its two horizontal axes toward the contestants' weight, through
// a damped update that moves each angle by a bounded step, and bobs on a
// damped spring whose rest height rises for every contestant who has left
// it; a sudden tilt from a nearly still platform creaks. A contestant's
// weight sits where its root lies between its two support joints.
#include <cmath>

#include "minigames/pushing_contests/push_contest_platform.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using guest::flush_denormal;
using guest::load_f32;
using guest::r32;

constexpr uint32_t kDefaultBalance = 0x820BD90C;
constexpr uint32_t kEpsilon = 0x823EB93C;
constexpr uint32_t kGainZ = 0x8228A5C0;
constexpr uint32_t kGainX = 0x821CE80C;
constexpr uint32_t kWrapHigh = 0x82064320;
constexpr uint32_t kWrapLow = 0x823EB8E8;
constexpr uint32_t kFullTurn = 0x821E0854;
constexpr uint32_t kRateDamping = 0x82064468;
constexpr uint32_t kStepLimit = 0x823EC71C;
constexpr uint32_t kCreakTrigger = 0x823EC718;
constexpr uint32_t kLoudnessGain = 0x823EC714;
constexpr uint32_t kLoudnessCap = 0x82289490;
constexpr uint32_t kLoudThreshold = 0x823EBDE4;
constexpr uint32_t kRetriggerMargin = 0x821CE540;
constexpr uint32_t kRisePerEmptyPlace = 0x821CE4BC;
constexpr uint32_t kRestDepth = 0x8228BBA8;
constexpr uint32_t kStiffness = 0x821CD7C4;
constexpr uint32_t kHeaveDamping = 0x82200800;

constexpr uint32_t kLoudCreak = 430, kSoftCreak = 431;
constexpr int32_t kLoudHoldOff = 70, kSoftHoldOff = 50;

struct Vec {
  float x, y, z, w;
};

Vec load_vec(const uint8_t* base, uint32_t a) {
  return {load_f32(base, a), load_f32(base, a + 4), load_f32(base, a + 8), load_f32(base, a + 12)};
}
Vec to_vec(const std::array<float, 4>& v) { return {v[0], v[1], v[2], v[3]}; }
Vec sub(const Vec& a, const Vec& b) {
  return {flush_denormal(a.x - b.x), flush_denormal(a.y - b.y), flush_denormal(a.z - b.z),
          flush_denormal(a.w - b.w)};
}
float length_xyz(const Vec& v) {
  float s = v.x * v.x;
  s = s + v.y * v.y;
  s = s + v.z * v.z;
  return std::sqrt(s);
}
guest::v128 to_v128(const Vec& v) {
  guest::v128 r{};
  guest::v128_set_element(r, 0, v.x);
  guest::v128_set_element(r, 1, v.y);
  guest::v128_set_element(r, 2, v.z);
  guest::v128_set_element(r, 3, v.w);
  return r;
}

// One damped, step-limited tilt update of `angle` toward the weight offset
// `offset` along its axis; returns the error e that drove it.
float tilt(const uint8_t* base, be<float>& angle, be<float>& rate, float gain, float offset) {
  float e = angle - gain * offset;
  if (e > load_f32(base, kWrapHigh)) {
    e = e - load_f32(base, kFullTurn);
  } else if (e < load_f32(base, kWrapLow)) {
    e = e + load_f32(base, kFullTurn);
  }
  const float v = rate + e;
  rate = v * load_f32(base, kRateDamping);
  if (std::fabs(v) >= load_f32(base, kEpsilon)) {
    const float limit = load_f32(base, kStepLimit);
    if (std::fabs(v) < limit) {
      angle = angle - v;
    } else if (v < load_f32(base, kConstZero)) {
      angle = angle + limit;
    } else {
      angle = angle - limit;
    }
  }
  return e;
}

}  // namespace

// Balance ratio of contestant r4 in f1: where its root lies between its two
// support joints, seen from above (1 on the first, 0 on the second). A
// support segment too short to measure gives the default balance.
PPC_FUNC_IMPL(__imp__sub_8269BDD0) {
  const uint32_t record = r32(ctx.r3), i = r32(ctx.r4);
  const float one = load_f32(base, kConstOne), zero = load_f32(base, kConstZero);
  const auto horizontal = [&](uint32_t joint) {
    const Vec v = to_vec(joint_position(base, record, i, joint));
    return Vec{flush_denormal(v.x * one), flush_denormal(v.y * zero), flush_denormal(v.z * one),
               flush_denormal(v.w * zero)};
  };
  const Vec a = horizontal(kSupportJointA), b = horizontal(kSupportJointB);
  const Vec q = horizontal(kRootJoint);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t points = frame.local(0x50);
  guest::store_v128(base, points, to_v128(a));
  guest::store_v128(base, points + 16, to_v128(b));
  guest::store_v128(base, points + 32, to_v128(q));
  ctx.r3 = points;
  ctx.r4 = points + 16;
  ctx.r5 = points + 32;
  sub_82749F70(ctx, base);
  const Vec c{guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
              guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3)};

  const float l = length_xyz(sub(a, b));
  ctx.f1 = l > load_f32(base, kEpsilon) ? static_cast<float>(length_xyz(sub(c, b)) / l)
                                        : load_f32(base, kDefaultBalance);
}

namespace velra::game::push_contest {

std::array<float, 4> joint_position(const uint8_t* base, uint32_t record, uint32_t i,
                                    uint32_t joint) {
  const uint32_t p = player_of(record, i) + offsetof(PushContestPlayer, joint_base);
  const uint32_t j = joint_address(i, joint);
  std::array<float, 4> v{};
  for (uint32_t k = 0; k < 4; ++k)
    v[k] = flush_denormal(load_f32(base, p + 4 * k) + load_f32(base, j + 4 * k));
  return v;
}

float floor_height(const PushContestState& r, float x, float z) {
  const float dx = x - r.platform_centre.x;
  const float dz = z - r.platform_centre.z;
  const float along_x = static_cast<float>(std::tan(static_cast<double>(r.tilt_x))) * dx;
  const float along_z = static_cast<float>(std::tan(static_cast<double>(r.tilt_z))) * dz;
  return along_x - along_z;
}

}  // namespace velra::game::push_contest

// Height in f1 of the tilted floor at point v1, relative to the centre height.
PPC_FUNC_IMPL(__imp__sub_8269C220) {
  const auto& r = guest::at<PushContestState>(base, r32(ctx.r3));
  ctx.f1 = floor_height(r, guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 2));
}

// One platform step: r3 = contest record, r4 = 0 to keep the creak silent
// (its state is kept as if it had played). Nothing runs, not even the creak's
// hold-off clock, until the platform is enabled.
PPC_FUNC_IMPL(__imp__sub_8269B9C8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t sound = r32(ctx.r4);
  auto& r = guest::at<PushContestState>(base, record);
  if (r.platform_enabled == 0) return;
  if (r.clock > 0) r.clock = r.clock - 1;

  float balance[kPlayerCount];
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = record;
    ctx.r4 = i;
    sub_8269BDD0(ctx, base);
    balance[i] = static_cast<float>(ctx.f1);
  }

  const float one = load_f32(base, kConstOne);
  const Vec centre = load_vec(base, record + offsetof(PushContestState, platform_centre));
  float wx = 0.0f, wz = 0.0f;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const PushContestPlayer& player = r.players[i];
    if (player.on_floor == 0) continue;
    const auto relative = [&](uint32_t joint) {
      return sub(to_vec(joint_position(base, record, i, joint)), centre);
    };
    const Vec a = relative(kSupportJointA), b = relative(kSupportJointB);
    const float beta = balance[i], rest = one - beta;
    wx = flush_denormal(wx +
                        flush_denormal(flush_denormal(beta * a.x) + flush_denormal(rest * b.x)));
    wz = flush_denormal(wz +
                        flush_denormal(flush_denormal(beta * a.z) + flush_denormal(rest * b.z)));
  }

  const float still =
      std::fabs(static_cast<float>(r.tilt_rate_z)) + std::fabs(static_cast<float>(r.tilt_rate_x));
  const float ez = tilt(base, r.tilt_z, r.tilt_rate_z, load_f32(base, kGainZ), wz);
  const float ex = tilt(base, r.tilt_x, r.tilt_rate_x, load_f32(base, kGainX), wx);

  const float e = std::fabs(ez) + std::fabs(ex);
  if (still < one && e > load_f32(base, kCreakTrigger)) {
    const float gained = load_f32(base, kLoudnessGain) * e;
    const float cap = load_f32(base, kLoudnessCap);
    const float loudness = gained > cap ? cap : gained;
    if (r.clock == 0 || loudness > r.sound_loudness + load_f32(base, kRetriggerMargin)) {
      const bool loud = loudness > load_f32(base, kLoudThreshold);
      r.sound_loudness = loudness;
      r.platform_sound = 1;
      r.clock = loud ? kLoudHoldOff : kSoftHoldOff;
      if (sound != 0) {
        ctx.r3 = loud ? kLoudCreak : kSoftCreak;
        ctx.v[1] = to_v128(centre);
        ctx.f1 = one;
        ctx.r5 = 1;
        ctx.r6 = guest::sign_extend(-1);
        sub_82668FB8(ctx, base);
      }
    }
  }

  int32_t off_floor = 0;
  for (const PushContestPlayer& player : r.players) off_floor += player.on_floor == 0 ? 1 : 0;
  const float target = static_cast<float>(off_floor) * load_f32(base, kRisePerEmptyPlace) -
                       load_f32(base, kRestDepth);
  const float height = r.platform_centre.y;
  const float pull = load_f32(base, kStiffness) * (target - height);
  const float velocity =
      guest::fma(load_f32(base, kHeaveDamping), static_cast<float>(r.heave_velocity), pull);
  r.heave_velocity = velocity;
  r.platform_centre.y = height + velocity;
}
