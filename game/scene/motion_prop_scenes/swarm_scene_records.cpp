// The swarm scene's records: construction, start-up, reset and update of a
// record, the wandering motion and presence of its members, the instance
// build of the members at full presence and the direct draw of the fading
// ones.
#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/motion_prop_scenes/swarm_records.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSwarmRecordTable = 0x823C05E0;
constexpr uint32_t kSwarmEmbeddedTable = 0x823C0544;
constexpr uint32_t kMotionPropConstruct = 0x825D9AD8;

constexpr uint32_t kZero = 0x823E9434;  // K0
constexpr uint32_t kUnit = 0x82063DE0;  // K1, the wander period P
constexpr uint32_t kEaseScale = 0x820BD90C;
constexpr uint32_t kEaseRate = 0x82064320;
constexpr uint32_t kRadiusStep = 0x821CB0B8;
constexpr uint32_t kAngleStep = 0x821CB190;
constexpr uint32_t kInnerRadius = 0x821CE554;
constexpr uint32_t kPresenceLow = 0x823EB800;   // double
constexpr uint32_t kPresenceHigh = 0x823EB870;  // double
constexpr uint32_t kTargetRange = 0x821CE4A4;
constexpr uint32_t kPresenceStep = 0x82064494;
constexpr uint32_t kStartSpread = 0x82064468;
constexpr uint32_t kStartAngle = 0x821E0854;
constexpr uint32_t kStartAngleStep = 0x82B49034;
constexpr uint32_t kCameraPosition = 0x839BC290;
constexpr uint32_t kNearDistance = 0x821CD814;
constexpr uint32_t kFadeHookTable = 0x822A78E8;

// The record's virtual slots (byte offsets / 4).
constexpr uint32_t kRecordStart = 0;
constexpr uint32_t kRecordCentre = 9;
constexpr uint32_t kRecordOrientation = 10;
constexpr uint32_t kRecordPlace = 12;
constexpr uint32_t kRecordEmbedded = 14;
constexpr uint32_t kRecordAdvance = 19;
constexpr uint32_t kRecordTrack = 20;
constexpr uint32_t kRecordSettle = 23;
constexpr uint32_t kRecordShow = 24;
// The instance batch's.
constexpr uint32_t kBatchPrepare = 2;
constexpr uint32_t kBatchClose = 3;
constexpr uint32_t kBatchModel = 5;
constexpr uint32_t kBatchBegin = 11;
constexpr uint32_t kBatchAdd = 13;

bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }

float f(const uint8_t* base, uint32_t address) { return load_f32(base, address); }

SwarmRecord& record_at(uint8_t* base, uint32_t record) {
  return guest::at<SwarmRecord>(base, record);
}

uint32_t member_address(const SwarmRecord& r, uint32_t j) { return r.members + 96 * j; }

uint32_t batch_address(const SwarmRecord& r, uint32_t k) {
  return r.batches + kSwarmBatchSize * (r.first_batch + 2 * k);
}

void call_batch(PPCContext& ctx, uint8_t* base, uint32_t batch, uint32_t slot) {
  guest::call_virtual(ctx, base, batch, slot);
}

// A vector the record returns through one of its virtual slots, copied to `to`.
void record_vector(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t slot, uint32_t to) {
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = frame.local(0x50);
  ctx.r4 = record;
  guest::call_virtual(ctx, base, record, slot);
  guest::copy_guest(base, to, r32(ctx.r3), 16);
}

engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t out, float a) {
  ctx.r3 = out;
  ctx.f1 = a;
  guest::call_indirect(ctx, base, builder);
  return engine::lanes::load_mat4(base, out);
}

engine::Mat4 translation(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

// RotX(-x) RotY(y) RotZ(z) T(c) from a centre and Euler angles.
engine::Mat4 record_matrix(PPCContext& ctx, uint8_t* base, uint32_t centre, uint32_t angles) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t out = frame.local(0x50);
  engine::Mat4 m = rotation(ctx, base, 0x82417988, out, -f(base, angles));
  m = engine::lanes::multiply(m, rotation(ctx, base, 0x82417A58, out, f(base, angles + 4)));
  m = engine::lanes::multiply(m, rotation(ctx, base, 0x82417B28, out, f(base, angles + 8)));
  return engine::lanes::multiply(
      m, translation(f(base, centre), f(base, centre + 4), f(base, centre + 8)));
}

