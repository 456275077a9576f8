// Decisions of a computer-driven volleyball player in single action states:
// the frame of its serve, the timing value of its block, the choice between
// the two answers of action state 4, and the aims of its contacts, which
// prefer the points of the court that no opponent can reach. Random choices
// draw on the shared generator in a fixed order; the chances and weights come
// from the player's AI parameter set (0x83948828).
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kServeTiming = 0x82ADEDE4;  // 20-byte entries by serve variant
constexpr uint32_t kBlockTimingRole1 = 0x82AE3F20;
constexpr uint32_t kBlockTimingRole2 = 0x82AE4060;
constexpr uint32_t kBlockTimingOther = 0x82AE3DE0;
constexpr uint32_t kGirlRows = 0x82AE3238;  // s16 at +16 g
constexpr uint32_t kGirlIndex = 0x82BE4B58;
constexpr uint32_t kNearBall = 0x821CE10C;
constexpr uint32_t kBusyTime = 0x821CE354;
constexpr uint32_t kFarAway = 0x821CE7D4;
constexpr uint32_t kGridReach = 0x82200B94;
constexpr uint32_t kChoiceCount = 5;
constexpr uint32_t kUncappedChoice = 4;
constexpr uint32_t kServeScript = 15;
constexpr uint32_t kGridPick = 3;
constexpr uint32_t kPoints = 9;
constexpr uint32_t kFrameSize = 0xB0, kBufferAt = 0x50;

// Direction bits of the grid points 0 to 8, and the attack codes in the
// order they are tried.
constexpr uint8_t kGridBits[kPoints] = {0, 4, 8, 1, 5, 9, 2, 6, 10};
constexpr uint8_t kAttackCodes[kPoints] = {5, 1, 9, 4, 0, 8, 6, 2, 10};

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t params(const uint8_t* base) { return guest::load_u32(base, kCurrentAiParams.address); }
uint8_t chance(const uint8_t* base, uint32_t n) {
  return guest::load_u8(base, params(base) + offsetof(VolleyAiParams, percentages) + (n - 128));
}

int32_t draw(PPCContext& ctx, uint8_t* base) {
  sub_8250BD40(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}
bool percent(PPCContext& ctx, uint8_t* base, uint32_t pct) {
  ctx.r3 = pct;
  sub_8267C8C8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}
uint32_t weighted(PPCContext& ctx, uint8_t* base, uint32_t weights) {
  ctx.r3 = weights;
  ctx.r4 = kChoiceCount;
  sub_8267C818(ctx, base);
  return guest::r32(ctx.r3);
}

VolleyMovePlan& move_plan(uint8_t* base, uint32_t p) {
  return guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * p);
}
VolleyActionRequest& action_request(uint8_t* base, uint32_t p) {
  return guest::at<VolleyActionRequest>(base, kActionRequests + sizeof(VolleyActionRequest) * p);
}

