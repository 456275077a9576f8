// Steps the casino hub's state machine and its game states share: the
// routines of a state table of {enter, update, leave} entries, the state
// change of a machine that keeps its current state at +4 and its requested
// state at +8 (the hub's block and the slots' sub-state record), the two
// full-screen fades between the hub and a game, and the casino fiber's wait
// of one frame.
#pragma once

#include <cstdint>

#include "core/game_flow/game_flow.h"
#include "minigames/casino_games/casino_block.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

enum StateRoutine : uint32_t {
  kStateEnter = 0,
  kStateUpdate = 1,
  kStateLeave = 2,
};

// Calls routine `which` of state `state` of a table of 12-byte entries. The
// handlers take no argument they rely on; r3 is left as the caller set it.
inline void call_state_routine(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t state,
                               StateRoutine which) {
  guest::call_table_slot(ctx, base, table + kCasinoStateEntrySize * state, which);
}

// When the requested state (+8) differs from the current one (+4): the leave
// of the current state, the enter of the requested one, and the requested
// state (as it stands after the enter) becomes the current one.
inline void change_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t table) {
  const uint32_t current = guest::load_u32(base, record + 4);
  const uint32_t requested = guest::load_u32(base, record + 8);
  if (requested == current) return;
  call_state_routine(ctx, base, table, current, kStateLeave);
  call_state_routine(ctx, base, table, requested, kStateEnter);
  guest::store_u32(base, record + 4, guest::load_u32(base, record + 8));
}

// The transition item (item 1) from the hub into a game (30 frames) and back
// (5 frames).
constexpr int16_t kHubToGameFadeFrames = 30;
constexpr int16_t kGameToHubFadeFrames = 5;
inline void start_casino_fade(PPCContext& ctx, uint8_t* base, int16_t frames) {
  ui_text::start_transition_item(ctx, base, 1, frames, 0);
}

// The casino fiber's wait of one frame (not counted by the game flow).
inline void casino_wait_frame(PPCContext& ctx, uint8_t* base) {
  flow::wait_one_frame(ctx, base, false);
}

}  // namespace velra::game::casino_games
