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
  static constexpr uint32_t kConfig = 0;  // copy of the DecoderInstanceConfig
  static constexpr uint32_t kPending = 68;
  static constexpr uint32_t kState = 72;      // s32: 0 not open, 1 idle .. 6 ended, < 0 failed
  static constexpr uint32_t kRequested = 76;  // s32
  static constexpr uint32_t kPause = 80;
  static constexpr uint32_t kWord84 = 84;
  static constexpr uint32_t kAccessMode = 88;
  static constexpr uint32_t kOutputNumber = 92;
  static constexpr uint32_t kStopRequest = 96;
  static constexpr uint32_t kBlock120 = 120;
  static constexpr uint32_t kStreamInfo = 2316;      // 64 bytes
  static constexpr uint32_t kFrameRateIndex = 2336;  // s32: frame_rate_code 1..8, 0 = none yet
  static constexpr uint32_t kProgress = 2384;        // 168 bytes
  static constexpr uint32_t kProgressSize = 168;
  static constexpr uint32_t kHold = 2416;  // s32: 0 = not held
  static constexpr uint32_t kErrorRecord = 2552;
  static constexpr uint32_t kOptions = 2572;   // 100 x s32, current
  static constexpr uint32_t kRetained = 2972;  // 100 x s32, retained copy
  static constexpr uint32_t kCallbacks = 3372;
  static constexpr uint32_t kCallbacksSize = 92;
  static constexpr uint32_t kOutputB = 3444;  // output settings kept for the core
  static constexpr uint32_t kOutputC = 3448;
  static constexpr uint32_t kWord3452 = 3452;  // 0x7FFFFFFF at creation
  static constexpr uint32_t kOutputA = kWord3452;
  static constexpr uint32_t kClockBlock = 3464;  // 6 x u32 clock-source routines first
  static constexpr uint32_t kSkipCallback = 3488;
  // Presentation clock: the last sample (time, rate) and its sources' words.
  static constexpr uint32_t kSampleTime = 4116;
  static constexpr uint32_t kSampleRate = 4120;
  static constexpr uint32_t kDisplayClock = 4144;  // ticks at the display clock rate
  static constexpr uint32_t kSpeed = 4148;         // thousandths, 1000 = normal
  static constexpr uint32_t kLateCount = 4164;     // presentation window memory
  static constexpr uint32_t kLastLate = 4168;
  static constexpr uint32_t kWindowDecision = 4172;
  static constexpr uint32_t kWindowPicture = 4176;
  static constexpr uint32_t kFrameClock = 4180;     // -1 = not running
  static constexpr uint32_t kReferenceMark = 4184;  // reference clock at the last change
  static constexpr uint32_t kTimeCallback = 4188;   // guest function, 0 = none
  static constexpr uint32_t kTimeCallbackUser = 4192;
  static constexpr uint32_t kCounterCallback = 4196;  // guest function, 0 = none
  static constexpr uint32_t kLastRaw = 4200;          // -5 = no reading yet
  static constexpr uint32_t kCounterClock = 4204;
  static constexpr uint32_t kCounterRate = 4208;
  static constexpr uint32_t kCounterWrap = 4212;  // largest raw value
  static constexpr uint32_t kCounterUser = 4216;
  // Frame pacing: m frames per d refreshes.
  static constexpr uint32_t kPaceFrames = 4940;
  static constexpr uint32_t kPaceRefreshes = 4944;  // 0 = pacing off
  static constexpr uint32_t kPaceTaken = 4948;
  static constexpr uint32_t kPacePhase = 4952;  // -1 = restart at the next gate
  static constexpr uint32_t kChannelBlock = 4992;
  static constexpr uint32_t kComponents = 8096;    // 9 x DecoderComponent
  static constexpr uint32_t kPictureStore = 8240;  // address; its word +0 is the core
  static constexpr uint32_t kBlock13760 = 13760;
  static constexpr uint32_t kStatistics = 13776;  // 224 bytes
};

struct DecoderComponent {
  static constexpr uint32_t kSize = 68;
  static constexpr uint32_t kTable = 12;  // interface table, 0 = absent
};
constexpr uint32_t kComponentCount = 9;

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

// The clock sources, slot k selected by option 15.
constexpr uint32_t kClockSourceCount = 6;
constexpr uint32_t kClockNotActive = 0xFFFFFFFF;  // time of the reading (-1, 1)
constexpr uint32_t kClockNone = 0xFFFFFFFE;       // time of the reading (-2, 1)
constexpr uint32_t kNoRawReading = 0xFFFFFFFB;    // -5

// Output settings of the video decoder core, kept in the core record.
struct DecoderCore {
  static constexpr uint32_t kOptions = 400;  // s32 option words
  static constexpr uint32_t kOutputA = 464;
  static constexpr uint32_t kOutputB = 468;
  static constexpr uint32_t kOutputC = 472;
};

// ---- Option words ---------------------------------------------------------------

constexpr uint32_t kOptionCount = 100;
constexpr uint32_t kOptionDefaults = 0x83DEEE60;  // 100 x s32

// ---- Decoder module globals ------------------------------------------------------

constexpr uint32_t kModuleErrorRecord = 0x83DEEFFC;
constexpr uint32_t kReinitInstance = 0x83DEF064;
constexpr uint32_t kInstanceRegistry = 0x83DEF06C;  // 8 x u32, 0 = free
constexpr uint32_t kRegistrySize = 8;
constexpr uint32_t kInstanceWorkSize = 0x83DEF0C4;  // 0 until the first construction
constexpr uint32_t kRefreshCount = 0x83DEF010;
constexpr uint32_t kDisplayRefreshRate = 0x83DEF018;  // thousandths of a hertz
constexpr uint32_t kDisplayClockRate = 0x83DEF01C;    // ticks per second
constexpr uint32_t kTicksPerRefresh = 0x83DEF020;     // at normal speed
// Frame rate in thousandths by frame_rate_code; codes 1..8 have an entry.
constexpr uint32_t kFrameRateTable = 0x8204CB08;
constexpr int32_t kFirstFrameRateCode = 1;
constexpr int32_t kLastFrameRateCode = 8;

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
