// The lobby's selection cursor: one character at a time is selected
// (LobbyScene +92) and a 3D cursor hovers over its head. The d-pad moves the
// selection to the nearest visible character in the pressed direction; when
// the selected character leaves the screen the selection passes to a visible
// one. On every change the cursor flies there in five frames with a short
// trail. The cursor's record is LobbySelectionCursor at 0x8346B3A0.
#include <cmath>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_actor_projection.h"
#include "online/lobby_scene/lobby_pad.h"
#include "online/lobby_scene/lobby_selection.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

struct LobbySelectionCursor {
  guest::be<float> position[3];       // +0 x, y, z in room coordinates
  guest::be<uint32_t> spin;           // +12 16-bit angle
  guest::be<float> trail_x[4];        // +16 ring of earlier positions
  guest::be<float> trail_y[4];        // +32
  guest::be<float> trail_z[4];        // +48
  guest::be<uint32_t> trail_spin[4];  // +64
  guest::be<float> flight_start[3];   // +80
  uint8_t flight_counter;             // +92 frames since the flight started
  uint8_t flight_duration;            // +93 5 while a flight or its trail runs, 0 at rest
  uint8_t trail_length;               // +94 0 to 4
  uint8_t trail_newest;               // +95 ring index 0 to 3
  uint8_t target_slot;                // +96
  uint8_t bounce;                     // +97 counts down; offsets for 1 to 6 only
  uint8_t pad98[2];
};
static_assert(offsetof(LobbySelectionCursor, trail_x) == 16);
static_assert(offsetof(LobbySelectionCursor, trail_spin) == 64);
static_assert(offsetof(LobbySelectionCursor, flight_start) == 80);
static_assert(offsetof(LobbySelectionCursor, flight_counter) == 92);
static_assert(offsetof(LobbySelectionCursor, target_slot) == 96);
static_assert(offsetof(LobbySelectionCursor, bounce) == 97);

constexpr uint32_t kCursor = 0x8346B3A0;
constexpr uint8_t kFlightFrames = 5;
constexpr uint32_t kChatPanelA = 0x82E2AE78;
constexpr uint32_t kChatPanelB = 0x82E2AE80;
constexpr uint32_t kActorHeadHeight = 332;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kHeadWeight = 0x820BD90C;
// Height offsets for the bounce counter values 1 to 6.
constexpr uint32_t kBounceOffsets[6] = {0x821CD7CC, 0x8228BA8C, 0x821CE80C,
                                        0x8228A5C0, 0x82064494, 0x823E9434};

enum Direction { kUp, kDown, kLeft, kRight, kNone };

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
LobbySelectionCursor& cursor(uint8_t* base) {
  return guest::at<LobbySelectionCursor>(base, kCursor);
}

void change_selection(uint8_t* base, uint32_t scene, uint32_t slot) {
  lobby_scene(base, scene).selected_slot = slot;
  LobbySelectionCursor& c = cursor(base);
  c.flight_duration = kFlightFrames;
  c.flight_counter = 0;
  for (int i = 0; i < 3; ++i) c.flight_start[i] = c.position[i];
  c.target_slot = static_cast<uint8_t>(slot);
}

Direction pressed_direction(PPCContext& ctx, uint8_t* base) {
  uint32_t pad = 0;
  const uint32_t cast = active_cast_record(ctx, base, pad);
  ctx.r3 = pad;
  sub_8258D618(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) == kPadKindDirectional) {
    const uint32_t held = guest::load_u32(base, cast + kCastHeld);
    if ((held & kDpadRoleGesture) != 0 || (held & kDpadRoleCursor) == 0) return kNone;
  }
  const uint32_t pressed = guest::load_u32(base, cast + kCastPressed);
  Direction d = kNone;
  if (pressed & 0x01) d = kUp;
  if (pressed & 0x02) d = kDown;
  if (pressed & 0x04) d = kLeft;
  if (pressed & 0x08) d = kRight;
  return d;
}

}  // namespace

