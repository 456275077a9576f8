// Overlay anchors and screen placement of the lobby characters. Each active
// character's overlays hang at an anchor on the ground that chases the
// character: it stays put while the character is within a start distance of
// it and otherwise travels toward it at an easing speed (both goals differ
// while walking). The anchor is projected to pixels around the screen centre
// (visibility and cursor navigation) and, through the point projection, to
// the normalized coordinates of ActorProjection (overlay drawers).
#include <array>
#include <cmath>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_actor_projection.h"
#include "online/lobby_scene/lobby_pad.h"
#include "online/lobby_scene/lobby_selection.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kScreenWidth = 0x834A3244;
constexpr uint32_t kScreenHeight = 0x834A324C;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kCameraMatrix = 640;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kHeadHeight = 0x821CE4A4;
constexpr uint32_t kWalkStart = 0x8228A57C;
constexpr uint32_t kWalkSpeed = 0x8228A5C0;
constexpr uint32_t kIdleStart = 0x821CD678;
constexpr uint32_t kIdleSpeed = 0x82064494;
constexpr uint32_t kSpeedEase = 0x821CE554;

// Anchor fields of the LobbyActor.
constexpr uint32_t kAnimClock = 124;
constexpr uint32_t kTravelling = 356;  // u16
constexpr uint32_t kStartDistance = 360;
constexpr uint32_t kTravelSpeed = 364;
constexpr uint32_t kTargetX = 368;
constexpr uint32_t kTargetZ = 372;
constexpr uint32_t kAnchorX = 376;
constexpr uint32_t kAnchorZ = 380;

constexpr uint8_t kModeStanding = 1;
constexpr uint8_t kModeWalking = 2;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// value eased toward goal by at most step.
float ease(float value, float goal, float step) {
  const float e = value - goal;
  if (std::fabs(e) <= step) return goal;
  return e > 0 ? value - step : value + step;
}

void update_anchor(uint8_t* base, uint32_t a) {
  LobbyActor& actor = guest::at<LobbyActor>(base, a);
  float start_goal = f32(base, kIdleStart);
  float speed_goal = f32(base, kIdleSpeed);
  const bool follows = actor.running_action == kModeWalking ||
                       actor.running_action == kModeStanding ||
                       guest::load_u32(base, a + kAnimClock) == 1;
  if (actor.running_action == kModeWalking) {
    start_goal = f32(base, kWalkStart);
    speed_goal = f32(base, kWalkSpeed);
  }
  if (follows) {
    guest::store_f32(base, a + kTargetX, actor.x);
    guest::store_f32(base, a + kTargetZ, actor.z);
  }
  guest::store_f32(base, a + kStartDistance,
                   ease(f32(base, a + kStartDistance), start_goal, speed_goal));
  const float accel = speed_goal * f32(base, kSpeedEase);
  guest::store_f32(base, a + kTravelSpeed, ease(f32(base, a + kTravelSpeed), speed_goal, accel));

  const float tx = f32(base, a + kTargetX), tz = f32(base, a + kTargetZ);
  const float ax = f32(base, a + kAnchorX), az = f32(base, a + kAnchorZ);
  const float dx = tx - ax, dz = tz - az;
  const float dist = std::sqrt(guest::fma(dz, dz, dx * dx));
  if (dist > f32(base, a + kStartDistance)) guest::store_u16(base, a + kTravelling, 1);
  if (guest::load_u16(base, a + kTravelling) == 0) return;
  const float speed = f32(base, a + kTravelSpeed);
  if (dist <= speed) {
    guest::store_f32(base, a + kAnchorX, tx);
    guest::store_f32(base, a + kAnchorZ, tz);
    guest::store_u16(base, a + kTravelling, 0);
    return;
  }
  const float f = speed / dist;
  guest::store_f32(base, a + kAnchorX, guest::fma(f, dx, ax));
  guest::store_f32(base, a + kAnchorZ, guest::fma(f, dz, az));
}

struct Pixel {
  float x, y;
};

