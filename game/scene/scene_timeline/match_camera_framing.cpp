// Framing of the match camera: the follow of the player, the side the camera
// favours, the eased framing offsets, the players' smoothed positions and the
// framing point between them.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/match_camera.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_timeline::match_camera {

namespace {

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
// These are the x and z words of character state 0 (base + 0x0C and + 0x14); follow passes their
// addresses, not their values, to the ground query.
constexpr uint32_t kPlayer0X = 0x833B852C, kPlayer0Z = 0x833B8534;
constexpr uint32_t kJoint0 = 0x833B5340, kJoint1 = 0x833B5380;  // + 2048 per player
constexpr uint32_t kJointStride = 2048;
constexpr uint32_t kBallFirst = 0x8394E878, kBallSecond = 0x8394E890;
constexpr uint32_t kBallPhase = 0x8394E878 + 0x1CD4, kBallDetail = 0x8394E878 + 0x1CD5;
constexpr uint32_t kServingPair = 0x834A393E;  // byte
constexpr uint32_t kPlayerBallWord = 0x3DC;    // of the timeline player
constexpr uint32_t kSpeedFactor = 0x834262A0;  // f32
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kSideLimit = 0x82200800;  // f32, also the second side goal
constexpr uint32_t kFirstSideGoal = 0x823EC694;
constexpr uint32_t kEmptyDivisor = 0x823EB870;  // f64

using Lanes = std::array<float, 4>;

float f(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

Lanes lane_op(const Lanes& a, const Lanes& b, float (*op)(float, float)) {
  return {op(a[0], b[0]), op(a[1], b[1]), op(a[2], b[2]), op(a[3], b[3])};
}

// The fourth lane is subtracted but left out of the sum, so this is a plain x, y, z distance;
// coincident points give 0 because refined_length returns early on a zero square.
float distance(const Lanes& a, const Lanes& b) {
  const Lanes d = lane_op(a, b, lane_sub);
  return refined_length(d[2] * d[2] + (d[0] * d[0] + d[1] * d[1]));
}

// Follow: the object keeps its bearing from the player, at the approached
// distance, on the ground; the frame is rebuilt there with the shot's facing.
void follow(PPCContext& ctx, uint8_t* base, MatchStep& s) {
  const uint32_t slot = s.slot;
  const uint32_t character =
      kCharacterStates + kCharacterStateSize * guest::load_u32(base, slot + kFollowedPlayer);
  const PlanePoint centre{f(base, character + 0x0C), f(base, character + 0x14)};
  const uint32_t held = s.sp + kLocalQueryA;
  guest::store_f32(base, held, centre.z);
  ground_height(ctx, base, centre.x, centre.z, held, kPlayer0X, kPlayer0Z);
  const PlanePoint p{f(base, slot + kFollowPosition), f(base, slot + kFollowPosition + 8)};
  const PlanePoint moved =
      orbit_toward(ctx, base, p, centre, f(base, 0x821CE354), f(base, 0x82064494), false);
  guest::store_f32(base, slot + kFollowPosition, moved.x);
  guest::store_f32(base, slot + kFollowPosition + 8, moved.z);
  // The height is queried after the move, under the new x and z, so the stored y belongs to the
  // point where the frame is placed.
  const float y = ground_height(ctx, base, moved.x, moved.z, held, kPlayer0X, kPlayer0Z);
  guest::store_f32(base, slot + kFollowPosition + 4, y);
  // Only the position follows the player. The facing is read from the slot and not changed here,
  // so the frame slides without turning.
  build_follow_frame(ctx, base, s,
                     static_cast<int32_t>(guest::load_u32(base, slot + kFollowFacing)), moved.x, y,
                     moved.z, slot + kFollowFrame);
  // The slot and the eye track both hold the address of the frame, not a copy, so rebuilding it in
  // place reaches both.
  guest::store_u32(base, slot + kFollowFrameRef, slot + kFollowFrame);
  guest::store_u32(base, slot + kEyeTrackFrame, slot + kFollowFrame);
  guest::store_u32(base, slot + kFrameBuilt, 1);
  guest::store_u8(base, slot + kFrameRebuilt, 1);
}

// Side choice from the player nearest to the ball, and the nudge of the pair
// goal while the serving pair is framed in ball phase 3.
void choose_side(uint8_t* base, uint32_t slot) {
  // Only the automatic sets, which have negative numbers, choose a side; fixed sets keep the goals
  // they have.
  if (static_cast<int32_t>(guest::load_u32(base, slot + kSetInForce)) >= 0) return;
  const bool serving =
      guest::load_u8(base, kBallPhase) == 3 &&
      guest::load_u32(base, slot + kPairSelect) == guest::load_u8(base, kServingPair);
  // A pair goal already stored as kSideLimit fails this strict test, so the search is then skipped
  // and both goals hold until something brings the pair goal back inside the limit.
  if (std::fabs(f(base, slot + kPairGoal)) < f(base, kSideLimit)) {
    const uint32_t ball_word =
        guest::load_u32(base, kTimelinePlayerAddress(base) + kPlayerBallWord);
    const uint32_t ball = (ball_word == 0 || ball_word == 8) ? kBallFirst : kBallSecond;
    const Lanes q{f(base, ball), f(base, ball + 4), f(base, ball + 8), 0.0f};
    uint32_t n = 0;
    float best = distance(q, engine::load_vec4(base, kJoint0));
    for (uint32_t i = 1; i < 4; ++i) {
      const float d = distance(q, engine::load_vec4(base, kJoint0 + kJointStride * i));
      // The strict comparison keeps the lower player number on a tie.
      if (d < best) best = d, n = i;
    }
    if (!serving) {
      // The pair goal separates players 0 and 1 from 2 and 3, the team goal even from odd. With n
      // = 2 the pair goal becomes kSideLimit and the team goal kFirstSideGoal.
      guest::store_f32(base, slot + kPairGoal, f(base, n < 2 ? kFirstSideGoal : kSideLimit));
      guest::store_f32(base, slot + kTeamGoal, f(base, (n & 1) == 0 ? kFirstSideGoal : kSideLimit));
    }
  }
  const uint8_t detail = guest::load_u8(base, kBallDetail);
  if (!serving || detail >= 4) return;
  // While serving, bit 0 of the detail byte sets the team goal, and values 0 and 1 raise the pair
  // goal where 2 and 3 lower it, one nudge per call. The bound is tested before the step, so the
  // goal can pass it by up to one nudge.
  guest::store_f32(base, slot + kTeamGoal, f(base, (detail & 1) ? kSideLimit : kFirstSideGoal));
  const float goal = f(base, slot + kPairGoal);
  const float nudge = f(base, 0x821CE4BC);
  if (detail < 2) {
    if (goal < f(base, 0x821E286C)) guest::store_f32(base, slot + kPairGoal, nudge + goal);
  } else if (f(base, 0x823EC690) < goal) {
    guest::store_f32(base, slot + kPairGoal, goal - nudge);
  }
}

// Player p's joint-0 point a frames back carried forward by a frames of its
// average velocity over the history window [a, b).
Lanes smoothed_point(uint8_t* base, uint32_t p, uint32_t a, uint32_t b) {
  const uint32_t player = kTimelinePlayerAddress(base);
  const int32_t c = static_cast<int32_t>(guest::load_u32(base, player + kHistoryIndex));
  auto h = [&](uint32_t k) -> Lanes {
    if (k >= kHistoryLength) return {0.0f, 0.0f, 0.0f, 0.0f};
    // The history is a ring with the newest sample at c. Stepping back past index 0 wraps to the
    // end, and one addition is enough because k is below the length here.
    int32_t m = c - static_cast<int32_t>(k);
    if (m < 0) m += static_cast<int32_t>(kHistoryLength);
    return engine::load_vec4(
        base,
        player + kHistory + 16 * (kHistoryRows * kHistoryLength * p + static_cast<uint32_t>(m)));
  };
  const float unit = f(base, kUnit);
  Lanes sum{0.0f, 0.0f, 0.0f, 0.0f};
  float n = f(base, kZero);
  // The differences telescope to h(a) - h(b), so the sample at b is read too. With a = 6 and b =
  // 18, twelve steps span samples 6 to 18.
  for (uint32_t k = a; k < b; ++k) {
    sum = lane_op(sum, lane_op(h(k), h(k + 1), lane_sub), lane_add);
    n = n + unit;
    // Past the history every sample is zero: once the count no longer grows
    // nothing changes, so a window scaled by a tiny speed factor ends here.
    if (k > kHistoryLength && n + unit == n) break;
  }
  // An empty window leaves n at zero and would divide by it, so a fixed divisor replaces the
  // count; the sum is zero then as well.
  const double e = (n - unit >= 0.0f) ? n : guest::load_f64(base, kEmptyDivisor);
  const float r = reciprocal_single(e);
  const float scale = static_cast<float>(a);
  Lanes out = h(a);
  // Steady motion lands on the newest sample: at 0.5 a frame with x now 10, h(6) = 7 and h(18) =
  // 1, the average is 0.5 and the result 7 + 6 x 0.5 = 10.
  for (int l = 0; l < 4; ++l) out[l] = lane_add(out[l], lane_mul(scale, lane_mul(r, sum[l])));
  return out;
}

// Dividing by the speed keeps the window equally long in motion: at speed 0.5, 10 frames become
// 20. The added half is for rounding to a whole frame.
uint32_t scaled_frames(const uint8_t* base, uint32_t frames, float speed) {
  const float v = static_cast<float>(frames) / speed + f(base, kHalf);
  return static_cast<uint32_t>(guest::to_s64(v));
}

}  // namespace

void frame_players(PPCContext& ctx, uint8_t* base, MatchStep& s) {
  const uint32_t slot = s.slot;
  // The copy must come before follow, which overwrites the frame in place.
  guest::copy_guest(base, slot + kPreviousFrame, slot + kFollowFrame, 64);
  if (guest::load_u32(base, slot + kFollowFlag) == 0) {
    guest::store_u8(base, slot + kFrameRebuilt, 0);
  } else {
    follow(ctx, base, s);
  }
  // Goals are settled before the offsets are eased, so a new side starts to take effect in the
  // same call.
  choose_side(base, slot);

  const float rest = f(base, kZero);
  const float pair =
      approach(ctx, base, false, f(base, slot + kPairOffset), f(base, slot + kPairGoal), rest,
               f(base, 0x821CE4C8), f(base, 0x821CE554));
  guest::store_f32(base, slot + kPairOffset, pair);
  // The first approach leaves this value in f3 and the second takes it as its rest argument, so no
  // other guest call may come between them.
  const float dead_zone = static_cast<float>(ctx.f3);
  const float team =
      approach(ctx, base, false, f(base, slot + kTeamOffset), f(base, slot + kTeamGoal), dead_zone,
               f(base, 0x821CD504), f(base, kHalf));
  guest::store_f32(base, slot + kTeamOffset, team);

  Lanes P[4];
  for (uint32_t i = 0; i < 4; ++i) P[i] = engine::load_vec4(base, kJoint1 + kJointStride * i);
  // The comparison is signed, so the negative automatic sets are smoothed along with sets 0 and 1.
  // Otherwise the current joint-1 points loaded above are used.
  if (static_cast<int32_t>(guest::load_u32(base, slot + kSetInForce)) <= 1 &&
      guest::load_u32(base, slot + kSmoothingWord) != 3) {
    const float v = f(base, slot + kFieldOfView);
    // A field of view strictly between the two bounds takes an older and longer window, 10 to 30
    // frames back instead of 6 to 18.
    const bool wide = f(base, 0x82B49034) < v && v < f(base, 0x823EC318);
    uint32_t a = wide ? 10 : 6, b = wide ? 30 : 18;
    const float speed = f(base, kSpeedFactor);
    if (!(speed == f(base, kUnit))) {
      a = scaled_frames(base, a, speed);
      b = scaled_frames(base, b, speed);
    }
    for (uint32_t p = 0; p < 4; ++p) P[p] = smoothed_point(base, p, a, b);
  }

  const float half = f(base, kHalf);
  const Lanes halves{half, half, half, half};
  // A is the midpoint of players 0 and 2, B that of players 1 and 3.
  const Lanes A = lane_op(lane_op(P[0], P[2], lane_add), halves, lane_mul);
  const Lanes B = lane_op(lane_op(P[1], P[3], lane_add), halves, lane_mul);
  const float sx = B[0] + A[0], gx = B[0] - A[0], sz = B[2] + A[2], gz = B[2] - A[2];
  const float team_offset = f(base, slot + kTeamOffset);
  float x = sx * half, z = half * sz;
  // Starting midway between A and B, a team offset of 1 would reach B and -1 would reach A. With A
  // at 2, B at 6 and an offset of 0.5, x = 4 + 0.5 x 4 x 0.5 = 5.
  x = guest::fma(team_offset * gx, half, x);
  z = guest::fma(team_offset * gz, half, z);
  const bool second_pair = guest::load_u32(base, slot + kPairSelect) != 0;
  const Lanes& from = second_pair ? P[1] : P[0];
  const Lanes& to = second_pair ? P[3] : P[2];
  const float ex = to[0] - from[0], ez = to[2] - from[2];
  const float pair_offset = f(base, slot + kPairOffset);
  // The pair offset then shifts the point parallel to the line between the selected pair. With
  // players at 1 and 5 and an offset of -0.5, x moves by 4 x -0.5 x 0.5 = -1.
  x = guest::fma(ex * pair_offset, half, x);
  z = guest::fma(pair_offset * ez, half, z);
  // Only x and z of the framing point are written; its height is not set here.
  guest::store_f32(base, slot + kFramingX, x);
  guest::store_f32(base, slot + kFramingZ, z);
}

}  // namespace velra::game::scene_timeline::match_camera
