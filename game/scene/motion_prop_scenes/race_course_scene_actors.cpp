// The race course scene's five actors: construction, the start of an
// action, the per-frame step with its frame events and heading turn, and the
// pose matrix of the action's frame table.
#include <array>
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/motion_prop_scenes/race_course_scene.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

namespace tl = velra::game::scene_timeline;
using guest::load_f32;
using guest::load_f64;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// Plays one action at a time on an actor's motion prop and turns a table of per-frame angles into
// the actor's world matrix. Starting an action fills the actor record with its tables, origin and
// heading; the per-frame call then advances the prop, raises frame events and rebuilds the matrix
// until the prop reports that it has stopped. The record in guest memory is the state these steps
// share. An action must be started before a playing frame runs, because the frame reads the tables
// and last frame stored at the start.
constexpr uint32_t kZeroFloat = 0x823E9434;
constexpr uint32_t kUnitFloat = 0x82063DE0;

// Actor fields.
constexpr uint32_t kEventNode = 0x00;
constexpr uint32_t kMatrix = 0x20;
constexpr uint32_t kEventFirst = 0x78;
constexpr uint32_t kEventSecond = 0x7C;
constexpr uint32_t kEventSeen = 0x80;
constexpr uint32_t kEventCode = 0x84;
constexpr uint32_t kSimRecord = 0xA0;  // +0 rig record
constexpr uint32_t kSimOwner = 0xAC;
constexpr uint32_t kProp = 0xF0;
constexpr uint32_t kPoseObject = 0x160;
constexpr uint32_t kOrigin = 0x1B0;
constexpr uint32_t kSecondVector = 0x1C0;
constexpr uint32_t kHeading = 0x1D0;
constexpr uint32_t kParameter = 0x1D4;
constexpr uint32_t kPlaying = 0x1D8;
constexpr uint32_t kPlayback = 0x1DC;
constexpr uint32_t kFrameTable = 0x1E0;
constexpr uint32_t kEventTable = 0x1E4;
constexpr uint32_t kLastFrame = 0x1E8;
constexpr uint32_t kLastEventCode = 0x1EC;
constexpr uint32_t kLastEventValue = 0x1F0;
constexpr uint32_t kActionClass = 0x1F4;
// Cleared at each start, so an action begins on the heading it was given; while non-zero, each
// playing frame turns the heading toward the target.
constexpr uint32_t kTurning = 0x1F8;

// Motion prop methods.
constexpr uint32_t kPropPlayback = 0;
constexpr uint32_t kPropPhase = 4;
constexpr uint32_t kPropPlaying = 5;
constexpr uint32_t kPropPosition = 9;
constexpr uint32_t kPropAnimation = 12;
constexpr uint32_t kPropPose = 14;
constexpr uint32_t kPropFrame = 17;
constexpr uint32_t kPropAdvance = 19;
constexpr uint32_t kPropLoop = 21;
constexpr uint32_t kPropAtLast = 22;
constexpr uint32_t kPropPrepare = 23;
constexpr uint32_t kPropBegin = 24;

// One word per action class. Eight words fill the 32 bytes up to kEventValues, which fits the
// classes 0 to 7 that the action step passes in.
constexpr uint32_t kActionSounds = 0x82B80EF8;
constexpr uint32_t kEventValues = 0x82B80F18;
constexpr uint32_t kSimObjects = 0x82B804C4;
constexpr uint32_t kEventCodes = 3;

std::array<float, 4> lanes(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}

