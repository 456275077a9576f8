// Camera points of the pool game, pulled by the scene camera every frame: the
// target point (a finish view on the goal, else a follow view ahead of the
// followed character) and the placement around it (elevation, heading, w0,
// distance; angles in 16-bit units until scaled to radians).
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

// Apart from the two integers at the end, these are guest addresses whose values are read at each
// use.
constexpr uint32_t kGoalBlend = 0x820BD90C;
constexpr uint32_t kGoalHeight = 0x82064468;
constexpr uint32_t kLookAheadVersus = 0x8228A5C0, kLookAheadSingle = 0x821CD7A4;
constexpr uint32_t kRivalPosition = 0x833B63C0;
constexpr uint32_t kFollowHeight = 0x823EBE80;
constexpr uint32_t kSideSign = 0x8228B9B0;
constexpr uint32_t kDistance = 0x82289314, kEndDistance = 0x821CB16C;
constexpr uint32_t kFinishDistanceSingle = 0x823EBD74;
constexpr uint32_t kTurnVersus = 0x82289370, kTurnSingle = 0x82E718C4;
constexpr uint32_t kTurnScale = 0x823EBAC8;
constexpr uint32_t kAngleToRadians = 0x823EB9AC;
constexpr uint32_t kFinishTurn = 0x823EBD6C;
constexpr uint32_t kElevation = 0x823EBD70;
constexpr int32_t kEndHeading = 0x8E38;
constexpr int32_t kHeadingOffset = 0x6444;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
int32_t result(uint8_t* base, bool rival) { return side_at(base, side_address(rival)).result; }
bool versus(uint8_t* base) { return pool_state(base).versus.get() != 0; }

// State 3 or 4 with a side at the goal.
bool finish_view(uint8_t* base) {
  // Once the results step sets state 7 this turns false even with a side still at the goal, so it
  // cannot hold together with end_view.
  const int32_t state = pool_state(base).state;
  return (state == kPlay || state == kFinishTally) &&
         (result(base, false) == kAtGoal || result(base, true) == kAtGoal);
}
// State 7 after the player reached the goal, or any versus end.
bool end_view(uint8_t* base) {
  return pool_state(base).state.get() == kEnd && (versus(base) || result(base, false) == kAtGoal);
}

void store4(uint8_t* base, uint32_t at, const float (&v)[4]) {
  for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, at + 4 * l, v[l]);
}

}  // namespace

