// The container player: one of four fixed 648-byte records that play an
// interleaved multi-track container with one stream handle per track, all of
// it carved out of a work area its creator hands over. Guest memory,
// big-endian; fields are byte offsets from the record. The module's words and
// the fixed texts its operations report live here too.
#pragma once

#include <cstdint>

#include "sound/stream_layer/container_reader.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/stream_handles.h"

namespace velra::game::stream_layer {

struct ContainerPlayer {
  static constexpr uint32_t kSize = 648;
  static constexpr uint32_t kMaxTracks = 32;  // length of the per-track arrays

  static constexpr uint32_t kInUse = 0;           // u8
  static constexpr uint32_t kState = 1;           // u8: kPlayerCreated..kPlayerFailed
  static constexpr uint32_t kChannels = 2;        // u8: channels per track
  static constexpr uint32_t kTracks = 3;          // s8
  static constexpr uint32_t kContainer = 4;       // ContainerReader
  static constexpr uint32_t kReader = 8;          // StreamReader over the read buffer
  static constexpr uint32_t kHandles = 12;        // u32 x 32: StreamHandle of track i
  static constexpr uint32_t kReadObject = 140;    // FileReaderObject over the read buffer
  static constexpr uint32_t kSource = 144;        // source buffer object, 0 = none
  static constexpr uint32_t kTrackObjects = 148;  // u32 x 32: object over track i's buffer
  static constexpr uint32_t kReadBuffer = 276;
  static constexpr uint32_t kReadSize = 280;      // s32, a multiple of 2048
  static constexpr uint32_t kReadExtra = 284;     // 8192
  static constexpr uint32_t kTrackBuffers = 288;  // u32 x 32
  static constexpr uint32_t kTrackSize = 416;     // 8192
  static constexpr uint32_t kTrackExtra = 420;    // 64
  static constexpr uint32_t kHold = 424;          // non-zero: voices stay paused at the start
  static constexpr uint32_t kWaiting = 428;       // 1 while the started handles are awaited
  static constexpr uint32_t kLoop = 432;          // u8
  static constexpr uint32_t kPlayList = 433;      // u8
  static constexpr uint32_t kReopen = 434;        // u8
  static constexpr uint32_t kCleared = 440;
  static constexpr uint32_t kSegment = 444;       // s32 current segment
  static constexpr uint32_t kFirstSegment = 448;  // s32
  static constexpr uint32_t kLoopBack = 452;      // s32
  static constexpr uint32_t kLoopEnd = 456;       // s32
  static constexpr uint32_t kReadEnd = 460;       // behind the read buffer and its extra bytes
  static constexpr uint32_t kSourceMode = 480;    // s32
  static constexpr uint32_t kBuffering = 484;     // f32 buffering factor
  static constexpr uint32_t kFileName = 464;      // reader set-up kept for a rewind: name,
  static constexpr uint32_t kFileMode = 468;      //   open mode,
  static constexpr uint32_t kFileStart = 472;     //   first sector,
  static constexpr uint32_t kFileSectors = 476;   //   sector count
  static constexpr uint32_t kLevelOffset = 488;   // s32 added to every channel level
  static constexpr uint32_t kLevels = 492;        // s32 x 32: level last set per channel
  static constexpr uint32_t kCreationMode = 620;  // 1: one channel per track handle
  static constexpr uint32_t kSegmentCallback = 640;
  static constexpr uint32_t kSegmentUser = 644;

