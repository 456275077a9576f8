// Whether a computer player takes the coming ball and how: the choice
// between the player and its partner, the scan of the predicted path for a
// point in reach soon (which also rewrites the reach map), and the action
// request or script that answers the ball: an attack over the net (codes 4
// and 5), a pass or set (codes 0 to 3) or the scripts 8 and 11.
#include <algorithm>
#include <cmath>

#include "minigames/volleyball/computer_player.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using namespace velra::game::volleyball::computer;
using guest::r32;

namespace {

constexpr uint32_t kNearPathScript = 8;
constexpr uint32_t kJoinBlockScript = 11;
constexpr uint32_t kCloseReach = 0x82C09C48;
constexpr uint32_t kNoReplyGauge = 0x821CE008;
constexpr uint32_t kHeightWeight = 0x823EBD7C;
constexpr uint32_t kFarDistance = 0x823EB8BC;
constexpr uint32_t kPartnerLateFrame = 0x8228B9D8;
constexpr uint32_t kPartnerFar = 0x821CE4A4;
constexpr uint32_t kBlockEarliest = 0x8228B9B0;
constexpr uint32_t kPathSteps = 13;

// Chances of the current parameter set.
constexpr uint32_t kAttackChance = 132, kSpikeChance = 133;
constexpr uint32_t kSecondTouchChance = 135, kSecondTouchFallback = 136;

// Reach map bytes.
constexpr uint8_t kOutOfReach = 0, kReachable = 1, kClose = 2, kNear = 3;

bool percent(PPCContext& ctx, uint8_t* base, uint32_t chance) {
  ctx.r3 = params_byte(base, chance);
  sub_8267C8C8(ctx, base);
  return r32(ctx.r3) != 0;
}

void request(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t code) {
  ctx.r3 = p;
  ctx.r4 = code;
  sub_8267F268(ctx, base);
}

void attack(PPCContext& ctx, uint8_t* base, uint32_t p) {
  call_player(ctx, base, sub_8267E2C8, p);
  call_player(ctx, base, sub_82679698, p);
}

// The answer to a reply value of 1 or 2: value 1 checks the path near the
// player after a pass request, value 2 hands over at once.
void reply(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t r) {
  const VolleyTeamRecord& team = team_record(base, p & 1);
  const uint32_t q = p ^ 2;
  auto follow = [&] { call_player(ctx, base, r == 1 ? sub_8267E318 : sub_82679698, p); };
  const uint8_t touches = team.touches;
  if (touches >= 2 || call_player(ctx, base, sub_8267B6D0, q) != 0) {
    attack(ctx, base, p);
    return;
  }
  if (call_player(ctx, base, sub_8267B638, q) != 0) {
    sub_8250BD40(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) % 3 == 0) {
      attack(ctx, base, p);
    } else {
      request(ctx, base, p, 1);
      follow();
    }
    return;
  }
  if (team.request == 1 && touches == 0) {
    request(ctx, base, p, (team.direction & 2) != 0 ? 2 : 3);
    follow();
    return;
  }
  if (percent(ctx, base, kAttackChance)) {
    attack(ctx, base, p);
    return;
  }
  const bool second_touch = call_player(ctx, base, sub_8267EB88, p) != 0;
  if (r == 1) {
    if (second_touch) {
      request(ctx, base, p, 2);
      start_ai_script(base, p, kNearPathScript);
    } else {
      request(ctx, base, p, 0);
      call_player(ctx, base, sub_8267E318, p);
    }
  } else {
    request(ctx, base, p, second_touch ? 2 : 3);
    call_player(ctx, base, sub_82679698, p);
  }
}

float trajectory_distance(uint8_t* base, uint32_t i, const VolleyVec3& at) {
  return distance3(ball(base).trajectory[i], at);
}

}  // namespace

