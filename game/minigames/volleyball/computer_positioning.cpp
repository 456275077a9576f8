// Where a computer player stands while no script runs in free play: the
// positioning mode chosen from the ball's owner (chase, formation slot, hold,
// block line, cover, idle), the target each mode sets in the player's
// `VolleyMovePlan`, and the walk toward it, which starts at the start
// distance and stops below the stop distance.
#include <cmath>

#include "minigames/volleyball/computer_player.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using namespace velra::game::volleyball::computer;
using guest::r32;

namespace {

enum Mode : uint8_t {
  kChase = 0,
  kSlot = 1,
  kHold = 2,
  kHoldToo = 3,
  kBlockLine = 4,
  kCover = 5,
  kIdle = 0xFF
};

constexpr uint32_t kSlotTable = 0x82B1D320;  // {x, z} per formation slot
constexpr uint32_t kNearNet = 0x821CE10C;
constexpr uint32_t kChaseScale = 0x821CE85C;
constexpr uint32_t kChaseFloor = 0x82064494;
constexpr uint32_t kOppositeFactor = 0x8228B9B0;
constexpr uint32_t kCoverNearest = 0x8228BD68, kCoverFarthest = 0x82289314;
constexpr uint32_t kCoverNearZ = 0x823EB910, kCoverFarZ = 0x823EB918;  // doubles
constexpr uint32_t kCoverLeft = 0x821CE398;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kVectorOffset = 0x50;

void take_slot_position(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  ctx.r4 = move_plan_field(p, offsetof(VolleyMovePlan, walk_target));
  sub_8267F658(ctx, base);
}

void walk(PPCContext& ctx, uint8_t* base, uint32_t p) { call_player(ctx, base, sub_8267D968, p); }

// The block line: where the other team's attack line crosses the net, else
// the formation slot for a player of kind 1.
void block_line(PPCContext& ctx, uint8_t* base, uint32_t p) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t vector = frame.local(kVectorOffset);
  ctx.r3 = p;
  ctx.r4 = vector;
  sub_8267BBC0(ctx, base);
  VolleyMovePlan& plan = move_plan(base, p);
  if (r32(ctx.r3) != 0) {
    const VolleyVec3& point = guest::at<VolleyVec3>(base, vector);
    plan.walk_target.x = point.x;
    plan.walk_target.z = point.z;
    plan.walk_target.y = guest::at<be<float>>(base, kNeutralFloat);
  } else if (plan.positioning_kind == 1) {
    take_slot_position(ctx, base, p);
  }
  walk(ctx, base, p);
}

uint32_t flip_sign(uint32_t bits) { return bits ^ 0x80000000u; }

}  // namespace

// Chooses the positioning mode of player r3 (`VolleyMovePlan` +44) and re-arms
// the chase when the mode turns to chase.
PPC_FUNC_IMPL(__imp__sub_8267DAD8) {
  const uint32_t p = r32(ctx.r3);
  VolleyMovePlan& plan = move_plan(base, p);
  if (call_player(ctx, base, sub_8267B410, p) == 0) {
    if (plan.positioning_kind == 2) {
      plan.mode = kCover;
    } else if (plan.positioning_kind == 1) {
      plan.mode = kBlockLine;
    } else {
      const float z = std::fabs(character(base, p).position.z.get());
      const float partner_z = std::fabs(character(base, p ^ 2).position.z.get());
      const bool near_net = !(z > image_float(base, kNearNet)) && !(z > partner_z);
      plan.mode = plan.cover == 1 && near_net ? kBlockLine : kSlot;
    }
    return;
  }
  if (call_player(ctx, base, sub_8267E768, p) == 0) {
    plan.mode = kSlot;
    return;
  }
  if (ball(base).rally_mode == 2) {
    plan.mode = kHold;
    return;
  }
  if (plan.mode != kChase && kPauseByte(base) != 1) {
    plan.chase_countdown = 0;
    sub_8250BDE8(ctx, base);
    float threshold = image_float(base, kChaseScale) * static_cast<float>(ctx.f1);
    const float floor = image_float(base, kChaseFloor);
    if (threshold < floor) threshold = floor;
    plan.chase_threshold = threshold;
  }
  plan.mode = kChase;
}

// Positions player r3 by its mode and keeps a copy of the walk flag.
PPC_FUNC_IMPL(__imp__sub_8267DC38) {
  const uint32_t p = r32(ctx.r3);
  call_player(ctx, base, sub_8267DAD8, p);
  VolleyMovePlan& plan = move_plan(base, p);
  switch (plan.mode) {
    case kChase:
      if (kPauseByte(base) != 1 && plan.chase_countdown != 0) plan.chase_countdown -= 1;
      if (plan.chase_countdown == 0 &&
          !(player_record(base, p).chase_gauge.get() < plan.chase_threshold.get())) {
        call_player(ctx, base, sub_8267D888, p);
      } else {
        start_ai_script(base, p, kIdleScript);
      }
      break;
    case kSlot:
      if (plan.positioning_kind != 0) take_slot_position(ctx, base, p);
      walk(ctx, base, p);
      break;
    case kBlockLine: block_line(ctx, base, p); break;
    case kCover:
      call_player(ctx, base, sub_8267F968, p);
      walk(ctx, base, p);
      break;
    case kIdle: start_ai_script(base, p, kIdleScript); break;
    default:  // the hold modes and unknown values keep the player where it is
      break;
  }
  VolleyMovePlan& after = move_plan(base, p);
  after.walking_copy = after.walking.get();
}