// One point through the current matrix into pixels around the screen centre;
// a point in the camera plane goes to the screen edge on its side.
Pixel pixel_point(PPCContext& ctx, uint8_t* base, uint32_t in, uint32_t out, float x, float y,
                  float z, float half_w, float half_h) {
  guest::store_f32(base, in, x);
  guest::store_f32(base, in + 4, y);
  guest::store_f32(base, in + 8, z);
  ctx.r3 = out;
  ctx.r4 = in;
  ctx.r5 = kCurrentMatrix;
  sub_8278D910(ctx, base);
  const float px = f32(base, out), py = f32(base, out + 4), pz = f32(base, out + 8);
  const float zero = f32(base, kZero);
  if (pz != zero) {
    const float q = f32(base, kUnit) / pz;
    return {q * (half_w * px), -(q * (py * half_h))};
  }
  return {px == zero ? zero : px * (half_w / std::fabs(px)),
          py == zero ? zero : -(py * (half_h / std::fabs(py)))};
}

// The point projection of (x, y, z) into sx, sy and its flag byte.
void normalized_point(PPCContext& ctx, uint8_t* base, float x, float y, float z, uint32_t dest,
                      uint32_t flag) {
  guest::v128 point{};
  guest::v128_set_element(point, 0, x);
  guest::v128_set_element(point, 1, y);
  guest::v128_set_element(point, 2, z);
  ctx.v[1] = point;
  ctx.r3 = flag;
  sub_8257BA88(ctx, base);
  guest::store_u64(base, dest, ctx.r3);
}

}  // namespace

// r3 = the LobbyScene, r4 = the menu byte. Updates every shown character's
// overlay anchor, writes its foot and head pixel points (0x8346B888,
// 0x8346B910) and its ActorProjection, then runs the selection cursor's
// navigation over this frame's visible flags. The current matrix holds the
// camera matrix during the placement and is restored afterwards. No result.
PPC_FUNC_IMPL(__imp__sub_8257A438) {
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t scene = guest::r32(ctx.r3);
  const uint8_t menu = static_cast<uint8_t>(ctx.r4);
  const int32_t width = static_cast<int32_t>(guest::load_u32(base, kScreenWidth));
  const int32_t height = static_cast<int32_t>(guest::load_u32(base, kScreenHeight));
  const float best0 = static_cast<float>(
      static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height)));
  const float half_w = static_cast<float>(width / 2);
  const float half_h = static_cast<float>(height / 2);

  sub_8262CC10(ctx, base);
  if (const uint32_t slot = active_timeline_slot(base, kTimelineCameraSlot); slot != 0) {
    guest::copy_guest(base, kCurrentMatrix, slot + kCameraMatrix, 64);
  } else {
    for (uint32_t i = 0; i < 16; ++i) {
      guest::store_f32(base, kCurrentMatrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    }
  }

  const uint32_t in = frame.local(0x50), out = frame.local(0x60);
  const float zero = f32(base, kZero), unit = f32(base, kUnit);
  std::array<bool, kLobbySlots> visible{};
  for (uint32_t k = 0; k < kLobbySlots; ++k) {
    const uint32_t a = lobby_actor_address(k);
    const LobbyActor& actor = lobby_actor(base, k);
    if (actor.present == 0 || actor.hidden != 0) continue;
    update_anchor(base, a);
    const float ax = f32(base, a + kAnchorX), az = f32(base, a + kAnchorZ);
    const Pixel foot = pixel_point(ctx, base, in, out, ax, 0.0f, az, half_w, half_h);
    const Pixel head =
        pixel_point(ctx, base, in, out, ax, f32(base, kHeadHeight), az, half_w, half_h);
    guest::store_f32(base, kActorFootPixels + 8 * k, foot.x);
    guest::store_f32(base, kActorFootPixels + 8 * k + 4, foot.y);
    guest::store_f32(base, kActorHeadPixels + 8 * k, head.x);
    guest::store_f32(base, kActorHeadPixels + 8 * k + 4, head.y);
    const uint32_t record = kActorProjections + sizeof(ActorProjection) * k;
    normalized_point(ctx, base, ax, zero, az, record, record + 16);
    normalized_point(ctx, base, ax, unit, az, record + 8, record + 17);
    visible[k] = !(head.x < -half_w || head.x > half_w || foot.y < -half_h || head.y > half_h);
  }

  sub_8262CC70(ctx, base);
  navigate_lobby_selection(ctx, base, scene, menu, visible, best0);
}