// Plans computer player r3's reply to the coming ball once its reaction
// delay has passed: the reply kind (+45) and the request or script.
PPC_FUNC_IMPL(__imp__sub_8267DE08) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t t = p & 1;
  VolleyMovePlan& plan = move_plan(base, p);
  if (situation(base).frames.get() < plan.reaction_delay.get()) return;
  if (call_player(ctx, base, sub_8267B410, p) == 0 ||
      call_player(ctx, base, sub_8267E768, p) == 0) {
    if (call_player(ctx, base, sub_8267E9A8, p) != 0) {
      start_ai_script(base, p, kJoinBlockScript);
      VolleyPlayerRecord& rec = player_record(base, p);
      rec.receive_state = 0;
      rec.receive_frames = 0;
    } else {
      plan.reply_kind = 0;
    }
    return;
  }
  const uint32_t s = ball(base).pos.z.get() > image_float(base, kNeutralFloat) ? 1 : 0;
  if ((kSideWord(base).get() ^ s) != t) {
    plan.reply_kind = 0;
    return;
  }
  const VolleyTeamRecord& team = team_record(base, t);
  const float gauge = player_record(base, p).chase_gauge.get();
  uint32_t r;
  uint8_t kind;
  if (team.touches == 1 && (call_player(ctx, base, sub_82678688, p) & 0xFFFF) != kNoAction) {
    kind = 2;
    r = gauge < image_float(base, kUnitFloat) ? 2 : 0;
  } else if (team.request == 1 && team.touches == 0) {
    r = call_player(ctx, base, sub_8267E5C8, p);
    kind = 2;
  } else {
    r = call_player(ctx, base, sub_8267E5C8, p);
    kind = 1;
  }
  move_plan(base, p).reply_kind = kind;
  if (r == 0) {
    ctx.f1 = image_float(base, kNearReach);
    sub_82685198(ctx, base);
    const int32_t n = guest::to_s32(static_cast<float>(ctx.f1) - ball(base).ball_t.get());
    if (n >= 1 && n <= 3 &&
        (ball(base).ball_state == 3 || !(gauge < image_float(base, kCloseReach)))) {
      r = 1;
    }
    if (!(gauge < image_float(base, kNoReplyGauge))) return;
  }
  if (r == 1 || r == 2) reply(ctx, base, p, r);
}

// r3 = 1 when computer player r3 rather than its partner goes for the ball.
PPC_FUNC_IMPL(__imp__sub_8267E768) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t t = p & 1;
  const uint32_t q = p ^ 2;
  const VolleyTeamRecord& team = team_record(base, t);
  if (team.taker == p) {
    ctx.r3 = 1;
    return;
  }
  if (team.taker != 0xFF) {
    ctx.r3 = 0;
    return;
  }
  const CharacterState& partner = character(base, q);
  const VolleyPlayerRecord& partner_record = player_record(base, q);
  const uint8_t next_class = action_class(base, partner.queued);
  const float d = distance3(character(base, p).position, partner.position);
  bool mine;
  switch (partner.action_state) {
    case 0:
      mine = next_class != 2 && next_class != 3 && next_class != 4 && team.receiver == p;
      break;
    case 2:
      if (partner_record.may_play == 0) {
        mine = true;
      } else if (partner_record.rank != 0 || call_player(ctx, base, sub_826777C0, p) == 0) {
        mine = false;
      } else {
        mine = !(partner.played.get() < image_float(base, kPartnerLateFrame)) ||
               !(d < image_float(base, kPartnerFar));
      }
      break;
    case 3: mine = partner_record.may_play == 0; break;
    case 4: {
      const VolleyBallState& b = ball(base);
      const bool partner_blocks = partner_record.may_play != 0 && (b.contact_player & 1) != t &&
                                  (b.contact_code == 9 || b.contact_code == 10);
      mine = !partner_blocks;
      break;
    }
    case 5: {
      // An id past the timing table is no action.
      const uint16_t current = partner.action;
      if (current >= kActionCount) {
        mine = true;
        break;
      }
      const auto& timing =
          guest::at<VolleyActionTiming>(base, kActionTiming + sizeof(VolleyActionTiming) * current);
      mine = timing.contact_mark == 0 || partner.leave_to == 2 ||
             partner_record.partner_gauge.get() > image_float(base, kUnitFloat);
      break;
    }
    default: mine = true; break;
  }
  ctx.r3 = mine ? 1 : 0;
}

