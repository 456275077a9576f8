// The tug of war's computer player: per-girl skill, weighted outcome tables,
// waiting ranges and effort ranges of the game image steer the character the
// way the pad would, through the same request tables and effort rate.
#include "minigames/pushing_contests/tug_of_war_steps.h"

using namespace velra::game::tug_of_war;

namespace {

constexpr uint32_t kSkill = 0x82AC0594;            // word per girl, percent
constexpr uint32_t kPhaseTwoWeights = 0x82AC05B8;  // opponent's phase flag turned 2 in kind 2
constexpr uint32_t kKindOneWeights = 0x82AC0628;   // opponent just entered kind 1
constexpr uint32_t kOrdinaryWeights = 0x82AC0698;
constexpr uint32_t kClosedFiveWeights = 0x82AC0990;  // opponent in kind 5, window closed
constexpr uint32_t kKind4FirstWeights = 0x82AC0728;  // act now, decide later, wait
constexpr uint32_t kKind4ActionWeights = 0x82AC0798;
constexpr uint32_t kKind4LateWeights = 0x82AC0828;
constexpr uint32_t kWaitRanges = 0x82AC0900;
constexpr uint32_t kKind4EffortRanges = 0x82AC08B8;
constexpr uint32_t kKind5EffortRanges = 0x82AC0948;
constexpr int32_t kEffortStep = 30;
constexpr int32_t kFirstKind4Decision = 50, kLateKind4Decision = 60;

bool has_girl(uint32_t girl) { return girl < kGirlCount; }

// The first outcome k whose running sum of the row's weights is above a
// draw in [0, 100); 3 when none is.
uint32_t weighted_choice(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t girl) {
  const auto r = static_cast<int32_t>(random_below(ctx, base, 100));
  int32_t sum = 0;
  for (uint32_t k = 0; k < 3; ++k) {
    sum += static_cast<int32_t>(guest::load_u32(base, table + 12 * girl + 4 * k));
    if (r < sum) return k;
  }
  return 3;
}

// lo plus a draw in [0, hi - lo] of the girl's {lo, hi} range; lo when hi <= lo.
int32_t random_wait(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t girl) {
  const uint32_t lo = guest::load_u32(base, table + 8 * girl);
  const uint32_t hi = guest::load_u32(base, table + 8 * girl + 4);
  if (hi <= lo) return static_cast<int32_t>(lo);
  return static_cast<int32_t>(lo + random_through(ctx, base, hi - lo));
}

void request(uint8_t* base, uint32_t p, uint32_t table) {
  character(base, p).request = requested_motion(base, table, p);
  cpu(base, p).wait = 0;
}
void wait_for(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t girl) {
  cpu(base, p).wait = random_wait(ctx, base, kWaitRanges, girl);
}

// Outcome 0 waits, 1 asks for the first table's motion, 2 or 3 the second's.
void apply_outcome(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t girl, uint32_t k,
                   uint32_t first_table, uint32_t second_table) {
  if (k == 0) {
    wait_for(ctx, base, p, girl);
  } else {
    request(base, p, k == 1 ? first_table : second_table);
  }
}

void decide(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_826A2818(ctx, base);
}

}  // namespace

// Tug of war computer step of player p: the decision of the motion kind and
// the effort pacing of kinds 4 and 5.
PPC_FUNC_IMPL(__imp__sub_826A2670) {
  const uint32_t p = guest::r32(ctx.r3);
  auto [pl, c] = side(base, p);
  TugOfWarCpu& q = cpu(base, p);
  const uint8_t k = c.kind;
  switch (k) {
    case 0: decide(ctx, base, p); break;
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
      if (c.window != 0) {
        decide(ctx, base, p);
      } else {
        q.wait = 0;
      }
      break;
    case 4:
      ctx.r3 = p;
      sub_826A2B68(ctx, base);
      break;
    default: break;
  }
  if (k != 4 && k != 5) {
    q.effort = 0;
    pl.effort_frames = 0;
    return;
  }
  const uint32_t girl = girl_of_player(base, p);
  const int32_t add =
      has_girl(girl)
          ? random_wait(ctx, base, k == 4 ? kKind4EffortRanges : kKind5EffortRanges, girl)
          : 0;
  const int32_t sum = q.effort.get() + add;
  q.effort = sum;
  if (sum <= kEffortStep) {
    c.effort_rate = guest::load_f32(base, kRestRate);
  } else {
    c.effort_rate = guest::load_f32(base, kEffortRate);
    pl.effort_frames = pl.effort_frames.get() + 1;
    q.effort = sum % kEffortStep;
  }
}

