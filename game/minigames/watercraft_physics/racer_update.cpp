// One frame of one racer of the watercraft race, run by the race loop for the
// racers 0 to 3 in turn: frame counters, the state selection and its enter
// handler, the input ring, the work of the current state (steering, boost,
// finish pose, tricks and gestures, respawn) and the common tail (boost timer,
// jump phase, end-of-update routine). The craft physics of the worker thread
// reads what it writes (steer angle, thrust, state, rider animation) without
// a lock.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "minigames/volleyball/volleyball_records.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using velra::game::volleyball::character;

namespace {

constexpr uint32_t kZero = 0x823E9434;        // reset value; bound of the jump-end test
constexpr uint32_t kAngleScale = 0x823EB96C;  // scale of the Euler angles for the tilt test
constexpr uint32_t kTiltLimit = 0x821CE7D4;   // a gesture needs the scaled z angle within it
constexpr uint32_t kJumpSpeed = 0x821CE840;   // horizontal speed needed for a jump
constexpr uint32_t kFlipSpeed = 0x821E2778;   // vertical speed needed for a jump trick
constexpr uint32_t kBoostScale = 0x823E9438;  // boost timer per unit of `boost_length`
constexpr uint32_t kBiasLimit = 0x8228A5C0;
constexpr uint32_t kBiasFraction = 0x8228BBA8;
constexpr uint32_t kThrustUnit = 0x823EBAEC;  // thrust per throttle unit
constexpr uint32_t kStartFrame = 0x821CD504;  // start frame of every rider animation
constexpr uint32_t kHeadingScale = 0x823EB94C;
constexpr uint32_t kHeadingOffset = 0x8228B9A4;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kOutA = 0x50;  // selector out-words
constexpr uint32_t kOutB = 0x54;

constexpr int32_t kNoRequest = 14;
constexpr int32_t kFrameThird = 3;         // counters count frames in thirds
constexpr int32_t kPlacementFrames = 270;  // 90 updates in state 12
constexpr int32_t kThrottleFrames = 36;    // 12 updates in state 13
constexpr uint32_t kThrottleButton = 0x10;
constexpr uint32_t kActionButton = 0x40;
constexpr uint32_t kCycleButton = 0x1000;
constexpr uint32_t kJumpGround = 8;  // the `JetRig` flags value of a craft on a jump

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

bool in(int32_t value, std::initializer_list<int32_t> set) {
  for (int32_t v : set) {
    if (v == value) return true;
  }
  return false;
}

// One racer update with its racer, craft and input slot at hand.
struct Update {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t record;
  JetRacer& r;
  uint32_t i;
  uint32_t craft;
  uint32_t slot;

  CraftPhysics& craft_record() { return guest::at<CraftPhysics>(base, craft); }
  const RacerInputSlot& input() { return guest::at<RacerInputSlot>(base, slot); }
  TrickRecord& trick() { return guest::at<TrickRecord>(base, r.trick_record); }

  bool ready() {
    ctx.r3 = i;
    sub_82637358(ctx, base);
    return guest::r32(ctx.r3) != 0;
  }
  // The steering controls and the throttle update take the slot by value.
  void with_slot(void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = record;
    ctx.r4 = guest::load_u64(base, slot);
    ctx.r5 = guest::load_u64(base, slot + 8);
    routine(ctx, base);
  }
  void controls() { with_slot(sub_82631908); }
  void animate(uint32_t id, uint32_t mode) {
    ctx.r3 = id;
    ctx.r4 = i;
    ctx.r5 = mode;
    ctx.r6 = craft;
    sub_82636B00(ctx, base);
  }
  // Starts animation `id` (-1 none) with `mode`: the frame and the mode are
  // set first, the animation starter only runs for a real id.
  void start(int32_t id, uint32_t mode) {
    craft_record().anim_frame = k(base, kStartFrame);
    craft_record().anim_mode = static_cast<int32_t>(mode);
    if (id == -1) {
      craft_record().anim_id = -1;
    } else {
      animate(static_cast<uint32_t>(id), mode);
    }
  }
  uint32_t character_number() {
    return guest::load_u8(base, kCharacterNumbers + character(base, i).code);
  }