float distance_to(PPCContext& ctx, uint8_t* base, uint32_t k, float x, float z) {
  ctx.r3 = k;
  ctx.f1 = x;
  ctx.f2 = z;
  sub_8267EE00(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A point is covered when either opponent reaches it within `reach`.
bool covered(PPCContext& ctx, uint8_t* base, uint32_t p, float x, float z, float reach) {
  const uint32_t o1 = ~p & 1, o2 = o1 | 2;
  return distance_to(ctx, base, o1, x, z) < reach || distance_to(ctx, base, o2, x, z) < reach;
}

// Splits the nine candidates into covered and free ones; with both kinds
// present the chance P[128] picks a free one, else a covered one; otherwise
// any of the nine. Returns the index of the candidate.
struct Split {
  uint32_t covered[kPoints], free[kPoints];
  uint32_t covered_count = 0, free_count = 0;
  void add(uint32_t i, bool is_covered) {
    if (is_covered) {
      covered[covered_count++] = i;
    } else {
      free[free_count++] = i;
    }
  }
};
uint32_t pick(PPCContext& ctx, uint8_t* base, const Split& s) {
  if (s.covered_count != 0 && s.free_count != 0) {
    if (percent(ctx, base, chance(base, 128))) {
      return s.free[draw(ctx, base) % static_cast<int32_t>(s.free_count)];
    }
    return s.covered[draw(ctx, base) % static_cast<int32_t>(s.covered_count)];
  }
  return static_cast<uint32_t>(draw(ctx, base) % static_cast<int32_t>(kPoints));
}

void contact_target(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t bits) {
  ctx.r3 = p;
  ctx.r4 = bits;
  sub_8267A980(ctx, base);
}

uint32_t random_bits(PPCContext& ctx, uint8_t* base) {
  sub_8267E408(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Random direction bits: 1 or 2 with a chance of one in four each, then 8 or
// 4 with a chance of one in four each, from two draws.
PPC_FUNC_IMPL(__imp__sub_8267E408) {
  const uint32_t first = static_cast<uint32_t>(draw(ctx, base)) & 3;
  uint32_t bits = first == 0 ? 1 : first == 1 ? 2 : 0;
  const uint32_t second = static_cast<uint32_t>(draw(ctx, base)) & 3;
  if (second == 0) bits += 8;
  if (second == 1) bits += 4;
  ctx.r3 = bits;
}

// Serve moment of player r3 in action state 1. While the match mode flag is
// set the serve frame is drawn again every frame: the serve timing entry of
// the variant gives its base frame and limit, a weighted choice its offset;
// the fifth choice is not capped. The serve script starts once the set
// timer has reached that frame.
PPC_FUNC_IMPL(__imp__sub_8267E4A0) {
  const uint32_t p = guest::r32(ctx.r3);
  VolleyMovePlan& plan = move_plan(base, p);
  const VolleyServeBlock& serve = guest::at<VolleyServeBlock>(base, kServeBlock);
  if (kMatchModeFlag(base) != 0) {
    const uint8_t v = serve.variant;
    const uint32_t entry = kServeTiming + 20 * v;
    const uint32_t choice =
        weighted(ctx, base, params(base) + offsetof(VolleyAiParams, serve_weights) + 20 * v);
    ctx.r3 = v;
    ctx.r4 = choice;
    ctx.r5 = p;
    sub_8268EB28(ctx, base);
    const auto offset = static_cast<int16_t>(guest::load_u16(base, guest::r32(ctx.r3)));
    auto frame =
        static_cast<int16_t>(static_cast<int16_t>(guest::load_u16(base, entry + 8)) + offset - 1);
    const int32_t limit = static_cast<int32_t>(guest::load_u16(base, entry + 10)) - 1;
    if (choice != kUncappedChoice && frame > limit) frame = static_cast<int16_t>(limit);
    plan.planned = frame;
  }
  if (serve.script_lock == 0 && !(serve.set_timer.get() < static_cast<float>(plan.planned.get()))) {
    start_ai_script(base, p, kServeScript);
  }
}

// Block timing value of player r3: a weighted choice among five timings of
// the block table of its role, in the row of its girl, less one.
PPC_FUNC_IMPL(__imp__sub_8267EC18) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t choice =
      weighted(ctx, base, params(base) + offsetof(VolleyAiParams, block_weights));
  const uint32_t role = player_record(base, p).role.get();
  const uint32_t table = role == 1   ? kBlockTimingRole1
                         : role == 2 ? kBlockTimingRole2
                                     : kBlockTimingOther;
  const uint8_t girl = guest::load_u8(base, kGirlIndex + character(base, p).code);
  const int32_t row = 2 + static_cast<int16_t>(guest::load_u16(base, kGirlRows + 16 * girl));
  const uint32_t at = table + 8 * (choice + kChoiceCount * static_cast<uint32_t>(row));
  ctx.r3 = guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, at) - 1));
}

