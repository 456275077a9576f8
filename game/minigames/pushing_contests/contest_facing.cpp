// Facing of the pushing contest's contestants. Facing is steered, not set:
// each contestant has a target heading (P+12, low 16 bits, 65536 units a
// turn) and a turn step per frame (P+16, 0 = no turning), and the bout update
// turns the character's facing word toward the target by at most the step.
// Attacks and their follow-up push turn toward the opponent in their first
// frames, a side step for 15 frames; a hit staggers to a random heading.
#include "minigames/pushing_contests/contact_geometry.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using namespace velra::game::push_contest::contact;

constexpr int32_t kTurnStep = 2730;  // 15 degrees a frame
constexpr int32_t kTurnFrames = 4;   // attacks and the follow-up push
constexpr int32_t kSideStepFrames = 15;
constexpr uint32_t kStaggerRange = 30;  // draws 0..30, centred on 15
constexpr int32_t kStaggerCentre = 15;

constexpr uint32_t kHeadingOffset = 0x8228B9A4;  // subtracted from the arc tangent
constexpr uint32_t kSideZero = 0x823E9434;       // added for contestant 0
constexpr uint32_t kSideOne = 0x82064320;        // added for contestant 1
constexpr uint32_t kRadiansToUnits = 0x823EB94C;
constexpr uint32_t kStaggerScale = 0x823EC23C;

constexpr int32_t kHalfTurn = 0x8000, kFullTurn16 = 0x10000;

}  // namespace

// Face the opponent: r3 = the contest record, r4 = contestant. Sets the
// target heading and turn step by the current move's action state and the
// elapsed frames of its motion.
PPC_FUNC_IMPL(__imp__sub_8269E560) {
  auto& contest = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  const uint32_t i = guest::r32(ctx.r4);
  auto& p = contest.players[i & 1];
  p.turn_step = 0;
  const int32_t n = motion_frames(base, i);
  bool turn = false;
  switch (p.action_state.get()) {
    case 1:
    case 2:
      // An attack without follow-up does not turn at all.
      if (guest::load_u32(base, move_entry(p.move_id) + kMoveFollowUp) == kNoMoveFollowUp) return;
      turn = n < kTurnFrames;
      break;
    case 3: turn = n < kTurnFrames; break;
    case 5:
      if (n < kSideStepFrames) {
        turn = true;
      } else {
        p.turn_step = 0;
        p.target_heading = character_facing(base, i);
      }
      break;
    default: break;
  }
  if (!turn) return;
  p.turn_step = kTurnStep;
  const float theta =
      velra::crt::math_atan2(ctx, base, flush(character_x(base, 0) - character_x(base, 1)),
                             flush(character_z(base, 0) - character_z(base, 1)));
  const float t = flush(flush(theta - image_float(base, kHeadingOffset)) +
                        image_float(base, i == 0 ? kSideZero : kSideOne));
  const int32_t units = guest::to_s32(flush(image_float(base, kRadiansToUnits) * t));
  p.target_heading = static_cast<int32_t>(static_cast<uint32_t>(units) & 0xFFFF);
}

// Stagger after a hit: r3 = the contest record, r4 = contestant. The target
// becomes the facing word less a random offset of -15 to 15 scaled steps;
// the step is the usual one even when the offset is 0.
PPC_FUNC_IMPL(__imp__sub_8269E750) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x60);
  auto& p = guest::at<PushContestState>(base, record).players[i & 1];
  p.turn_step = kTurnStep;
  guest::store_u32(base, frame.local(0x50), kStaggerRange);
  ctx.r3 = frame.local(0x50);
  sub_8273FAB8(ctx, base);
  const auto r = static_cast<int32_t>(guest::r32(ctx.r3));
  const float offset = static_cast<float>(r - kStaggerCentre);
  const int32_t e = guest::to_s32(flush(image_float(base, kStaggerScale) * offset));
  p.target_heading = static_cast<int32_t>(static_cast<uint32_t>(character_facing(base, i)) -
                                          static_cast<uint32_t>(e));
}

// One turning step: r4 = current angle, r5 = target angle (low 16 bits of
// each), r6 = address of the step word. Turns the shorter way by the step
// and returns the new angle in r3; arriving (less than a step left) returns
// the target and clears the step word. A difference of exactly half a turn
// keeps its sign.
PPC_FUNC_IMPL(__imp__sub_8269E7F0) {
  const int32_t current = static_cast<int32_t>(ctx.r4 & 0xFFFF);
  const int32_t target = static_cast<int32_t>(ctx.r5 & 0xFFFF);
  const uint32_t step_word = guest::r32(ctx.r6);
  const auto step = static_cast<int32_t>(guest::load_u32(base, step_word));
  if (step == 0 || current == target) {
    ctx.r3 = static_cast<uint32_t>(current);
    return;
  }
  int32_t d = current - target;
  if (d > kHalfTurn)
    d -= kFullTurn16;
  else if (d < -kHalfTurn)
    d += kFullTurn16;
  if ((d < 0 ? -d : d) < step) {
    guest::store_u32(base, step_word, 0);
    ctx.r3 = static_cast<uint32_t>(target);
    return;
  }
  ctx.r3 = static_cast<uint32_t>(d < 0 ? current + step : current - step) & 0xFFFF;
}