// A member matrix routine with the member in r4 and M by value from r5; the
// matrix is left at `out`.
void member_matrix(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t out, uint32_t member,
                   const engine::Mat4& m) {
  engine::lanes::pass_matrix(ctx, base, m, 2);
  ctx.r3 = out;
  ctx.r4 = member;
  routine(ctx, base);
}

float guest_cos(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  guest::call_indirect(ctx, base, 0x829ECF20);
  return static_cast<float>(ctx.f1);
}

float guest_sin(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  guest::call_indirect(ctx, base, 0x829ECE48);
  return static_cast<float>(ctx.f1);
}

float unit_random(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, 0x8273F948);
  return static_cast<float>(ctx.f1);
}

// The length of the first three components as the record computes it: the
// squared length times its reciprocal square root after one Newton step.
float distance3(float x, float y, float z) { return scene_timeline::lane_length3({x, y, z, 0.0f}); }

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

// ---- Members ----

// Eased value of a wander block.
PPC_FUNC_IMPL(__imp__sub_825DA0B8) {
  const auto& b = guest::at<WanderBlock>(base, r32(ctx.r3));
  const float k1 = f(base, kUnit);
  const float t = b.phase;
  const float from = b.from, to = b.to;
  const float c = guest_cos(ctx, base, f(base, kEaseRate) * (t + k1));
  const float h = f(base, kEaseScale) * (c + k1);
  ctx.f1 = (k1 - h) * from + h * to;
}

// The member's position on its shell from the eased elevation, azimuth and
// radius, in that order.
PPC_FUNC_IMPL(__imp__sub_825DA6C0) {
  const uint32_t member = r32(ctx.r3);
  auto eased = [&](uint32_t block) {
    ctx.r3 = member + block;
    guest::call_indirect(ctx, base, 0x825DA0B8);
    return static_cast<float>(ctx.f1);
  };
  const float a = eased(offsetof(SwarmMember, elevation));
  const float b = eased(offsetof(SwarmMember, azimuth));
  const float c = eased(offsetof(SwarmMember, radius));
  const float cos_a = guest_cos(ctx, base, a), sin_a = guest_sin(ctx, base, a);
  const float cos_b = guest_cos(ctx, base, b), sin_b = guest_sin(ctx, base, b);
  auto& m = guest::at<SwarmMember>(base, member);
  m.position[0] = c * cos_a * cos_b;
  m.position[1] = c * sin_a;
  m.position[2] = c * cos_a * sin_b;
  m.position[3] = c * f(base, kZero);
}

// One step of a wander block by f1: a segment ends only when the phase
// passes the period; one random draw is made on every call.
PPC_FUNC_IMPL(__imp__sub_825DA130) {
  const uint32_t block = r32(ctx.r3);
  auto& b = guest::at<WanderBlock>(base, block);
  const float period = f(base, kUnit);
  const float p = b.phase + static_cast<float>(ctx.f1);
  b.phase = p;
  const bool ends = period - p < 0.0f;
  const float old_to = b.to;
  if (ends) b.from = old_to;
  guest::Frame frame(ctx, base, 0x70);
  store_f32(base, frame.local(0x50), f(base, kTargetRange));
  ctx.r3 = frame.local(0x50);
  guest::call_indirect(ctx, base, 0x8273F890);
  const float v = static_cast<float>(ctx.f1);
  const float candidate = guest::fma(static_cast<float>(b.step), v - period, old_to);
  if (ends) {
    b.phase = p - period;
    b.to = candidate;
  }
}

