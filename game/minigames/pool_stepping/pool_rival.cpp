// The rival of the versus variant: side B on course B, with the player's hop
// resolution and motions. It hops on a timer whose interval depends on its
// girl, chooses long or short hops by the floats ahead and a per-girl
// chance, and like the player it can miss and fall in. Runs on the
// minigame's fiber.
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

using namespace velra::game::pool_stepping;

namespace {

using guest::r32;

// Lead-in motions of short hops: {hop code, lead-in code}, searched in order.
constexpr uint32_t kLeadIns = 0x82AC0804;
constexpr uint32_t kLeadInCount = 9;
constexpr int32_t kLeadInFrames = 4;
constexpr uint32_t kChanceDraw = 100;

enum Decision : uint32_t { kNoHop = 0, kShortHop = 1, kLongHop = 2 };

void start_pending(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSideB;
  ctx.r4 = kCourseB;
  sub_826947F8(ctx, base);
}

int32_t rival_interval(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPoolState;
  sub_826987A0(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The lead-in of a hop code, or the code itself when it has none.
uint16_t lead_in_of(const uint8_t* base, uint16_t code) {
  for (uint32_t i = 0; i < kLeadInCount; ++i) {
    if (guest::load_u16(base, kLeadIns + 4 * i) == code) {
      return guest::load_u16(base, kLeadIns + 4 * i + 2);
    }
  }
  return code;
}

}  // namespace

// Rival step, once per frame in state 3; nothing outside the versus variant.
PPC_FUNC_IMPL(__imp__sub_826979B8) {
  PoolGameState& s = pool_state(base);
  if (s.versus == 0) return;
  PoolSideRecord& side = s.side_b;
  const int32_t goal = s.goal;

  if (side.countdown != 0) {
    if (s.start_gate == 0) {
      const int32_t entry = motion_index_of_code(base, side.code);
      if (entry >= 0 && side.played == motion_entry(base, entry).frames &&
          between_edges(side.position, goal)) {
        float_reaction(ctx, base, kCourseB, side.position, side.code, 1);
      }
      side.countdown = side.countdown - 1;
    }
  } else {
    ctx.r3 = kSideB;
    ctx.r4 = kCourseB;
    ctx.r5 = static_cast<uint32_t>(goal);
    sub_826953B8(ctx, base);
    side.advance = static_cast<int32_t>(r32(ctx.r3));
    if (side.advance == kShortHop) {
      const uint16_t hop = side.pending_code;
      const uint16_t lead_in = lead_in_of(base, hop);
      if (lead_in != hop) {
        // The lead-in plays first; the hop motion follows after four of its frames.
        side.pending_code = lead_in;
        start_pending(ctx, base);
        if (between_edges(side.position, goal)) {
          float_reaction(ctx, base, kCourseB, side.position, hop, 0);
        }
        side.position = side.position + side.advance;
        side.advance = 0;
        side.pending_code = hop;
        side.cancelled = kLeadInFrames;
      }
    } else {
      // A long hop is committed at once.
      side.result = side.pending_result.get();
      side.window = 0;
    }
    if (side.result == kAtGoal) {
      if (s.side_a.result != kAtGoal) s.presentation = 1;
    } else {
      side.countdown = side.countdown + rival_interval(ctx, base);
    }
  }

  start_due_hop(ctx, base, kSideB, kCourseB, goal, true);

  ctx.r3 = kSideB;
  ctx.r4 = kCourseB;
  sub_826948A0(ctx, base);
  if (r32(ctx.r3) == 1 && between_edges(side.position, goal)) {
    float_reaction(ctx, base, kCourseB, side.position, side.code, 0);
  }
}

// Rival hop decision: r3 = side, r4 = course, r5 = N. A gap next makes it jump
// long, a gap after a float makes it step short, the goal next a short hop;
// with floats on both next positions its girl's chance decides. Result r3 =
// 0 at the goal (nothing done), 1 short hop, 2 long hop.
PPC_FUNC_IMPL(__imp__sub_826953B8) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  const auto goal = static_cast<int32_t>(r32(ctx.r5));
  PoolSideRecord& side = side_at(base, side_address);
  if (side.result == kAtGoal) {
    ctx.r3 = kNoHop;
    return;
  }
  bool long_hop = false;
  const int32_t p = side.position;
  if (p + 1 != goal) {
    const bool next = has_float(base, course, p + 1);
    const bool after = has_float(base, course, p + 2);
    bool chance = next && after;
    if (!chance) {
      if (p + 2 == goal) {
        chance = next;
        long_hop = !next;
      } else {
        long_hop = !next;
      }
    }
    if (chance) {
      const uint32_t c = random_below(ctx, base, kChanceDraw);
      const uint32_t girl = girl_of(base, side.character);
      // A girl outside the timing table has no chance of a long hop.
      uint32_t threshold = 0;
      if (girl < kGirlCount) {
        const auto& t = guest::at<PoolRivalTiming>(base, kRivalTimings + 4 * girl);
        threshold = t.long_chance + ((static_cast<uint32_t>(t.speed) - 100u) >> 1);
      }
      long_hop = c < threshold;
    }
  }
  side.window = long_hop ? 1 : 0;
  side.previous_variant = side.variant.get();
  ctx.r3 = side_address;
  ctx.r4 = course;
  ctx.r5 = static_cast<uint32_t>(goal);
  sub_826937C0(ctx, base);
  ctx.r3 = side_address;
  ctx.r4 = long_hop ? 1 : 0;
  sub_826954E0(ctx, base);
  ctx.r3 = long_hop ? kLongHop : kShortHop;
}