// Camera target point: r3 = 16-byte output (left in r3), r4 not read.
PPC_FUNC_IMPL(__imp__sub_82699008) {
  guest::Frame frame(ctx, base, 0x80);
  // Kept here because r3 is reused for the sine call below; both exits put it back.
  const uint32_t out = r32(ctx.r3);
  PoolGameState& st = pool_state(base);
  const float w0 = f32(base, kZeroFloat);
  const int32_t n = course_goal(base);
  if (finish_view(base)) {
    const be<float>* goal_a = st.course_a[n].point;
    const be<float>* goal_b = st.course_b[n].point;
    const float lift[4] = {w0, f32(base, kGoalHeight), w0, w0};
    float point[4];
    for (uint32_t l = 0; l < 4; ++l) {
      float g = goal_a[l];
      // The blend runs from goal A at 0 to goal B at 1, so 0.5 would give the midpoint. The single
      // variant has no laid-out course B and stays on goal A.
      if (versus(base)) g = guest::fma(goal_b[l].get() - g, f32(base, kGoalBlend), g);
      point[l] = g + lift[l];
    }
    store4(base, out, point);
    st.presentation = 1;
    ctx.r3 = out;
    return;
  }
  float look = f32(base, versus(base) ? kLookAheadVersus : kLookAheadSingle);
  bool rival = false;
  if (versus(base)) {
    const int32_t a = result(base, false), b = result(base, true);
    const bool played_no_more = st.side_a.played.get() <= st.side_b.played.get();
    // With both sides at the goal the rival is followed only if player_won is 0 and side A's
    // played count is not above side B's: 5 against 5 gives the rival, 6 against 5 the player.
    rival = (b == kAtGoal && a != kAtGoal) ||
            (a == kAtGoal && b == kAtGoal && played_no_more && st.player_won.get() == 0) ||
            (a == kFallenIn && st.state.get() == kEnd);
  }
  uint32_t from = rival ? kRivalPosition : kPlayerPosition;
  const uint32_t character = side_at(base, side_address(rival)).character;
  const int32_t angle = character_at(base, character).heading.get() + 0x4000;
  // Replaces only the point: while side A is at position 0 the view starts from course A's start
  // edge, even if the rival was chosen, but the heading stays that of the followed character.
  if (st.side_a.position.get() == 0) from = kCourseA + offsetof(PoolCoursePosition, point);
  float s_point[4];
  for (uint32_t l = 0; l < 4; ++l) s_point[l] = f32(base, from + 4 * l);
  // A fixed height replaces the point's own, so the target does not rise or sink with the
  // character. The end view takes the real height and no look-ahead, which puts the target on the
  // point itself.
  float height = f32(base, kFollowHeight);
  if (end_view(base)) {
    height = s_point[1];
    look = w0;
  }
  ctx.r3 = guest::sign_extend(angle);
  ctx.r4 = frame.local(0x50);
  ctx.r5 = frame.local(0x54);
  sub_8262C1B8(ctx, base);
  const float s = f32(base, frame.local(0x50)), c = f32(base, frame.local(0x54));
  // Same form as the float layout: x moves by the sine with the side sign, z by the cosine. With
  // look 2, sine 0 and cosine 1, x stays and z grows by 2.
  const float side = look * f32(base, kSideSign);
  const float point[4] = {guest::fma(-side, s, s_point[0]), height, guest::fma(look, c, s_point[2]),
                          s_point[3] + w0};
  store4(base, out, point);
  ctx.r3 = out;
}

// Camera placement: r3 = 16-byte output, r4 not read. The finish view circles
// the goal a little every frame.
PPC_FUNC_IMPL(__imp__sub_826992D0) {
  const uint32_t out = r32(ctx.r3);
  PoolGameState& st = pool_state(base);
  const bool vs = versus(base);
  int32_t heading = st.heading.get() + 0x4000;
  // The way back runs the course reversed, hence the half turn: a heading of 0 gives 0x4000 on the
  // way out and 0xC000 on the way back.
  if (st.leg.get() != 0) heading += 0x8000;
  float distance = f32(base, kDistance);
  if (end_view(base)) {
    // The course heading is dropped here. As the finish view is off in state 7, yaw comes from
    // 0x8E38 + 0x6444 = 0xF27C.
    heading = kEndHeading;
    distance = f32(base, kEndDistance);
  }
  const bool finish = finish_view(base);
  if (finish) {
    distance = st.finish_distance.get() + f32(base, vs ? kDistance : kFinishDistanceSingle);
  }
  const float turn = f32(base, vs ? kTurnVersus : kTurnSingle);
  const int32_t turned = heading - guest::to_s32(turn * f32(base, kTurnScale));
  const float to_radians = f32(base, kAngleToRadians);
  float yaw;
  if (finish) {
    be<float>& offset = st.finish_heading;
    // The offset is already in radians, so it is added after the scaling. It is used before it is
    // stepped: from the reset value 0, successive calls see 0, then minus one step, then minus
    // two. A second call in a frame would double the speed.
    yaw = guest::fma(static_cast<float>(turned), to_radians, offset.get());
    offset = offset.get() - f32(base, kFinishTurn);
  } else {
    yaw = static_cast<float>(heading + kHeadingOffset) * to_radians;
  }
  float elevation = f32(base, kElevation);
  if (finish) elevation = elevation + st.finish_elevation.get();
  be<int32_t>& frames = st.display_frames;
  // Counts down once a call in every view and stops at 0, so this routine also drives a timer of
  // the game state.
  if (frames.get() != 0) frames = frames.get() - 1;
  const float placement[4] = {elevation, yaw, f32(base, kZeroFloat), distance};
  store4(base, out, placement);
}
