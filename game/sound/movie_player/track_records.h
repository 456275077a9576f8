// Track kinds and track slots of the movie player: the kind table of
// interface records that outside players register, the interface record's
// operation slots, the two 36-byte track slots of a movie handle and the
// audio kind's interface record and work-memory figures. Guest memory,
// big-endian, at the addresses and offsets below.
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_module_records.h"

namespace velra::game::movie_player {

// Kind table: entry k = {interface record, user count}, 8 bytes each.
struct TrackKindEntry {
  static constexpr uint32_t kSize = 8;
  static constexpr uint32_t kInterface = 0;  // 0 = kind not registered
  static constexpr uint32_t kUsers = 4;      // slots open with the kind
};
constexpr uint32_t kTrackKindTable = 0x82E7D864;
// Slot k of every handle uses kind k; the table has an entry for each.
constexpr uint32_t kTrackKindCount = 2;

// Operation slots of a TrackKindInterface (13 function words; 0 = not given).
enum TrackOperation : uint32_t {
  kTrackStartup = 0,
  kTrackShutdown = 1,
  kTrackWorkSizes = 2,
  kTrackCreate = 3,
  kTrackDestroy = 4,
  kTrackStart = 5,
  kTrackStop = 6,
  kTrackStatus = 7,
  kTrackPause = 9,
  kTrackSetVolume = 10,
  kTrackReadVolume = 11,
  kTrackEndFlag = 12,
};

// AudioOutputSlot, at MovieHandle::kTrackSlot0 + 36 * k.
struct AudioOutputSlot {
  static constexpr uint32_t kSize = 36;
  static constexpr uint32_t kOpen = 0;  // 1 = open
  static constexpr uint32_t kKind = 4;
  static constexpr uint32_t kInterface = 8;
  static constexpr uint32_t kWorkMemory = 12;
  static constexpr uint32_t kWorkSize = 16;
  static constexpr uint32_t kBufferObject = 20;  // FileReaderObject over the work memory
  static constexpr uint32_t kBinding = 24;       // 1 = stream binding enabled
  static constexpr uint32_t kStream = 28;        // audio stream n, id 0xC0 + n
  static constexpr uint32_t kTrack = 32;         // track object, 0 = none
};
static_assert(MovieHandle::kTrackSlot1 == MovieHandle::kTrackSlot0 + AudioOutputSlot::kSize);

constexpr uint32_t track_slot(uint32_t handle, uint32_t kind) {
  return handle + MovieHandle::kTrackSlot0 + AudioOutputSlot::kSize * kind;
}

// Buffer-object interface methods the slots use (word offsets of its table).
constexpr uint32_t kBufferClose = 12;
constexpr uint32_t kBufferReset = 20;

// First program-stream id of the audio streams.
constexpr uint32_t kAudioStreamId = 0xC0;

// ---- Audio track kind (kind 0) ----------------------------------------------

constexpr uint32_t kAudioKindInterface = 0x82AA2F28;
constexpr uint32_t kAudioObjectArea = 431404;
constexpr uint32_t kAudioBufferSize = 81000;
constexpr uint32_t kAudioBufferUnit = 8192;
constexpr uint32_t kAudioWorkSize = kAudioObjectArea + kAudioBufferSize + kAudioBufferUnit;
static_assert(kAudioWorkSize == 520596);
// Creation words of the container player: tracks, channels per track.
constexpr uint32_t kAudioPlayerTracks = 3;
constexpr uint32_t kAudioPlayerChannels = 2;
// The audio clock callback and the rate it puts in place of a rate of 1.
constexpr uint32_t kAudioClockCallback = 0x829BE0D8;
constexpr uint32_t kAudioDefaultRate = 48000;

}  // namespace velra::game::movie_player
