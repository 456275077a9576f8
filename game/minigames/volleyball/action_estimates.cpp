// The AI plans in frames. These estimators answer an action's length, the
// time a player still needs for its action chain, the whole frames it needs
// to approach a point and take up the ball there, the time the partner needs
// to reach the player's contact target and be free, and the frames until a
// player can play at a point. They only read.
#include <cmath>
#include <cstddef>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/approach_time.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kWalkUpLimit = 0x821CE4A4;  // D: the run-up beyond it; the partner margin
constexpr uint32_t kShortestPartnerTime = 0x821E2790;
constexpr uint32_t kPlayReach = 0x823EBBA8;  // distance covered without stepping
constexpr uint32_t kFramesPerDistance = 0x821CE7D4;
constexpr uint32_t kPlayAction = 0x82B1D7D8;  // u16: the action whose first phase is added
constexpr uint32_t kChainLimit = 12;
constexpr uint8_t kPlayingState = 3;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// An action's length in frames: its fixed length, else the sum of its three
// phases, both to 16 bits; no action has length 0.
uint16_t action_length(uint8_t* base, uint16_t id) {
  const VolleyActionTiming e = action_timing(base, id);
  if (e.fixed_length.get() != 0) return static_cast<uint16_t>(e.fixed_length.get() + 1);
  return static_cast<uint16_t>(e.contact_frames.get() + e.contact_mark.get() + e.third_mark.get());
}

float ceiling(PPCContext& ctx, uint8_t* base, float value) {
  ctx.f1 = value;
  sub_829EBBF0(ctx, base);
  return static_cast<float>(ctx.f1);
}

float time_left(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8267C200(ctx, base);
  return static_cast<float>(ctx.f1);
}

float approach_frames(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t point) {
  ctx.r3 = p;
  ctx.r4 = point;
  sub_8267C110(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// r3 = the length in frames of action r3.
PPC_FUNC_IMPL(__imp__sub_8267C340) { ctx.r3 = action_length(base, static_cast<uint16_t>(ctx.r3)); }

// f1 = the frames player r3 still needs for its current action and the
// classed actions that follow it (at most 12 of them).
PPC_FUNC_IMPL(__imp__sub_8267C200) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const CharacterState& s = character(base, p);
  if (s.action_state == 0) {
    ctx.f1 = image(base, kNeutralFloat);
    return;
  }
  const uint16_t m = s.action;
  ctx.r3 = m;
  sub_8267C340(ctx, base);
  const auto length = static_cast<float>(static_cast<uint16_t>(ctx.r3));
  float r = length - (s.played.get() - image(base, kUnitFloat));
  uint16_t n = following_action(base, m);
  for (uint32_t k = 0; k < kChainLimit; ++k) {
    if (n == kNoAction || action_class(base, n) == 0) break;
    r = static_cast<float>(action_length(base, n)) + r;
    n = following_action(base, n);
  }
  ctx.f1 = r;
}

// f1 = the whole frames player r3 needs to approach the point at r4 from
// where its current action leads and take up the ball there.
PPC_FUNC_IMPL(__imp__sub_8267C110) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const uint32_t point = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  const uint32_t from = frame.local(80);
  ctx.r3 = p;
  ctx.r4 = from;
  sub_8268C498(ctx, base);
  const Approach a = approach_to(ctx, base, from, point, kWalkUpLimit);
  ctx.f1 = ceiling(ctx, base, a.total);
}

// f1 = the frames the partner of player r3 needs to reach r3's contact
// target and be free, at least the shortest partner time.
PPC_FUNC_IMPL(__imp__sub_8267C3A0) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const uint32_t partner = p ^ 2u;
  const uint32_t target = kPlayerRecords + 92 * p + offsetof(VolleyPlayerRecord, target);
  const float a = approach_frames(ctx, base, partner, target);
  const float b = time_left(ctx, base, partner);
  const float f = image(base, kWalkUpLimit) + (b + a);
  const float shortest = image(base, kShortestPartnerTime);
  ctx.f1 = f < shortest ? shortest : f;
}

// f1 = the frames until player r3 can play at the point r4: what is left of
// the contact phase while it plays, else the frames to cover the distance
// beyond its reach plus the first phase of the play action.
PPC_FUNC_IMPL(__imp__sub_8267C928) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const auto& at = guest::at<VolleyVec3>(base, guest::r32(ctx.r4));
  const CharacterState& s = character(base, p);
  if (s.action_state == kPlayingState) {
    const float contact = action_timing(base, s.action).contact_frames.get();
    ctx.f1 = contact - s.played.get();
    return;
  }
  const float zero = image(base, kNeutralFloat);
  const float dx = s.position.x.get() - at.x.get();
  const float dy = zero - at.y.get();
  const float dz = s.position.z.get() - at.z.get();
  const float inner = guest::fma(dz, dz, dy * dy);
  const float l = std::sqrt(guest::fma(dx, dx, inner));
  float g = l - image(base, kPlayReach);
  if (g < zero) g = zero;
  const float frames = ceiling(ctx, base, g * image(base, kFramesPerDistance));
  const float first_phase =
      action_timing(base, guest::load_u16(base, kPlayAction)).contact_frames.get();
  ctx.f1 = frames + first_phase;
}
