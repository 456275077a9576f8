// Records and global words of the movie's decoder instances: the caller's
// configuration record, the instance record the library builds in the work
// area handed to it, its component records, the option words and the decoder
// module's globals (option defaults, registry, size word). Guest memory,
// big-endian, at the addresses and offsets below.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

// The configuration a caller hands to the creation (68 bytes).
struct DecoderInstanceConfig {
  static constexpr uint32_t kSize = 68;
  static constexpr uint32_t kComponentTables = 0;  // address of nine table words
  static constexpr uint32_t kSizeWord = 4;         // rounded up to 128 by the constructor
  static constexpr uint32_t kWorkArea = 60;
  static constexpr uint32_t kWorkSize = 64;
};

// VideoDecoderInstance: 14,032 bytes at the work area rounded up to 32.
struct VideoDecoderInstance {
  static constexpr uint32_t kSize = 14032;
  static constexpr uint32_t kAlignment = 32;
  static constexpr uint32_t kMaxWorkSize = 28064;
  static constexpr uint32_t kConfig = 0;          // copy of the DecoderInstanceConfig
  static constexpr uint32_t kMinFreeSpace = 40;   // s32 bytes an incomplete unit needs free
  static constexpr uint32_t kPictureLimit = 44;   // s32 decoded pictures that may wait
  static constexpr uint32_t kReferenceMode = 56;  // s32: 3 = references held in entries
  static constexpr uint32_t kPending = 68;
  static constexpr uint32_t kState = 72;      // s32: 0 not open, 1 idle .. 6 ended, < 0 failed
  static constexpr uint32_t kRequested = 76;  // s32
  static constexpr uint32_t kPause = 80;
  static constexpr uint32_t kWord84 = 84;
  static constexpr uint32_t kAccessMode = 88;
  static constexpr uint32_t kOutputNumber = 92;
  static constexpr uint32_t kStopRequest = 96;
  static constexpr uint32_t kBlock120 = 120;
  static constexpr uint32_t kBlockInputWord = 244;  // block +124: 0 = no more input comes
  static constexpr uint32_t kStreamInfo = 2316;     // 64 bytes
  static constexpr uint32_t kStreamWidth = 2316;    // s32 picture width, 0 = no sequence yet
  static constexpr uint32_t kStreamHeight = 2320;
  static constexpr uint32_t kStreamBitRate = 2332;  // bit-rate field, 0 until the first header
  static constexpr uint32_t kProgress = 2384;       // 168 bytes
  static constexpr uint32_t kProgressSize = 168;
  static constexpr uint32_t kFramesOut = 2408;   // s32 frames handed out
  static constexpr uint32_t kFramesBack = 2412;  // s32 frames given back
  static constexpr uint32_t kStarving = 2424;    // s32: 1 = the head unit is not complete
  static constexpr uint32_t kInputTotal = 2464;  // u64 bytes that entered the video input
  static constexpr uint32_t kDiscarded = 2472;   // u64 bytes discarded or consumed
  static constexpr uint32_t kGarbage = 2480;     // u64 discarded bytes that held data
  static constexpr uint32_t kErrorRecord = 2552;
  static constexpr uint32_t kOptions = 2572;        // 100 x s32, current
  static constexpr uint32_t kPictureLimit2 = 2664;  // s32 second limit, -1 = none
  static constexpr uint32_t kRetained = 2972;       // 100 x s32, retained copy
  static constexpr uint32_t kCallbacks = 3372;
  static constexpr uint32_t kCallbacksSize = 92;
  static constexpr uint32_t kHeaderCallback = 3412;      // guest function, 0 = none; user word +4
  static constexpr uint32_t kSizeCallback = 3436;        // guest function, 0 = none; user word +4
  static constexpr uint32_t kWord3452 = 3452;            // 0x7FFFFFFF at creation
  static constexpr uint32_t kPresetHeader = 3456;        // guest address, 0 = none
  static constexpr uint32_t kPresetHeaderLength = 3460;  // bytes
  static constexpr uint32_t kClockBlock = 3464;
  static constexpr uint32_t kStartTimeRecord = 3524;  // TimeRecord
  static constexpr uint32_t kLastTimeRecord = 3568;   // TimeRecord
  static constexpr uint32_t kEndTimeRecord = 3612;    // TimeRecord, +36 < 0 = none saved
  static constexpr uint32_t kFirstOutputValid = 3744;
  static constexpr uint32_t kFirstOutputTicks = 3780;  // 0x7FFFFFFF = none
  static constexpr uint32_t kChannelBlock = 4992;
  static constexpr uint32_t kComponents = 8096;     // 9 x DecoderComponent
  static constexpr uint32_t kPictureStore = 8240;   // video component +8: PictureStore address
  static constexpr uint32_t kInputChannel = 8248;   // video component +16: channel 0..7, 8 = none
  static constexpr uint32_t kOutputChannel = 8252;  // video component +20
  static constexpr uint32_t kInputMark = 8264;      // video component +32: s32, < 0 = not set
  static constexpr uint32_t kBlock13760 = 13760;
  static constexpr uint32_t kStatistics = 13776;  // 224 bytes
};

struct DecoderComponent {
  static constexpr uint32_t kSize = 68;
  static constexpr uint32_t kTable = 12;  // interface table, 0 = absent
};
constexpr uint32_t kComponentCount = 9;

// A time record of the instance (44 bytes); word +36 negative = empty.
struct TimeRecord {
  static constexpr uint32_t kSize = 44;
  static constexpr uint32_t kWord36 = 36;
};

// Stream information block (64 bytes) and statistics block (224 bytes).
struct StreamInfoBlock {
  static constexpr uint32_t kSize = 64;
  static constexpr uint32_t kWord28 = 28;  // 1
  static constexpr uint32_t kWord36 = 36;  // -1, as +40 and +44
};
struct StatisticsBlock {
  static constexpr uint32_t kSize = 224;
  static constexpr uint32_t kRecords = 6;  // TimingStats of 32 bytes from +0
  static constexpr uint32_t kRecordSize = 32;
  static constexpr uint32_t kFirstTime = 192;  // u64, then +200, +208
  static constexpr uint32_t kFrameCount = 216;
  static constexpr uint32_t kFrameRate = 220;  // f32
};
// Average frame rate of the statistics block before any frame was measured.
constexpr float kInitialFrameRate = 0.0f;

// ---- Option words ---------------------------------------------------------------

constexpr uint32_t kOptionCount = 100;
constexpr uint32_t kOptionDefaults = 0x83DEEE60;  // 100 x s32

// ---- Decoder module globals ------------------------------------------------------

constexpr uint32_t kModuleErrorRecord = 0x83DEEFFC;
constexpr uint32_t kReinitInstance = 0x83DEF064;
constexpr uint32_t kInstanceRegistry = 0x83DEF06C;  // 8 x u32, 0 = free
constexpr uint32_t kRegistrySize = 8;
constexpr uint32_t kInstanceWorkSize = 0x83DEF0C4;  // 0 until the first construction

// ---- Error codes -----------------------------------------------------------------

constexpr uint32_t kErrReinitCheck = 0xFF000133;
constexpr uint32_t kErrRaised = 0xFF000201;
constexpr uint32_t kErrNoSizeWord = 0xFF000204;
constexpr uint32_t kErrWorkTooSmall = 0xFF000205;
constexpr uint32_t kErrRegistryFull = 0xFF000206;
constexpr uint32_t kErrStateCheck = 0xFF000111;
constexpr uint32_t kErrWriteCheck = 0xFF000112;
constexpr uint32_t kErrReadCheck = 0xFF000113;

}  // namespace velra::game::movie_player
