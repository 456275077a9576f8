// The pushing contest's computer opponent. It plays a contestant by writing
// direction events into the same histories a pad fills, so the moves, their
// timing rules and the follow-up push are exactly those of a human; it only
// decides which event to press and when, from a per-girl profile of
// percentages and a wait time.
#include <cmath>

#include "minigames/pushing_contests/push_contest.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;

// Per-girl profile (game data, 28 bytes per girl 0 to 8).
struct PushContestCpuProfile {
  be<uint32_t> push;            // +0: push share
  be<uint32_t> retreat;         // +4: retreat share (then follow up)
  be<uint32_t> second_retreat;  // +8
  be<uint32_t> reaction;        // +12: chance to react to a decided move
  be<uint32_t> wait_frames;     // +16: wait after a wait choice
  be<uint32_t> retreat_on_3;    // +20: chance to retreat in own state 3
  be<uint32_t> retreat_on_4;    // +24: chance of the second retreat in own state 4
};
static_assert(sizeof(PushContestCpuProfile) == 28);
constexpr uint32_t kProfiles = 0x82AC1BB8;

// Plans (PushContestPlayer +184).
constexpr int32_t kPlanWait = 0, kPlanPush = 1, kPlanRetreatFollow = 2, kPlanRetreat = 3;
constexpr int32_t kPlanSide = 5;

constexpr uint32_t kMoveSize = 48, kMoveCancelFrame = 36;
constexpr uint32_t kControlByte = 0, kCodeByte = 1, kBusyByte = 56, kFacing = 24;
constexpr uint32_t kElapsed = 0x834271F0;  // motion playback word, 288 bytes per character
constexpr int32_t kFollowUpFrames = 5;

// Image constants.
constexpr uint32_t kAngleScale = 0x823EB9AC;
constexpr uint32_t kPi = 0x82064320, kMinusPi = 0x823EB8E8, kTwoPi = 0x821E0854;
constexpr uint32_t kFacingThreshold = 0x823EC418;

uint32_t character_address(uint32_t i) { return kCharacterStates + kCharacterStateSize * i; }
int32_t elapsed(const uint8_t* base, uint32_t i) {
  return static_cast<int32_t>(guest::load_u32(base, kElapsed + 288 * i));
}

uint32_t percent_draw(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, 100);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return guest::r32(ctx.r3);
}

// The facing difference of contestant 0 against contestant 1 in radians,
// wrapped once into [-pi, pi].
float facing_difference(const uint8_t* base) {
  const float scale = guest::load_f32(base, kAngleScale);
  const auto f0 =
      static_cast<float>(guest::load_u32(base, character_address(0) + kFacing) & 0xFFFF);
  const auto f1 =
      static_cast<float>(guest::load_u32(base, character_address(1) + kFacing) & 0xFFFF);
  float d = guest::fma(f0, scale, -(f1 * scale));
  if (d > guest::load_f32(base, kPi)) {
    d = d - guest::load_f32(base, kTwoPi);
  } else if (d < guest::load_f32(base, kMinusPi)) {
    d = d + guest::load_f32(base, kTwoPi);
  }
  return d;
}

// The plan a share draw r picks: push, retreat with follow-up, retreat, or
// `otherwise` (shares compared unsigned, one after the other).
int32_t share_plan(const PushContestCpuProfile& p, uint32_t r, int32_t otherwise) {
  if (r < p.push) return kPlanPush;
  if (r - p.push < p.retreat) return kPlanRetreatFollow;
  if (r - p.push - p.retreat < p.second_retreat) return kPlanRetreat;
  return otherwise;
}

// One computer contestant's turn: at most one event, plan and countdown.
void play(PPCContext& ctx, uint8_t* base, PushContestState& r, uint32_t k) {
  const uint32_t o = 1 - k;
  const uint32_t c = character_address(k);
  const uint32_t girl = guest::load_u8(base, kGirlIndexTable + guest::load_u8(base, c + kCodeByte));
  // An absent girl has no profile: the contestant is left alone.
  if (girl >= kGirlCount) return;
  const auto& p =
      guest::at<PushContestCpuProfile>(base, kProfiles + sizeof(PushContestCpuProfile) * girl);
  PushContestPlayer& me = r.players[k];
  const PushContestPlayer& other = r.players[o];
  // Pad directions: the move choice multiplies them by the side sign.
  const int32_t forward = k == 0 ? 1 : -1;
  auto& x_event = r.x_history[k][0];
  auto& y_event = r.y_history[k][0];

  const int32_t state = me.action_state;
  bool decide = state == 0 || state == 5;
  if (!decide && guest::load_u8(base, c + kBusyByte) == 0) {
    const auto cancel = static_cast<int32_t>(guest::load_u32(
        base,
        kMoveTable + kMoveSize * static_cast<uint32_t>(int32_t{me.move_id}) + kMoveCancelFrame));
    decide = cancel > 0 && elapsed(base, k) >= cancel;
  }
  if (decide) {
    // React to a move the opponent decided on, one frame after it started.
    const uint32_t reaction = percent_draw(ctx, base);
    if (reaction < p.reaction && other.mode == 1 && elapsed(base, o) == 1) {
      if (other.action_state == 3) {
        me.cpu_plan = kPlanRetreatFollow;
        x_event = -forward;
      } else if (other.action_state == 1) {
        me.cpu_plan = kPlanRetreat;
        x_event = -forward;
      } else {
        me.cpu_plan = kPlanPush;
        x_event = forward;
      }
      return;
    }
    uint32_t share = percent_draw(ctx, base);
    const float d = facing_difference(base);
    const float zero = guest::load_f32(base, kConstZero);
    if (std::fabs(d) >= guest::load_f32(base, kFacingThreshold)) {
      if (me.cpu_countdown != 0) {
        me.cpu_countdown = me.cpu_countdown - 1;
        return;
      }
      if (state == 3 && percent_draw(ctx, base) < p.retreat_on_3) {
        share = p.push;
      } else if (state == 4 && percent_draw(ctx, base) < p.retreat_on_4) {
        share = p.push + p.retreat;
      }
      const int32_t plan = share_plan(p, share, kPlanWait);
      me.cpu_plan = plan;
      if (plan == kPlanPush) {
        x_event = forward;
      } else if (plan != kPlanWait) {
        x_event = -forward;
      } else {
        me.cpu_countdown = static_cast<int32_t>(uint32_t{p.wait_frames});
      }
    } else {
      // Facing the opponent: no waiting, a side step instead.
      me.cpu_countdown = 0;
      const int32_t plan = share_plan(p, share, kPlanSide);
      me.cpu_plan = plan;
      if (plan == kPlanPush) {
        x_event = forward;
      } else if (plan != kPlanSide) {
        x_event = -forward;
      } else {
        y_event = d > zero ? -1 : 1;
      }
      return;
    }
  }
  // Follow-up: a retreat planned to follow up pushes within the first frames
  // of its own state-3 move.
  if (me.cpu_plan == kPlanRetreatFollow && me.action_state == 3 &&
      elapsed(base, k) <= kFollowUpFrames) {
    x_event = forward;
  }
}

}  // namespace

// Computer opponent: r3 = the contest record. While the bout runs, plays
// each contestant whose control byte is set.
PPC_FUNC_IMPL(__imp__sub_8269E930) {
  auto& r = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  if (r.out != 0) return;
  for (uint32_t k = 0; k < kPlayerCount; ++k) {
    if (guest::load_u8(base, character_address(k) + kControlByte) == 0) continue;
    play(ctx, base, r, k);
  }
}
