// What some contacts become besides a flight to the committed target point.
// The deflection choice draws, by the attacking girl's group, whether a
// contact of the deflecting actions is left to its caller, passed to a free
// player of the other team, sent to whichever of them intercepts it first,
// or swallowed. Contact action 10 aims the ball at the receiving point of
// the nearer player of the other team; contact action 5 flies at a speed of
// the girl's table and then picks a net response by weight.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/ball_contact_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kDeepZ = 0x820BD90C;      // KG
constexpr uint32_t kShallowZ = 0x821CE398;   // KA
constexpr uint32_t kBusyLimit = 0x821CB62C;  // KB
constexpr uint32_t kPassTime = 0x8228B9CC;   // KT
constexpr uint32_t kShortest = 0x823EC294;   // KE
constexpr uint32_t kLongLimit = 0x823EC43C;  // KF
constexpr uint32_t kLongest = 0x823EC440;    // D1, a double
constexpr uint32_t kShortTime = 0x823EC2A0;  // D2, a double
constexpr uint32_t kLowPass = 0x823EBEA0;    // KN4

constexpr uint16_t kFirstDeflecting = 418, kLastDeflecting = 459;
constexpr uint32_t kDeflectionLists = 0x82AE3CA0;  // 16 bytes by girl group
constexpr uint32_t kResponseLists = 0x82B11C40;    // 16 bytes by jump kind
constexpr uint32_t kFarResponseLists = 80;         // beyond the girl's distance limit
constexpr uint32_t kSpeedTables[3] = {0x82AE3DE0, 0x82AE3F20, 0x82AE4060};  // by list selector

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kPoint = 0x50;

constexpr uint32_t kTarget = kBallState + offsetof(VolleyBallState, target);
constexpr uint8_t kReceiverAim = 10;

VolleyAttackRecord& attack(uint8_t* base) {
  return guest::at<VolleyAttackRecord>(base, kAttackRecord);
}

uint32_t weighted_choice(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_8267C748(ctx, base);
  return guest::r32(ctx.r3);
}

// The time player r still needs for its current action.
float busy_time(PPCContext& ctx, uint8_t* base, uint32_t r) {
  ctx.r3 = r;
  sub_8267C200(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The time player r needs to reach its receiving point, which goes to `out`.
float receiving_time(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t out) {
  ctx.r3 = r;
  ctx.r4 = out;
  sub_82686078(ctx, base);
  return static_cast<float>(ctx.f1);
}

void aimed_flight(PPCContext& ctx, uint8_t* base, double time) {
  ctx.f1 = time;
  sub_82684B08(ctx, base);
}

// Outcome 1: the ball goes to the ground spot in front of the free player of
// the other team, kept on that player's side of the deep or shallow line.
void pass_to_free_player(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t other) {
  const float busy = image_float(base, kBusyLimit);
  const float a = busy_time(ctx, base, other);
  const float b = busy_time(ctx, base, other ^ 2);
  uint32_t r;
  if (a > busy && !(b > busy)) {
    r = other ^ 2;
  } else if (!(a > busy) && b > busy) {
    r = other;
  } else {
    sub_8250BD40(ctx, base);
    r = other | (guest::r32(ctx.r3) & 2);
  }
  VolleyBallState& ball = velra::game::volleyball::ball(base);
  ctx.r3 = kTarget;
  ctx.r4 = r;
  ctx.f1 = image_float(base, kUnitFloat);
  sub_826862B8(ctx, base);
  if ((kSideWord(base).get() ^ (r & 1)) == 1) {
    const float deep = image_float(base, kDeepZ);
    if (deep > ball.target.z.get()) ball.target.z = deep;
  } else {
    const float shallow = image_float(base, kShallowZ);
    if (ball.target.z.get() > shallow) ball.target.z = shallow;
  }
  player_record(base, p).target = ball.target;
  aimed_flight(ctx, base, image_float(base, kPassTime));
  sub_82685B60(ctx, base);
}

// Outcome 2: the ball goes to the receiving point of the player of the other
// team who gets there first, in that player's time within the time limits.
void pass_to_interceptor(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t other) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t q = frame.local(kPoint);
  VolleyBallState& ball = velra::game::volleyball::ball(base);
  const float a = receiving_time(ctx, base, other, kTarget);
  const float b = receiving_time(ctx, base, other ^ 2, q);
  float u = a;
  if (b < a) {
    ball.target = guest::at<VolleyVec3>(base, q);
    u = b;
  }
  double t = u;
  if (!(u - image_float(base, kShortest) >= 0.0f)) t = guest::load_f64(base, kShortTime);
  if (static_cast<float>(t - image_float(base, kLongLimit)) >= 0.0f) {
    t = guest::load_f64(base, kLongest);
  }
  player_record(base, p).target = ball.target;
  aimed_flight(ctx, base, t);
  ball.contact_code = kReceiverAim;
}

// sqrt of the squared distance summed y, z, x with fused steps.
float distance_yzx(const VolleyVec3& a, const VolleyVec3& b) {
  const float dx = a.x.get() - b.x.get();
  const float dy = a.y.get() - b.y.get();
  const float dz = a.z.get() - b.z.get();
  return std::sqrt(guest::fma(dx, dx, guest::fma(dz, dz, dy * dy)));
}

uint32_t response_lists(uint8_t* base, int8_t kind, float distance) {
  const float limit = girl_record(base, attack(base).attacker).distance_limit;
  return kResponseLists + 16u * static_cast<uint32_t>(kind) +
         (distance > limit ? kFarResponseLists : 0u);
}

}  // namespace

