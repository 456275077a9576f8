// The players' distances to the ball and the rally bookkeeping of a frame.
// Each frame after the phase machine the match measures, on the ground plane,
// how far every player is from the ball, from its target point and from the
// point where the flight reaches the reference height, picks per team which
// player counts for each point, flags teams with a player in action, and in
// the rally phase counts the frames since the last contact and the contacts.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kReferenceHeight = 0x820BD90C;
constexpr uint32_t kTargetTolerance = 0x82064494;  // also the ball's
constexpr uint32_t kHeightTolerance = 0x821CE4BC;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Ground-plane distance of player p from (x, z).
float ground_distance(uint8_t* base, uint32_t p, float x, float z) {
  const CharacterState& c = character(base, p);
  const float dx = c.position.x.get() - x;
  const float dz = c.position.z.get() - z;
  return std::sqrt(guest::fma(dx, dx, dz * dz));
}

VolleyPlayerRecord& player(uint8_t* base, uint32_t p) {
  return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
}

// Which of the team's players counts for a point, from her distance a and the
// partner's b: the team's first player when the two are within the
// tolerance, else the partner when she is the farther one.
uint8_t chooser(uint8_t* base, uint32_t t, float a, float b, float tolerance) {
  float diff = a - b;
  if (diff > image(base, kNeutralFloat)) diff = -diff;
  if (diff > tolerance) return static_cast<uint8_t>(t);
  return static_cast<uint8_t>(b > a ? t + 2 : t);
}

bool in_action(uint8_t* base, uint32_t p) {
  const uint8_t s = character(base, p).action_state;
  return s >= 2 && s <= 4;
}

void measure_distances(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    player(base, p).partner_gauge = ground_distance(base, p, b.pos.x, b.pos.z);
    player(base, p).chase_gauge = ground_distance(base, p, b.target.x, b.target.z);
  }
  ctx.f1 = image(base, kReferenceHeight);
  sub_82685198(ctx, base);
  const float t = (static_cast<float>(ctx.f1) - b.ball_t.get()) + image(base, kUnitFloat);
  if (t > image(base, kNeutralFloat)) {
    for (uint32_t p = 0; p < kPlayerCount; ++p)
      player(base, p).chase_copy = player(base, p).chase_gauge;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t point = frame.local(0x50);
  ctx.f1 = t;
  ctx.r4 = point;
  sub_826852B0(ctx, base);
  const VolleyVec3& h = guest::at<VolleyVec3>(base, point);
  for (uint32_t p = 0; p < kPlayerCount; ++p)
    player(base, p).chase_copy = ground_distance(base, p, h.x, h.z);
}

void choose_players(uint8_t* base) {
  const float tol1 = image(base, kTargetTolerance);
  const float tol2 = image(base, kHeightTolerance);
  for (uint32_t t = 0; t < kTeamCount; ++t) {
    auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t);
    team.action_flag = (in_action(base, t) || in_action(base, t + 2)) ? 1 : 0;
    const VolleyPlayerRecord& a = player(base, t);
    const VolleyPlayerRecord& b = player(base, t + 2);
    team.target_chooser = chooser(base, t, a.chase_gauge, b.chase_gauge, tol1);
    team.ball_chooser = chooser(base, t, a.partner_gauge, b.partner_gauge, tol1);
    team.receiver = chooser(base, t, a.chase_copy, b.chase_copy, tol2);
  }
}

// Rally phase: the frames since the last contact and, at a contact the ball
// code flagged, the contact count and the side the ball now travels to.
void rally_bookkeeping(uint8_t* base) {
  VolleyBallState& b = ball(base);
  if (kMatchModeFlag(base) != 0) b.rally_mode = 1;
  if (kSideChangeFlag(base) == 0) {
    kRallyFrames(base) = kRallyFrames(base) + 1;
    return;
  }
  kRallyFrames(base) = 0;
  const uint32_t toward = b.target.z.get() > image(base, kNeutralFloat) ? 1 : 0;
  kBallSide(base) = static_cast<uint8_t>(kSideWord(base) ^ toward);
  kRallyContacts(base) = static_cast<uint8_t>(kRallyContacts(base) + 1);
  guest::at<VolleyAttackRecord>(base, kAttackRecord).decided = 0;
  kSideChangeFlag(base) = 0;
}

}  // namespace

// Per-frame routine of the match: distances and rally bookkeeping.
PPC_FUNC_IMPL(__imp__sub_826898E8) {
  measure_distances(ctx, base);
  choose_players(base);
  switch (kMatchPhase(base)) {
    case 0:
    case 2: kRallyFrames(base) = 0; break;
    case 3: rally_bookkeeping(base); break;
    default: break;
  }
}
