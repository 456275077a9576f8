// The receive decision of a player: whether the next touch is the player's
// (from the contact being processed, the team's touch count and the
// partner's action) and whether the player reaches the ball in time (where
// the flight comes down through the crossing height on the player's side,
// the time to approach it against the time the ball needs). A successful
// reach test fills the caller's `VolleyReachResult` for the approach.
#include <cmath>
#include <cstddef>

#include "minigames/volleyball/approach_time.h"
#include "minigames/volleyball/court_side.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kCrossingHeight = 0x823EBA6C;    // H
constexpr uint32_t kRunLimit = 0x821CD7A8;          // W: the run-up from this ground measure on
constexpr uint32_t kDirectionActions = 0x82AE2F98;  // u16 by direction sector
constexpr uint32_t kSectorDeadZone = 910;
constexpr uint16_t kReceiveAction = 532;
constexpr uint8_t kNetTouch = 9;
constexpr uint8_t kTapeTouch = 10;
constexpr uint8_t kTacticRequest = 2;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The clock of the flight's crossing through f1 = H by `routine`, as frames
// from now plus the unit.
float frames_until(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  ctx.f1 = image(base, kCrossingHeight);
  routine(ctx, base);
  const float crossing = static_cast<float>(ctx.f1);
  return (crossing - ball(base).ball_t.get()) + image(base, kUnitFloat);
}

void flight_position(PPCContext& ctx, uint8_t* base, uint32_t out, float dt) {
  ctx.r4 = out;
  ctx.f1 = dt;
  sub_826852B0(ctx, base);
}

void write_initial(uint8_t* base, uint32_t out) {
  VolleyReachResult& o = guest::at<VolleyReachResult>(base, out);
  const float z = image(base, kNeutralFloat);
  o.available = z;
  o.spare = z;
  o.walk = z;
  o.fixed = z;
  o.action = kNoAction;
  o.direction_action = kNoAction;
  o.approach = kNoAction;
  o.kind = 3;
}

uint32_t net_crossing(PPCContext& ctx, uint8_t* base) {
  ctx.f1 = image(base, kNeutralFloat);
  sub_82685990(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// r3 = 1 when player r3 reaches the point r5 (three floats) at time f1, or
// without a point (or a time not above the neutral float) the flight's
// coming down through the crossing height on the player's side, in time;
// the record at r4 (0: none) gets the approach.
PPC_FUNC_IMPL(__imp__sub_8267B0F0) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const uint32_t out = guest::r32(ctx.r4);
  const uint32_t given = guest::r32(ctx.r5);
  const float t = static_cast<float>(ctx.f1);
  const uint32_t team = p & 1;
  const float zero = image(base, kNeutralFloat);
  const float unit = image(base, kUnitFloat);
  if (out != 0) write_initial(base, out);

  guest::Frame frame(ctx, base, 160);
  const uint32_t point = frame.local(80);
  float available;
  if (given != 0 && t > zero) {
    guest::at<VolleyVec3>(base, point) = guest::at<VolleyVec3>(base, given);
    available = t;
  } else {
    // The later crossing first; the earlier one when the later lies across.
    available = frames_until(ctx, base, sub_82685198);
    if (available < zero) {
      ctx.r3 = 0;
      return;
    }
    flight_position(ctx, base, point, available);
    if (!on_team_side(base, guest::at<VolleyVec3>(base, point).z, team)) {
      available = frames_until(ctx, base, sub_82685220);
      if (available < zero) {
        ctx.r3 = 0;
        return;
      }
      flight_position(ctx, base, point, available);
      if (!on_team_side(base, guest::at<VolleyVec3>(base, point).z, team)) {
        ctx.r3 = 0;
        return;
      }
    }
  }
  const VolleyVec3 s = guest::at<VolleyVec3>(base, point);

  // A point deeper than the player by the unit or more is out of reach.
  const uint32_t me = character_address(p) + offsetof(CharacterState, position);
  const float my_z = character(base, p).position.z;
  if (std::fabs(s.z.get()) > std::fabs(my_z) && !(std::fabs(s.z.get() - my_z) < unit)) {
    ctx.r3 = 0;
    return;
  }

  const Approach a = approach_to(ctx, base, me, point, kRunLimit);
  if (a.total > available) {
    ctx.r3 = 0;
    return;
  }
  if (out == 0) {
    ctx.r3 = 1;
    return;
  }
  VolleyReachResult& o = guest::at<VolleyReachResult>(base, out);
  o.available = available;
  o.spare = available - a.total;
  o.walk = a.walk;
  o.fixed = a.fixed;
  o.action = kReceiveAction;
  ctx.r3 = p;
  sub_8268FF28(ctx, base);
  const auto facing_to = static_cast<int32_t>(static_cast<int16_t>(ctx.r3));
  ctx.r3 = character(base, p).facing.get() & 0xFFFF;
  ctx.r4 = static_cast<uint32_t>(facing_to);
  ctx.r5 = kSectorDeadZone;
  sub_8267C608(ctx, base);
  const uint32_t sector = guest::r32(ctx.r3);
  o.direction_action = guest::load_u16(base, kDirectionActions + 2 * sector);
  o.approach = a.action;
  const bool tactic = team_record(base, team).request == kTacticRequest &&
                      guest::at<VolleyTeamTactic>(base, kTeamTactic).active.get() != 0;
  o.kind = tactic ? 2 : !(std::fabs(s.z.get()) < unit) ? 1 : 0;
  o.point = s;
  ctx.r3 = 1;
}

// r3 = 1 when the next touch of the ball is player r3's.
PPC_FUNC_IMPL(__imp__sub_8267B520) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t team = p & 1;
  const VolleyBallState& b = ball(base);
  const uint32_t k = b.contact_player;
  const uint8_t touches = team_record(base, team).touches;
  const uint8_t a = b.contact_code;
  if (b.contact_state == 1 || touches > 2 || k == p) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = p ^ 2;
  sub_8267C418(ctx, base);
  if (guest::r32(ctx.r3) == 1) {
    ctx.r3 = 0;
    return;
  }
  const bool other_team = (k & 1) != team;
  if (other_team && a == kNetTouch && b.tape_receiver != p) {
    ctx.r3 = 0;
    return;
  }
  if (k == (p ^ 2)) {
    if (kBallSide(base) != team) {
      ctx.r3 = 0;
      return;
    }
    ctx.r3 = touches == 2 || team_record(base, team).request == 1;
    return;
  }
  if (!other_team) {
    ctx.r3 = 0;
    return;
  }
  if (a == kNetTouch) {
    ctx.r3 = 1;
  } else if (a == kTapeTouch) {
    ctx.r3 = net_crossing(ctx, base) == 0;
  } else {
    ctx.r3 = 0;
  }
}

// r3 = 1 when the next touch is player r3's and the player reaches the
// flight's crossing in time.
PPC_FUNC_IMPL(__imp__sub_8267B090) {
  const uint32_t p = guest::r32(ctx.r3);
  ctx.r3 = p;
  sub_8267B520(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = p;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.f1 = image(base, kNeutralFloat);
  sub_8267B0F0(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) != 0;
}
