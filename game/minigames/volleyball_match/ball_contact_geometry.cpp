// Geometry of a ball contact in the volleyball match: the ball put at the
// touching player's contact point (mirrored to her court side, or turned with
// her facing), the ground point one unit from a player toward the ball, and
// the rally log, an eight-entry ring of who touched the ball, how, and how
// long the flight after the touch lasted.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

constexpr uint32_t kMinusOne = 0x8228B9B0;         // cm
constexpr uint32_t kAngleToRadians = 0x823EB9AC;   // ka
constexpr uint32_t kReferencePoints = 0x833B53C0;  // 16-byte vector per player, 2048 apart
constexpr uint32_t kReferenceStride = 2048;
constexpr uint32_t kServeCodes = 0x8394E7FA;  // serve block +10, +11
constexpr Global<uint8_t> kSpikeFlightCode{0x83950594};
constexpr uint32_t kRallyLogLength = 8;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The current motion of the contact player when it has a contact point.
bool contact_motion(uint8_t* base, uint32_t& player, uint16_t& motion) {
  player = ball(base).contact_player;
  if (player >= kPlayerCount) return false;
  motion = character(base, player).action;
  if (motion == kNoAction) return false;
  return guest::at<VolleyActionTiming>(base, kActionTiming + 24u * motion).contact_mark != 0;
}

}  // namespace

// r3 = three floats, r4 = player: the ground point one unit from the player
// toward the ball (straight ahead in x when the ball is right above her).
PPC_FUNC_IMPL(__imp__sub_826862B8) {
  const uint32_t out = r32(ctx.r3);
  const CharacterState& c = character(base, r32(ctx.r4));
  const VolleyBallState& b = ball(base);
  const float zero = image(base, kNeutralFloat), one = image(base, kUnitFloat);
  const float px = c.position.x, pz = c.position.z;
  const float dx = b.pos.x - px, dz = b.pos.z - pz;
  const float length = std::sqrt(dx * dx + dz * dz);
  const float g = one / (length == zero ? one : length);
  guest::store_f32(base, out, px + g * dx);
  guest::store_f32(base, out + 4, zero);
  guest::store_f32(base, out + 8, pz + g * dz);
}

// The ball at the contact point of the contact player's motion, the motion's
// offset mirrored across the net by her side of the court and across her
// body by her mirror flag.
PPC_FUNC_IMPL(__imp__sub_82686648) {
  uint32_t p;
  uint16_t motion;
  if (!contact_motion(base, p, motion)) return;
  const auto& v = guest::at<VolleyVec3>(base, kReferencePoints + kReferenceStride * p);
  const VolleyVec3& m = guest::at<VolleyActionTable>(base, kActionTable + 32u * motion).contact;
  const float one = image(base, kUnitFloat), minus = image(base, kMinusOne);
  const bool side = ((kSideWord(base).get() & 0xFF) ^ (p & 1)) != 0;
  const float k = side ? one : minus;
  const float mirror = character(base, p).hand_side != 0 ? minus : one;
  VolleyBallState& b = ball(base);
  b.pos = {v.x + (m.x * mirror) * k, v.y + m.y, v.z + m.z * k};
}

// The ball at the contact point of the contact player's motion, the motion's
// offset turned with her facing about her position snapshot.
PPC_FUNC_IMPL(__imp__sub_82686780) {
  uint32_t p;
  uint16_t motion;
  if (!contact_motion(base, p, motion)) return;
  const auto& q = guest::at<VolleyVec3>(base, kPositionSnapshots + 12u * p);
  const VolleyVec3& o = guest::at<VolleyActionTiming>(base, kActionTiming + 24u * motion).contact;
  const uint32_t angle = 0u - character(base, p).facing.get() - 0x4000u;
  const float theta =
      static_cast<float>(static_cast<int32_t>(angle)) * image(base, kAngleToRadians);
  const float c = velra::crt::math_cos(ctx, base, theta);
  const float s = velra::crt::math_sin(ctx, base, theta);
  VolleyBallState& b = ball(base);
  b.pos = {q.x + c * o.x - s * o.z, q.y + o.y, q.z + s * o.x + c * o.z};
}

// Rally log: closes the current entry with the flight time since its contact
// and opens the next one for the contact just made. Nothing is logged in
// phase 4, in rally modes 2 and 3, or for a rolling ball.
PPC_FUNC_IMPL(__imp__sub_826868D8) {
  const VolleyBallState& b = ball(base);
  if (kMatchPhase(base) == 4 || b.rally_mode == 2 || b.rally_mode == 3 || b.ball_state == 5) return;
  const uint8_t i = kContactHistoryIndex(base);
  const uint8_t j = (i + 1) & (kRallyLogLength - 1);
  kContactHistoryIndex(base) = j;
  auto entry = [base](uint32_t n) -> VolleyContactHistory& {
    return guest::at<VolleyContactHistory>(base,
                                           kContactHistory + sizeof(VolleyContactHistory) * n);
  };
  entry(i).ball_t = b.ball_t;
  VolleyContactHistory& e = entry(j);
  e.ball_t = guest::at<be<float>>(base, kNeutralFloat);
  e.player = b.contact_player;
  e.action = b.contact_code;
  e.byte_2 = 0;
  e.byte_3 = 0;
  e.flag = 1;
  e.roll.motion = 0xFFFF;
  e.roll.base_chance = 0;
  e.roll.roll = 0;
  if (b.contact_code == 2) {
    e.byte_2 = guest::load_u8(base, kServeCodes);
    e.byte_3 = guest::load_u8(base, kServeCodes + 1);
  } else if (b.contact_code == 5 || b.contact_code == 7) {
    e.byte_3 = kSpikeFlightCode(base);
  }
  if (!(b.contact_argument.get() > image(base, kNeutralFloat))) e.flag = 0;
  e.roll =
      guest::at<SkillRollRecord>(base, kSkillRolls + sizeof(SkillRollRecord) * b.contact_player);
}
