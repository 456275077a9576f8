// The chase camera's update: from a racer's camera state, craft and race
// records it places a desired eye and look-at point behind the craft, turned
// with the craft's heading of three updates before, and follows them (the eye
// on a horizontal leash, with a limited vertical step, a fractional pull and a
// floor over ground and water; the look-at point with a vertical leash). For
// the racer the water surface is focused on, the stick axes orbit the result
// about a pivot near the rider, and the look-back request swings it round.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_camera/chase_camera.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::chase_camera;
namespace engine = velra::game::engine;

// Distance offset: the factors of its target, the snap threshold and the
// smoothing fraction (which is also the rider blend fraction, the eye's
// vertical leash and the lift's height on take-off).
constexpr uint32_t kLevelFactor = 0x82064494;  // also floor fraction and closeness bound
constexpr uint32_t kOffsetScale = 0x8228BA3C;
constexpr uint32_t kOffsetSnap = 0x822414CC;
constexpr uint32_t kFraction = 0x8228A5C0;
// The rider blend factor, also the floor margin and the raise of an eye that
// meets the look-at point.
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kExtraBase = 0x822A77C4;
constexpr uint32_t kLiftZ = 0x8228BA8C;
constexpr uint32_t kDecay = 0x821CD7A4;
constexpr uint32_t kLiftFollow = 0x8228BA7C;
constexpr uint32_t kLeashStart = 0x823EC200;  // squared
constexpr uint32_t kLeash = 0x82200B40;       // also the look-at point's y follow
constexpr uint32_t kEyeStep = 0x821CE85C;     // also the eye raise in look-back
// The step clamp: thresholds (floats) and the values beyond them (doubles);
// the upper threshold is the eye pull's y factor too.
constexpr uint32_t kStepLow = 0x821CD79C, kStepHigh = 0x821CB0B8;
constexpr uint32_t kStepLowValue = 0x823EC1F0, kStepHighValue = 0x823EC1F8;
constexpr uint32_t kPull = 0x821CE554;
constexpr uint32_t kPullLow = 0x8228A500, kPullLowValue = 0x823EBA38;
constexpr uint32_t kLookAtStep = 0x821CE4D0;
// The angle of view from the craft's speed.
constexpr uint32_t kSpeedScale = 0x823EC120;
constexpr uint32_t kSelectThreshold = 0x8228B9B0;
constexpr uint32_t kSelectFactor = 0x821CE558;
constexpr uint32_t kDifferenceFactor = 0x821CE3C0;
// The orbit: approach fraction of the axis in modes 3 and 6, the axes' snap,
// angle per unit of axis_a, the look-back angle, the centre's z offset in the
// craft's frame, the eye scale and the look-at raise in look-back.
constexpr uint32_t kAxisApproach = 0x821CB190;
constexpr uint32_t kAxisSnap = 0x823EB93C;
constexpr uint32_t kOrbitPerUnit = 0x823EC1E8;
constexpr uint32_t kLookBackAngle = 0x82064320;
constexpr uint32_t kCentreZ = 0x821CE398;
constexpr uint32_t kLookBackScale = 0x82194838;
constexpr uint32_t kLookBackRaise = 0x821E3034;

constexpr uint32_t kLookBackButton = 0x20;
constexpr int32_t kAxisModeApproach = 3, kAxisModeDecay = 6;
constexpr int32_t kDecayCountLimit = 60;

// Frame: lifted point buffer +80, rotation matrix +96, water scratch +160.
constexpr uint32_t kFrameSize = 208;
constexpr uint32_t kPointAt = 80, kMatrixAt = 96, kScratchAt = 160;

float step_clamp(const uint8_t* base, float x) {
  if (!(x - constant(base, kStepLow) >= 0.0f)) return constant_double(base, kStepLowValue);
  if (x - constant(base, kStepHigh) >= 0.0f) return constant_double(base, kStepHighValue);
  return x;
}

// The racer's craft position lifted above the ground under it.
Vec4 lifted_craft(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t state, uint32_t racer) {
  ctx.r3 = buffer;
  ctx.r4 = state;
  ctx.r5 = racer;
  sub_8242E1C8(ctx, base);
  return engine::load_vec4(base, buffer);
}

Vec4 character_position(const uint8_t* base, uint32_t racer) {
  const uint32_t c = kCharacterStates + kCharacterStateSize * racer;
  return {guest::load_f32(base, c + 12), guest::load_f32(base, c + 16),
          guest::load_f32(base, c + 20), constant(base, kZero)};
}

