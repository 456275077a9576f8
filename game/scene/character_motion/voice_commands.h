// The voice commands of the motion scripts and the sound plays that motion
// control records for replays (voice lines and contact sounds).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::character_motion {

// Script codes of the three voice commands.
constexpr int16_t kVoiceLineCommand = 39;     // o1 = voice line of the character
constexpr int16_t kPendingVoiceCommand = 56;  // the voice event left in CharacterState +148
constexpr int16_t kVoiceIdCommand = 84;       // o1, o2 = low and high half of a voice id

// Runs the voice command at guest address `command` for `slot` when its code
// is 39, 56 or 84, with the current MotionPlayer in the word 0x83426FCC.
// Answers false (and does nothing) for every other code.
bool run_voice_command(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command);

// The cue to play for sound event `event`, its variant drawn by the sound
// layer.
uint32_t resolve_sound_cue(PPCContext& ctx, uint8_t* base, uint32_t event);

// A play token: one tempered word of the sound layer's generator, under its
// lock; 0xFFFFFFFF (the mark of "no token") becomes 0.
uint32_t draw_play_token(PPCContext& ctx, uint8_t* base);

// Plays `cue` for `slot` through the sound manager's plain play routine at the
// unit volume, then keeps cue and token in the slot's entry of the current
// replay frame so that a replay plays the same sound again.
void play_and_record_sound(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t cue,
                           uint32_t flag, uint32_t token);

}  // namespace velra::game::character_motion
