// Race sound state: the per-racer sound records, the driver's globals, the
// countdown voice words and the voice and sound-set tables of the game data,
// shared by the race sound set-up, the per-update driver and its stages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"
#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::watercraft {

using guest::be;

// Per-racer sound state, 124 bytes at 0x834E7498 + 124 * i.
struct JetRacerSound {
  be<int32_t> landed;            // +0: 1 once the racer has come down after the start
  be<int32_t> sound_set;         // +4: row of `JetSoundSetTable`
  be<int32_t> airborne;          // +8: 1 while the water loops are stopped
  be<int32_t> boost_full;        // +12: 1 after the full-boost cue
  be<int32_t> air_frames;        // +16: 0 = not counting
  be<int32_t> flag_counters[6];  // +20: hold-offs of the body-flag cues
  be<float> engine_factors[4];   // +44
  be<int32_t> place_line;        // +60: place-line countdown
  be<int32_t> place_seen;        // +64: place last frame
  be<int32_t> listener_count;    // +68: the listener's count value last frame
  be<int32_t> carve_playing;     // +72
  be<int32_t> carve_handle;      // +76: -1 none
  be<float> carve_gain;          // +80
  be<int32_t> rival_countdown;   // +84: the rival line plays at 90
  be<int32_t> rival_event;       // +88: -1 none
  be<int32_t> voice_pause;       // +92: also the idle chatter timer
  be<int32_t> spin;              // +96
  be<int32_t> line_countdown;    // +100: the scheduled line plays at 1
  be<int32_t> line_event;        // +104: -1 none
  be<int32_t> contact_timer;     // +108
  be<float> wobble_phase;        // +112
  be<float> wobble_depth;        // +116
  be<float> wobble_rate;         // +120
};
static_assert(sizeof(JetRacerSound) == 124);
static_assert(offsetof(JetRacerSound, flag_counters) == 20 &&
              offsetof(JetRacerSound, engine_factors) == 44);
static_assert(offsetof(JetRacerSound, place_line) == 60 &&
              offsetof(JetRacerSound, carve_gain) == 80);
static_assert(offsetof(JetRacerSound, voice_pause) == 92 &&
              offsetof(JetRacerSound, contact_timer) == 108 &&
              offsetof(JetRacerSound, wobble_rate) == 120);

constexpr uint32_t kRacerSoundRecords = 0x834E7498;
inline uint32_t racer_sound_address(uint32_t i) { return kRacerSoundRecords + 124 * i; }
inline JetRacerSound& racer_sound(uint8_t* base, uint32_t i) {
  return guest::at<JetRacerSound>(base, racer_sound_address(i));
}

// The driver's words, at 0x839865C4.
struct JetSoundGlobals {
  be<int32_t> racer_count;          // +0
  be<int32_t> listener;             // +4: heard without distance gating
  be<int32_t> frame_counter;        // +8
  be<int32_t> countdown_racer;      // +12: places the countdown voice
  be<int32_t> listener_icons;       // +16: the listener's icon count last frame
  be<int32_t> icon_line_countdown;  // +20: the line after event 402
  be<int32_t> finish_latch;         // +24
};
static_assert(sizeof(JetSoundGlobals) == 28);
constexpr uint32_t kSoundGlobals = 0x839865C4;
inline JetSoundGlobals& sound_globals(uint8_t* base) {
  return guest::at<JetSoundGlobals>(base, kSoundGlobals);
}

// The countdown voice, at 0x82B490C8: row 0..8 of `JetVoiceTable`, or 9 for
// the plain cues; the next digit to call (3 down to 0, -1 when done).
struct JetCountdownVoice {
  be<int32_t> row;
  be<int32_t> next_digit;
};
constexpr uint32_t kCountdownVoice = 0x82B490C8;
constexpr int32_t kPlainCountdownRow = 9;
inline JetCountdownVoice& countdown_voice(uint8_t* base) {
  return guest::at<JetCountdownVoice>(base, kCountdownVoice);
}
constexpr Global<be<int32_t>> kCountdownOptionApplied{0x834E7490};

// `JetVoiceTable`: 36 event ids per voice row; `JetSoundSetTable`: eight per
// sound-set row (0 engine loop, 1-3 landings, 4 boost full, 6-7 water loops).
constexpr uint32_t kVoiceTable = 0x821CD948;
constexpr uint32_t kSoundSetTable = 0x821CD8E8;
constexpr uint32_t kCharacterStateCodes = 0x833B8521;  // `CharacterState` byte +1, 152 apart

// The racer's voice row: its character code through the character number table.
inline uint32_t voice_row(const uint8_t* base, uint32_t i) {
  return guest::load_u8(base,
                        kCharacterNumbers + guest::load_u8(base, kCharacterStateCodes + 152 * i));
}
inline uint32_t voice_event(const uint8_t* base, uint32_t row, uint32_t column) {
  return guest::load_u32(base, kVoiceTable + 144 * row + 4 * column);
}
inline uint32_t sound_set_event(uint8_t* base, uint32_t i, uint32_t column) {
  const auto row = static_cast<uint32_t>(racer_sound(base, i).sound_set.get());
  return guest::load_u32(base, kSoundSetTable + 32 * row + 4 * column);
}

// Race constants shared by the stages.
constexpr uint32_t kUnitGain = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kClampLow = 0x823EB800;   // f64: replaces a negative value
constexpr uint32_t kClampFull = 0x823EB870;  // f64: replaces a value at or above the unit
constexpr uint32_t kWaterTest = 0x821CE4BC;  // water contact above it re-arms cues

inline bool racer_present(const uint8_t* base, uint32_t i) {
  return guest::load_u32(base, kRacerPresent + 4 * i) != 0;
}

// Clamp of an engine or boost value: a negative (or NaN) value takes the f64
// at kClampLow, then one whose difference from `limit` is not negative the
// f64 at `high`; single-precision result.
float clamp_sound_value(const uint8_t* base, float value, float limit, uint32_t high);

// Cue n of racer i at gain f1 through the positional gate; the handle or -1.
uint32_t play_racer_cue(PPCContext& ctx, uint8_t* base, uint32_t cue, uint32_t i, float gain);
// Voice line `event` of racer i with the refuse flag.
void play_racer_voice(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t i,
                      uint32_t refuse = 1);
// Voice column k of racer i's row.
inline void play_voice_column(PPCContext& ctx, uint8_t* base, uint32_t i, uint32_t column,
                              uint32_t refuse = 1) {
  play_racer_voice(ctx, base, voice_event(base, voice_row(base, i), column), i, refuse);
}
// Plain event through the sound manager at the unit gain.
void play_race_event(PPCContext& ctx, uint8_t* base, uint32_t event);
// Starts `event` as a loop owned by racer i (random variant, unit gain); the
// handle is not kept.
void start_racer_loop(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t i);
// One `SoundRandom` word as a float.
float sound_random_float(PPCContext& ctx, uint8_t* base);
// New wobble depth and rate of racer i's idle engine, depth drawn first.
void draw_wobble(PPCContext& ctx, uint8_t* base, uint32_t i);

// Stages 1 to 5 of the racer loop for racer i (engine parameters, 3-D
// update, air and landing, carve loop and spin); the racer's fast flag.
bool run_engine_sounds(PPCContext& ctx, uint8_t* base, uint32_t i);
// Stages 6 to 11 (cues and voice lines); false when a contact ends the
// racer loop for this frame.
bool run_cue_sounds(PPCContext& ctx, uint8_t* base, uint32_t i, bool fast);

}  // namespace velra::game::watercraft
