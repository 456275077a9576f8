// The background-music controller: one record at 0x8397B090 that drives the
// system music player (playlists of the game's songs or of the system), the
// music voice its audio data goes to, and the music level with its fade.
// The sound manager and the screens read and write its fields directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::engine {

using guest::be;

constexpr uint32_t kMusicController = 0x8397B090;
constexpr uint32_t kAudioLock = 0x82E54B0C;            // the platform audio lock
constexpr uint32_t kDefaultPlaylistName = 0x822A761C;  // wide string of the image
constexpr uint32_t kMusicL0 = 0x823E9434;
constexpr uint32_t kMusicL1 = 0x82063DE0;
constexpr uint32_t kMusicL2 = 0x820BD90C;
constexpr uint32_t kMusicLevelFactor = 0x823EC734;
constexpr uint32_t kMusicFadeStep = 0x823EC0C4;
constexpr uint32_t kNotificationLatch = 0x82E72010;
constexpr uint32_t kMusicScaleRecordWord = 0x8398A414;  // floats +16, +48, +64
constexpr uint32_t kAudioSystemWord = 0x8398A3F4;       // float +8
constexpr uint32_t kEnumerationArray = 0x83976358;
constexpr uint32_t kEnumerationCount = 0x8397563C;

constexpr uint32_t kMusicNotDone = 0x80004005;
constexpr uint32_t kPending = 997;

struct AsyncBlock {
  be<uint32_t> words[7];  // +0 status, 997 while outstanding
};
static_assert(sizeof(AsyncBlock) == 28);

struct MusicSlot {
  be<uint32_t> created;   // +0: 1 = play the created playlist
  uint8_t playlist[820];  // +4: system playlist description (name at +572)
  be<uint32_t> handle;    // +824
  be<uint16_t> name[40];  // +828
  be<int32_t> starts;     // +908
};
static_assert(sizeof(MusicSlot) == 912);
static_assert(offsetof(MusicSlot, handle) == 824 && offsetof(MusicSlot, starts) == 908);

struct MusicController {
  MusicSlot slots[6];         // +0
  be<uint32_t> song_table;    // +5472
  be<uint32_t> song_count;    // +5476
  be<uint32_t> current_slot;  // +5480
  be<uint32_t> unused;        // +5484
  uint8_t pad0[576];
  be<uint16_t> song_texts[5][40];  // +6064
  be<uint32_t> song_word0;         // +6464
  be<uint32_t> song_word1;         // +6468
  uint8_t pad1[8];
  be<int32_t> state;               // +6480
  be<int32_t> frames_in_state;     // +6484
  be<int32_t> frames_since_texts;  // +6488
  be<int32_t> deferred_step;       // +6492, -1 = none
  be<uint32_t> option;             // +6496
  AsyncBlock block_a;              // +6500 start
  be<uint32_t> a_outstanding;      // +6528
  AsyncBlock block_b;              // +6532 stop
  be<uint32_t> b_outstanding;      // +6560
  AsyncBlock block_c;              // +6564 current song
  be<uint32_t> c_outstanding;      // +6592
  be<uint32_t> enum_handle;        // +6596
  AsyncBlock block_d;              // +6600 enumeration reads
  be<uint32_t> enum_running;       // +6628
  uint8_t enum_buffer[820];        // +6632
  be<uint32_t> window_start;       // +7452
  be<uint32_t> window_length;      // +7456
  be<uint32_t> enum_index;         // +7460
  be<uint32_t> enum_destination;   // +7464
  be<uint32_t> enum_count_word;    // +7468
  uint8_t reply[992];              // +7472: texts at +576, words at +976
  be<uint32_t> voice;              // +8464
  be<uint32_t> listener;           // +8468
  be<float> base_level;            // +8472
  be<int32_t> fade_steps;          // +8476, -1 = no fade
  be<float> fade_level;            // +8480
  be<uint32_t> enabled;            // +8484
  be<uint32_t> option_waiting;     // +8488
};
static_assert(offsetof(MusicController, song_table) == 5472);
static_assert(offsetof(MusicController, song_texts) == 6064);
static_assert(offsetof(MusicController, state) == 6480);
static_assert(offsetof(MusicController, block_a) == 6500);
static_assert(offsetof(MusicController, c_outstanding) == 6592);
static_assert(offsetof(MusicController, enum_handle) == 6596);
static_assert(offsetof(MusicController, enum_buffer) == 6632);
static_assert(offsetof(MusicController, window_start) == 7452);
static_assert(offsetof(MusicController, reply) == 7472);
static_assert(offsetof(MusicController, voice) == 8464);
static_assert(offsetof(MusicController, option_waiting) == 8488);
static_assert(sizeof(MusicController) == 8492);

inline MusicController& music(uint8_t* base, uint32_t address) {
  return guest::at<MusicController>(base, address);
}

// Copies a wide string into a buffer of `capacity` characters through the
// guest C runtime.
void copy_wide(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t source, uint32_t capacity);
// Takes the five texts and two words of the current-song reply.
void take_song_reply(PPCContext& ctx, uint8_t* base, uint32_t controller);
// The player state query; false when the query failed.
bool query_player(PPCContext& ctx, uint8_t* base, uint32_t* state);

}  // namespace velra::game::engine
