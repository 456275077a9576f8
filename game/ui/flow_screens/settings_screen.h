// Shared steps of the settings screen's pages: the save data they edit, the
// sound options and display values they apply, the waiting picture load and
// the status message of the UI text layer.
#pragma once

#include <cstdint>

#include "ui/flow_screens/flow_state.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::game::screens {

constexpr uint32_t kSettingsSave = 0x82E95C64;  // the player's SaveDataRecord, 0 = none

// Save data bytes of the settings screen.
enum SettingsByte : uint32_t {
  kSaveVolume0 = 0,
  kSaveVolume1 = 1,
  kSaveVolume2 = 2,
  kSaveOutputMode = 3,
  kSaveMusicSet = 4,
  kSaveMusicOption = 5,
  kSaveCustomTrack = 6,
  kSaveCustomChosen = 7,
  kSaveDisplayA = 24,
  kSaveDisplayB = 25,
  kSaveDisplayC = 26,
  kSaveInPlace = 43,
};

// The display-adjustment values and the floats that step them.
constexpr uint32_t kDisplayA = 0x834A322C;
constexpr uint32_t kDisplayB = 0x834A2C1C;
constexpr uint32_t kDisplayC = 0x834A3240;
constexpr uint32_t kDisplayStepA = 0x82064494;
constexpr uint32_t kDisplayStepB = 0x821CE610;
constexpr uint32_t kDisplayStepC = 0x821CBF1C;
constexpr uint32_t kResetStepC = 0x820BD90C;  // the data reset's step of C

constexpr uint32_t kAudioObject = 0x8398A3F4;  // word +124: the music player
constexpr uint32_t kMusicTestFlag = 8484;      // word of the music player
constexpr uint32_t kUnitVolume = 0x82063DE0;

// Status message of the UI text layer.
constexpr uint32_t kStatusState = 0x833BB724;
constexpr uint32_t kStatusCleared = 0x833BB71C;
constexpr uint32_t kStatusFloat = 0x833BB6B4;
constexpr uint32_t kStatusFrames = 0x833BB30C;
constexpr uint32_t kStatusFloatValue = 0x823EB9D8;

inline uint32_t settings_save(const uint8_t* base) { return guest::load_u32(base, kSettingsSave); }
// A save byte, 0 without save data.
inline uint8_t save_byte(const uint8_t* base, uint32_t offset) {
  const uint32_t save = settings_save(base);
  return save == 0 ? 0 : guest::load_u8(base, save + offset);
}
inline int16_t cursor_of(const uint8_t* base, int page) {
  return static_cast<int16_t>(guest::load_u16(base, flow_cursor(page)));
}
inline void set_cursor(uint8_t* base, int page, int16_t value) {
  guest::store_u16(base, flow_cursor(page), static_cast<uint16_t>(value));
}
inline uint32_t music_player(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kAudioObject) + 124);
}

// Applies the volume levels and output mode of save bytes +0..+3.
void apply_sound_options(PPCContext& ctx, uint8_t* base);
// Hands the display values to the display defaults applier (A, C, B).
void apply_display_values(PPCContext& ctx, uint8_t* base, float a, float b, float c);
// Loads 2D resource slot `slot` anew and waits, a frame at a time, until the
// picture is registered; a load the queue refused is not waited for.
void load_picture_waiting(PPCContext& ctx, uint8_t* base, uint32_t slot);
// Shows the status message in `state` (1 saving, 3 done) for 15 frames.
void show_status(uint8_t* base, uint32_t state);
// Plays sound event `event` on the sound manager at the unit volume.
void play_sound_event(PPCContext& ctx, uint8_t* base, uint32_t event);

}  // namespace velra::game::screens