  void boost_start();
  bool finish_pose(uint32_t mode);
  void trick_or_gesture(float tilt_z);
  void steering_state(uint32_t mode, float tilt_z);
  void upright_placement();
  void tail(float horizontal_speed);
};

void Update::boost_start() {
  if (r.boost_pressed == 0 || r.boost_timer > 0 || r.boosts_left <= 0) return;
  ctx.r3 = i;
  sub_8263D1A8(ctx, base);
  r.boost_started = 1;
  r.hold_trick_flag = 0;
  r.hold_counters[0] = 0;
  r.hold_counters[1] = 0;
  r.boosts_left -= 1;
  r.boost_timer = guest::to_s32(r.boost_length * k(base, kBoostScale));
}

// The finish pose of a racer whose course progress reached the finish (3) or
// went out (5); true when it started.
bool Update::finish_pose(uint32_t mode) {
  const RacerProgress& p = progress(base, i);
  if (mode == 12 || r.finish_pose_done != 0 || p.word_168 != 0 || !in(p.phase, {3, 5})) {
    return false;
  }
  const uint32_t c = character_number();
  const bool upper_half =
      p.phase == 3 && display(base, i).rank < guest::divw(kRaceRacerCount(base) + 1, 2);
  const uint16_t animation = guest::load_u16(base, kFinishPoses + 4 * c + (upper_half ? 0 : 2));
  const float zero = k(base, kZero);
  reset_racer_controls(r, zero);
  r.boost_timer = 0;
  r.state = 4;
  craft_record().anim_frame = k(base, kStartFrame);
  craft_record().anim_mode = 0;
  animate(animation, 0);
  r.motion_ready = 0;
  r.finish_pose_done = 1;
  return true;
}

// A gesture when no trick was chosen, else the chosen trick: kind 1 starts
// the hold sequence (state 5), any other kind the jump trick (state 8) when
// the craft rises fast enough.
void Update::trick_or_gesture(float tilt_z) {
  if (r.trick_index == -1) {
    if ((input().pressed & kActionButton) == 0 || r.state == 3 ||
        !(std::fabs(tilt_z) <= k(base, kTiltLimit))) {
      return;
    }
    sub_82644C18(ctx, base);
    const uint32_t pick = guest::r32(ctx.r3) % 2;
    const uint32_t c = character_number();
    const uint16_t animation = guest::load_u16(base, kGestures + 4 * c + 2 * pick);
    craft_record().anim_frame = k(base, kStartFrame);
    craft_record().anim_mode = 1;
    animate(animation, 1);
    r.state = 9;
    return;
  }
  TrickRecord& t = trick();
  if (t.kind == 1) {
    r.state = 5;
    start(t.anim_start, 0);
    r.motion_ready = 0;
  } else if (rig(base, i).vertical_speed >= k(base, kFlipSpeed)) {
    r.state = 8;
    start(t.anim_start, 1);
  }
}

// The work of states 2 and 3: controls, boost, turn-bias flag, then the
// finish pose or else a trick or gesture.
void Update::steering_state(uint32_t mode, float tilt_z) {
  controls();
  boost_start();
  r.bias_flag = (input().held & kThrottleButton) == 0 &&
                        std::fabs(r.turn_bias.get()) > k(base, kBiasLimit) &&
                        !(r.throttle_fraction < k(base, kBiasFraction))
                    ? 1
                    : 0;
  if (!finish_pose(mode)) trick_or_gesture(tilt_z);
}

// Puts the craft upright where it floats, keeping its heading, and moves the
// rider's character record there.
void Update::upright_placement() {
  const JetRig& g = rig(base, i);
  const RaceVec4 angles = g.angles;
  const RaceVec4 position = g.position;
  const float zero = k(base, kZero);
  CraftCommand& c = command(base, i);
  c.position = position;
  c.rotation.x = zero;
  c.rotation.y = angles.y;
  c.rotation.z = zero;
  c.rotation.w = zero;
  c.place = 1;
  ctx.r3 = i;
  sub_82638B50(ctx, base);
  auto& who = character(base, i);
  who.placed = 1;
  who.position.x = position.x;
  who.position.y = position.y;
  who.position.z = position.z;
  const float heading = k(base, kHeadingScale) * (angles.y - k(base, kHeadingOffset));
  who.facing = static_cast<uint32_t>(guest::to_s32(heading));
}

// Boost timer, jump phase, end-of-update routine and the input ring.
void Update::tail(float horizontal_speed) {
  const JetRig& g = rig(base, i);
  const bool low = g.velocity.y < k(base, kZero);
  const uint32_t flags = g.flags;
  r.boost_timer = std::max(r.boost_timer - 1, 0);
  const bool jumping_state = in(r.state, {2, 5, 6});
  switch (r.jump_flag) {
    case 0: {
      bool started = false;
      if (jumping_state && horizontal_speed >= k(base, kJumpSpeed)) {
        ctx.r3 = i;
        sub_82648F68(ctx, base);
        r.jump_detect = static_cast<int32_t>(guest::r32(ctx.r3));
        started = r.jump_detect != 0 && (flags & kJumpGround) != 0;
      }
      if (started) {
        r.jump_flag = 1;
        r.jump_countdown = 7;
        r.jump_kind = 0;
        r.jump_boost_flag = r.boost_timer > 0 ? 1 : 0;
      } else {
        r.jump_countdown = 0;
      }
      break;
    }
    case 1:
      r.jump_countdown = std::max(r.jump_countdown - 1, 0);
      if (r.state == 8) {
        r.jump_kind = 2;
      } else if (r.jump_countdown == 0 && r.jump_kind == 0 && jumping_state &&
                 r.frames_20_clear >= 15) {
        r.jump_kind = 1;
      }
      if (low && ((flags & ~kJumpGround) != 0 || r.frames_720_set >= 7)) {
        r.jump_flag = 0;
        r.jump_kind = 0;
      }
      break;
    default: break;
  }
  ctx.r3 = record;
  sub_826310D0(ctx, base);
  r.input_index = (r.input_index + 1) & (kInputRingSize - 1);
}

}  // namespace