// Scans the predicted path from the first point ahead for a point player r3
// reaches in the reply window, rewriting the reach map: r3 = 1 when one lies
// in the window, 0 when the path leaves it or ends.
PPC_FUNC_IMPL(__imp__sub_8267E5C8) {
  const uint32_t p = r32(ctx.r3);
  const VolleyBallState& b = ball(base);
  const int32_t n = b.whole_frames;
  const int32_t m = b.trajectory_count.get();
  // The map has one byte per trajectory point; nothing outside it is written.
  const auto limit = static_cast<int32_t>(kTrajectoryLength);
  if (n > 0) guest::fill_guest(base, kReachMap, 0, static_cast<uint32_t>(std::min(n, limit)));
  ctx.r3 = 0;
  if (!(n < m)) return;
  const VolleyVec3& at = character(base, p).position;
  const float h = image_float(base, kReachHeight);
  const float k = image_float(base, kHeightWeight);
  const float near_reach = image_float(base, kNearReach);
  const float middle_reach = image_float(base, kMiddleReach);
  const float close_reach = image_float(base, kCloseReach);
  for (int32_t i = std::max(n, 0); i < std::min(m, limit); ++i) {
    const int32_t j = i - n;
    const VolleyVec3& point = b.trajectory[i];
    const float dx = point.x.get() - at.x.get();
    const float dz = point.z.get() - at.z.get();
    float d;
    if (point.y.get() > h) {
      d = planar_distance(dx, dz);
    } else {
      const float dy = point.y.get() * k - (at.y.get() + h);
      d = std::sqrt(dx * dx + dz * dz + dy * dy);
    }
    uint8_t mark;
    if (d < h) {
      mark = kClose;
    } else if (d < near_reach) {
      if (j > 12) return;
      if (j >= 4) {
        ctx.r3 = 1;
        return;
      }
      mark = kReachable;
    } else if (d < middle_reach) {
      if (j > 13) return;
      if (j >= 5) {
        ctx.r3 = 1;
        return;
      }
      mark = kReachable;
    } else {
      mark = d < close_reach ? kNear : kOutOfReach;
    }
    guest::store_u8(base, kReachMap + static_cast<uint32_t>(i), mark);
  }
}

// Starts script 8 for computer player r3 when the next thirteen points of
// the path pass within the parameter set's path distance.
PPC_FUNC_IMPL(__imp__sub_8267E318) {
  const uint32_t p = r32(ctx.r3);
  const VolleyBallState& b = ball(base);
  const int32_t m = b.trajectory_count.get();
  const VolleyVec3& at = character(base, p).position;
  float best = image_float(base, kFarDistance);
  int32_t k = b.whole_frames + 2;
  for (uint32_t step = 0; step < kPathSteps; ++step, ++k) {
    // A short path repeats its last point; no point outside the table.
    const auto last = static_cast<int32_t>(kTrajectoryLength) - 1;
    const int32_t i = std::clamp(std::min(k, m - 1), 0, last);
    const float d = trajectory_distance(base, static_cast<uint32_t>(i), at);
    if (d < best) best = d;
  }
  if (!(best > params(base).path_distance.get())) start_ai_script(base, p, kNearPathScript);
}

// Requests the attack for computer player r3: code 5 by chance, else 4.
PPC_FUNC_IMPL(__imp__sub_8267E2C8) {
  const uint32_t p = r32(ctx.r3);
  request(ctx, base, p, percent(ctx, base, kSpikeChance) ? 5 : 4);
}

// r3 = 1 when computer player r3, covering, joins its partner's block: the
// attacker is in its attack and the block timing falls in the window.
PPC_FUNC_IMPL(__imp__sub_8267E9A8) {
  const uint32_t p = r32(ctx.r3);
  const uint8_t k = attack_record(base).attacker;
  if (move_plan(base, p).cover == 0 || call_player(ctx, base, sub_8267AF70, p) == 0) {
    ctx.r3 = 0;
    return;
  }
  const auto delay = static_cast<float>(move_plan(base, p).second_delay.get());
  ctx.r3 = p;
  sub_8267BCF0(ctx, base);
  const float v = delay + static_cast<float>(ctx.f1);
  // Only the four players can be the attacker.
  const bool attacking = k < kPlayerCount && character(base, k).action_state == 4 &&
                         player_record(base, k).may_play != 0;
  ctx.r3 = attacking && v >= image_float(base, kBlockEarliest) && v <= image_float(base, kUnitFloat)
               ? 1
               : 0;
}

// r3 = 1 when the second-touch chances let computer player r3 set: only on
// the team's first touch.
PPC_FUNC_IMPL(__imp__sub_8267EB88) {
  const uint32_t p = r32(ctx.r3);
  if (team_record(base, p & 1).touches != 1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = percent(ctx, base, kSecondTouchChance) || percent(ctx, base, kSecondTouchFallback);
}