// (v.x, K0, v.z) over its length; a vector of length 0 stays as it is.
Vec4 flat_direction(const uint8_t* base, const Vec4& v) {
  Vec4 d = {v[0], constant(base, kZero), v[2], v[3]};
  const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (squared == 0.0f) return d;
  const float length = std::sqrt(squared);
  for (int i = 0; i < 3; ++i) d[i] = d[i] / length;
  return d;
}

// The focused racer's axis values, by race state and axis mode.
void update_axes(PPCContext& ctx, uint8_t* base, uint32_t state_address, uint32_t racer) {
  auto& state = guest::at<RacerCameraState>(base, state_address);
  const int32_t race_state =
      static_cast<int32_t>(guest::load_u32(base, racer_of(racer) + kRaceState));
  const uint32_t axis = kAxisWords + kAxisWordsSize * racer;
  const int32_t mode = static_cast<int32_t>(guest::load_u32(base, axis));
  const int32_t counter = static_cast<int32_t>(guest::load_u32(base, axis + 4));
  if (race_state >= kStateOffCourse) {
    // Off the course's control the axes die away to the unit clamp's low value.
    for (be<float>* field : {&state.axis_a, &state.axis_b}) {
      const float v = *field * constant(base, kDecay);
      *field =
          std::fabs(v) - constant(base, kAxisSnap) >= 0.0f ? v : constant_double(base, kUnitLow);
    }
  } else if (mode == kAxisModeApproach) {
    state.axis_b = state.axis_b * constant(base, kDecay);
    const float a = state.axis_a;
    state.axis_a = guest::fma(constant(base, kOne) - a, constant(base, kAxisApproach), a);
  } else if (mode == kAxisModeDecay && guest::divw(counter, 3) <= kDecayCountLimit) {
    const float a = state.axis_a;
    state.axis_a = guest::fma(-a, constant(base, kAxisApproach), a);
  } else {
    ctx.r3 = state_address;
    sub_8242E050(ctx, base);
  }
}

}  // namespace