void navigate_lobby_selection(PPCContext& ctx, uint8_t* base, uint32_t scene, uint8_t menu,
                              const std::array<bool, kLobbySlots>& visible, float best0) {
  const float zero = f32(base, kZero);
  const float unit = f32(base, kUnit);
  const uint32_t sel = lobby_scene(base, scene).selected_slot.get();
  auto foot_x = [&](uint32_t k) { return f32(base, kActorFootPixels + 8 * k); };
  auto foot_y = [&](uint32_t k) { return f32(base, kActorFootPixels + 8 * k + 4); };
  auto head_y = [&](uint32_t k) { return f32(base, kActorHeadPixels + 8 * k + 4); };

  // A selection outside the 17 slots counts as a character off screen.
  if (sel >= kLobbySlots || !visible[sel]) {
    uint32_t chosen = 0;
    float best = best0;
    for (int k = kLobbySlots - 1; k >= 0; --k) {
      if (!visible[k]) continue;
      const float x = foot_x(k), y = foot_y(k);
      const float measure = std::sqrt(guest::fma(y, y, x * x));
      if (measure < best) {
        best = measure;
        chosen = static_cast<uint32_t>(k);
      }
    }
    change_selection(base, scene, chosen);
    return;
  }
  if (menu != 0) return;
  if (f32(base, kChatPanelA) >= unit || f32(base, kChatPanelB) >= unit) return;
  const Direction dir = pressed_direction(ctx, base);
  if (lobby_scene(base, scene).display_toggle != 0u || dir == kNone) return;

  float dx[kLobbySlots] = {}, dy[kLobbySlots] = {};
  const float weight = f32(base, kHeadWeight);
  for (uint32_t k = 0; k < kLobbySlots; ++k) {
    if (k == sel || !visible[k]) continue;
    dx[k] = foot_x(k) - foot_x(sel);
    dy[k] = -guest::fma(weight, head_y(k) - head_y(sel), foot_y(k) - foot_y(sel));
  }
  auto ahead = [&](uint32_t k) {
    switch (dir) {
      case kUp: return dy[k] > zero;
      case kDown: return dy[k] < zero;
      case kLeft: return dx[k] < zero;
      default: return dx[k] > zero;
    }
  };
  auto behind = [&](uint32_t k) {
    switch (dir) {
      case kUp: return dy[k] < zero;
      case kDown: return dy[k] > zero;
      case kLeft: return dx[k] > zero;
      default: return dx[k] < zero;
    }
  };
  auto in_cone = [&](uint32_t k) {
    const float slope = std::fabs(dy[k] / dx[k]);
    if (dir == kUp || dir == kDown) return slope >= unit || dx[k] == zero;
    return slope <= unit;
  };
  auto distance = [&](uint32_t k) { return std::sqrt(guest::fma(dy[k], dy[k], dx[k] * dx[k])); };
  // One pass from slot 16 down: the nearest (or, for the wrap-around, the
  // farthest) candidate; ties keep the higher slot.
  auto search = [&](auto accept, bool farthest, float best) {
    int found = -1;
    for (int k = kLobbySlots - 1; k >= 0; --k) {
      if (static_cast<uint32_t>(k) == sel || !visible[k] || !accept(k)) continue;
      const float d = distance(k);
      if (farthest ? d > best : d < best) {
        best = d;
        found = k;
      }
    }
    return found;
  };
  int found = search([&](uint32_t k) { return ahead(k) && in_cone(k); }, false, best0);
  if (found < 0) found = search(ahead, false, best0);
  if (found < 0) found = search(behind, true, zero);
  if (found >= 0) change_selection(base, scene, static_cast<uint32_t>(found));
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Once a frame: moves the cursor of 0x8346B3A0 toward the head of its target
// character (flight of five frames from where it was, the trail ring keeping
// the earlier positions, growing to four entries and shrinking after the
// arrival), spins it with the hub's tick count and adds the bounce offset of
// its counter. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_82576350) {
  LobbySelectionCursor& c = cursor(base);
  // The target slot is only ever written with 0 to 16; anything else would
  // name memory past the character array, so it falls back to slot 0.
  const uint32_t slot = c.target_slot < kLobbySlots ? c.target_slot : 0;
  const LobbyActor& actor = lobby_actor(base, slot);
  const float head = guest::load_f32(base, lobby_actor_address(slot) + kActorHeadHeight);
  const float target[3] = {actor.x, actor.y + head, actor.z};
  float position[3] = {target[0], target[1], target[2]};

  const uint8_t duration = c.flight_duration;
  if (duration != 0) {
    const uint8_t step = static_cast<uint8_t>(c.flight_counter + 1);
    c.flight_counter = step;
    const uint32_t i = step % 4;
    c.trail_x[i] = c.position[0];
    c.trail_y[i] = c.position[1];
    c.trail_z[i] = c.position[2];
    c.trail_spin[i] = c.spin;
    c.trail_newest = static_cast<uint8_t>(i);
    if (step < duration) {
      c.trail_length = step < 4 ? step : 4;
      const float t = static_cast<float>(step) / static_cast<float>(duration);
      const float rest = f32(base, kUnit) - t;
      for (int a = 0; a < 3; ++a)
        position[a] = guest::fma(float{c.flight_start[a]}, rest, target[a] * t);
    } else {
      c.trail_length = static_cast<uint8_t>(duration - step + 4);
      if (c.trail_length == 0) {
        c.flight_duration = 0;
        c.flight_counter = 0;
      }
    }
  }
  for (int a = 0; a < 3; ++a) c.position[a] = position[a];
  c.spin = (lobby_scene(base).tick.get() * 16u) & 0xFFFFu;

  // Only the counter values 1 to 6 have a height offset; a larger value set
  // by mistake counts down without one instead of reading past the table.
  if (const uint8_t n = c.bounce; n != 0) {
    c.bounce = static_cast<uint8_t>(n - 1);
    if (n <= 6) c.position[1] = c.position[1] + f32(base, kBounceOffsets[n - 1]);
  }
}