// Tug of war decision step of player p during the bout: quick reactions to
// the opponent by skill, else the next decision once the wait has run out.
PPC_FUNC_IMPL(__imp__sub_826A2818) {
  const uint32_t p = guest::r32(ctx.r3);
  if (kStateCopy(base) != 3) return;
  const uint32_t girl = girl_of_player(base, p);
  if (!has_girl(girl)) return;
  auto [pl, c] = side(base, p);
  const auto [opl, oc] = side(base, p ^ 1);
  TugOfWarCpu& q = cpu(base, p);
  if ((pl.previous_kind == 4 || pl.previous_kind == 5) && pl.previous_kind != c.kind) q.wait = 0;
  uint32_t reaction_table = 0;
  if (oc.kind == 1 && opl.previous_kind != 1) {
    reaction_table = kKindOneWeights;
  } else if (oc.kind == 2 && oc.phase == 2 && opl.previous_phase != 2) {
    reaction_table = kPhaseTwoWeights;
  }
  if (reaction_table != 0) {
    const auto skill = static_cast<int32_t>(guest::load_u32(base, kSkill + 4 * girl));
    if (static_cast<int32_t>(random_below(ctx, base, 100)) < skill) {
      apply_outcome(ctx, base, p, girl, weighted_choice(ctx, base, reaction_table, girl),
                    kOwnSideRequests, kOtherSideRequests);
      return;
    }
  }
  if (q.wait.get() > 0) {
    q.wait = q.wait.get() - 1;
    return;
  }
  const uint32_t table = oc.kind == 5 && oc.window == 0 ? kClosedFiveWeights : kOrdinaryWeights;
  apply_outcome(ctx, base, p, girl, weighted_choice(ctx, base, table, girl), kOwnSideRequests,
                kOtherSideRequests);
}

// Tug of war kind-4 decision step of player p: one decision after frame 50
// of the motion (or a second one at frame 60), then the ordinary decisions.
PPC_FUNC_IMPL(__imp__sub_826A2B68) {
  const uint32_t p = guest::r32(ctx.r3);
  if (kStateCopy(base) != 3) return;
  const uint32_t girl = girl_of_player(base, p);
  if (!has_girl(girl)) return;
  TugOfWarCpu& q = cpu(base, p);
  const int32_t n = motion_elapsed(base, p).get();
  if (n < kFirstKind4Decision) {
    q.kind4_phase = 0;
    return;
  }
  const int32_t phase = q.kind4_phase.get();
  if (phase == 1 && n >= kLateKind4Decision) {
    const uint32_t k = weighted_choice(ctx, base, kKind4LateWeights, girl);
    q.kind4_phase = 2;
    apply_outcome(ctx, base, p, girl, k, kOwnSideRequests, kOtherSideRequests);
  } else if (phase != 0) {
    if (q.wait.get() > 0) {
      q.wait = q.wait.get() - 1;
    } else {
      decide(ctx, base, p);
    }
  } else {
    const uint32_t first = weighted_choice(ctx, base, kKind4FirstWeights, girl);
    if (first == 0) {
      const uint32_t k = weighted_choice(ctx, base, kKind4ActionWeights, girl);
      q.kind4_phase = 2;
      apply_outcome(ctx, base, p, girl, k, kOwnSideKind4Requests, kOtherSideKind4Requests);
    } else if (first == 1) {
      q.kind4_phase = 1;
    } else {
      q.kind4_phase = 2;
      wait_for(ctx, base, p, girl);
    }
  }
}
