// Yes/no tests the AI and the pad control ask before starting an action:
// whether the ball is the player's to play now, whether a player in the band
// around the net should react there, whether the player is busy (in an
// action that must run out, or with too much of its action chain left), and
// whether the player is in or about to enter the actions 817 to 837.
#include <cstdint>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/court_side.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kNetBandLow = 0x8228B9B0;   // LO
constexpr uint32_t kNetBandHigh = 0x82063DE0;  // HI
constexpr uint32_t kBusyTime = 0x823EB920;     // B

bool in_range(uint16_t id, uint16_t lo, uint16_t hi) { return id >= lo && id <= hi; }

// The actions that run out and are followed into.
bool in_run_out_actions(uint16_t id) { return in_range(id, 817, 837); }

uint32_t touches(uint8_t* base, uint32_t team) {
  return guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * team).touches;
}

uint32_t class_four(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8267C418(ctx, base);
  return guest::r32(ctx.r3);
}

// In the actions 817 to 837, or with the next one of them following.
bool entering_run_out(uint8_t* base, uint16_t m) {
  return in_run_out_actions(m) || in_run_out_actions(following_action(base, m));
}

}  // namespace

// r3 = 1 when the ball is player r3's to play now.
PPC_FUNC_IMPL(__imp__sub_8267B410) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t team = p & 1;
  const VolleyBallState& b = ball(base);
  const uint32_t k = b.contact_player;
  uint32_t f;
  if (on_team_side(base, b.pos.z, team)) {
    const uint8_t c = b.crossing_class;
    f = c == 0 || c == 2 || c == 4 ? 0 : 1;
  } else {
    ctx.f1 = guest::load_f32(base, kNeutralFloat);
    sub_82685990(ctx, base);
    f = guest::r32(ctx.r3);
  }
  if (touches(base, team) > 2) {
    ctx.r3 = 0;
    return;
  }
  if (kBallSide(base) == team) {
    ctx.r3 = (k & 1) != team ? f == 0 : b.contact_state != 1;
    return;
  }
  ctx.r3 = k == (p ^ 2) && f != 0;
}

// r3 = 1 when player r3, standing in the band around the net, should react
// there: the ball has gone over from its side, or an opponent is in action
// class 4 while the flight ends on the opponents' side.
PPC_FUNC_IMPL(__imp__sub_8267AF70) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t team = p & 1;
  const VolleyBallState& b = ball(base);
  if (b.contact_state == 1) {
    ctx.r3 = 0;
    return;
  }
  const float z = character(base, p).position.z;
  if (z < guest::load_f32(base, kNetBandLow) || z > guest::load_f32(base, kNetBandHigh)) {
    ctx.r3 = 0;
    return;
  }
  if (kBallSide(base) == team && !on_team_side(base, b.pos.z, team)) {
    ctx.r3 = 1;
    return;
  }
  if (on_team_side(base, b.target.z, team)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t o = ~p & 1;
  if (class_four(ctx, base, o) == 1) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = class_four(ctx, base, o + 2);
}

// r3 = 1 when player r3 is busy: in the actions 418 to 459 or 817 to 837,
// about to enter the latter, or with more than B frames of its chain left.
PPC_FUNC_IMPL(__imp__sub_8267B638) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint16_t m = character(base, p).action;
  if (in_range(m, 418, 459) || entering_run_out(base, m)) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = p;
  sub_8267C200(ctx, base);
  ctx.r3 = static_cast<float>(ctx.f1) > guest::load_f32(base, kBusyTime);
}

// r3 = 1 when player r3 is in the actions 817 to 837 or about to enter them.
PPC_FUNC_IMPL(__imp__sub_8267B6D0) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  ctx.r3 = entering_run_out(base, character(base, p).action);
}
