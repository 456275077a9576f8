// View placement of the match camera: the target toward the framing point and
// at the players' height, the eye from the shot's eye track (or carried with
// the follow frame), the roll track, the view angles, the height lift, the
// ground clearance and the field-of-view class of the distance.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/match_camera.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_timeline::match_camera {

namespace {

// Joint 2 of player 0: check_sight's joint table starts at 0x833B5340 with 64 bytes a joint, and
// 0x833B5340 + 2 * 64 = 0x833B53C0.
constexpr uint32_t kJoint2 = 0x833B53C0;  // + 2048 per player
constexpr uint32_t kJointStride = 2048;
constexpr uint32_t kSceneBytes = 0x833B851C, kSceneIndex = 0x833B745F;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kClearance = 0x8228BBA8;  // f32, above the ground
constexpr uint32_t kRollScale = 0x823EB96C, kRollBack = 0x823EB8DC;
constexpr uint32_t kLowStep = 0x823EB800;     // f64
constexpr uint32_t kHighFactor = 0x823EB870;  // f64

float f(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The scene byte is picked by the index byte at kSceneIndex and widened to 32 bits, so a
// kSceneWord above 255 matches no scene.
bool scene_matches(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, slot + kSceneWord) ==
         guest::load_u8(base, kSceneBytes + guest::load_u8(base, kSceneIndex));
}

// Writes x, y and z alone; the fourth word at the destination keeps its value.
void store_point(uint8_t* base, uint32_t at, const engine::Vec4& v) {
  guest::store_f32(base, at, v[0]);
  guest::store_f32(base, at + 4, v[1]);
  guest::store_f32(base, at + 8, v[2]);
}

// The eye carried from the previous follow frame into the current one.
void carry_eye(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  // The inverse of the previous frame takes the eye into that frame's local coordinates, and the
  // current frame takes it back out, so the eye keeps its place relative to the followed player
  // when the frame moves or turns.
  const engine::Mat4 n =
      engine::scene_inverse(ctx, base, engine::load_mat4(base, slot + kPreviousFrame));
  const uint32_t eye = guest::load_u32(base, slot + kEyeTrackOutput);
  const engine::Vec4 e = engine::load_vec4(base, eye);
  engine::Vec4 l;
  for (int i = 0; i < 4; ++i) {
    // Row vector times matrix with w taken as 1: row 3, the translation, is added whole and e[3]
    // is not read. The additions run z, y, x; another order can change the last bits.
    const float inner = lane_add(n.m[3][i], lane_mul(e[2], n.m[2][i]));
    l[i] = lane_add(lane_add(lane_mul(e[1], n.m[1][i]), inner), lane_mul(e[0], n.m[0][i]));
  }
  const engine::Mat4 c = engine::load_mat4(base, slot + kFollowFrame);
  store_point(base, eye,
              engine::transform_point(engine::row(c, 0), engine::row(c, 1), engine::row(c, 2),
                                      engine::row(c, 3), l[0], l[1], l[2]));
}

// The lift of the target above the players' height, by field of view and
// reach.
void lift_target(uint8_t* base, const MatchStep& s) {
  const uint32_t slot = s.slot;
  const float unit = f(base, kUnit);
  // The same product that place_view later keeps as s.reach, formed here from the distance before
  // the ground clearance.
  const float a = f(base, slot + kSightFraction) * f(base, slot + kDistance);
  const float e = reciprocal_single(guest::load_f64(base, 0x823EC688));
  const float v = f(base, slot + kFieldOfView);
  // k is negative once the field of view passes the limit at 0x823EBE08. Only then does t grow
  // with the field of view; up to the limit it comes from the kLowStep constant.
  const float k = f(base, 0x823EBE08) - v;
  const float m = guest::fma(v, f(base, kRollScale), -f(base, 0x821CD504));
  double t = static_cast<float>((k < 0.0f ? double{m} : guest::load_f64(base, kLowStep)) * e);
  if (t < 0.0) t = guest::load_f64(base, kLowStep);
  if (static_cast<float>(t - unit) >= 0.0f) t = guest::load_f64(base, kHighFactor);
  const float low = f(base, 0x821CE10C), mid = f(base, 0x821CB16C);
  // Nearer than `low` there is no lift, and the target keeps the height place_view has just
  // stored.
  if (low > a) return;
  double p;
  if (mid > a) {
    const double l = guest::fma(double{a - low}, double{f(base, 0x821CE4A4)}, -double{unit});
    const float j = guest::fma(-static_cast<float>(l), f(base, kFlip), unit);
    p = t * j;
  } else if (a < f(base, 0x821CE5A0)) {
    // Falls as a grows past mid. At a = mid + unit the product is zero and j equals the factor of
    // the last branch.
    const float j = guest::fma(unit - (a - mid), f(base, 0x821CE4B8), f(base, 0x821E286C));
    p = t * j;
  } else {
    p = t * f(base, 0x821E286C);
  }
  // A blend by t: (unit - t) of the kZero value plus t * j, which p already holds. It goes on top
  // of s.rise and s.ground, so both must be set before this call.
  const float c = static_cast<float>(unit - t);
  const float lift = guest::fma(c, f(base, kZero), static_cast<float>(p));
  guest::store_f32(base, slot + kTarget + 4, static_cast<float>(lift + s.rise) + s.ground);
}

}  // namespace