// Member start: nine uniform draws for the three blocks, the position, then
// one raw draw for the start cell. r5 = rows, r6 = columns, f1 = scale.
PPC_FUNC_IMPL(__imp__sub_825DA1C8) {
  const uint32_t member = r32(ctx.r3);
  const float s = static_cast<float>(ctx.f1);
  const uint32_t rows = r32(ctx.r5), columns = r32(ctx.r6);
  const float period = f(base, kUnit);
  auto& m = guest::at<SwarmMember>(base, member);
  m.shown = 3;
  const float u1 = unit_random(ctx, base);
  m.radius.step = f(base, kPresenceStep) * s;
  const float a = f(base, kStartSpread) * u1;
  const float t = guest::fma(a, a, -period);
  const float from = -t * s;
  m.radius.from = from;
  m.radius.to = guest::fma(static_cast<float>(m.radius.step), unit_random(ctx, base), from);
  m.radius.phase = unit_random(ctx, base);
  const float angle = f(base, kStartAngle);
  const uint32_t angle_step = load_u32(base, kStartAngleStep);
  m.elevation.from = unit_random(ctx, base) * angle;
  store_u32(base, member + offsetof(SwarmMember, elevation) + 12, angle_step);
  m.elevation.to = guest::fma(static_cast<float>(m.elevation.step), unit_random(ctx, base),
                              static_cast<float>(m.elevation.from));
  m.elevation.phase = unit_random(ctx, base);
  m.azimuth.from = angle * unit_random(ctx, base);
  store_u32(base, member + offsetof(SwarmMember, azimuth) + 12, angle_step);
  const float u8 = unit_random(ctx, base);
  m.azimuth.to =
      guest::fma(u8, static_cast<float>(m.azimuth.step), static_cast<float>(m.azimuth.from));
  m.azimuth.phase = unit_random(ctx, base);
  ctx.r3 = member;
  guest::call_indirect(ctx, base, 0x825DA6C0);
  guest::copy_guest(base, member + 16, member, 16);
  guest::call_indirect(ctx, base, 0x8273FA10);
  const uint32_t n = r32(ctx.r3);
  m.presence = period;
  const uint32_t cell = checked_remainder(ctx, n, rows * columns);
  m.ticks = cell;
  if (columns == 0) checked_remainder(ctx, cell, columns);  // the divide trap
  m.frame = guest::divwu(cell, columns);
}

// Member step: unpaused, its tick and frame, its three blocks (the radius
// kept within [R x inner factor, R]) and its position; always its presence.
PPC_FUNC_IMPL(__imp__sub_825DA310) {
  const uint32_t member = r32(ctx.r3);
  const uint32_t frames = r32(ctx.r4), ticks_per_frame = r32(ctx.r5);
  const float radius = static_cast<float>(ctx.f1);
  auto& m = guest::at<SwarmMember>(base, member);
  if (!paused(base)) {
    const uint32_t t = m.ticks + 1;
    m.ticks = t;
    if (checked_remainder(ctx, t, ticks_per_frame) == 0) {
      m.frame = checked_remainder(ctx, m.frame + 1, frames);
    }
    ctx.r3 = member + offsetof(SwarmMember, radius);
    ctx.f1 = f(base, kRadiusStep);
    guest::call_indirect(ctx, base, 0x825DA130);
    const float lo = radius * f(base, kInnerRadius);
    m.radius.from = std::min(std::max(static_cast<float>(m.radius.from), lo), radius);
    m.radius.to = std::min(std::max(static_cast<float>(m.radius.to), lo), radius);
    ctx.r3 = member + offsetof(SwarmMember, elevation);
    ctx.f1 = f(base, kAngleStep);
    guest::call_indirect(ctx, base, 0x825DA130);
    ctx.r3 = member + offsetof(SwarmMember, azimuth);
    ctx.f1 = f(base, kAngleStep);
    guest::call_indirect(ctx, base, 0x825DA130);
    ctx.r3 = member;
    guest::call_indirect(ctx, base, 0x825DA6C0);
  }
  const float unit = f(base, kUnit);
  if (m.presence < unit) {
    m.shown = 0;
  } else if (m.shown < 3) {
    m.shown = m.shown + 1;
  }
  if (m.presence < 0.0f) m.presence = static_cast<float>(guest::load_f64(base, kPresenceLow));
  if (m.presence >= unit) m.presence = static_cast<float>(guest::load_f64(base, kPresenceHigh));
}

// ---- Records ----

// Constructor: the moving prop's, then the record's own tables and words.
PPC_FUNC_IMPL(__imp__sub_825DA7D0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t models = r32(ctx.r4), batches = r32(ctx.r7);
  guest::call_indirect(ctx, base, kMotionPropConstruct);
  store_u32(base, record, kSwarmRecordTable);
  store_u32(base, record + 112, kSwarmEmbeddedTable);
  store_u32(base, record + 116, 2);
  guest::fill_guest(base, record + 128, 0, 64);
  auto& r = record_at(base, record);
  r.models = models;
  r.frames = 1;
  r.ticks_per_frame = 5;
  r.batches = batches;
  ctx.r3 = record;
}