// Arguments other than the object must already be in ctx, and a result comes back in the same
// registers, so it has to be read before the next call.
void prop_method(PPCContext& ctx, uint8_t* base, uint32_t actor, uint32_t slot) {
  guest::call_virtual(ctx, base, actor + kProp, slot);
}
uint32_t prop_frame(PPCContext& ctx, uint8_t* base, uint32_t actor) {
  prop_method(ctx, base, actor, kPropFrame);
  return r32(ctx.r3);
}
// The prop's position: a vector at the address slot 9 returns.
uint32_t prop_position(PPCContext& ctx, uint8_t* base, uint32_t actor, uint32_t buffer) {
  const uint32_t table = load_u32(base, actor + kProp);
  // The vector comes back through a buffer, so the buffer takes r3 and the object moves to r4;
  // prop_method cannot make this call.
  ctx.r3 = buffer;
  ctx.r4 = actor + kProp;
  guest::call_indirect(ctx, base, load_u32(base, table + 4 * kPropPosition));
  return r32(ctx.r3);
}

// The pose of the actor into `out`: the action's angles at the prop's phase,
// then the heading and the action origin.
void pose_matrix(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t actor) {
  guest::Frame frame(ctx, base, 0xB0);
  prop_position(ctx, base, actor, frame.local(0x50));
  int32_t f = static_cast<int32_t>(prop_frame(ctx, base, actor));
  prop_method(ctx, base, actor, kPropPhase);
  const float t = static_cast<float>(ctx.f1);
  const int32_t last = static_cast<int32_t>(load_u32(base, actor + kLastFrame));
  // The frame is held as signed so that a negative one clamps to 0. The last frame must be at
  // least 0: with -1, the second clamp would move f back to -1, one row before the table.
  if (f < 0) f = 0;
  if (last < f) f = last;
  // Rows are 16 bytes and the first three floats are the angles, so frame 3 starts at byte 48. The
  // blend also reads row f + 1, even when f is the last frame, so the table needs a readable row
  // after it.
  const uint32_t entry = load_u32(base, actor + kFrameTable) + 16 * static_cast<uint32_t>(f);
  // Linear blend of two rows by the phase: if the unit word holds 1, t = 0.25 turns angles 10 and
  // 20 into 12.5 before scaling.
  const float w = load_f32(base, kUnitFloat) - t;
  const float scale = load_f32(base, 0x823EB8F8);
  float a[3];
  for (int k = 0; k < 3; ++k)
    a[k] = (w * load_f32(base, entry + 4 * k) + t * load_f32(base, entry + 16 + 4 * k)) * scale;
  const uint32_t local = frame.local(0x60);
  // Each builder writes to the same stack matrix, so the result is loaded by value before the next
  // call overwrites it.
  auto rotation = [&](PPCFunc* builder, float angle) {
    ctx.r3 = local;
    ctx.f1 = angle;
    builder(ctx, base);
    return engine::load_mat4(base, local);
  };
  engine::Mat4 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // The order of the factors matters: the action's three angles, then the heading through the same
  // builder as the second angle, then the origin, which comes last so that no rotation moves it.
  m = engine::multiply(m, rotation(sub_82417988, a[0]));
  m = engine::multiply(m, rotation(sub_82417A58, a[1]));
  m = engine::multiply(m, rotation(sub_82417B28, a[2]));
  m = engine::multiply(m, rotation(sub_82417A58, load_f32(base, actor + kHeading)));
  const auto origin = race_vector(base, actor + kOrigin);
  const engine::Mat4 translation{
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {origin[0], origin[1], origin[2], 1}}};
  m = engine::multiply(m, translation);
  engine::store_mat4(base, out, m);
  // The calls above reuse r3, so the output address is put back as the return value.
  ctx.r3 = out;
}

void pose_into_matrix(PPCContext& ctx, uint8_t* base, uint32_t actor) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t buffer = frame.local(0x50);
  pose_matrix(ctx, base, buffer, actor);
  guest::copy_guest(base, actor + kMatrix, buffer, 64);
}

uint32_t action_sound(const uint8_t* base, uint32_t actor) {
  return load_u32(base, kActionSounds + 4 * load_u32(base, actor + kActionClass));
}