// Deflection choice of a contact: r3 = 0 leaves the contact to the caller,
// 1 when it has been handled here (a pass started, or the contact swallowed).
PPC_FUNC_IMPL(__imp__sub_82682B00) {
  const guest::CallsFrom calls(ctx, 0x82682B00);
  const uint8_t p = ball(base).contact_player;
  const uint16_t m = character(base, p).action;
  if (m < kFirstDeflecting || m > kLastDeflecting) {
    ctx.r3 = 0;
    return;
  }
  const int16_t group = girl_record(base, attack(base).attacker).group;
  const uint32_t outcome =
      weighted_choice(ctx, base, kDeflectionLists + 16u * static_cast<uint32_t>(group));
  const uint32_t other = (p & 1u) ^ 1u;
  if (outcome == 0) {
    ctx.r3 = 0;
    return;
  }
  if (outcome == 1) pass_to_free_player(ctx, base, p, other);
  if (outcome == 2) pass_to_interceptor(ctx, base, p, other);
  ctx.r3 = 1;
}

// Contact action 10: the ball is aimed at the receiving point of the player
// of the other team nearer to the committed target point, unless the team
// tactic takes it over on the far side.
PPC_FUNC_IMPL(__imp__sub_82682948) {
  const guest::CallsFrom calls(ctx, 0x82682948);
  sub_82682B00(ctx, base);
  if (guest::r32(ctx.r3) == 0) sub_82686780(ctx, base);
  VolleyBallState& b = ball(base);
  const uint8_t p = b.contact_player;
  if (target_on_far_side(base, p) && tactic_hand_over(base, p)) {
    sub_82685BE0(ctx, base);
    return;
  }
  const uint32_t other = (p & 1u) ^ 1u;
  const float d1 = distance_yzx(b.commit_target, character(base, other).position);
  const float d2 = distance_yzx(b.commit_target, character(base, other ^ 2).position);
  const uint32_t r = d2 < d1 ? other ^ 2 : other;
  float t = receiving_time(ctx, base, r, kTarget);
  player_record(base, p).target = b.target;
  if (image_float(base, kShortest) > t) t = image_float(base, kShortest);
  aimed_flight(ctx, base, t);
}

// Contact action 5: a flight to the committed target point at the speed of
// the girl's table, then one of three net responses.
PPC_FUNC_IMPL(__imp__sub_82682F60) {
  const guest::CallsFrom calls(ctx, 0x82682F60);
  VolleyBallState& b = ball(base);
  b.target = b.commit_target;
  const uint8_t p = b.contact_player;
  const int8_t kind = attack(base).jump_kind;
  const int32_t selector = attack(base).list_selector;
  const int16_t group = girl_record(base, p).group;
  const uint32_t table = selector == 1   ? kSpeedTables[1]
                         : selector == 2 ? kSpeedTables[2]
                                         : kSpeedTables[0];
  const uint32_t entry = static_cast<uint32_t>(5 * group + 10 + kind);
  const float speed = guest::load_f32(base, table + 8u * entry + 4);
  sub_82686648(ctx, base);
  if (speed != image_float(base, kNeutralFloat)) {
    ctx.f1 = speed;
    sub_82684C30(ctx, base);
  }
  const int16_t value = character_action_value(ctx, base, b.contact_code, p);

  enum class Response { kTacticRelaunch, kLowPass, kNetRecheck };
  Response o;
  const float distance = std::fabs(b.pos.z.get());
  if (value == kTopActionValue || kind == 5) {
    o = Response::kTacticRelaunch;
  } else if (distance > image_float(base, kUnitFloat)) {
    const uint32_t e = weighted_choice(ctx, base, response_lists(base, kind, distance));
    o = e == 1 ? Response::kLowPass : e == 2 ? Response::kTacticRelaunch : Response::kNetRecheck;
  } else {
    o = kind == 4 ? Response::kLowPass : Response::kNetRecheck;
  }

  switch (o) {
    case Response::kTacticRelaunch: sub_82685BE0(ctx, base); break;
    case Response::kLowPass: {
      const bool toward = towards_net(base);
      const float vy =
          toward ? clear_height(ctx, base, image_float(base, kLowPass)) : b.velocity.y.get();
      relaunch(ctx, base, b.velocity.x, vy, b.velocity.z);
      break;
    }
    case Response::kNetRecheck: sub_82685B60(ctx, base); break;
  }
}