// Start-up: the member array from the scene's work area and each frame's
// batch sized to the member count.
PPC_FUNC_IMPL(__imp__sub_825DA858) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t scene = r32(ctx.r5);
  auto& r = record_at(base, record);
  r.first_batch = r32(ctx.r4);
  r.member_count = r32(ctx.r6);
  const uint32_t cursor = load_u32(base, scene + offsetof(LocationSceneObject, arena_cursor));
  r.members = cursor;
  ctx.r3 = scene;
  ctx.r4 = ((cursor + 96 * r.member_count + 15) & ~15u) - cursor;
  guest::call_virtual(ctx, base, scene, kArenaCommit);
  for (uint32_t k = 0; k < r.frames; ++k) {
    const uint32_t batch = batch_address(r, k);
    store_u32(base, batch + 4, r.member_count);
    ctx.r3 = batch;
    ctx.r4 = load_u32(base, r.models + 4 * k);
    ctx.r5 = scene;
    ctx.r6 = ctx.r7 = ctx.r8 = 0;
    guest::call_indirect(ctx, base, 0x825AC358);
  }
}

// Reset: the batches, the members, the record's own set-up calls, its
// transform and one instance build.
PPC_FUNC_IMPL(__imp__sub_825DA930) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t a = r32(ctx.r4), b = r32(ctx.r5), d = r32(ctx.r8);
  const double c = ctx.f1;
  auto& r = record_at(base, record);
  r.radius = static_cast<float>(ctx.f2);
  for (uint32_t k = 0; k < r.frames; ++k) call_batch(ctx, base, batch_address(r, k), kBatchPrepare);
  for (uint32_t j = 0; j < r.member_count; ++j) {
    ctx.r3 = member_address(r, j);
    ctx.r5 = r.frames;
    ctx.r6 = r.ticks_per_frame;
    ctx.f1 = static_cast<float>(r.radius);
    guest::call_indirect(ctx, base, 0x825DA1C8);
  }
  ctx.r4 = record + 112;
  guest::call_virtual(ctx, base, record, kRecordEmbedded);
  ctx.r4 = a;
  ctx.r5 = b;
  guest::call_virtual(ctx, base, record, kRecordPlace);
  ctx.f1 = c;
  guest::call_virtual(ctx, base, record, kRecordStart);
  ctx.r4 = d;
  ctx.f1 = f(base, kZero);
  guest::call_virtual(ctx, base, record, kRecordTrack);
  guest::call_virtual(ctx, base, record, kRecordSettle);
  guest::call_virtual(ctx, base, record, kRecordShow);
  record_vector(ctx, base, record, kRecordCentre, record + offsetof(SwarmRecord, centre));
  record_vector(ctx, base, record, kRecordOrientation, record + offsetof(SwarmRecord, orientation));
  ctx.r3 = record;
  guest::call_indirect(ctx, base, 0x825DAD18);
}

// Update: last frame's transform kept, the centre moved while running, then
// the members' presence (skipping per-member distances when the whole shell
// is out of reach) and their steps.
PPC_FUNC_IMPL(__imp__sub_825DAAE0) {
  const uint32_t record = r32(ctx.r3);
  guest::copy_guest(base, record + 224, record + 192, 32);
  if (!paused(base)) {
    ctx.f1 = f(base, kUnit);
    guest::call_virtual(ctx, base, record, kRecordAdvance);
    record_vector(ctx, base, record, kRecordCentre, record + offsetof(SwarmRecord, centre));
    record_vector(ctx, base, record, kRecordOrientation,
                  record + offsetof(SwarmRecord, orientation));
  }
  auto& r = record_at(base, record);
  const float px = f(base, kCameraPosition), py = f(base, kCameraPosition + 4);
  const float pz = f(base, kCameraPosition + 8);
  const float near = f(base, kNearDistance), step = f(base, kPresenceStep);
  const float cx = r.centre[0], cy = r.centre[1], cz = r.centre[2];
  const bool far = distance3(cx - px, cy - py, cz - pz) > r.radius + near;
  for (uint32_t j = 0; j < r.member_count; ++j) {
    auto& m = guest::at<SwarmMember>(base, member_address(r, j));
    if (far) {
      m.presence = m.presence + step;
      continue;
    }
    const float d =
        distance3(m.position[0] + cx - px, m.position[1] + cy - py, m.position[2] + cz - pz);
    m.presence = d < near ? m.presence - step : m.presence + step;
  }
  for (uint32_t j = 0; j < r.member_count; ++j) {
    ctx.r3 = member_address(r, j);
    ctx.r4 = r.frames;
    ctx.r5 = r.ticks_per_frame;
    ctx.f1 = static_cast<float>(r.radius);
    guest::call_indirect(ctx, base, 0x825DA310);
  }
}

