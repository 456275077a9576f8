// Small services the slot hall's steps share: its sounds, the player's pad
// and the minigame dialogue window. Main thread only.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Plays sound event `event` on the sound manager at the default volume, r5 =
// `variant`, r6 = 1, r7 = -1.
void play_slot_sound(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t variant = 0);

// Plays once the interface sound whose id is at byte `offset` of the sound
// id table.
void play_interface_sound(PPCContext& ctx, uint8_t* base, uint32_t offset);

// The CastRecord of pad slot 0: its bound record, else the default record.
uint32_t slot_pad_record(const uint8_t* base);

// Opens, resets or closes the minigame dialogue window (r3 = -1, r4 = 0 as
// the callers pass them).
void open_slot_dialogue(PPCContext& ctx, uint8_t* base);
void reset_slot_dialogue(PPCContext& ctx, uint8_t* base);
void close_slot_dialogue(PPCContext& ctx, uint8_t* base);

// Starts a change of kind 0 over 20 frames on the hall's money counter
// 0x83AB38C0 (the callers set its amounts).
void start_slot_counter_change(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::casino_games
