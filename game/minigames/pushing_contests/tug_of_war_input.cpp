// The tug of war's pad input and human player: each frame both cast slots'
// pad words go into the players' input rings (the alternative direction bits
// 0x40000 and 0x80000 replace 0x4 and 0x8), then each player is run by the
// computer player or by the human step, which turns direction presses into
// motion requests from the request tables of the game image and the effort
// button into the effort rate.
#include "minigames/pushing_contests/tug_of_war_steps.h"

using namespace velra::game::tug_of_war;

namespace {

constexpr uint32_t kDirectionBits = 0x4 | 0x8;
constexpr uint32_t kAlternativeDirections = 0x40000 | 0x80000;
constexpr uint32_t kEffortButton = 0x10;
constexpr int32_t kEffortFramesMost = 8;
constexpr int32_t kRecentPressAge = 6;

uint32_t own_direction(uint32_t p) { return p == 0 ? 0x4 : 0x8; }
uint32_t other_direction(uint32_t p) { return p == 0 ? 0x8 : 0x4; }

void sample_pad(PPCContext& ctx, uint8_t* base, uint32_t p) {
  uint32_t b = pad_word(ctx, base, p);
  if (b & kAlternativeDirections) b = (b & ~kDirectionBits) | ((b >> 16) & kDirectionBits);
  TugOfWarInputRing& ring = input_ring(base, p);
  const uint32_t pressed = b & ~ring.previous_buttons.get();
  ring.previous_buttons = b;
  uint32_t newest = static_cast<uint32_t>(ring.newest.get()) & (kInputRingEntries - 1);
  if (b != ring.entries[newest].buttons.get()) {
    newest = (newest + 1) & (kInputRingEntries - 1);
    ring.newest = static_cast<int32_t>(newest);
    ring.entries[newest] = {0, b, pressed};
    ring.entries[(newest + 1) & (kInputRingEntries - 1)] = {kInputHeldCap, 0, 0};
  }
  TugOfWarInputEntry& e = ring.entries[newest];
  if (e.frames.get() < kInputHeldCap) e.frames = e.frames.get() + 1;
}

uint32_t held_buttons(uint8_t* base, uint32_t p) {
  const TugOfWarInputRing& ring = input_ring(base, p);
  return ring.entries[static_cast<uint32_t>(ring.newest.get()) & (kInputRingEntries - 1)]
      .buttons.get();
}

uint32_t recent_press(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_826A3238(ctx, base);
  return guest::r32(ctx.r3);
}

// The own-side direction requests from `own_table`, else the other direction
// from `other_table`.
void request_by_direction(uint8_t* base, uint32_t p, uint32_t h, uint32_t own_table,
                          uint32_t other_table) {
  TugOfWarCharacter& c = character(base, p);
  if (h & own_direction(p)) {
    c.request = requested_motion(base, own_table, p);
  } else if (h & other_direction(p)) {
    c.request = requested_motion(base, other_table, p);
  }
}

void call_for(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), uint32_t p) {
  ctx.r3 = p;
  routine(ctx, base);
}

}  // namespace

// Tug of war input: both pads into the input rings, then the computer or the
// human step of each player.
PPC_FUNC_IMPL(__imp__sub_826A1FD8) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) sample_pad(ctx, base, p);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    call_for(ctx, base, character(base, i).computer != 0 ? sub_826A2670 : sub_826A2220, i);
  }
}

// Tug of war human step of player p, by the current motion kind.
PPC_FUNC_IMPL(__imp__sub_826A2220) {
  const uint32_t p = guest::r32(ctx.r3);
  const TugOfWarCharacter& c = character(base, p);
  const bool open = c.window != 0;
  switch (c.kind) {
    case 0: call_for(ctx, base, sub_826A2340, p); break;
    case 1:
    case 2:
    case 3:
    case 7:
      if (open) call_for(ctx, base, sub_826A2340, p);
      break;
    case 4:
      if (open) {
        call_for(ctx, base, sub_826A2340, p);
      } else if (c.flag70 != 0) {
        call_for(ctx, base, sub_826A2478, p);
      }
      call_for(ctx, base, sub_826A2580, p);
      break;
    case 5:
      if (open) call_for(ctx, base, sub_826A2340, p);
      call_for(ctx, base, sub_826A2580, p);
      break;
    default: break;
  }
}

// Tug of war direction request of player p during the bout and the bout end.
PPC_FUNC_IMPL(__imp__sub_826A2340) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint8_t state = kStateCopy(base);
  if (state != 3 && state != 4) return;
  const auto [pl, c] = side(base, p);
  const bool back_to_kind0 = pl.previous_kind != 0 && pl.previous_window == 0 && c.kind == 0;
  const bool window_opened = pl.previous_window == 0 && c.window != 0;
  const uint32_t h =
      back_to_kind0 || window_opened ? recent_press(ctx, base, p) : held_buttons(base, p);
  request_by_direction(base, p, h, kOwnSideRequests, kOtherSideRequests);
}

// Tug of war direction request of player p in the kind-4 window.
PPC_FUNC_IMPL(__imp__sub_826A2478) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t h =
      player(base, p).previous_flag70 == 0 ? recent_press(ctx, base, p) : held_buttons(base, p);
  request_by_direction(base, p, h, kOwnSideKind4Requests, kOtherSideKind4Requests);
}

// Tug of war effort button of player p: the effort rate for at most eight
// frames of an effort phase, the rest rate while the button is up.
PPC_FUNC_IMPL(__imp__sub_826A2580) {
  const uint32_t p = guest::r32(ctx.r3);
  auto [pl, c] = side(base, p);
  if ((pad_word(ctx, base, p) & kEffortButton) == 0) {
    c.effort_rate = guest::load_f32(base, kRestRate);
  } else if (pl.effort_frames.get() < kEffortFramesMost) {
    pl.effort_frames = pl.effort_frames.get() + 1;
    c.effort_rate = guest::load_f32(base, kEffortRate);
  }
}

// Tug of war recent press of player p: the newly-pressed word of the latest
// direction press no older than six frames, or 0. The look-back ends at the
// sentinel entry, and after one round of the ring at most.
PPC_FUNC_IMPL(__imp__sub_826A3238) {
  const uint32_t p = guest::r32(ctx.r3);
  const TugOfWarInputRing& ring = input_ring(base, p);
  uint32_t index = static_cast<uint32_t>(ring.newest.get()) & (kInputRingEntries - 1);
  int32_t age = ring.entries[index].frames.get() - 1;
  for (uint32_t n = 0; n < kInputRingEntries && age <= kRecentPressAge; ++n) {
    const uint32_t pressed = ring.entries[index].pressed.get();
    if (pressed & kDirectionBits) {
      ctx.r3 = pressed;
      return;
    }
    index = (index - 1) & (kInputRingEntries - 1);
    age += ring.entries[index].frames.get();
  }
  ctx.r3 = 0;
}
