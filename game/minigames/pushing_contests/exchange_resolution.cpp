// The pushing contest's exchange resolution: turns the landed hits the
// contact step flagged into consequences. A simultaneous exchange is settled
// by precedence rules and the girls' weights; a fall or push-off puts the
// defender out (R+24); both characters start reaction moves chosen by the
// outcome and the defender's posture; the platform takes an upward kick; the
// computer's pending plans are dropped.
#include <cmath>

#include "minigames/pushing_contests/contact_geometry.h"
#include "minigames/pushing_contests/exchange_rules.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using namespace velra::game::push_contest::contact;

constexpr uint32_t kImpacts = 0x821CB0B4;             // four floats
constexpr int32_t kImpactEntry[5] = {0, 1, 2, 3, 2};  // codes 3 and 5 share one

// Reaction groups by outcome code 1..5 and posture class 0..2.
constexpr int32_t kReactions[5][3] = {
    {34, 37, 40}, {52, 55, 58}, {43, 46, 49}, {70, 73, 76}, {61, 64, 67},
};
constexpr uint32_t kNoMove = 88;  // no exclusion in a group choice
constexpr uint32_t kNotStarted = kNoMoveFollowUp;

// Posture: how far the root joint leans from the body's centre of support,
// seen along the facing.
constexpr uint32_t kPostureMix = 0x820BD90C;
constexpr uint32_t kLeanGain = 0x8228B9B0;
constexpr uint32_t kLeanBack = 0x821CB0F0;
constexpr uint32_t kLeanForward = 0x821CB0F4;

// The contact sound of a contestant's attack and the sequences of contestant
// 0's hard hits.
constexpr int32_t kSequenceHit = 206, kSequenceFall = 210;

bool counts(int32_t code) { return code >= 1 && code <= 5; }

