// Records of the player's audio chain: the audio decoder node's working
// record and its control record, the audio block it fills in the save area,
// the third-stream record and the library words the audio side keeps. Guest
// memory, big-endian, at the offsets and addresses below.
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_player_records.h"

namespace velra::game::video_decoder {

using movie_player::MoviePlayer;
using movie_player::PlayerNode;

// Player object fields of the audio chain and the nodes that work on them.
struct PlayerAudioFields {
  static constexpr uint32_t kInputCounters = 2488;   // u64 x 2: input slot reader counters
  static constexpr uint32_t kAudioBytes = 2504;      // u64: bytes the data handlers consumed
  static constexpr uint32_t kReaderCounters = 2512;  // u64 x 2: audio file-reader counters
  static constexpr uint32_t kQueueWrite = 3964;      // word queue of the timing record
  static constexpr uint32_t kQueueRead = 3968;
  static constexpr uint32_t kClock = 4224;          // presentation clock record
  static constexpr uint32_t kAudioWork = 13496;     // AudioWorkRecord, node 3's context
  static constexpr uint32_t kAudioControl = 13676;  // AudioControlRecord, node 7's context
  static constexpr uint32_t kThirdStream = 13704;   // ThirdStreamRecord, node 8's context
  static constexpr uint32_t kSaveLink = 13760;      // word +0: the save area, 0 = none
};

// The node's context word (PlayerNode +8) and its output ports.
constexpr uint32_t kNodeContext = 8;
constexpr uint32_t kNodeOutputPort0 = PlayerNode::kSourceChannel;  // +20
constexpr uint32_t kNoSlot = 8;

constexpr uint32_t kSourceNode = 0;
constexpr uint32_t kAudioNode = 3;
constexpr uint32_t kVideoOutputNode = 6;
constexpr uint32_t kAudioOutputNode = 7;
constexpr uint32_t kThirdStreamNode = 8;

constexpr uint32_t node_address(uint32_t player, uint32_t node) {
  return movie_player::component_address(player, node);
}

// Slot s of the player's eight stream slots (the block at +4992).
constexpr uint32_t slot_address(uint32_t player, uint32_t slot) {
  return player + MoviePlayer::kChannels + movie_player::StreamSlot::kSize * slot;
}

// Player parameters the audio chain reads (player +2572 + 4n).
constexpr uint32_t kParamVideoEnable = 5;
constexpr uint32_t kParamAudioEnable = 6;
constexpr uint32_t kParamTimeSource = 15;
constexpr uint32_t kParamReportStatus = 26;
constexpr uint32_t kParamStreamWord = 27;
constexpr uint32_t kParamTimeMode = 61;
constexpr uint32_t kParamClockWindow = 62;
constexpr uint32_t kParamPicturePeriod = 63;  // then threshold, start-up lead, later lead
constexpr uint32_t kParamClockEnable = 72;

// The audio decoder node's working record (player +13496, 80 bytes).
struct AudioWorkRecord {
  static constexpr uint32_t kSize = 80;
  static constexpr uint32_t kHandle = 0;      // sound stream handle, 0 = none
  static constexpr uint32_t kReader = 4;      // FileReaderObject feeding the handle
  static constexpr uint32_t kConfig = 8;      // private copy of the 7-word configuration
  static constexpr uint32_t kLastCount = 36;  // s32 last presentation time handed out
  static constexpr uint32_t kLastRate = 40;
  static constexpr uint32_t kPausedByRequest = 44;
  static constexpr uint32_t kShortfall = 48;  // s32 samples a picture step could not advance
  static constexpr uint32_t kRealigning = 52;
  static constexpr uint32_t kSamplePosition = 56;  // s32 samples per channel
  static constexpr uint32_t kDataHandler = 60;     // guest routine
  static constexpr uint32_t kSaveBlockOff = 64;    // s32, positive: leave the save area alone
  static constexpr uint32_t kLastStreamWord = 68;  // parameter 27 as last applied
  static constexpr uint32_t kBytesHanded = 72;     // bytes handed to the sound stream
  static constexpr uint32_t kWord76 = 76;
};

// The configuration block (7 words); the audio node keeps a copy of it.
struct AudioConfig {
  static constexpr uint32_t kWords = 7;
  static constexpr uint32_t kReaderRing = 0;    // word 0: ring size of the file reader
  static constexpr uint32_t kReaderMargin = 4;  // word 1: its tail margin
  static constexpr uint32_t kReaderArea = 8;    // word 2: its area
  static constexpr uint32_t kStreamA = 12;      // word 3
  static constexpr uint32_t kStreamC = 20;      // word 5
  static constexpr uint32_t kStreamB = 24;      // word 6: the sound side's buffer
};

// The audio control record (player +13676, 24 bytes), node 7's context.
struct AudioControlRecord {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kOutput = 0;    // the handle's output object (handle +12)
  static constexpr uint32_t kRoutines = 4;  // five guest routines
  static constexpr uint32_t kLevelSetter = 12;
  static constexpr uint32_t kLevelPair = 20;
};
constexpr uint32_t kAudioControlRoutines = 5;

// The save area's audio block (save area +3340).
struct SavedAudioBlock {
  static constexpr uint32_t kInSaveArea = 3340;
  static constexpr uint32_t kKnown = 0;  // 0 until the stream's format is known
  static constexpr uint32_t kByteRate = 4;
  static constexpr uint32_t kSecondValue = 8;  // 1
  static constexpr uint32_t kChannels = 12;
  static constexpr uint32_t kSampleRate = 16;
  static constexpr uint32_t kHeaderValue = 20;  // the stream's second header value
};

// The third-stream record (player +13704, 52 bytes): three buffer
// descriptors {address, size, 0, 0} mirrored into the records of node 8's
// input slot.
struct ThirdStreamRecord {
  static constexpr uint32_t kSize = 52;
  static constexpr uint32_t kWord0 = 0;
  static constexpr uint32_t kDescriptors = 4;
  static constexpr uint32_t kDescriptorSize = 16;
};
constexpr uint32_t kThirdStreamBuffers = 3;

// Sound stream handle fields and states the audio node reads.
constexpr uint32_t kHandleOutput = 12;
constexpr int32_t kStreamPlayedOut = 3;
constexpr int32_t kStreamDraining = 4;
constexpr int32_t kStreamEnded = 5;

// Audio data: 18-byte frames of 32 samples of one channel.
constexpr uint32_t kAudioFrame = 18;
constexpr int32_t kFrameSamples = 32;
constexpr uint32_t kAlignmentStarts = 18;  // start offsets 0, 2, ..., 34
constexpr uint32_t kHeaderSearchMinimum = 288;
constexpr uint32_t kFeedLimit = 102400;       // bytes handed to the reader in one step
constexpr int32_t kLastAlignedVersion = 107;  // header versions up to 1.07 align by search

// ---- Library words ---------------------------------------------------------------

constexpr uint32_t kConfigBlock = 0x82E904BC;       // 7 words
constexpr uint32_t kLastStreamStatus = 0x82E904D8;  // last non-zero status word
constexpr uint32_t kLastTimeState = 0x83DEF094;     // u8 state of the last time query
constexpr uint32_t kSilenceFrame = 0x8204D144;      // 18-byte frame of the image
constexpr uint32_t kModuleErrorRecord = movie_player::kModuleErrorRecord;

// ---- Error codes -----------------------------------------------------------------

constexpr uint32_t kErrNoStream = 0xFF000C04;
constexpr uint32_t kErrNoReader = 0xFF000C05;
constexpr uint32_t kErrNoConfig = 0xFF000C06;
constexpr uint32_t kErrStreamStatus = 0xFF000C07;
constexpr uint32_t kErrStreamFailed = 0xFF000C08;   // status -1
constexpr uint32_t kErrStreamStarved = 0xFF000C09;  // status -2
constexpr uint32_t kErrNoAudioHeader = 0xFF000C0A;
constexpr uint32_t kErrLevelCheck = 0xFF0001A3;
constexpr uint32_t kErrThirdStreamCheck = 0xFF000191;
constexpr uint32_t kErrNoThirdStream = 0xFF000602;

}  // namespace velra::game::video_decoder