// Answer of player r3 in action state 4: r3 = 1 for the second answer by the
// chance P[129], or when an opponent in state 5 stands level with it and the
// chance for a near (P[130]) or far (P[131]) ball succeeds; else 0.
PPC_FUNC_IMPL(__imp__sub_8267EA88) {
  const uint32_t p = guest::r32(ctx.r3);
  if (percent(ctx, base, chance(base, 129))) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t o1 = (p & 1) ^ 1;
  for (const uint32_t k : {o1, o1 | 2}) {
    const CharacterState& opponent = character(base, k);
    if (opponent.action_state != 5) continue;
    const float apart = std::fabs(opponent.position.x.get() - character(base, p).position.x.get());
    if (apart > image(base, kUnitFloat)) continue;
    const bool near = std::fabs(ball(base).plan_contact.z.get()) < image(base, kNearBall);
    if (percent(ctx, base, chance(base, near ? 130 : 131))) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}

// Distance of player r3 to the floor point (f1, f2), or a far value while
// the player's current actions keep it busy.
PPC_FUNC_IMPL(__imp__sub_8267EE00) {
  const uint32_t k = guest::r32(ctx.r3);
  const auto x = static_cast<float>(ctx.f1), z = static_cast<float>(ctx.f2);
  sub_8267C200(ctx, base);
  if (image(base, kBusyTime) < static_cast<float>(ctx.f1)) {
    ctx.f1 = image(base, kFarAway);
    return;
  }
  const CharacterState& cs = character(base, k);
  const float dz = cs.position.z.get() - z, dx = cs.position.x.get() - x;
  const float dz2 = dz * dz, dx2 = dx * dx;
  ctx.f1 = std::sqrt(dz2 + dx2);
}

// Contact target of player r3 among the nine points of its position grid,
// preferring points that no opponent reaches.
PPC_FUNC_IMPL(__imp__sub_8267EE90) {
  const uint32_t p = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t grid = frame.local(kBufferAt);
  ctx.r3 = grid;
  ctx.r4 = p;
  ctx.r5 = kGridPick;
  sub_82683EC8(ctx, base);
  const float reach = image(base, kGridReach);
  Split split;
  for (uint32_t i = 0; i < kPoints; ++i) {
    const float x = guest::load_f32(base, grid + 8 * i),
                z = guest::load_f32(base, grid + 8 * i + 4);
    split.add(i, covered(ctx, base, p, x, z, reach));
  }
  const uint32_t i = pick(ctx, base, split);
  ctx.r3 = kPlayerRecords + sizeof(VolleyPlayerRecord) * p + offsetof(VolleyPlayerRecord, target);
  ctx.r4 = p;
  ctx.r5 = kGridBits[i];
  ctx.r6 = kGridPick;
  sub_82683CF8(ctx, base);
}

// Attack of player r3 across the net toward an aim point that no opponent
// reaches, where there is one.
PPC_FUNC_IMPL(__imp__sub_8267F088) {
  const uint32_t p = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t point = frame.local(kBufferAt);
  const float reach = image(base, kUnitFloat);
  Split split;
  for (uint32_t i = 0; i < kPoints; ++i) {
    ctx.r3 = point;
    ctx.r4 = p;
    ctx.r5 = kAttackCodes[i];
    sub_826843B0(ctx, base);
    const float x = guest::load_f32(base, point), z = guest::load_f32(base, point + 8);
    split.add(i, covered(ctx, base, p, x, z, reach));
  }
  const uint32_t code = kAttackCodes[pick(ctx, base, split)];
  ctx.r3 = p;
  ctx.r4 = code;
  sub_8267A8B8(ctx, base);
}

// Requests action code r4 for player r3 with random direction bits.
PPC_FUNC_IMPL(__imp__sub_8267F268) {
  const uint32_t p = guest::r32(ctx.r3);
  const auto code = static_cast<uint8_t>(ctx.r4);
  const uint32_t bits = random_bits(ctx, base);
  VolleyActionRequest& r = action_request(base, p);
  r.code = code;
  r.frames = 0;
  contact_target(ctx, base, p, bits);
}

// Refreshes the contact target of player r3's requested action in action
// states 2 and 3: with a pad player on the team, a pass (codes 2, 3) takes
// the team's posted direction turned to this player's view; otherwise random
// direction bits.
PPC_FUNC_IMPL(__imp__sub_8267F2C8) {
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyBallState& b = ball(base);
  if (b.contact_player == p && b.contact_state != 5) return;
  if (player_record(base, p).may_play == 0) return;
  const auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * (p & 1));
  VolleyActionRequest& r = action_request(base, p);
  uint32_t bits;
  if (team.pad_member == 1 && (r.code == 2 || r.code == 3)) {
    const uint32_t m = team.direction;
    bits = (m & 0xF0) | ((m & 1) << 1) | ((m & 2) >> 1) | ((m & 4) << 1) | ((m & 8) >> 1);
    r.frames = 0;
  } else {
    bits = random_bits(ctx, base);
  }
  contact_target(ctx, base, p, bits);
}