// r3 = racer record.
PPC_FUNC_IMPL(__imp__sub_82630458) {
  if (guest::load_u8(base, kPauseByte.address) != 0) return;
  const uint32_t record = guest::r32(ctx.r3);
  auto& r = guest::at<JetRacer>(base, record);
  const uint32_t i = static_cast<uint32_t>(r.index.get());
  guest::Frame frame(ctx, base, kFrameSize);

  // Frame start.
  const JetRig& g = rig(base, i);
  const float tilt_z = g.angles.z * k(base, kAngleScale);
  const uint32_t n = i <= 3 ? i : static_cast<uint32_t>(kLocalRacer(base).get());
  const uint32_t mode = race_slot(base, n).mode;
  const float horizontal_speed = g.horizontal_speed;
  r.previous_jump_flag = r.jump_flag.get();
  r.motion_ready = character(base, i).wait_done;
  r.previous_jump_kind = r.jump_kind.get();
  r.boost_started = 0;
  r.placed_flag = 0;
  r.previous_state = r.state.get();
  const int32_t old = r.state;
  r.frames_720_set = g.word_720 != 0 ? r.frames_720_set + kFrameThird : 0;
  r.frames_20_clear = g.contact_bits == 0 ? r.frames_20_clear + kFrameThird : 0;

  // State selection: the selector's request, or in states 10 to 13 the
  // advance trigger of the race code.
  const uint32_t out_a = frame.local(kOutA);
  const uint32_t out_b = frame.local(kOutB);
  ctx.r3 = i;
  ctx.r4 = out_a;
  ctx.r5 = out_b;
  sub_826373C0(ctx, base);
  const int32_t request = static_cast<int32_t>(guest::r32(ctx.r3));
  const int32_t st = r.state;
  if (in(st, {11, 12, 10, 0, 1}) || request == kNoRequest) {
    if (st >= 10 && st <= 13 && r.advance_trigger != 0) {
      r.advance_trigger = 0;
      r.state = st == 11 ? 12 : st == 12 ? 13 : 2;
    }
  } else if (request == 3 && in(st, {3, 5, 6, 7, 8})) {
    // A direction request does not break a trick or a running one.
  } else {
    r.state = request;
    r.state_param = static_cast<int32_t>(guest::load_u32(base, out_a));
  }
  if (r.state == old) {
    r.state_frames += kFrameThird;
  } else {
    r.state_frames = 0;
    ctx.r3 = record;
    ctx.r4 = guest::sign_extend(old);
    ctx.r5 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, out_b)));
    sub_82631210(ctx, base);
  }

  // Input into the current ring slot.
  const uint32_t slot = record + static_cast<uint32_t>(offsetof(JetRacer, input_ring)) +
                        16 * static_cast<uint32_t>(r.input_index.get());
  Update u{ctx, base, record, r, i, craft_address(base, i), slot};
  if (r.state != kNoRequest && (mode == 2 || mode == 12 || race_slot(base, i).input_allowed != 0)) {
    ctx.r3 = record;
    ctx.r4 = u.slot;
    sub_82631670(ctx, base);
  } else {
    guest::fill_guest(base, u.slot, 0, sizeof(RacerInputSlot));
  }

  ctx.r3 = i;
  sub_824FFF20(ctx, base);
  const uint32_t cast = guest::r32(ctx.r3);
  if ((guest::load_u32(base, cast + 8) & kCycleButton) != 0 && mode != 0) {
    r.cycle4 = (r.cycle4 + 1) % 4;
  }

  switch (r.state) {
    case 3:
      if (u.ready()) r.state = 2;
      u.steering_state(mode, tilt_z);
      break;
    case 2: u.steering_state(mode, tilt_z); break;
    case 4:
      if (guest::load_u32(base, kFollowRequest + 4 * i) == 0 && progress(base, i).phase == 3) {
        r.throttle = guest::to_s32(static_cast<float>(r.throttle_max) * k(base, kZero));
        r.thrust = k(base, kThrustUnit) * static_cast<float>(r.throttle);
        r.throttle_fraction = static_cast<float>(r.throttle) / static_cast<float>(r.throttle_max);
      }
      break;
    case 5:
      u.controls();
      if (r.state == old && u.ready()) {
        r.state = 6;
        u.start(u.trick().anim_hold, 0);
      }
      break;
    case 6:
      u.controls();
      if ((u.input().held & kActionButton) == 0) {
        u.start(u.trick().anim_release, 1);
        r.state = 7;
      }
      break;
    case 7:
      if (u.trick().kind != 0) u.controls();
      if (r.state == old && u.ready()) {
        r.state = 2;
        r.trick_index = -1;
      }
      break;
    case 8:
      if (old == 8 && u.ready()) {
        r.state = 2;
        u.start(-1, 1);
      }
      break;
    case 9:
      if (u.ready()) r.state = 2;
      break;
    case 12:
      r.state12_frames += kFrameThird;
      if (in(r.respawn_kind, {3, 4})) {
        if (r.respawn_sent == 0) {
          if (r.respawn_stage == 0) r.respawn_stage = 1;
          r.respawn_sent = 1;
        }
      } else if (r.state_frames >= kPlacementFrames) {
        u.upright_placement();
        r.state = 13;
      }
      break;
    case 13:
      if (r.state_frames >= kThrottleFrames) u.with_slot(sub_82631818);
      break;
    default: break;
  }

  u.tail(horizontal_speed);
}