  // The movie's audio clock (an audio track's player): its last anchor.
  static constexpr uint32_t kAnchorPosition = 624;  // u32 samples
  static constexpr uint32_t kAnchorTime = 632;      // u64 microseconds
};

constexpr uint8_t kPlayerCreated = 0;
constexpr uint8_t kPlayerPreparing = 1;
constexpr uint8_t kPlayerPlaying = 2;
constexpr uint8_t kPlayerEnded = 3;
constexpr uint8_t kPlayerFailed = 4;

constexpr uint32_t kPlayerTable = 0x83DD22A0;  // four records
constexpr uint32_t kPlayerCount = 4;
constexpr uint32_t container_player(uint32_t index) {
  return kPlayerTable + ContainerPlayer::kSize * index;
}

// Source modes: the player owns (and closes on stop) the source object, or
// only uses one another module fills.
constexpr uint32_t kSourceOwned = 2;
constexpr uint32_t kSourceLent = 3;

// ---- Work area --------------------------------------------------------------

constexpr uint32_t kWorkAlign = 64;
constexpr int32_t kSectorSize = static_cast<int32_t>(kSectorBytes);  // signed, for divisions
// A track handle's memory: the channel areas and the fixed part the handle
// open needs beside them (its ring then stays empty: a track is fed from its
// track buffer), the fixed part rounded up to 64 bytes so that every handle
// starts on the boundary the open rounds its work memory to.
constexpr uint32_t kChannelHandleBytes = streaming::kChannelStride;  // per channel
constexpr uint32_t kHandleExtraBytes =
    (streaming::kWorkFixedPart + kWorkAlign - 1) / kWorkAlign * kWorkAlign;
constexpr uint32_t kOneChannelHandleBytes = kChannelHandleBytes + kHandleExtraBytes;
constexpr uint32_t kTrackBufferBytes = 8192;
constexpr uint32_t kTrackBufferExtra = 64;
constexpr uint32_t kReadBufferExtra = 8192;
constexpr int32_t kReadSpareBytes = 256;  // at least this behind the read buffer

// ---- Module words and routines -----------------------------------------------

constexpr uint32_t kPlayerModuleCount = 0x82E95B20;
constexpr uint32_t kPlayerIdleEntry = 0x82E95B24;  // result of the group-5 registration
constexpr uint32_t kPlayerBusy = 0x82E95B28;       // try-once word of the player service
constexpr uint32_t kPlayerServerCallback = 0x82A05978;
constexpr uint32_t kPlayerIdleRoutine = 0x82A046F0;
constexpr uint32_t kSegmentEndCallback = 0x82A047C8;
constexpr uint32_t kLayoutRoutine = 0x82A05FF8;     // the speaker layout callback
constexpr uint32_t kInitialBuffering = 0x8200084C;  // f32 of the image

// ---- Fixed texts ------------------------------------------------------------

constexpr uint32_t kTextPlayerServerName = 0x8204FDDC;
constexpr uint32_t kTextPlayerIdleName = 0x8204FDCC;
constexpr uint32_t kTextCreateNoWork = 0x8204FDA4;
constexpr uint32_t kTextDestroyNull = 0x8204FD28;
constexpr uint32_t kTextStartSourceNull = 0x8204FD50;
constexpr uint32_t kTextPlayerStateNull = 0x8204FB28;
constexpr uint32_t kTextPlayerPositionNull = 0x8204FB50;
constexpr uint32_t kTextTrackIndex = 0x8204FB78;
constexpr uint32_t kTextTrackHandleNull = 0x8204FBAC;
constexpr uint32_t kTextPlayListNull = 0x8204FBD4;
constexpr uint32_t kTextNoFirstTrack = 0x8204FC88;
constexpr uint32_t kTextClearLevelsNull = 0x8205000C;
constexpr uint32_t kTextClearLevelsUnused = 0x8204FFE4;
constexpr uint32_t kTextSetLevelNull = 0x8204FFBC;
constexpr uint32_t kTextSetLevelUnused = 0x8204FF94;
constexpr uint32_t kTextDataRateNull = 0x8204FBFC;
constexpr uint32_t kTextStopNull = 0x8204FC34;
constexpr uint32_t kTextPauseNull = 0x8204FCB0;
constexpr uint32_t kTextLevelNull = 0x8204FCD8;
constexpr uint32_t kTextLevelChannel = 0x8204FD00;
constexpr uint32_t kTextLayoutAttachNull = 0x8204FE00;
constexpr uint32_t kTextLayoutDetachNull = 0x8204FE28;
constexpr uint32_t kTextLayoutRefused = 0x8204FE50;

}  // namespace velra::game::stream_layer
