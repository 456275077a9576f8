// What a contact of the pushing contest means: the outcome code of an attack
// from two tables (attacker in action state 1 or 2, indexed by the defender's
// action state and start mode) and, on request, the edge test that turns
// outcomes 1 to 3 into a push-off (5) when the defender stands out toward the
// platform's edge in the direction of the push. The edge test also keeps the
// defender's reach-out distance from the platform centre (P+196), which the
// contestant step compares on its own.
#include <cmath>

#include "minigames/pushing_contests/contact_geometry.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using namespace velra::game::push_contest::contact;

constexpr uint32_t kStates = 6, kModes = 4;
constexpr uint32_t kTableWords = kStates * kModes;

// The two outcome tables the routine lays out in its frame at each call:
// rows are the defender's action state, columns its start mode.
constexpr int32_t kAttackOne[kTableWords] = {
    1, 1, 1, 1,  //
    1, 3, 3, 1,  //
    1, 3, 3, 1,  //
    1, 3, 0, 1,  //
    1, 3, 3, 3,  //
    1, 1, 1, 1,  //
};
constexpr int32_t kAttackTwo[kTableWords] = {
    2, 2, 2, 2,  //
    2, 4, 4, 2,  //
    2, 4, 4, 2,  //
    2, 4, 4, 2,  //
    2, 4, 4, 4,  //
    2, 2, 2, 2,  //
};
constexpr uint32_t kFrameSize = 0x120;
constexpr uint32_t kTableOne = 0x50, kTableTwo = kTableOne + 4 * kTableWords;

constexpr int32_t kPushedOff = 5;

// Edge thresholds by outcome code; code 1's is a variable the set-up may change.
constexpr uint32_t kThresholdOne = 0x82E53AA4;
constexpr uint32_t kThresholdTwo = 0x821CB09C;
constexpr uint32_t kThresholdThree = 0x8228BBA8;
constexpr uint32_t kThresholdOther = 0x821CB094;

constexpr uint32_t kMinCentreDistance = 0x8228A57C;  // nearer than this: no push-off
constexpr uint32_t kAngleUnits = 0x823EB96C;         // radians to the limits' unit
constexpr uint32_t kAngleLimit = 0x822006C8;         // beyond: no push-off
constexpr uint32_t kAngleStraight = 0x821E28D0;      // beyond: a slanted push
constexpr uint32_t kSlantWeight = 0x821D1990;

uint32_t threshold_of(int32_t code) {
  switch (code) {
    case 1: return kThresholdOne;
    case 2: return kThresholdTwo;
    case 3: return kThresholdThree;
    default: return kThresholdOther;
  }
}

}  // namespace

// Outcome of an attack: r3 = the contest record, r4 = attacker, r5 = edge-test
// flag (0: the table value only). Returns the code 0 to 5 in r3. A defender
// state or mode outside the tables (the move table keeps them in range) reads
// no neighbouring frame word: it gives 0.
PPC_FUNC_IMPL(__imp__sub_8269D550) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t attacker = guest::r32(ctx.r4), flag = guest::r32(ctx.r5);
  const uint32_t defender = 1 - attacker;
  guest::Frame frame(ctx, base, kFrameSize);
  for (uint32_t k = 0; k < kTableWords; ++k) {
    guest::store_u32(base, frame.local(kTableOne + 4 * k), static_cast<uint32_t>(kAttackOne[k]));
    guest::store_u32(base, frame.local(kTableTwo + 4 * k), static_cast<uint32_t>(kAttackTwo[k]));
  }
  const auto& players = guest::at<PushContestState>(base, record).players;
  const int32_t attack = players[attacker & 1].action_state;
  const auto state =
      static_cast<uint32_t>(static_cast<int32_t>(players[defender & 1].action_state));
  const auto mode = static_cast<uint32_t>(static_cast<int32_t>(players[defender & 1].mode));
  int32_t code = 0;
  if ((attack == 1 || attack == 2) && state < kStates && mode < kModes) {
    const uint32_t table = attack == 1 ? kTableOne : kTableTwo;
    code = static_cast<int32_t>(
        guest::load_u32(base, frame.local(table + 4 * (kModes * state + mode))));
  }
  if (flag != 0) {
    ctx.r3 = record;
    ctx.r4 = defender;
    ctx.r5 = attacker;
    ctx.r6 = guest::sign_extend(code);
    sub_8269ED40(ctx, base);
    if (guest::r32(ctx.r3) != 0 && code >= 1 && code <= 3) code = kPushedOff;
  }
  ctx.r3 = guest::sign_extend(code);
}

// Edge test: r3 = the contest record, r4 = defender, r5 = attacker (the
// defender itself only refreshes P+196), r6 = outcome code. Returns 1 in r3
// when the defender reaches out beyond the code's threshold, else 0.
PPC_FUNC_IMPL(__imp__sub_8269ED40) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t defender = guest::r32(ctx.r4), attacker = guest::r32(ctx.r5);
  const auto code = static_cast<int32_t>(guest::r32(ctx.r6));
  auto& contest = guest::at<PushContestState>(base, record);
  auto& player = contest.players[defender & 1];
  const float unit = image_float(base, kConstOne), zero = image_float(base, kConstZero);
  const Vec4 ground{unit, zero, unit, unit};
  const Vec4 centre = vec(contest.platform_centre), at = vec(player.joint_base);
  const Vec4 first = sub(add(at, joint(base, defender, kJointSupportA)), centre);
  const Vec4 second = sub(add(at, joint(base, defender, kJointSupportB)), centre);
  const float d1 = length3(mul(ground, first)), d2 = length3(mul(ground, second));
  const bool first_nearer = d1 < d2;
  float reach = first_nearer ? d1 : d2;
  player.fall_height = reach;

  if (attacker != defender) {
    const float dx = flush(character_x(base, defender) - centre[0]);
    const float dz = flush(character_z(base, defender) - centre[2]);
    const float distance = length3({dx, zero, dz, zero});
    if (distance < image_float(base, kMinCentreDistance)) {
      ctx.r3 = 0;
      return;
    }
    const float stand = velra::crt::math_atan2(ctx, base, dx, dz);
    const float push = velra::crt::math_atan2(
        ctx, base, flush(character_x(base, defender) - character_x(base, attacker)),
        flush(character_z(base, defender) - character_z(base, attacker)));
    const float units = image_float(base, kAngleUnits);
    const float off = std::fabs(flush(guest::fma(push, units, -flush(stand * units))));
    const float limit = image_float(base, kAngleLimit);
    if (off > limit) {
      ctx.r3 = 0;
      return;
    }
    if (off > image_float(base, kAngleStraight)) {
      // The reach moves from the nearer body point toward the farther one as
      // the push turns away from the line through the centre.
      const Vec4& nearer = first_nearer ? first : second;
      const Vec4& farther = first_nearer ? second : first;
      const Vec4 blend = add(scale(nearer, flush(limit - off)), scale(farther, off));
      reach = flush(image_float(base, kSlantWeight) * length3(mul(ground, blend)));
      player.fall_height = reach;
    }
  }
  ctx.r3 = image_float(base, threshold_of(code)) < reach ? 1 : 0;
}