// Member matrix of the instance path: T(position) x M.
PPC_FUNC_IMPL(__imp__sub_825DA460) {
  const uint32_t out = r32(ctx.r3);
  const uint32_t member = r32(ctx.r4);
  const engine::Mat4 m = engine::lanes::matrix_argument(ctx, base, 2);
  const auto& w = guest::at<SwarmMember>(base, member);
  engine::lanes::store_mat4(
      base, out,
      engine::lanes::multiply(translation(w.position[0], w.position[1], w.position[2]), m));
}

// Placement of the direct draw: M x T(previous position), which adds the
// position to an affine M's translation row.
PPC_FUNC_IMPL(__imp__sub_825DA590) {
  const uint32_t out = r32(ctx.r3);
  const uint32_t member = r32(ctx.r4);
  const engine::Mat4 m = engine::lanes::matrix_argument(ctx, base, 2);
  const auto& w = guest::at<SwarmMember>(base, member);
  engine::lanes::store_mat4(
      base, out,
      engine::lanes::multiply(m, translation(w.previous[0], w.previous[1], w.previous[2])));
}

// Instance build: every member with a full-presence frame goes into the
// batch of its frame.
PPC_FUNC_IMPL(__imp__sub_825DAD18) {
  const uint32_t record = r32(ctx.r3);
  auto& r = record_at(base, record);
  for (uint32_t k = 0; k < r.frames; ++k) call_batch(ctx, base, batch_address(r, k), kBatchBegin);
  const engine::Mat4 m = record_matrix(ctx, base, record + 192, record + 208);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t out = frame.local(0x80);
  for (uint32_t j = 0; j < r.member_count; ++j) {
    const uint32_t member = member_address(r, j);
    const auto& w = guest::at<SwarmMember>(base, member);
    if (w.shown == 0) continue;
    member_matrix(ctx, base, sub_825DA460, out, member, m);
    ctx.r4 = out;
    ctx.f1 = f(base, kUnit);
    call_batch(ctx, base, batch_address(r, w.frame), kBatchAdd);
  }
  for (uint32_t k = 0; k < r.frames; ++k) call_batch(ctx, base, batch_address(r, k), kBatchClose);
}

// Direct draw of the members not yet three frames at full presence, each
// with its presence as the opacity of a fade hook.
PPC_FUNC_IMPL(__imp__sub_825DB188) {
  const uint32_t record = r32(ctx.r3);
  auto& r = record_at(base, record);
  for (uint32_t k = 0; k < r.frames; ++k) {
    ctx.r4 = load_u32(base, r.models + 4 * k);
    call_batch(ctx, base, batch_address(r, k), kBatchModel);
  }
  const engine::Mat4 m = record_matrix(ctx, base, record + 224, record + 240);
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t out = frame.local(0x80);
  const uint32_t list = frame.local(0xC0);
  for (uint32_t j = 0; j < r.member_count; ++j) {
    const uint32_t member = member_address(r, j);
    const auto& w = guest::at<SwarmMember>(base, member);
    if (w.shown >= 3) continue;
    member_matrix(ctx, base, sub_825DA590, out, member, m);
    const uint32_t object = load_u32(base, r.models + 4 * w.frame);
    const float opacity = w.presence;
    ctx.r3 = 12;
    guest::call_indirect(ctx, base, 0x8275A6E0);
    const uint32_t hook = r32(ctx.r3);
    if (hook != 0) {
      store_u32(base, hook, kFadeHookTable);
      store_u32(base, hook + 4, 0);
      store_f32(base, hook + 8, opacity);
    }
    store_u32(base, list, hook);
    store_u32(base, list + 4, hook);
    ctx.r3 = object;
    ctx.r4 = list;
    ctx.r5 = out;
    guest::call_indirect(ctx, base, 0x825B4B50);
    auto& p = guest::at<ScenePropObject>(base, object);
    p.draw_variant = 32;
    p.draw_word = 0;
    ctx.r3 = object;
    ctx.r4 = list;
    guest::call_indirect(ctx, base, 0x825B3F78);
  }
}
