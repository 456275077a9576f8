// The home position of a volleyball player: where it stands while it is not
// playing the ball itself, worked out every frame from where its partner
// stands, which team holds the ball side, the contact being processed, the
// touch counts and the AI situation. The step writes the walk target and
// the start and stop distances of the player's `VolleyMovePlan`; the
// movement code walks the player there.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kBand = 0x820BD90C;     // K1: half band, upper x test, stop distance
constexpr uint32_t kHomeY = 0x823E9434;    // K2
constexpr uint32_t kHighX = 0x82063DE0;    // K3: also the default start distance
constexpr uint32_t kLowX = 0x8228B9B0;     // K4: also the mirror factor of z
constexpr uint32_t kLowTest = 0x821CE398;  // K5
constexpr uint32_t kNear = 0x82200B94;     // K7: close start distance, rally thresholds
constexpr uint32_t kStep = 0x821CE4A4;     // K10: spacing step, upper depth test near the net

// Depth ranges of the cases, each a lower and an upper test with the values
// (doubles) that replace a coordinate beyond them.
struct Range {
  uint32_t low, low_value, high, high_value;
};
constexpr Range kBackDepth{kBand, 0x823EBC10, kStep, 0x823EBA28};
constexpr Range kFrontDepth{0x821CE5A0, 0x823EB7D8, 0x821CE610, 0x823EB958};
constexpr Range kRallyX{kLowX, 0x823EB878, kHighX, 0x823EB870};
constexpr Range kRallyDepth{kNear, 0x823EBA80, 0x821CE10C, 0x823EBAB8};

// The x tests of a partner near the side lines, and the depth of the stance
// beside it.
struct Beside {
  uint32_t low, high, depth;
};
constexpr Beside kBesideOtherSide{kLowTest, kBand, 0x8228BD68};
constexpr Beside kBesideOwnSide{0x82B490D0, 0x821CD814, 0x821CB16C};

float image(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// v below the lower test becomes its value, then v at or above the upper
// test becomes that value; a NaN difference counts as below.
double bounded(uint8_t* base, double v, const Range& r) {
  if (!(static_cast<float>(v - image(base, r.low)) >= 0.0f)) v = guest::load_f64(base, r.low_value);
  if (static_cast<float>(v - image(base, r.high)) >= 0.0f) v = guest::load_f64(base, r.high_value);
  return v;
}

// The partner at a side line: stand at the other x end.
void opposite_end(uint8_t* base, VolleyMovePlan& plan, float partner_x, const Beside& b) {
  if (partner_x < image(base, b.low)) {
    plan.walk_target.x = image(base, kHighX);
  } else if (partner_x > image(base, b.high)) {
    plan.walk_target.x = image(base, kLowX);
  }
}

// Beside a partner who plays the ball: the fixed depth, a near start.
void beside_partner(uint8_t* base, VolleyMovePlan& plan, float partner_x, const Beside& b) {
  opposite_end(base, plan, partner_x, b);
  plan.walk_target.z = image(base, b.depth);
  plan.walk_stop = image(base, kBand);
  plan.walk_start = image(base, kNear);
}

// The player nearer the net than its partner: its depth, and its x kept
// within the band around the ball (the contact on its own team) or around
// the partner of the contact player, unless the other team has touched the
// ball three times.
void near_the_net(uint8_t* base, uint32_t p, VolleyMovePlan& plan, const CharacterState& me) {
  const uint32_t t = p & 1;
  plan.walk_target.z =
      static_cast<float>(bounded(base, std::fabs(me.position.z.get()), kBackDepth));
  const auto& other = guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * (t ^ 1));
  if (other.touches > 2) return;
  const uint8_t k = ball(base).contact_player;
  const float ref =
      (k & 1u) == t ? ball(base).pos.x.get() : character(base, k ^ 2).position.x.get();
  float x = me.position.x;
  const float lo = ref - image(base, kBand);
  if (!(x - lo >= 0.0f)) x = lo;
  const float hi = ref + image(base, kBand);
  if (x - hi >= 0.0f) x = hi;
  plan.walk_target.x = x;
}

// The player farther from the net (or beside a partner in state 4 near it).
void back_court(uint8_t* base, VolleyMovePlan& plan, const CharacterState& me,
                const CharacterState& pa) {
  plan.walk_target.z =
      static_cast<float>(bounded(base, std::fabs(me.position.z.get()), kFrontDepth));
  opposite_end(base, plan, pa.position.x, kBesideOtherSide);
}

// The rally on the own side: once the team has touched the ball, the player
// in the slot that plays next keeps to its x and depth ranges and steps away
// from a partner close beside it.
void rally_slot(uint8_t* base, uint32_t p, VolleyMovePlan& plan, const CharacterState& me,
                const CharacterState& pa) {
  const uint32_t t = p & 1;
  const uint8_t c = guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t).touches;
  if (c == 0) return;
  const uint32_t slot = (ball(base).contact_player >> 1) ^ ((c & 1) == 0 ? 1u : 0u);
  if ((p >> 1) != slot) return;
  const double x = bounded(base, me.position.x.get(), kRallyX);
  plan.walk_target.x = static_cast<float>(x);
  plan.walk_target.z =
      static_cast<float>(bounded(base, std::fabs(me.position.z.get()), kRallyDepth));
  const float mx = me.position.x, px = pa.position.x;
  if (!(std::fabs(mx - px) < image(base, kNear))) return;
  if (mx > px) {
    const auto stepped = static_cast<float>(x + image(base, kStep));
    plan.walk_target.x = stepped;
    if (stepped > image(base, kHighX)) plan.walk_target.x = image(base, kHighX);
  } else if (mx < px) {
    const auto stepped = static_cast<float>(x - image(base, kStep));
    plan.walk_target.x = stepped;
    if (stepped < image(base, kLowX)) plan.walk_target.x = image(base, kLowX);
  }
}

}  // namespace

// Works out the home position of player r3 (low 8 bits) into its move plan.
PPC_FUNC_IMPL(__imp__sub_8267B730) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const uint32_t t = p & 1u;
  const CharacterState& me = character(base, p);
  const CharacterState& pa = character(base, p ^ 2u);
  auto& plan = guest::at<VolleyMovePlan>(base, kMovePlans + 80 * p);
  plan.walk_target.y = image(base, kHomeY);
  plan.walk_target.x = me.position.x;
  plan.walk_start = image(base, kHighX);
  plan.walk_stop = image(base, kBand);
  plan.walk_target.z = std::fabs(me.position.z.get());

  if (kBallSide(base) == t && pa.action_state != 4) {
    if (guest::at<VolleySituation>(base, kSituation).code == 1) {
      beside_partner(base, plan, pa.position.x, kBesideOwnSide);
    } else {
      rally_slot(base, p, plan, me, pa);
    }
  } else if (ball(base).contact_state == 1) {
    beside_partner(base, plan, pa.position.x, kBesideOtherSide);
  } else if (std::fabs(me.position.z.get()) < std::fabs(pa.position.z.get()) &&
             (pa.action_state != 4 ||
              std::fabs(ball(base).plan_contact.z.get()) > image(base, kHighX))) {
    near_the_net(base, p, plan, me);
  } else {
    back_court(base, plan, me, pa);
  }

  if ((kSideWord(base).get() ^ t) == 0) {
    plan.walk_target.z = plan.walk_target.z.get() * image(base, kLowX);
  }
}
