// Records of the program-stream demultiplexer of a decoder instance: the
// demultiplexer's own record inside the instance, the instance words it
// reads, the data channels it reads and writes, the PES information its
// parser hands out, and the demultiplexer part of the saved-header block.
// Guest memory, big-endian, at the offsets below.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/stream_parser_records.h"

namespace velra::game::movie_player {

// ProgramStreamDemux: 348 bytes at instance +8712; instance +8172 holds its
// address.
struct ProgramStreamDemux {
  static constexpr uint32_t kSize = 348;
  static constexpr uint32_t kParser = 0;
  static constexpr uint32_t kVideoMax = 4;        // s32, largest fourth stream-record word
  static constexpr uint32_t kAudioMax = 8;        // s32, largest third stream-record word
  static constexpr uint32_t kAudioTime = 16;      // s64, smallest audio time
  static constexpr uint32_t kAudioTimeB = 24;     // s64, second minimum
  static constexpr uint32_t kProgramEnds = 32;    // s32
  static constexpr uint32_t kLastVideo = 36;      // s32 sub-stream of the last packet
  static constexpr uint32_t kLastAudio = 40;      // s32
  static constexpr uint32_t kFirstVideo = 44;     // s32, -1 = none yet
  static constexpr uint32_t kFirstAudio = 48;     // s32
  static constexpr uint32_t kVideoSelected = 52;  // s32, -1 = not chosen
  static constexpr uint32_t kAudioSelected = 56;  // s32
  static constexpr uint32_t kProgramEndSeen = 60;
  static constexpr uint32_t kStreamTable = 64;  // 68 x u32 for ids 0xBC..0xFF
  static constexpr uint32_t kNotify = 336;
  static constexpr uint32_t kNotifyUser = 340;
  static constexpr uint32_t kSkipped = 344;  // s32, -1 after each PES packet
};
constexpr uint32_t kFirstStreamId = 0xBC;
constexpr uint32_t kLastStreamId = 0xFF;
constexpr int64_t kNoTime = INT64_MAX;
constexpr int32_t kNoSubStream = 0x7FFFFFFF;
constexpr uint32_t kSavedHeaderMax = 176;

// Instance words of the demultiplexer.
struct DemuxInstance {
  static constexpr uint32_t kInputThreshold = 8;    // s32 of the config copy
  static constexpr uint32_t kPaddingUnit = 40;      // s32 of the config copy
  static constexpr uint32_t kStreamInfoA = 2340;    // stream information +24
  static constexpr uint32_t kStreamInfoB = 2344;    // stream information +28
  static constexpr uint32_t kStreamInfoC = 2352;    // stream information +36, -1 = unknown
  static constexpr uint32_t kStreamInfoD = 2356;    // stream information +40, -1 = unknown
  static constexpr uint32_t kInputPosition = 2440;  // u64
  static constexpr uint32_t kConsumed = 2448;       // u64
  static constexpr uint32_t kExtra = 2456;          // u64
  static constexpr uint32_t kThresholdLimit = 2660;
  static constexpr uint32_t kHookA = 3380;       // pair handed to the parser each step
  static constexpr uint32_t kHookB = 3388;       // pair handed to the parser each unit
  static constexpr uint32_t kPacketHook = 3404;  // function, then its user word
  static constexpr uint32_t kPacketHookUser = 3408;
  static constexpr uint32_t kTimeBase = 3800;    // s64
  static constexpr uint32_t kTimeOffset = 3808;  // s64
  static constexpr uint32_t kAudioHookArg = 4928;
  static constexpr uint32_t kInputBuffer = 5012;  // StreamSlot 0 +20
  static constexpr uint32_t kDemux = 8172;        // address of the record
  static constexpr uint32_t kInputChannel = 8180;
  static constexpr uint32_t kVideoChannel = 8184;
  static constexpr uint32_t kAudioChannel = 8188;
  static constexpr uint32_t kPrivateChannel = 8192;
  static constexpr uint32_t kDemuxRecord = 8712;
  static constexpr uint32_t kSavedBlock = 13760;  // 0 = none
};

// The parser's packet header block and system header block.
using video_decoder::kParserStreams;
using video_decoder::ParserStreamRecord;
using video_decoder::PesInfo;

// Demultiplexer part of the saved-header block, at block +2208.
struct SavedDemuxBlock {
  static constexpr uint32_t kOffset = 2208;
  static constexpr uint32_t kComplete = 0;
  static constexpr uint32_t kInfoA = 4;  // stream information +24 x 50
  static constexpr uint32_t kInfoB = 8;
  static constexpr uint32_t kVideoMax = 12;
  static constexpr uint32_t kAudioMax = 16;
  static constexpr uint32_t kTimeBase = 24;   // s64
  static constexpr uint32_t kAudioTime = 32;  // s64
  static constexpr uint32_t kFirstVideo = 40;
  static constexpr uint32_t kFirstAudio = 44;
  static constexpr uint32_t kHeaderA = 48;  // 176 bytes
  static constexpr uint32_t kHeaderB = 224;
  static constexpr uint32_t kLengthA = 400;
  static constexpr uint32_t kLengthB = 404;
};

// Start-code classes of the four bytes 00 00 01 xx.
using video_decoder::kClassPack;
using video_decoder::kClassPes;
using video_decoder::kClassProgramEnd;
using video_decoder::kClassSystemHeader;

// Stream type handlers, one guest address per stream type.
constexpr uint32_t kStreamTypeHandlers = 0x8204CC54;
constexpr uint32_t kStreamTypeCount = 3;
// Payload bytes that did not fit a bound buffer.
constexpr uint32_t kUnfitBytes = 0x83DEF0A0;
// Audio time hook (0 = none), asked before each audio payload.
constexpr uint32_t kAudioTimeHook = 0x83DEF0C0;
constexpr uint32_t kParserPool = 0x82E8FCA8;
constexpr uint32_t kParserPoolCount = 8;

// Error codes of the demultiplexer.
constexpr uint32_t kErrBindCheck = 0xFF000171;
constexpr uint32_t kErrParserPool = 0xFF000D01;
constexpr uint32_t kErrParse = 0xFF000D03;
constexpr uint32_t kErrPesInfo = 0xFF000D06;
constexpr uint32_t kErrNoParser = 0xFF000D08;
constexpr uint32_t kErrParserCallback = 0xFF000D09;
constexpr uint32_t kErrRelease = 0xFF000D0A;
constexpr uint32_t kErrDemux = 0xFF000D0B;
constexpr uint32_t kErrReplay = 0xFF000D0D;
constexpr uint32_t kErrBrokenPacket = 0xFF000D0E;

// ---- Shared helpers of the demultiplexer's files ----------------------------

inline uint32_t demux_of(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, instance + DemuxInstance::kDemux);
}
inline uint32_t channel_index(const uint8_t* base, uint32_t instance, uint32_t word) {
  return guest::load_u32(base, instance + word);
}
inline int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
inline int64_t load_s64(const uint8_t* base, uint32_t address) {
  return static_cast<int64_t>(guest::load_u64(base, address));
}

// Records code for the instance (0 = the library-wide record); answers code.
uint32_t demux_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code);
// Finished flag of channel index c of the instance (1 for index 8).
uint32_t channel_finished(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t c);

}  // namespace velra::game::movie_player
