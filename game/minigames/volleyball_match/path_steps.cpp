// The per-frame path and jump-flight steps of a volleyball player. A path is
// a list of 12-byte points: the first is an offset from where the player
// stands, each later one moves her by its difference to the point before,
// and a point whose three floats are the end mark ends it. A jump flight
// integrates the player's position with the velocity before the frame's
// gravity step and lands her on the scene ground. Each step answers whether
// its record was active at entry, so the landing or end frame still counts.
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kPathEndMark = 0x823EB900;
constexpr uint32_t kStepLimit = 100000;
constexpr uint8_t kRising = 2, kFalling = 1, kLanded = 0;

PathRecord& path_record(uint8_t* base, uint32_t p) {
  return guest::at<PathRecord>(base, kPathRecords + sizeof(PathRecord) * p);
}
JumpFlightRecord& flight_record(uint8_t* base, uint32_t p) {
  return guest::at<JumpFlightRecord>(base, kJumpFlights + sizeof(JumpFlightRecord) * p);
}

}  // namespace

// Moves player r3 one point along her path. r3 = the path's active byte at
// entry; the end mark clears it and moves nothing.
PPC_FUNC_IMPL(__imp__sub_82691088) {
  const uint32_t p = guest::r32(ctx.r3);
  PathRecord& path = path_record(base, p);
  const uint8_t active = path.active;
  if (active == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t next = path.next;
  const auto& point = guest::at<VolleyVec3>(base, next);
  const float end = guest::load_f32(base, kPathEndMark);
  if (point.x.get() == end && point.y.get() == end && point.z.get() == end) {
    path.active = 0;
    ctx.r3 = active;
    return;
  }
  VolleyVec3& position = character(base, p).position;
  if (path.steps.get() == 0) {
    position.x = position.x.get() + point.x.get();
    position.y = position.y.get() + point.y.get();
    position.z = position.z.get() + point.z.get();
  } else {
    const auto& before = guest::at<VolleyVec3>(base, next - sizeof(VolleyVec3));
    position.x = position.x.get() + (point.x.get() - before.x.get());
    position.y = position.y.get() + (point.y.get() - before.y.get());
    position.z = position.z.get() + (point.z.get() - before.z.get());
  }
  if (path.steps.get() < kStepLimit) path.steps = path.steps.get() + 1;
  path.next = next + sizeof(VolleyVec3);
  ctx.r3 = active;
}

// Advances player r3's jump flight by one frame step. r3 = the flight's
// active byte at entry; the frame that reaches the ground puts her on it,
// sets the landed phase and ends the flight.
PPC_FUNC_IMPL(__imp__sub_826911A0) {
  const uint32_t p = guest::r32(ctx.r3);
  JumpFlightRecord& flight = flight_record(base, p);
  const uint8_t active = flight.active;
  if (active == 0) {
    ctx.r3 = 0;
    return;
  }
  const float h = kFrameStep(base).get();
  const float vy = flight.velocity.y;
  uint8_t phase = vy > guest::load_f32(base, kNeutralFloat) ? kRising : kFalling;
  flight.velocity.y = vy - flight.gravity.get() * h;
  VolleyVec3& position = character(base, p).position;
  const float x = position.x.get() + flight.velocity.x.get() * h;
  const float z = position.z.get() + flight.velocity.z.get() * h;
  const float y = position.y.get() + vy * h;
  position.x = x;
  position.z = z;
  position.y = y;
  const float ground = scene_ground_height(ctx, base, x, z);
  flight.frames = flight.frames.get() + 1;
  if (y <= ground) {
    position.y = ground;
    phase = kLanded;
    flight.active = 0;
  }
  if (flight.phase != phase) flight.phase = phase;
  ctx.r3 = active;
}
