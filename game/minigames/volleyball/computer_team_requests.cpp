// The bookkeeping at the start of a computer player's update: the team
// request a two-computer team rolls when the ball comes to its side, the
// formation slot of a computer player that follows a person-driven partner's
// slot requests, and the reaction delays and cover flag drawn when the AI
// situation or the ball's side changes. Chances and delays come from the
// current AI parameter set.
#include <cmath>

#include "minigames/volleyball/computer_player.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using namespace velra::game::volleyball::computer;
using guest::r32;

namespace {

constexpr uint32_t kSlotTable = 0x82B1D320;  // {x, z} per formation slot
constexpr uint32_t kSlotCount = 4;
constexpr uint32_t kOppositeFactor = 0x8228B9B0;
constexpr uint32_t kSlotSearchBound = 0x823E9438;
constexpr uint8_t kNoSlot = 0xFF;
constexpr uint8_t kClearSlotRequest = 4;

// Chances of the current parameter set.
constexpr uint32_t kTacticChance = 139, kRequestChance = 134;
constexpr uint32_t kCoverChance = 137, kSlotCoverChance = 138;
constexpr uint32_t kServeDelayPairs = 16;  // by serve variant 0 to 2
constexpr uint32_t kSideOutDelayPair = 28;
constexpr uint8_t kServeSituation = 2;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kVectorOffset = 0x50;

bool percent(PPCContext& ctx, uint8_t* base, uint32_t chance) {
  ctx.r3 = chance;
  sub_8267C8C8(ctx, base);
  return r32(ctx.r3) != 0;
}

bool ball_changed_side(uint8_t* base) { return kBallSide(base) != state_clock(base).side; }

// The reaction-delay pair of situation code `code`, or 0 for none.
uint32_t delay_pair(uint8_t* base, uint8_t code) {
  const uint32_t p = params_address(base);
  switch (code) {
    case kServeSituation: {
      const uint8_t variant = guest::at<VolleyServeBlock>(base, kServeBlock).variant;
      return variant < 3 ? p + kServeDelayPairs + 4 * variant : 0;
    }
    case 5: return p + 0;
    case 6: return p + 4;
    case 7: return p + 8;
    case 8:
    case 11: return p + 12;
    default: return 0;
  }
}

int32_t draw_delay(PPCContext& ctx, uint8_t* base, uint32_t pair) {
  ctx.r3 = pair;
  sub_8267F6E8(ctx, base);
  return static_cast<int16_t>(r32(ctx.r3));
}

// The slot nearest to (x, z), or `current` when none lies within the bound.
uint8_t nearest_slot(uint8_t* base, float x, float z, uint8_t current) {
  float best = image_float(base, kSlotSearchBound);
  uint8_t slot = kNoSlot;
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const float d = planar_distance(x - guest::load_f32(base, kSlotTable + 8 * i),
                                    z - guest::load_f32(base, kSlotTable + 8 * i + 4));
    if (d < best) {
      best = d;
      slot = static_cast<uint8_t>(i);
    }
  }
  return slot == kNoSlot ? current : slot;
}

// The slot moved by the direction bits: 1 and 2 clear and set slot bit 1,
// 8 and 4 set and clear slot bit 0.
uint8_t steer_slot(uint8_t slot, uint8_t bits) {
  if ((bits & 1) != 0) {
    slot &= ~2u;
  } else if ((bits & 2) != 0) {
    slot |= 2;
  }
  if ((bits & 8) != 0) {
    slot |= 1;
  } else if ((bits & 4) != 0) {
    slot &= ~1u;
  }
  return slot;
}

}  // namespace

// Rolls the team request of computer player r3's team when the ball has just
// come to it: the team tactic by the two players' mean chance, else request 1.
PPC_FUNC_IMPL(__imp__sub_8267ECF8) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t t = p & 1;
  VolleyTeamRecord& team = team_record(base, t);
  if (team.pad_member != 0 || (p & 2) != 0 || !ball_changed_side(base) || kBallSide(base) != t) {
    return;
  }
  const uint32_t partner_params = params_address_of(base, p ^ 2);
  const uint32_t chance =
      (params_byte(base, kTacticChance) + guest::load_u8(base, partner_params + kTacticChance)) / 2;
  if (percent(ctx, base, chance)) {
    VolleyTeamTactic& tactic = team_tactic(base);
    tactic.active = 1;
    team.request = 2;
    tactic.builds = 0;
    tactic.planned = 0xFF;
    return;
  }
  if (percent(ctx, base, params_byte(base, kRequestChance))) team.request = 1;
}