int32_t call_outcome(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t attacker,
                     uint32_t flag) {
  ctx.r3 = record;
  ctx.r4 = attacker;
  ctx.r5 = flag;
  sub_8269D550(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

float impact(PPCContext& ctx, uint8_t* base, int32_t code) {
  ctx.r4 = guest::sign_extend(code - 1);
  sub_8269CFC0(ctx, base);
  return static_cast<float>(ctx.f1);
}

void contact_sound(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i) {
  const int32_t state = guest::at<PushContestState>(base, record).players[i].action_state;
  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = guest::sign_extend(state);
  sub_8269F3A8(ctx, base);
}

uint32_t reaction(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i, int32_t code,
                  uint32_t exclude, uint32_t excluded) {
  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = guest::sign_extend(code);
  ctx.r6 = exclude;
  ctx.r7 = excluded;
  sub_8269D028(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t group_member(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i, uint32_t group,
                      uint32_t excluded) {
  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = group;
  ctx.r6 = excluded;
  sub_8269DE38(ctx, base);
  return guest::r32(ctx.r3);
}

// Starts move m as a chained (not decided) move; the move table's "none"
// mark starts nothing rather than a move of that id.
void start_move(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i, uint32_t m) {
  if (m == kNotStarted) return;
  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = m;
  ctx.r6 = 0;
  sub_8269DAD0(ctx, base);
}

void stagger(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i) {
  ctx.r3 = record;
  ctx.r4 = i;
  sub_8269E750(ctx, base);
}

void drop_plan(PushContestPlayer& p) {
  p.cpu_plan = 0;
  p.cpu_countdown = 0;
}

uint32_t girl_weight(const uint8_t* base, uint32_t character) {
  const uint32_t g = girl_index(base, character);
  // No girl (9 and up) has no row in the weight table.
  return g < kGirlCount ? guest::load_u32(base, kGirlWeights + 4 * g) : 0;
}

int32_t softened(int32_t code) {
  if (code == 3) return 1;
  if (code == kOutcomeFall) return 2;
  return code;
}

}  // namespace

namespace velra::game::push_contest {

void settle_simultaneous(const uint8_t* base, int32_t& k, int32_t& m) {
  if (m == kOutcomeFall && k == kOutcomeFall) {
    if (girl_weight(base, 1) < girl_weight(base, 0))
      k = 2;
    else
      m = 2;
  } else if (m == kOutcomePushOff) {
    k = softened(k);
  } else if (k == kOutcomePushOff) {
    m = softened(m);
  }
}

void record_bout_result(PushContestState& contest, int32_t k, int32_t m) {
  if (k == kOutcomeFall) {
    contest.outcome_four = 1;
    contest.out = 1;
  } else if (k == kOutcomePushOff) {
    contest.out = 1;
  }
  if (m == kOutcomeFall) {
    contest.outcome_four = 1;
    contest.out = 2;
  } else if (m == kOutcomePushOff) {
    contest.out = 2;
  }
}

}  // namespace velra::game::push_contest

// Exchange resolution: r3 = the contest record.
PPC_FUNC_IMPL(__imp__sub_8269CBD0) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& contest = guest::at<PushContestState>(base, record);
  auto& p0 = contest.players[0];
  auto& p1 = contest.players[1];
  const float zero = image_float(base, kConstZero);

  if (p0.landed_hit.get() != 0 && p1.landed_hit.get() != 0) {
    int32_t k = call_outcome(ctx, base, record, 1, 1);
    // A push-off of contestant 1 takes contestant 0's attack by the table alone.
    int32_t m = call_outcome(ctx, base, record, 0, k != kOutcomePushOff ? 1 : 0);
    settle_simultaneous(base, k, m);
    record_bout_result(contest, k, m);
    contact_sound(ctx, base, record, 0);
    contact_sound(ctx, base, record, 1);
    p0.braced = 0;
    p1.braced = 0;
    const float vm = counts(m) ? impact(ctx, base, m) : zero;
    const float vk = counts(k) ? impact(ctx, base, k) : vm;
    contest.heave_velocity = flush(contest.heave_velocity + (vk > vm ? vk : vm));
    // Each contestant reacts to the other's attack; contestant 1 draws
    // without the move contestant 0 has just started.
    const uint32_t x0 = reaction(ctx, base, record, 0, k, 0, 0);
    start_move(ctx, base, record, 0, x0);
    const uint32_t x1 = reaction(ctx, base, record, 1, m, 1, x0);
    start_move(ctx, base, record, 1, x1);
    stagger(ctx, base, record, 0);
    stagger(ctx, base, record, 1);
    drop_plan(p0);
    drop_plan(p1);
    p0.landed_hit = 0;
    p1.landed_hit = 0;
    return;
  }

  const uint32_t a = p0.landed_hit.get() != 0 ? 0 : 1, d = 1 - a;
  auto& attacker = contest.players[a];
  auto& defender = contest.players[d];
  attacker.landed_hit = 0;
  const int32_t code = call_outcome(ctx, base, record, a, 1);
  if (code == kOutcomeFall) contest.outcome_four = 1;
  if (code == kOutcomeFall || code == kOutcomePushOff) contest.out = static_cast<int32_t>(d + 1);
  contact_sound(ctx, base, record, a);
  if (a == 0 && (code == 3 || code == kOutcomeFall)) {
    ctx.r3 = 0;
    ctx.r4 = code == 3 ? kSequenceHit : kSequenceFall;
    ctx.r5 = 0;
    ctx.r6 = 1;
    ctx.r7 = 0;
    ctx.r8 = 0;
    sub_826F42B0(ctx, base);
  }
  uint32_t follow = guest::load_u32(base, move_entry(attacker.move_id) + kMoveFollowUp);
  if (follow < kMoveCount) follow = group_member(ctx, base, record, a, follow, kNoMove);
  start_move(ctx, base, record, a, follow);
  const uint32_t x = reaction(ctx, base, record, d, code, 0, 0);
  start_move(ctx, base, record, d, x);
  stagger(ctx, base, record, d);
  defender.braced = 0;
  const float v = counts(code) ? impact(ctx, base, code) : zero;
  contest.heave_velocity = flush(contest.heave_velocity + v);
  drop_plan(defender);
}

// Impact strength of an outcome: r4 = code - 1 (0..4); f1 = its entry of the
// impact table. Nothing else is passed; an index outside gives the zero value.
PPC_FUNC_IMPL(__imp__sub_8269CFC0) {
  const auto k = static_cast<int32_t>(guest::r32(ctx.r4));
  ctx.f1 = k >= 0 && k < 5 ? guest::load_f32(base, kImpacts + 4 * kImpactEntry[k])
                           : image_float(base, kConstZero);
}

// Reaction move: r3 = the contest record, r4 = contestant, r5 = outcome code
// (1..5), r6 = exclusion flag, r7 = the move to exclude. Returns the move id
// (not started): the reaction group of the code and the contestant's posture
// drawn without r7 when r6 is set, or a move id of 88 and up as it stands. A
// code outside 1..5 has no reaction: it answers the "none" mark 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_8269D028) {
  const uint32_t record = guest::r32(ctx.r3), i = guest::r32(ctx.r4);
  const auto code = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t exclude = guest::r32(ctx.r6), excluded = guest::r32(ctx.r7);
  if (!counts(code)) {
    ctx.r3 = kNotStarted;
    return;
  }
  ctx.r3 = record;
  ctx.r4 = i;
  sub_8269C2E8(ctx, base);
  const uint32_t posture = guest::r32(ctx.r3);
  const auto v = static_cast<uint32_t>(kReactions[code - 1][posture < 3 ? posture : 0]);
  if (v >= kMoveCount) {
    ctx.r3 = v;
    return;
  }
  ctx.r3 = group_member(ctx, base, record, i, v, exclude != 0 ? excluded : kNoMove);
}

// Posture class: r3 = the contest record, r4 = contestant. Returns 2 when the
// root joint leans back from the centre of the support joints (as seen along
// the facing) beyond the back threshold, 1 when it leans forward beyond the
// forward one, else 0.
PPC_FUNC_IMPL(__imp__sub_8269C2E8) {
  const uint32_t i = guest::r32(ctx.r4);
  const Vec4 upper = joint(base, i, kJointUpper), root = joint(base, i, kJointRoot);
  const Vec4 support = add(joint(base, i, kJointSupportA), joint(base, i, kJointSupportB));
  const float mix = image_float(base, kPostureMix);
  const Vec4 centre = scale(add(scale(support, mix), upper), mix);
  const Vec4 lean = sub(root, centre);
  const float angle = velra::crt::math_atan2(ctx, base, lean[0], lean[2]);
  const float facing = facing_radians(base, character_facing(base, i));
  const float relative = wrap_once(base, flush(angle - facing));
  const float along = flush(length3(lean) * velra::crt::math_cos(ctx, base, relative));
  const float x = flush(image_float(base, kLeanGain) * along);
  if (x < image_float(base, kLeanBack))
    ctx.r3 = 2;
  else if (x > image_float(base, kLeanForward))
    ctx.r3 = 1;
  else
    ctx.r3 = 0;
}
