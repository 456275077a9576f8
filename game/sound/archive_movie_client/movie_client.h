// The movie player client and the movie picture presentation: the client
// record of the streaming library's movie player (MoviePlayerClient), the
// presentation record the pictures are drawn with (MovieRenderState and its
// MovieFrameSet), the per-movie settings of the game image and the globals a
// movie changes around it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::movie_client {

using guest::be;

// ---- MoviePlayerClient (0x83D9F930) ----

constexpr uint32_t kClient = 0x83D9F930;

// Field offsets of the client record.
constexpr uint32_t kHandle = 0;       // player handle, 0 = no player open
constexpr uint32_t kModuleBlock = 4;  // 32-byte start-up block of the player module
constexpr uint32_t kOpenParams = 36;  // 48-byte open parameters
constexpr uint32_t kOpenParamsSize = 48;
constexpr uint32_t kPicture = 88;          // picture record the player fills
constexpr uint32_t kVideoMemory = 248;     // video memory in use
constexpr uint32_t kAudioMemory = 252;     // audio memory in use (surround only)
constexpr uint32_t kAudioSize = 256;       // its size, as the player asked
constexpr uint32_t kSurround = 260;        // non-zero: surround track and audio memory
constexpr uint32_t kNextVideo = 264;       // video memory for the next movie
constexpr uint32_t kNextAudio = 268;       // audio memory for the next movie
constexpr uint32_t kVolumeOffset = 328;    // signed, in the player's volume units
constexpr uint32_t kVolumeOverride = 332;  // 1 for movies 4 and up
constexpr uint32_t kQueryRecord = 336;     // filled by the per-frame query
constexpr uint32_t kQueryAnswer = 356;     // 1 when the last query answered 1
constexpr uint32_t kAlternateTrack = 360;  // 1: tracks 2 and 3 with save byte +5 set

// Picture record fields (from kPicture).
constexpr uint32_t kPictureWord = 0;
constexpr uint32_t kPictureWidth = 12;
constexpr uint32_t kPictureHeight = 16;
constexpr uint32_t kPictureKind = 80;

// The open parameters the client hands the player.
constexpr uint32_t kOpenVideoBytes = 0x1E00000;
constexpr uint32_t kOpenWidth = 1280;
constexpr uint32_t kOpenHeight = 720;

// Image data the start-up hands on: the module's float, the streaming
// library's start record, the library's empty callback.
constexpr uint32_t kModuleFloat = 0x82065A04;
constexpr uint32_t kLibraryRecord = 0x823E6D80;
constexpr uint32_t kEmptyCallback = 0x827D8868;

// ---- MovieRenderState (0x83986BF8) and MovieFrameSet (+24) ----

constexpr uint32_t kRenderState = 0x83986BF8;

struct MovieFrameSet {
  be<float> quad[20];            // +0 four vertices {X, Y, Z, U, V}
  be<uint32_t> first_plane[2];   // +80 full-size plane textures of buffers 0 and 1
  be<uint32_t> second_plane[2];  // +88 half-size
  be<uint32_t> third_plane[2];   // +96 half-size
  be<uint32_t> kind[2];          // +104 1: the buffer holds a picture of kind 2
  be<uint32_t> current;          // +112 buffer of the last upload
};
static_assert(offsetof(MovieFrameSet, first_plane) == 80);
static_assert(offsetof(MovieFrameSet, second_plane) == 88);
static_assert(offsetof(MovieFrameSet, third_plane) == 96);
static_assert(offsetof(MovieFrameSet, kind) == 104);
static_assert(offsetof(MovieFrameSet, current) == 112);
static_assert(sizeof(MovieFrameSet) == 116);

struct MovieRenderState {
  uint8_t pad0[8];
  be<uint32_t> vertex_shader;       // +8
  be<uint32_t> vertex_declaration;  // +12
  be<uint32_t> pixel_shader;        // +16
  be<uint32_t> pixel_shader_kind2;  // +20 for pictures of kind 2
  MovieFrameSet frames;             // +24
  uint8_t pad140[4];
  be<uint32_t> aspect_mode;  // +144 (start-up value 1)
  be<uint32_t> fit_mode;     // +148 (start-up value 2)
  be<uint32_t> filter;       // +152 texture filter word (start-up value 1)
  be<float> scale;           // +156 picture scale
};
static_assert(offsetof(MovieRenderState, frames) == 24);
static_assert(offsetof(MovieRenderState, aspect_mode) == 144);
static_assert(offsetof(MovieRenderState, scale) == 156);
static_assert(sizeof(MovieRenderState) == 160);

constexpr uint32_t kFrameSet = kRenderState + 24;