// Targets the point where the ball comes down to the stop height (the landing
// target when that time has passed) and walks player r3 there.
PPC_FUNC_IMPL(__imp__sub_8267D888) {
  const uint32_t p = r32(ctx.r3);
  move_plan(base, p).walking = 0;
  const float h = image_float(base, kGravityFactor);
  ctx.f1 = h;
  sub_82685198(ctx, base);
  const float t = static_cast<float>(ctx.f1);
  const float dt = (t - ball(base).ball_t.get()) + image_float(base, kUnitFloat);
  be<float> x, z;
  if (image_float(base, kNeutralFloat) > dt) {
    x = ball(base).target.x;
    z = ball(base).target.z;
  } else {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t vector = frame.local(kVectorOffset);
    ctx.f1 = dt;
    ctx.r4 = vector;
    sub_826852B0(ctx, base);
    x = guest::at<VolleyVec3>(base, vector).x;
    z = guest::at<VolleyVec3>(base, vector).z;
  }
  VolleyMovePlan& plan = move_plan(base, p);
  plan.walk_target.x = x;
  plan.walk_target.z = z;
  plan.walk_target.y = guest::at<be<float>>(base, kNeutralFloat);
  plan.walk_start = guest::at<be<float>>(base, kUnitFloat);
  plan.walk_stop = guest::at<be<float>>(base, kGravityFactor);
  walk(ctx, base, p);
}

// Walks player r3 toward its target with the start and stop distances, or
// stops it and starts the idle script.
PPC_FUNC_IMPL(__imp__sub_8267D968) {
  const uint32_t p = r32(ctx.r3);
  VolleyMovePlan& plan = move_plan(base, p);
  const CharacterState& cs = character(base, p);
  const float dx = plan.walk_target.x.get() - cs.position.x.get();
  const float dz = plan.walk_target.z.get() - cs.position.z.get();
  float d = planar_distance(dx, dz);
  const float neutral = image_float(base, kNeutralFloat);
  if (kMatchPhase(base) != 2) {
    const float beyond = d - params(base).stop_radius.get();
    d = beyond - neutral >= 0.0f ? beyond : neutral;
  }
  if (plan.moving == 0 && !(d < plan.walk_start.get())) plan.moving = 1;
  if (plan.moving == 0 || d < plan.walk_stop.get()) {
    plan.moving = 0;
    start_ai_script(base, p, kIdleScript);
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t vector = frame.local(kVectorOffset);
  guest::store_f32(base, vector, dx);
  guest::store_u32(base, vector + 4, guest::load_u32(base, kNeutralFloat));
  guest::store_f32(base, vector + 8, dz);
  guest::store_u32(base, vector + 12, guest::load_u32(base, kNeutralFloat));
  ctx.r3 = vector;
  sub_8262C2F8(ctx, base);
  VolleyMovePlan& walking = move_plan(base, p);
  walking.direction = guest::at<VolleyVec3>(base, vector);
  walking.walking = 1;
  guest::store_u32(base, vector + 4, guest::load_u32(base, kNeutralFloat));
  ctx.r3 = p;
  ctx.r4 = vector;
  sub_82678EB0(ctx, base);
}

// Writes the court position of player r3's formation slot into the vector at
// r4, mirrored for the far end; nothing while no slot is requested.
PPC_FUNC_IMPL(__imp__sub_8267F658) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const VolleyMovePlan& plan = move_plan(base, p);
  if (plan.slot_request == 0xFF) return;
  const uint32_t entry = kSlotTable + 8 * plan.slot;
  uint32_t x = guest::load_u32(base, entry);
  uint32_t z = guest::load_u32(base, entry + 4);
  if ((kSideWord(base).get() ^ (p & 1)) == 1) {
    x = flip_sign(x);
    z = flip_sign(z);
  }
  guest::store_u32(base, out, x);
  guest::store_u32(base, out + 4, guest::load_u32(base, kNeutralFloat));
  guest::store_u32(base, out + 8, z);
}

// The cover position of player r3 behind its partner: a depth held between
// two limits and a side taken from the partner's x.
PPC_FUNC_IMPL(__imp__sub_8267F968) {
  const uint32_t p = r32(ctx.r3);
  VolleyMovePlan& plan = move_plan(base, p);
  float z = std::fabs(character(base, p).position.z.get());
  if (!(z - image_float(base, kCoverNearest) >= 0.0f)) {
    z = static_cast<float>(guest::load_f64(base, kCoverNearZ));
  }
  if (z - image_float(base, kCoverFarthest) >= 0.0f) {
    z = static_cast<float>(guest::load_f64(base, kCoverFarZ));
  }
  plan.walk_target.z = z;
  const float partner_x = character(base, p ^ 2).position.x.get();
  if (partner_x < image_float(base, kCoverLeft)) {
    plan.walk_target.x = guest::at<be<float>>(base, kUnitFloat);
  } else if (partner_x > image_float(base, kGravityFactor)) {
    plan.walk_target.x = guest::at<be<float>>(base, kOppositeFactor);
  }
  if (kSideWord(base).get() == (p & 1)) {
    plan.walk_target.z = plan.walk_target.z.get() * image_float(base, kOppositeFactor);
  }
}