void construct(PPCContext& ctx, uint8_t* base, uint32_t actor) {
  engine::store_mat4(base, actor + kMatrix,
                     {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  const float zero = load_f32(base, kZeroFloat);
  store_f32(base, actor + 0x14, zero);
  store_f32(base, actor + 0x60, zero);
  store_u32(base, actor + 0x18, 1);
  store_u32(base, actor + 0x64, 0xFFFFFFFFu);
  for (uint32_t i = 0; i < 4; ++i)
    store_f32(base, actor + 0xD0 + 4 * i, load_f32(base, kUnitFloat));
  ctx.r3 = actor + kProp;
  guest::call_indirect(ctx, base, 0x825D9AD8);
  // The zero fill covers 0x170 to 0x1AF and stops exactly where kOrigin begins; a larger fill
  // would overwrite the action's fields.
  store_u32(base, actor + kPoseObject, 0x823C0544);
  store_u32(base, actor + kPoseObject + 4, 2);
  guest::fill_guest(base, actor + kPoseObject + 0x10, 0, 64);
}

void start_action(PPCContext& ctx, uint8_t* base) {
  // Every argument is copied out first, because the calls below load the same registers with their
  // own arguments.
  const uint32_t actor = r32(ctx.r3);
  const uint32_t animation = r32(ctx.r6), frames = r32(ctx.r7), events = r32(ctx.r8);
  const uint32_t count = r32(ctx.r9), action = r32(ctx.r10);
  const float heading = static_cast<float>(ctx.f1), parameter = static_cast<float>(ctx.f2);
  const guest::v128 origin = ctx.v[1], second = ctx.v[2];
  float t = load_f32(base, 0x82B803EC) * parameter;
  // From the limit upward the scaled parameter is replaced by a fixed value, and the playback
  // value below is a constant minus the result. A NaN fails the comparison and is kept.
  if (t - load_f32(base, 0x821CE35C) >= 0.0f) t = static_cast<float>(load_f64(base, 0x823EC6D0));
  guest::store_v128(base, actor + kOrigin, origin);
  guest::store_v128(base, actor + kSecondVector, second);
  store_u32(base, actor + kActionClass, action);
  store_f32(base, actor + kHeading, heading);
  store_f32(base, actor + kParameter, parameter);
  store_u32(base, actor + kPlaying, 1);
  store_u32(base, actor + kFrameTable, frames);
  // Stored as an index: a count of 30 gives 29. A count of 0 would wrap to 0xFFFFFFFF, so at least
  // one frame is required.
  store_u32(base, actor + kLastFrame, count - 1);
  store_u32(base, actor + kTurning, 0);
  store_u32(base, actor + kEventTable, events);
  store_f32(base, actor + kPlayback, load_f32(base, 0x821E2EC8) - t);

  ctx.r4 = actor + kPoseObject;
  ctx.r6 = 1;
  prop_method(ctx, base, actor, kPropPose);
  ctx.r4 = animation;
  prop_method(ctx, base, actor, kPropAnimation);
  ctx.f1 = load_f32(base, actor + kPlayback);
  prop_method(ctx, base, actor, kPropPlayback);
  ctx.r4 = 1;
  prop_method(ctx, base, actor, kPropLoop);
  prop_method(ctx, base, actor, kPropPrepare);
  prop_method(ctx, base, actor, kPropBegin);

  // Needs the prop already begun, since the pose reads its frame and phase, and the heading,
  // origin and tables stored above. The matrix is thus set before the first per-frame call.
  pose_into_matrix(ctx, base, actor);

  const uint32_t rig = load_u32(base, actor + kSimRecord);
  ctx.r3 = load_u32(base, actor + kSimOwner);
  // The first entry of the same node table that frame_event indexes by code; r6 gets the base of
  // its value pair table.
  ctx.r4 = load_u32(base, load_u32(base, rig + 24));
  ctx.r5 = 0;
  ctx.r6 = load_u32(base, rig + 28);
  ctx.r7 = 1;
  ctx.r8 = load_u32(base, rig + 16);
  ctx.r9 = 0;
  guest::call_indirect(ctx, base, 0x825C04B0);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t p = prop_position(ctx, base, actor, frame.local(0x50));
  ctx.v[1] = guest::load_v128(base, p);
  ctx.r3 = action_sound(base, actor);
  ctx.r5 = 1;
  ctx.r6 = guest::sign_extend(-1);
  ctx.f1 = load_f32(base, kUnitFloat);
  guest::call_indirect(ctx, base, 0x82668FB8);
}

// The heading turned toward `target` with a bounded step.
void turn_heading(PPCContext& ctx, uint8_t* base, uint32_t actor,
                  const std::array<float, 4>& target) {
  const float h = load_f32(base, actor + kHeading);
  const auto origin = race_vector(base, actor + kOrigin);
  std::array<float, 4> d{};
  for (int i = 0; i < 4; ++i) d[i] = tl::lane_sub(target[i], origin[i]);
  float a = race_forward_angle(ctx, base, d);
  // The routine returns an unsigned angle, so the side comes from the first lane: an angle of 0.5
  // with d[0] = -2 becomes -0.5.
  if (d[0] < 0.0f) a = -a;
  double s = (a - h) * load_f32(base, 0x821CE4BC);
  s = static_cast<float>(s);
  // A step too close to zero is replaced by a fixed one for its sign, with separate limits for
  // each side. A difference of exactly zero takes the positive side.
  if (s >= 0.0) {
    if (static_cast<float>(s) - load_f32(base, 0x823EC628) < 0.0f) s = load_f64(base, 0x823EC640);
  } else if (static_cast<float>(s) - load_f32(base, 0x823EC62C) >= 0.0f) {
    s = load_f64(base, 0x823EC648);
  }
  // The sign is tested again because s may have just been replaced; this pass limits the step at
  // the far end of each side.
  if (s >= 0.0) {
    if (static_cast<float>(s) - load_f32(base, 0x823EC620) >= 0.0f) s = load_f64(base, 0x823EC630);
  } else if (static_cast<float>(s) - load_f32(base, 0x823EC624) < 0.0f) {
    s = load_f64(base, 0x823EC638);
  }
  const float step = static_cast<float>(s);
  float heading;
  // These tests look at the limited step, not at the remaining angle: below the first bound the
  // heading becomes the target angle, above the second the step is subtracted, and otherwise,
  // equality included, it is added.
  if (std::fabs(step) < load_f32(base, 0x823EC628))
    heading = a;
  else if (std::fabs(step) > load_f32(base, 0x82064320))
    heading = h - step;
  else
    heading = h + step;
  store_f32(base, actor + kHeading, heading);
  // Wrapped after the step, so the stored heading stays within one turn for the next frame and the
  // pose.
  store_f32(base, actor + kHeading, tl::wrap_turn_vector(base, load_f32(base, actor + kHeading)));
}

// The frame event of frame f: codes 0 to 2 take their node, value pair and
// value; other codes are ignored.
void frame_event(uint8_t* base, uint32_t actor, uint32_t f) {
  const uint32_t code = load_u32(base, load_u32(base, actor + kEventTable) + 4 * f);
  // The comparison is unsigned, so a code of 0xFFFFFFFF is ignored too and cannot index the
  // three-entry tables.
  if (code >= kEventCodes) return;
  const uint32_t rig = load_u32(base, actor + kSimRecord);
  store_u32(base, actor + kEventNode, load_u32(base, load_u32(base, rig + 24) + 4 * code));
  // A pair is two signed 16-bit values in 4 bytes, so code 2 starts at byte 8. They are widened
  // with their sign: 0xFFFE is stored as 0xFFFFFFFE, which is -2.
  const uint32_t pair = load_u32(base, rig + 28) + 4 * code;
  store_u32(base, actor + kEventFirst,
            static_cast<uint32_t>(int32_t{static_cast<int16_t>(guest::load_u16(base, pair))}));
  store_u32(base, actor + kEventSecond,
            static_cast<uint32_t>(int32_t{static_cast<int16_t>(guest::load_u16(base, pair + 2))}));
  store_u32(base, actor + kEventSeen, 1);
  store_u32(base, actor + kEventCode, code);
  store_u32(base, actor + kLastEventCode, code);
  store_u32(base, actor + kLastEventValue, load_u32(base, kEventValues + 4 * code));
}

uint32_t update(PPCContext& ctx, uint8_t* base) {
  const uint32_t actor = r32(ctx.r3);
  const uint32_t mode = r32(ctx.r5);
  // Taken from v1 before any call, since the position passed to the later call goes into the same
  // register.
  const auto target = lanes(ctx.v[1]);
  uint32_t result = 0;
  if (load_u32(base, actor + kPlaying) == 1 && load_u32(base, kTimingPause) == 0) {
    prop_method(ctx, base, actor, kPropPlaying);
    if (r32(ctx.r3) == 0) {
      // Clearing the flag makes the end report a single one: later calls skip this block and
      // return 0 until an action is started again.
      store_u32(base, actor + kPlaying, 0);
      result = 1;
    } else {
      // Comes before the pose is rebuilt, so this frame's matrix already uses the new heading.
      if (load_u32(base, actor + kTurning) != 0) turn_heading(ctx, base, actor, target);
      const uint32_t before = prop_frame(ctx, base, actor);
      ctx.f1 = load_f32(base, kUnitFloat);
      prop_method(ctx, base, actor, kPropAdvance);
      const uint32_t f = prop_frame(ctx, base, actor);
      if (!(load_u32(base, actor + kLastFrame) > f)) prop_method(ctx, base, actor, kPropAtLast);
      // An event is raised only on a change of frame, so a frame held over several calls does not
      // repeat it. Frames jumped over are not visited: going from 4 to 7 raises the event of 7
      // alone.
      if (f != before) frame_event(base, actor, f);
      ctx.r3 = load_u32(base, actor + kSimOwner);
      ctx.r4 = 1;
      guest::call_indirect(ctx, base, 0x825C0658);
      pose_into_matrix(ctx, base, actor);
      guest::Frame frame(ctx, base, 0x80);
      const uint32_t p = prop_position(ctx, base, actor, frame.local(0x50));
      const auto at = race_vector(base, p), origin = race_vector(base, actor + kOrigin);
      // The prop's position is relative to the action, so the origin is added to each lane to give
      // the world position.
      for (int i = 0; i < 4; ++i)
        guest::v128_set_element(ctx.v[1], i, tl::lane_add(origin[i], at[i]));
      ctx.r3 = action_sound(base, actor);
      guest::call_indirect(ctx, base, 0x826693D0);
    }
  }
  // Runs on every call, also for an idle actor or while the timing pause is set; mode is used
  // nowhere else in this step.
  ctx.r3 = actor + kSimRecord;
  ctx.r4 = load_u32(base, load_u32(base, kSimObjects) + 20);
  ctx.r5 = 1;
  ctx.r6 = mode;
  ctx.r7 = 1;
  guest::call_indirect(ctx, base, 0x825C3FA8);
  return result;
}

}  // namespace

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Constructs an actor: identity matrix, start values, its motion prop and
// pose object.
PPC_FUNC_IMPL(__imp__sub_825E26F8) { construct(ctx, base, r32(ctx.r3)); }
// Starts an action on actor r3.
PPC_FUNC_IMPL(__imp__sub_825E0E70) { start_action(ctx, base); }
// One frame of actor r3; r3 = 1 when its action ended in this call.
PPC_FUNC_IMPL(__imp__sub_825E1050) { ctx.r3 = update(ctx, base); }
// The pose matrix of actor r4 into the 64 bytes at r3; r3 = the buffer.
PPC_FUNC_IMPL(__imp__sub_825E14E8) { pose_matrix(ctx, base, r32(ctx.r3), r32(ctx.r4)); }