inline MovieFrameSet& frame_set(uint8_t* base, uint32_t address) {
  return guest::at<MovieFrameSet>(base, address);
}
inline MovieRenderState& render_state(uint8_t* base) {
  return guest::at<MovieRenderState>(base, kRenderState);
}

// ---- MovieSettingsTable (0x82AB13D0, five entries of 56 bytes) ----

constexpr uint32_t kSettingsTable = 0x82AB13D0;
constexpr uint32_t kSettingsEntries = 5;

struct MovieSettings {
  be<int32_t> movie;             // +0
  be<uint32_t> aspect_display;   // +4 with the display word set
  be<uint32_t> aspect_plain;     // +8 with it 0
  be<uint32_t> fit_display;      // +12
  be<uint32_t> fit_plain;        // +16
  be<uint32_t> filter;           // +20
  be<int32_t> volume_plain;      // +24 save byte +3 = 0
  be<int32_t> volume_option;     // +28 save byte +3 set
  be<float> scale;               // +32
  be<uint32_t> engine_word;      // +36 for 0x83DC8F4C
  be<uint32_t> alternate_track;  // +40
  be<float> gamma[3];            // +44
};
static_assert(offsetof(MovieSettings, scale) == 32);
static_assert(offsetof(MovieSettings, gamma) == 44);
static_assert(sizeof(MovieSettings) == 56);

// The address of movie n's entry: the first whose number is n, else the
// first entry.
inline uint32_t movie_settings(uint8_t* base, int32_t movie) {
  for (uint32_t i = 0; i < kSettingsEntries; ++i) {
    const uint32_t entry = kSettingsTable + sizeof(MovieSettings) * i;
    if (guest::at<MovieSettings>(base, entry).movie == movie) return entry;
  }
  return kSettingsTable;
}

// The movies' file names, 40 bytes per movie number.
constexpr uint32_t kMovieNames = 0x82E71DC0;
constexpr uint32_t kMovieNameSize = 40;

// ---- Globals a movie reads or changes ----

constexpr uint32_t kSaveDataPointer = 0x82E95C64;  // SaveDataRecord, option bytes +3 and +5
constexpr uint32_t kDisplayWord = 0x83DC5398;      // picks the display settings of a movie
constexpr uint32_t kEngineMovieWord = 0x83DC8F4C;
constexpr uint32_t kMovieEndedFlag = 0x82B85498;      // 0 while a movie runs, 1 after it
constexpr uint32_t kSettingsBlockVideo = 0x833B89B4;  // the settings block's +524
constexpr uint32_t kSettingsBlockAudio = 0x833B89B8;  // its +528

// Engine render settings changed around a movie.
constexpr uint32_t kRenderModeWord = 0x83DC8690;
constexpr uint32_t kRenderModeBytes = 0x83DC5D30;
constexpr uint32_t kRenderChangedByte = 0x83DC4F28;

// Display gamma inputs, the copies of those in force before a movie and the
// movie's own.
constexpr uint32_t kGammaInputs[3] = {0x834A2C20, 0x834A3230, 0x834A3238};
constexpr uint32_t kGammaSaved[3] = {0x83961314, 0x83961308, 0x83961310};
constexpr uint32_t kGammaMovie[3] = {0x83961300, 0x83961304, 0x8396130C};
constexpr uint32_t kGammaRamp = 0x834A2C28;
constexpr uint32_t kDeviceWord = 0x83DC4F30;

// ---- Archive copy pause (SystemServiceBlock 0x83CAF880) ----

constexpr uint32_t kServiceBlock = 0x83CAF880;
constexpr uint32_t kLoadingFlag = kServiceBlock + 0x24;
constexpr uint32_t kPendingLoads = kServiceBlock + 0xF008C;

// A reader of the disc holds the archive copy: count + 1, flag set.
inline void pause_archive_copy(uint8_t* base) {
  guest::store_u32(base, kPendingLoads, guest::load_u32(base, kPendingLoads) + 1);
  if (guest::load_u32(base, kLoadingFlag) == 0) guest::store_u32(base, kLoadingFlag, 1);
}
// And lets it go: count - 1, never below 0; the flag clears with the last.
inline void release_archive_copy(uint8_t* base) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kPendingLoads)) - 1;
  if (count < 0) {
    guest::store_u32(base, kPendingLoads, 0);
    guest::store_u32(base, kLoadingFlag, 0);
    return;
  }
  guest::store_u32(base, kPendingLoads, static_cast<uint32_t>(count));
  if (count == 0) guest::store_u32(base, kLoadingFlag, 0);
}

// The audio track of the open movie on client's player (movie_client.cpp).
void select_audio_track(PPCContext& ctx, uint8_t* base, uint32_t client);

// Attempts of the player open before a movie is given up.
constexpr uint32_t kOpenAttempts = 64;

}  // namespace velra::game::movie_client
