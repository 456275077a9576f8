// The team tactic plan: while a team's tactic request is in force, the
// teammate of the player about to play the ball walks to a spot (first leg)
// and that player then walks to the point of the next contact (second leg).
// The watch runs every frame for a team whose request byte is 2: it drops
// the plan when the ball leaves the team's side, advances the leg clocks and
// builds the plan once per request for the lone teammate in action state 2.
#include <cmath>

#include "minigames/volleyball/court_rules.h"
#include "minigames/volleyball/team_tactic.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kSpotTemplate = 0x82B1D828;      // four floats
constexpr uint32_t kPartnerBusyLimit = 0x821CE610;  // K1: also the travel factor and the +12 margin
constexpr uint32_t kStrikeMargin = 0x821CE4A4;      // K2
constexpr uint32_t kLeastTravel = 0x821CE7D4;       // Kmin
constexpr uint32_t kFirstTimeCap = 0x822006C8;      // Kmax
constexpr uint32_t kMirror = 0x8228B9B0;
constexpr uint32_t kXHigh = 0x821CE10C;
constexpr uint32_t kXLow = 0x823EBAB0;

constexpr uint8_t kPlanState = 2;
constexpr uint8_t kFirstLegState = 3;
constexpr uint8_t kSecondLegState = 4;

constexpr uint32_t kFrameSize = 0x90, kPointOffset = 0x50, kSpotOffset = 0x60;

float estimate(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8267C200(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Starts the leg at guest address `leg`: its clock at the neutral value, the
// budget, and the four words of the target at `target`.
void start_leg(uint8_t* base, uint32_t leg, float budget, uint32_t target) {
  VolleyTacticLeg& l = guest::at<VolleyTacticLeg>(base, leg);
  l.active = 1;
  l.phase = 0;
  guest::store_u32(base, leg + offsetof(VolleyTacticLeg, elapsed),
                   guest::load_u32(base, kNeutralFloat));
  l.budget = budget;
  guest::copy_guest(base, leg + offsetof(VolleyTacticLeg, target), target, 16);
}

}  // namespace

// Watches the tactic of team r3 for one frame.
PPC_FUNC_IMPL(__imp__sub_8267CF60) {
  const uint32_t t = guest::r32(ctx.r3) & 1;
  VolleyTeamTactic& tactic = team_tactic(base);
  if (tactic.active == 0) return;
  if (!ball_on_side(base, t)) {
    tactic.active = 0;
    return;
  }
  // Until the first build the planned player is none of the four: there are
  // no legs to time yet.
  const uint32_t q = tactic.planned;
  if (q < kPlayerCount) {
    const float step = kFrameStep(base);
    if (character(base, q ^ 2).action_state == kFirstLegState) {
      tactic.first.elapsed = tactic.first.elapsed.get() + step;
    }
    if (character(base, q).action_state == kSecondLegState) {
      tactic.second.elapsed = tactic.second.elapsed.get() + step;
    }
  }
  if (tactic.builds != 0) return;

  const bool own = character(base, t).action_state == kPlanState;
  const bool partner = character(base, t | 2).action_state == kPlanState;
  if (own == partner) return;
  const uint32_t k = own ? t : (t | 2);
  if (player_record(base, k).rank == 0) {
    tactic.active = 0;
    return;
  }
  if (contact_mark(base, character(base, k).action) == 0) return;
  ctx.r3 = k;
  ctx.r4 = team_record(base, t).direction;
  sub_8267CA70(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    tactic.builds = tactic.builds.get() + 1;
  } else {
    tactic.active = 0;
  }
}

// Builds the two-leg plan for player r3 with the team's direction bits r4;
// r3 = 1 when a plan was built.
PPC_FUNC_IMPL(__imp__sub_8267CA70) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const uint32_t d = static_cast<uint8_t>(ctx.r4);
  const uint32_t a = p ^ 2;
  const uint32_t s = side_flag(base, p);
  VolleyTeamTactic& tactic = team_tactic(base);
  tactic.active = 0;
  if (player_record(base, p).rank == 0 || !is_plan_action(base, character(base, p).action)) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const float k1 = image_f32(base, kPartnerBusyLimit);
  if (estimate(ctx, base, a) > k1) {
    ctx.r3 = 0;
    return;
  }

  const uint32_t point_address = frame.local(kPointOffset);
  ctx.r3 = point_address;
  ctx.r4 = a;
  ctx.r5 = d;
  sub_82684870(ctx, base);
  const VolleyVec3& point = guest::at<VolleyVec3>(base, point_address);
  const float bx = point.x;

  ctx.r3 = p;
  ctx.r4 = point_address;
  sub_8267C110(ctx, base);
  const float strike = image_f32(base, kStrikeMargin) + static_cast<float>(ctx.f1);
  const float rest = estimate(ctx, base, p);

  const uint32_t spot_address = frame.local(kSpotOffset);
  VolleyVec3& spot = guest::at<VolleyVec3>(base, spot_address);
  const CharacterState& partner = character(base, a);
  const float unit = image_f32(base, kUnitFloat);
  if (partner.control == 0) {
    spot.x = partner.position.x;
    guest::store_u32(base, spot_address + 4, guest::load_u32(base, kUnitFloat));
    spot.z = partner.position.z;
    ctx.r3 = spot_address;
    ctx.r4 = s;
    sub_82683C40(ctx, base);
  } else {
    guest::copy_guest(base, spot_address, kSpotTemplate, 16);
    if (s == 1) {
      const float mirror = image_f32(base, kMirror);
      spot.x = spot.x.get() * mirror;
      spot.z = spot.z.get() * mirror;
    }
    // A spot in the way of the run moves beside it, on the partner's side
    // unless that leaves the court.
    if (std::fabs(bx - spot.x.get()) < unit) {
      float x;
      if (partner.position.x.get() > bx) {
        x = bx + unit;
        if (x > image_f32(base, kXHigh)) x = bx - unit;
      } else {
        x = bx - unit;
        if (x < image_f32(base, kXLow)) x = bx + unit;
      }
      spot.x = x;
    }
  }

  const float dx = spot.x.get() - point.x.get();
  const float dz = spot.z.get() - point.z.get();
  const float distance = std::sqrt(guest::fma(dx, dx, dz * dz));
  const float travel = larger(distance * k1, image_f32(base, kLeastTravel));
  const float first = (rest + strike) - travel;

  tactic.planned = static_cast<uint8_t>(p);
  tactic.first_time = smaller(first + k1, image_f32(base, kFirstTimeCap));
  start_leg(base, kTeamTactic + offsetof(VolleyTeamTactic, first), first, spot_address);
  start_leg(base, kTeamTactic + offsetof(VolleyTeamTactic, second), strike, point_address);
  tactic.active = 1;
  ctx.r3 = 1;
}