// Follows the slot requests posted for computer player r3 whose partner is
// person-driven: the slot, its kind and the walk distances to it. r3 = 1 while
// a slot is requested.
PPC_FUNC_IMPL(__imp__sub_8267F3E8) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t t = p & 1;
  if (team_record(base, t).pad_member == 0 || character(base, p).control == 0 ||
      character(base, p ^ 2).control != 0) {
    ctx.r3 = 0;
    return;
  }
  VolleyMovePlan& plan = move_plan(base, p);
  const uint8_t request = plan.pending_request;
  if (request != kNoSlot) {
    plan.slot_request = request;
    const uint8_t old_slot = plan.slot;
    plan.pending_request = kNoSlot;
    if (request == kClearSlotRequest) {
      plan.slot_request = kNoSlot;
      plan.positioning_kind = 0;
    } else if (request < kClearSlotRequest) {
      const CharacterState& cs = character(base, p);
      if (plan.positioning_kind == 0) {
        float x = cs.position.x.get();
        float z = cs.position.z.get();
        if (kSideWord(base).get() != t) {
          x = x * image_float(base, kOppositeFactor);
          z = z * image_float(base, kOppositeFactor);
        }
        plan.slot = nearest_slot(base, x, z, plan.slot);
      }
      const uint8_t slot = steer_slot(plan.slot, plan.slot_bits);
      plan.slot = slot;
      plan.positioning_kind = (slot & 2) != 0 ? 2 : 1;
      guest::Frame frame(ctx, base, kFrameSize);
      const uint32_t vector = frame.local(kVectorOffset);
      ctx.r3 = p;
      ctx.r4 = vector;
      sub_8267F658(ctx, base);
      const float d = distance3(guest::at<VolleyVec3>(base, vector), cs.position);
      if (slot != old_slot || d > image_float(base, kUnitFloat)) {
        plan.walk_start = guest::at<be<float>>(base, kReachHeight);
        plan.walk_stop = guest::at<be<float>>(base, kGravityFactor);
      }
    }
  }
  ctx.r3 = move_plan(base, p).slot_request != kNoSlot ? 1 : 0;
}

// A random value of the {base, range} pair at r3: base + (draw mod range)
// as a signed 16-bit value, the base itself without a draw for range 0.
PPC_FUNC_IMPL(__imp__sub_8267F6E8) {
  const uint32_t pair = r32(ctx.r3);
  const auto first = static_cast<int16_t>(guest::load_u16(base, pair));
  const auto range = static_cast<int16_t>(guest::load_u16(base, pair + 2));
  if (range == 0) {
    ctx.r3 = guest::sign_extend(first);
    return;
  }
  sub_8250BD40(ctx, base);
  const auto drawn = static_cast<int32_t>(r32(ctx.r3));
  ctx.r3 = guest::sign_extend(static_cast<int16_t>(first + drawn % int32_t{range}));
}

// Draws computer player r3's reaction delays in the first frame of a new AI
// situation and rolls its cover flag when the ball has just changed sides.
PPC_FUNC_IMPL(__imp__sub_8267F768) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t t = p & 1;
  const VolleySituation& s = situation(base);
  if (s.frames.get() == 0) {
    if (s.last_code == 5 || s.last_code == 6) {
      move_plan(base, p).second_delay =
          draw_delay(ctx, base, params_address(base) + kSideOutDelayPair);
    }
    move_plan(base, p).reaction_delay = 0;
    const uint32_t pair = delay_pair(base, s.code);
    if (pair != 0) move_plan(base, p).reaction_delay = draw_delay(ctx, base, pair);
  }
  if (!ball_changed_side(base)) return;
  VolleyMovePlan& plan = move_plan(base, p);
  plan.cover = 0;
  if (kBallSide(base) == t) return;
  if (plan.positioning_kind == 2) return;
  const uint32_t chance = plan.positioning_kind == 1 ? kSlotCoverChance : kCoverChance;
  if (percent(ctx, base, params_byte(base, chance))) move_plan(base, p).cover = 1;
}