void place_view(PPCContext& ctx, uint8_t* base, MatchStep& s) {
  const uint32_t slot = s.slot;
  const uint32_t q4 = s.sp + kLocalQueryA, q5 = s.sp + kLocalQueryB, q7 = s.sp + kLocalQueryC;

  // Target toward the framing point.
  const PlanePoint framing{f(base, slot + kFramingX), f(base, slot + kFramingZ)};
  // The target glides only while a shot is running in an unchanged scene; otherwise it jumps to
  // the framing point. start_shot sets kEyeTrackTime to the kZero word, which fails this strict
  // comparison, so a new shot does not glide over from the old target.
  if (guest::load_u32(base, slot + kRestart) == 0 &&
      f(base, slot + kEyeTrackTime) > f(base, kZero) && scene_matches(base, slot)) {
    const PlanePoint target{f(base, slot + kTarget), f(base, slot + kTarget + 8)};
    const PlanePoint moved =
        orbit_toward(ctx, base, target, framing, f(base, 0x821CE5A0), f(base, 0x821CE85C), true);
    guest::store_f32(base, slot + kTarget, moved.x);
    guest::store_f32(base, slot + kTarget + 8, moved.z);
  } else {
    guest::copy_guest(base, slot + kTarget, slot + kFramingX, 4);
    guest::copy_guest(base, slot + kTarget + 8, slot + kFramingZ, 4);
  }

  // Target height: the framed pair's joint-2 height, not below the ground.
  s.ground =
      ground_height(ctx, base, f(base, slot + kTarget), f(base, slot + kTarget + 8), q4, q5, q7);
  float Qy[4];
  for (uint32_t i = 0; i < 4; ++i) Qy[i] = f(base, kJoint2 + kJointStride * i + 4);
  const bool second_pair = guest::load_u32(base, slot + kPairSelect) != 0;
  // The pairs are players 0 and 2, or 1 and 3. lo and hi are just the first and second of the
  // pair; lo may be the higher one.
  const float lo = second_pair ? Qy[1] : Qy[0], hi = second_pair ? Qy[3] : Qy[2];
  const float half = f(base, kHalf);
  // kPairOffset shifts the height between the two players: 0 gives (hi + lo) * half, 1 gives 2 *
  // half * hi and -1 gives 2 * half * lo.
  const float ty = guest::fma(f(base, slot + kPairOffset) * (hi - lo), half, (hi + lo) * half);
  const float dy = ty - s.ground;
  s.rise = dy >= 0.0f ? double{dy} : guest::load_f64(base, kLowStep);
  guest::store_f32(base, slot + kTarget + 4, static_cast<float>(s.rise + s.ground));

  // Eye track.
  guest::store_u32(base, slot + kEyeTrackOutput, slot);
  guest::store_u32(base, slot + kEyeTrackSecond, slot + 0xAB0);
  // The track starts from the current eye, all four words of it.
  guest::copy_guest(base, slot + kEyeTrackPoint, slot + kEye, 16);
  ctx.r3 = slot;
  ctx.r4 = slot + kEyeTrack;
  sub_82421CF8(ctx, base);
  // On zero the track's point is not used: the eye stays where it is, or is carried along if the
  // follow frame was rebuilt.
  if (guest::r32(ctx.r3) == 0) {
    if (guest::load_u8(base, slot + kFrameRebuilt) != 0) carry_eye(ctx, base, slot);
  } else {
    // Side 1 mirrors the shot. x must be negated before the frame transform, while the point is
    // still local; afterwards it would mirror across the scene's axis instead of the player's.
    if (guest::load_u8(base, slot + kSide) == 1)
      guest::store_f32(base, slot + kEyeTrackPoint, -f(base, slot + kEyeTrackPoint));
    engine::Vec4 v = engine::load_vec4(base, slot + kEyeTrackPoint);
    const uint32_t frame = guest::load_u32(base, slot + kEyeTrackFrame);
    // Without a frame the point is stored untransformed.
    if (frame != 0) {
      const engine::Mat4 m = engine::load_mat4(base, frame);
      v = engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                  engine::row(m, 3), v[0], v[1], v[2]);
    }
    store_point(base, guest::load_u32(base, slot + kEyeTrackOutput), v);
  }

  // Roll track.
  guest::store_f32(base, slot + kRollIn, f(base, kRollScale) * f(base, slot + kRoll));
  guest::store_u32(base, slot + kRollRef, slot + kRollIn);
  guest::store_f32(base, slot + kRollInputIn, f(base, slot + kRollInput) * f(base, kRollScale));
  guest::store_u32(base, slot + kRollInputRef, slot + kRollInputIn);
  guest::copy_guest(base, slot + kRollOut, slot + kRollIn, 4);
  ctx.r3 = slot;
  ctx.r4 = slot + kRollTrack;
  ctx.r5 = 0;
  sub_82423B48(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    float x = f(base, slot + kRollOut);
    // Matches the mirrored x of the eye: a mirrored shot leans the other way.
    if (guest::load_u8(base, slot + kSide) == 1) x = -x;
    const uint32_t ref = guest::load_u32(base, slot + kRollRef);
    guest::store_f32(base, ref, x);
    guest::store_f32(base, slot + kRoll, f(base, ref) * f(base, kRollBack));
  }

  const int32_t direction = static_cast<int32_t>(guest::load_u32(base, slot + kOrbitDirection));
  orbit_pose(ctx, base, slot, direction);
  lift_target(base, s);

  // Ground clearance of target and eye.
  const float clearance = f(base, kClearance);
  // Asked again for the target, and below for the eye at its own x and z, since the ground may
  // differ between them. Both tests only raise a point that is too low.
  const float g2 =
      ground_height(ctx, base, f(base, slot + kTarget), f(base, slot + kTarget + 8), q4, q5, q7);
  if (f(base, slot + kTarget + 4) < clearance + g2)
    guest::store_f32(base, slot + kTarget + 4, clearance + g2);
  const float g3 =
      ground_height(ctx, base, f(base, slot + kEye), f(base, slot + kEye + 8), q4, q5, q7);
  if (f(base, slot + kEye + 4) < g3 + clearance)
    guest::store_f32(base, slot + kEye + 4, g3 + clearance);
  // The lift and the clearance may have changed the heights since the first orbit_pose, so it runs
  // again before kDistance is read for the reach.
  orbit_pose(ctx, base, slot, static_cast<int32_t>(guest::load_u32(base, slot + kOrbitDirection)));

  // Field-of-view class of the reach.
  s.reach = f(base, slot + kSightFraction) * f(base, slot + kDistance);
  const float a2 = s.reach;
  // The first match wins. A reach in none of the bands, such as one exactly on a limit, leaves
  // kWantedView as it was. Only the wanted value changes here; check_sight may widen it and then
  // moves kFieldOfView toward it.
  if (f(base, 0x822895F4) < a2) {
    guest::copy_guest(base, slot + kWantedView, 0x823EBE54, 4);
  } else if (a2 < f(base, 0x821CB16C)) {
    guest::copy_guest(base, slot + kWantedView, 0x823EC684, 4);
  } else if (f(base, 0x821CE5A0) < a2 && f(base, 0x821CE108) > a2) {
    guest::copy_guest(base, slot + kWantedView, 0x823EC680, 4);
  }
}

}  // namespace velra::game::scene_timeline::match_camera
