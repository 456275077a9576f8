// The scene playlist (ScenePlaylist): a short series of scripted scenes that
// play one after another, each with up to two cast girls, a start frame and an
// end frame. Two live in guest memory: the front end's at 0x82E545B4 (three
// fixed scenes per set) and the girl choice screen's at 0x82E54084 (a girl's
// own list). Either is stepped once a frame through its method table: slot 0
// the step, slot 1 the state setter. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

constexpr uint32_t kPlaylistEntries = 20;
constexpr uint32_t kFreeScene = 0xFFFFFFFF;  // scene id of a free slot
constexpr uint32_t kNoCastGirl = 9;
constexpr int32_t kNoCastItem = -1;

// One scene of a playlist.
struct ScenePlaylistEntry {
  guest::be<uint32_t> scene;    // +0 -1 = free; low 16 bits: the script id
  guest::be<int32_t> start;     // +4 start frame
  guest::be<int32_t> end;       // +8 end frame
  guest::be<int32_t> length;    // +12 the script's length
  guest::be<uint32_t> girl_a;   // +16 cast girl 0-8, 9 = none
  guest::be<uint32_t> girl_b;   // +20
  guest::be<int32_t> item_a;    // +24 cast item key, -1 = none
  guest::be<int32_t> item_b;    // +28
  guest::be<int32_t> spare[8];  // +32 always -1
};
static_assert(sizeof(ScenePlaylistEntry) == 64);
static_assert(offsetof(ScenePlaylistEntry, length) == 12);
static_assert(offsetof(ScenePlaylistEntry, girl_a) == 16);
static_assert(offsetof(ScenePlaylistEntry, item_a) == 24);
static_assert(offsetof(ScenePlaylistEntry, spare) == 32);

// The playlist's states; the state routines are the step's table rows.
enum : uint32_t {
  kPlaylistStart = 0,
  kPlaylistScene = 1,
  kPlaylistBetween = 2,
  kPlaylistCaption = 3,
  kPlaylistPause = 4,
  kPlaylistClosing = 5,
  kPlaylistFinished = 6,
};

// What a step tells its driver.
enum : uint32_t {
  kStepFrameDone = 0,
  kStepAgain = 1,
  kStepFinished = 2,
};

struct ScenePlaylist {
  guest::be<uint32_t> methods;                   // +0 method table: slot 0 step, slot 1 set state
  uint8_t entered;                               // +4 1 after every state change
  uint8_t pad5[3];                               //
  guest::be<uint32_t> state;                     // +8 0 to 6
  ScenePlaylistEntry entries[kPlaylistEntries];  // +12 + 64 k
  guest::be<uint32_t> closing_mode;              // +1292 1 = close after the last entry
  guest::be<uint32_t> count;                     // +1296 entries added
  guest::be<int32_t> current;                    // +1300 current entry, -1 before the first
  guest::be<int32_t> pause_length;               // +1304 frames of the pause state
  guest::be<uint32_t> word1308;                  // +1308 cleared by set-up, not read
  guest::be<uint32_t> music_mode;                // +1312 1 = the playlist owns the music
  uint8_t voice_started;                         // +1316 the current entry's voice line
  uint8_t overlay;                               // +1317 screen overlay enabled
  uint8_t pad1318[2];                            //
  guest::be<float> level;                        // +1320 screen overlay level
  uint8_t skip;                                  // +1324 skip request
  uint8_t first_voice;                           // +1325 the first entry's voice sequence started
  uint8_t pad1326[2];                            //
};
static_assert(offsetof(ScenePlaylist, entered) == 4);
static_assert(offsetof(ScenePlaylist, state) == 8);
static_assert(offsetof(ScenePlaylist, entries) == 12);
static_assert(offsetof(ScenePlaylist, closing_mode) == 1292);
static_assert(offsetof(ScenePlaylist, count) == 1296);
static_assert(offsetof(ScenePlaylist, current) == 1300);
static_assert(offsetof(ScenePlaylist, pause_length) == 1304);
static_assert(offsetof(ScenePlaylist, word1308) == 1308);
static_assert(offsetof(ScenePlaylist, music_mode) == 1312);
static_assert(offsetof(ScenePlaylist, voice_started) == 1316);
static_assert(offsetof(ScenePlaylist, overlay) == 1317);
static_assert(offsetof(ScenePlaylist, level) == 1320);
static_assert(offsetof(ScenePlaylist, skip) == 1324);
static_assert(offsetof(ScenePlaylist, first_voice) == 1325);
static_assert(sizeof(ScenePlaylist) == 1328);

constexpr uint32_t kFrontEndPlaylist = 0x82E545B4;
constexpr uint32_t kGirlChoicePlaylist = 0x82E54084;
static_assert(kFrontEndPlaylist - kGirlChoicePlaylist == sizeof(ScenePlaylist));

constexpr uint32_t kPlaylistStepSlot = 0;
constexpr uint32_t kPlaylistSetStateSlot = 1;

inline ScenePlaylist& scene_playlist(uint8_t* base, uint32_t address) {
  return guest::at<ScenePlaylist>(base, address);
}
inline uint32_t playlist_entry_address(uint32_t playlist, uint32_t k) {
  return playlist + offsetof(ScenePlaylist, entries) + sizeof(ScenePlaylistEntry) * k;
}

}  // namespace velra::game::vacation