// Chase camera update: r3 = RacerCameraState, r4 = 16-byte eye result, r5 =
// 16-byte look-at result, r6 = float cell of the roll value, r7 = float cell
// of the angle of view. Advances the state by one update and fills all four.
// The state keeps the followed eye and look-at point; the results of the
// focused racer are those turned by its orbit.
PPC_FUNC_IMPL(__imp__sub_8242D1B8) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t state_address = guest::r32(ctx.r3);
  const uint32_t eye_out = guest::r32(ctx.r4);
  const uint32_t look_at_out = guest::r32(ctx.r5);
  const uint32_t roll_out = guest::r32(ctx.r6);
  const uint32_t view_out = guest::r32(ctx.r7);
  auto& state = guest::at<RacerCameraState>(base, state_address);
  const auto racer = static_cast<uint32_t>(static_cast<int32_t>(state.racer));
  const uint32_t race = racer_of(racer);
  const uint32_t craft = craft_of(racer);
  const float k0 = constant(base, kZero), k1 = constant(base, kOne);

  // Distance values: the eye's z offset from the first axis and the smoothed
  // distance offset, whose target follows the race's distance level.
  const float t = distance_factor(base, state);
  {
    const auto level =
        static_cast<float>(static_cast<int32_t>(guest::load_u32(base, race + kDistanceLevel)));
    const float target =
        constant(base, kOffsetScale) * unit_clamp(base, constant(base, kLevelFactor) * level);
    const float old = state.distance_offset;
    state.distance_offset = std::fabs(target - old) - constant(base, kOffsetSnap) >= 0.0f
                                ? guest::fma(target - old, constant(base, kFraction), old)
                                : target;
  }
  const Vec4 eye_offset = {k0, k1, eye_z_offset(base, t) + state.distance_offset, k1};
  const Vec4 look_offset = look_at_offset(base);

  // A reset asked for by the race places the camera with the heading the
  // state still holds from the last update.
  if (guest::load_u32(base, race + kCameraReset) != 0) {
    const Vec4 lifted = lifted_craft(ctx, base, frame.local(kPointAt), state_address, racer);
    ctx.r3 = state_address;
    ctx.r4 = eye_out;
    ctx.r5 = look_at_out;
    engine::set_vreg(ctx, 1, lifted);
    engine::set_vreg(ctx, 2, engine::load_vec4(base, craft + kCraftAngles));
    sub_8242CEF0(ctx, base);
  }
  const Vec4 eye_prev = get(state.eye);
  const Vec4 look_prev = get(state.look_at);

  // The followed point: drawn toward the rider while off the craft, otherwise
  // the lifted craft position with the craft's angles.
  const int32_t race_state = static_cast<int32_t>(guest::load_u32(base, race + kRaceState));
  const int32_t sub_state = static_cast<int32_t>(guest::load_u32(base, race + kRaceSubState));
  const bool off_craft =
      (race_state == 11 || race_state == 12) && (sub_state == 3 || sub_state == 4);
  if (off_craft) {
    const Vec4 between =
        add(engine::load_vec4(base, craft + kCraftPosition), character_position(base, racer));
    Vec4 midpoint;
    for (int i = 0; i < 4; ++i) midpoint[i] = between[i] * constant(base, kHalf);
    put(state.base, blend(get(state.base), midpoint, constant(base, kFraction)));
  } else {
    put(state.base, lifted_craft(ctx, base, frame.local(kPointAt), state_address, racer));
    put(state.rotation, engine::load_vec4(base, craft + kCraftAngles));
  }

  guest::store_f32(base, roll_out, k0);
  guest::store_f32(base, view_out, constant(base, kExtraBase));

  // The history rings. The heading ring has four places: the one read after
  // the index moves on is the heading written three updates earlier.
  put(state.position_ring[state.position_index], get(state.base));
  state.heading_ring[state.heading_index] = state.rotation.y;
  state.tilt_ring[state.tilt_index] = state.rotation.z;
  state.tilt_index = static_cast<int32_t>((static_cast<uint32_t>(state.tilt_index) + 1) % 10);
  state.heading_index = (state.heading_index + 1) & 3;
  const float heading = state.heading_ring[state.heading_index];
  state.position_index = 0;
  const Vec4 followed = get(state.position_ring[0]);

  // Lift while airborne: set while rising, decaying otherwise; g is the
  // factor of the eye's vertical step.
  const bool airborne = guest::load_u32(base, race + kAirborne) == 1;
  float g = k0;
  if (airborne) {
    if (guest::load_f32(base, craft + kCraftMotion + 4) > k0) {
      state.lift.y = constant(base, kFraction);
      state.lift.z = constant(base, kLiftZ);
      g = constant(base, kFraction);
    } else {
      state.lift.y = state.lift.y * constant(base, kDecay);
      state.lift.z = state.lift.z * constant(base, kDecay);
      g = constant(base, kLiftFollow);
    }
  } else {
    put(state.lift, {0.0f, 0.0f, 0.0f, 0.0f});
  }

  // Desired points.
  const engine::Mat4 turn = rotation_y(ctx, base, frame.local(kMatrixAt), heading);
  Vec4 eye_goal = add(followed, transform(turn, add(get(state.lift), eye_offset)));
  eye_goal[3] = k1;
  const Vec4 look_goal = add(followed, transform(turn, look_offset));

  // Eye follow: the horizontal leash, the vertical step, the pull, the floor.
  Vec4 eye = eye_prev;
  const Vec4 d = sub(eye_goal, eye_prev);
  {
    const Vec4 flat = {d[0], k0, d[2], d[3]};
    const float squared = flat[0] * flat[0] + flat[1] * flat[1] + flat[2] * flat[2];
    if (constant(base, kLeashStart) < squared) {
      const float n = std::sqrt(squared);
      const float f = (n - constant(base, kLeash)) / n;
      Vec4 q;
      for (int i = 0; i < 4; ++i) q[i] = guest::fma(f, flat[i], eye_prev[i]);
      q[1] = eye_prev[1];
      eye = blend(eye_prev, q, k1);
    }
  }
  {
    const float dy = eye_goal[1] - eye_prev[1];
    const float leash = constant(base, kFraction);
    if (std::fabs(dy) > leash) {
      const float goal_y = guest::fma(dy, (std::fabs(dy) - leash) / std::fabs(dy), eye_prev[1]);
      const float step = goal_y - eye_prev[1];
      eye[1] += airborne ? step * g : step_clamp(base, constant(base, kEyeStep) * step);
    }
  }
  {
    Vec4 pull = {constant(base, kPull) * d[0], constant(base, kStepHigh) * d[1],
                 constant(base, kPull) * d[2], k0 * d[3]};
    if (!(pull[1] - constant(base, kPullLow) >= 0.0f))
      pull[1] = constant_double(base, kPullLowValue);
    if (pull[1] - constant(base, kStepHigh) >= 0.0f)
      pull[1] = constant_double(base, kStepHighValue);
    eye = add(eye, pull);
  }
  {
    const float ground = ground_height(ctx, base, eye[0], eye[2]);
    const float water = water_height(ctx, base, frame.local(kScratchAt), eye[0], eye[2]);
    const float floor = (ground - water >= 0.0f ? ground : water) + constant(base, kHalf);
    if (!(eye[1] - floor >= 0.0f)) {
      eye[1] = guest::fma(floor - eye[1], constant(base, kLevelFactor), eye[1]);
    }
  }

  // Look-at follow: a vertical leash of K1 and a limited vertical step.
  Vec4 look_at;
  {
    const float dl = look_goal[1] - look_prev[1];
    Vec4 target = look_goal;
    target[1] = look_prev[1];
    if (std::fabs(dl) > k1) {
      target[1] = guest::fma(dl, (std::fabs(dl) - k1) / std::fabs(dl), look_prev[1]);
    }
    const Vec4 dt = sub(target, look_prev);
    const float factors[4] = {k1, constant(base, kLeash), k1, k0};
    for (int i = 0; i < 4; ++i) look_at[i] = guest::fma(factors[i], dt[i], look_prev[i]);
    look_at[1] += step_clamp(base, constant(base, kLookAtStep) * dl);
  }

  // An eye that meets the look-at point is raised.
  {
    const float bound = constant(base, kLevelFactor);
    bool close = true;
    for (int i = 0; i < 3; ++i) {
      const float gap = look_at[i] - eye[i];
      close = close && gap >= -bound && gap <= bound;
    }
    if (close) eye[1] += constant(base, kHalf);
  }

  // The angle of view widens with the craft's speed.
  {
    const float a0 = constant(base, kExtraBase);
    const float speed =
        unit_clamp(base, constant(base, kSpeedScale) * guest::load_f32(base, craft + kCraftSpeed));
    const float o = guest::fma(speed, k0, a0);
    const float q = o - a0;
    float select = a0;
    if (constant(base, kSelectThreshold) - q >= 0.0f) {
      select = o - k1;
    } else if (q - k1 >= 0.0f) {
      select = o + k1;
    }
    const float spread = guest::fma(constant(base, kDifferenceFactor), q, a0);
    guest::store_f32(base, view_out,
                     guest::fma(select - a0, constant(base, kSelectFactor), spread));
  }

  // Look-back: requested on the racer's pad while still racing.
  ctx.r3 = racer;
  sub_824FFF20(ctx, base);
  const uint32_t buttons = guest::load_u32(base, guest::r32(ctx.r3));
  state.look_back = (buttons & kLookBackButton) != 0 && race_state < kStateOffCourse ? 1 : 0;

  put(state.eye, eye);
  put(state.look_at, look_at);

  Vec4 eye_result = eye, look_result = look_at;
  if (racer == guest::load_u32(base, kWaterSurface + kWaterFocus)) {
    update_axes(ctx, base, state_address, racer);
    const bool look_back = state.look_back != 0;
    const float angle =
        look_back ? constant(base, kLookBackAngle) : constant(base, kOrbitPerUnit) * state.axis_a;
    const engine::Mat4 orbit = rotation_y(ctx, base, frame.local(kMatrixAt), angle);

    // The orbit's pivot: a point ahead of the rider in the craft's frame, at
    // the height where the line from the previous look-at point through the
    // pivot's direction meets the previous eye's height scale.
    const engine::Mat4 frame_of_craft = engine::load_mat4(base, craft + kCraftMatrix);
    Vec4 centre = character_position(base, racer);
    for (int i = 0; i < 4; ++i) {
      centre[i] = guest::fma(k0, frame_of_craft.m[0][i], centre[i]);
      centre[i] = guest::fma(k0, frame_of_craft.m[1][i], centre[i]);
      centre[i] = guest::fma(constant(base, kCentreZ), frame_of_craft.m[2][i], centre[i]);
    }
    const Vec4 n1 = flat_direction(base, sub(look_prev, centre));
    const Vec4 n2 = flat_direction(base, sub(look_prev, eye_prev));
    // A previous view along the z axis gives no ratio: the pivot takes the
    // previous eye's height.
    const float pivot_y = n2[0] == 0.0f ? eye_prev[1] : n1[0] * eye_prev[1] / n2[0];
    const Vec4 pivot = {centre[0], pivot_y, centre[2], k0};

    const float scale = look_back ? constant(base, kLookBackScale) : k1;
    const float look_raise = look_back ? constant(base, kLookBackRaise) : k0;
    const float eye_raise = look_back ? constant(base, kEyeStep) : k0;
    look_result = add(pivot, transform(orbit, sub(look_at, pivot)));
    Vec4 scaled = sub(eye, pivot);
    for (float& lane : scaled) lane *= scale;
    eye_result = add(pivot, transform(orbit, scaled));
    look_result[1] += look_raise;
    eye_result[1] += eye_raise;
  }
  engine::store_vec4(base, eye_out, eye_result);
  engine::store_vec4(base, look_at_out, look_result);
}
