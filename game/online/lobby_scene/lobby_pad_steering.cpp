// The local player's pad steering and gestures: once a frame the actor loop
// turns the active pad into requests of the local character (slot 0): a
// camera-relative target yaw and a walk request while the steering stick is
// pushed, one of eight gestures from the second stick while it is not, and a
// stand request otherwise. Turning and animation are left to the actor loop
// and the animation step.
#include <cmath>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_pad.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kWalkRequestedWord = 0x8346B390;  // 0xFFFF on a walk request
constexpr uint32_t kActorAnimEnded = 232;
constexpr uint32_t kActorBindingEnded = 292;

constexpr uint32_t kStickNeutral = 0x823E9434;  // c0
constexpr uint32_t kStickPositive = 0x82063DE0;
constexpr uint32_t kStickNegative = 0x8228B9B0;
constexpr uint32_t kDeadZone = 0x820BD90C;
constexpr uint32_t kDiagonalAxis = 0x821CE554;
constexpr uint32_t kRadiansToYaw = 0x823EBD88;

constexpr uint8_t kRequestStand = 1;
constexpr uint8_t kRequestWalk = 2;
constexpr uint8_t kModeStanding = 1;
constexpr uint8_t kModeWalking = 2;

// Request codes of the eight gestures, by latch index: up-right, down-right,
// right, up-left, down-left, left, up, down.
constexpr uint8_t kGestureRequest[8] = {6, 8, 3, 9, 5, 4, 7, 10};

struct Stick {
  float x, y;
};

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The d-pad as a stick: left wins over right, up over down.
Stick dpad_stick(const uint8_t* base, uint32_t held) {
  const float neutral = f32(base, kStickNeutral);
  const float pos = f32(base, kStickPositive);
  const float neg = f32(base, kStickNegative);
  return {(held & 0x04)   ? neg
          : (held & 0x08) ? pos
                          : neutral,
          (held & 0x01)   ? pos
          : (held & 0x02) ? neg
                          : neutral};
}

// The gesture index the stick points at, or -1 for none. `keep` is set when
// the stick lies on a diagonal's edge that leaves the latch as it is.
int gesture_direction(const uint8_t* base, Stick s, bool& keep) {
  const float neutral = f32(base, kStickNeutral);
  const float dead = f32(base, kDeadZone);
  const float zone = f32(base, kDiagonalAxis);
  const float ax = std::fabs(s.x);
  const float ay = std::fabs(s.y);
  const float d = std::fabs(ax - ay);
  keep = false;
  if (d <= dead) {
    const int xs = ax <= zone ? 0 : s.x <= neutral ? -1 : 1;
    const int ys = ay <= zone ? 0 : s.y <= neutral ? -1 : 1;
    if (xs == 0) return -1;
    if (ys == 0) {
      keep = true;
      return -1;
    }
    if (xs > 0) return ys > 0 ? 0 : 1;
    return ys > 0 ? 3 : 4;
  }
  if (ay > dead) return s.y > neutral ? 6 : 7;
  if (ax <= dead) return -1;
  return s.x > neutral ? 2 : 5;
}

}  // namespace

// r3 = the menu byte (non-zero while a lobby menu or the keyboard is up);
// r4 = the slot array (not read: slot 0 at 0x834721F0 is always the one).
// Writes the local character's target yaw +104, request +480 and gesture
// flag +481, the gesture latch LobbyScene +68 and, on a walk request, the
// halfword 0x8346B390. No result.
PPC_FUNC_IMPL(__imp__sub_8256B268) {
  const uint8_t menu = static_cast<uint8_t>(ctx.r3);
  LobbyActor& actor = lobby_actor(base, 0);
  const uint32_t actor_at = lobby_actor_address(0);

  // A gesture has ended once both animation status words are set.
  if (guest::load_u32(base, actor_at + kActorAnimEnded) != 0 &&
      guest::load_u32(base, actor_at + kActorBindingEnded) != 0 && actor.byte481 != 0) {
    actor.byte481 = 0;
  }

  const float neutral = f32(base, kStickNeutral);
  Stick stick{neutral, neutral};
  uint32_t pad = 0;
  uint32_t cast = active_cast_record(ctx, base, pad);
  ctx.r3 = pad;
  sub_8258D618(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) != kPadKindDirectional) {
    stick = {f32(base, cast + kCastStickA), f32(base, cast + kCastStickA + 4)};
  } else {
    const uint32_t held = guest::load_u32(base, cast + kCastHeld);
    if ((held & (kDpadRoleGesture | kDpadRoleCursor)) == 0) stick = dpad_stick(base, held);
  }

  const float reach = std::fabs(stick.x) + std::fabs(stick.y);
  if (menu == 0 && reach > f32(base, kDeadZone)) {
    ctx.f1 = stick.x;
    ctx.f2 = stick.y;
    sub_829ECD18(ctx, base);  // 0 straight up, growing toward +x
    const double angle = ctx.f1;
    const uint32_t camera = active_timeline_slot(base, kTimelineCurrentSlot);
    const float camera_yaw = camera != 0 ? f32(base, camera + 228) : neutral;
    const double to_yaw = f32(base, kRadiansToYaw);
    const int32_t a = guest::to_s32(guest::round_single(angle * to_yaw));
    const int32_t b = guest::to_s32(guest::round_single(double{camera_yaw} * to_yaw));
    actor.target_yaw = (static_cast<uint32_t>(a) - static_cast<uint32_t>(b) + 16384u) & 0xFFFFu;
    if (actor.running_action != kModeWalking) {
      actor.requested_action = kRequestWalk;
      guest::store_u16(base, kWalkRequestedWord, 0xFFFF);
    }
    actor.byte481 = 0;
    return;
  }

  cast = active_cast_record(ctx, base, pad);
  ctx.r3 = pad;
  sub_8258D618(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) != kPadKindDirectional) {
    stick = {f32(base, cast + kCastStickB), f32(base, cast + kCastStickB + 4)};
  } else {
    const uint32_t held = guest::load_u32(base, cast + kCastHeld);
    if (held & kDpadRoleGesture) stick = dpad_stick(base, held);
  }

  bool started = false;
  bool keep = false;
  int direction = -1;
  if (menu == 0 && actor.byte481 == 0) direction = gesture_direction(base, stick, keep);
  if (direction >= 0) {
    if (lobby_scene(base).gesture_latch != direction) {
      actor.requested_action = kGestureRequest[direction];
      lobby_scene(base).gesture_latch = direction;
      actor.byte481 = 1;
      started = true;
    }
  } else if (!keep) {
    lobby_scene(base).gesture_latch = -1;
  }

  if (!started && actor.byte481 == 0 && actor.running_action != kModeStanding) {
    actor.requested_action = kRequestStand;
  }
}
