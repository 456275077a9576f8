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
  static constexpr uint32_t kStreamInfo = 2316;  // 64 bytes
  static constexpr uint32_t kProgress = 2384;    // 168 bytes
  static constexpr uint32_t kProgressSize = 168;
  static constexpr uint32_t kErrorRecord = 2552;
  static constexpr uint32_t kOptions = 2572;   // 100 x s32, current
  static constexpr uint32_t kRetained = 2972;  // 100 x s32, retained copy
  static constexpr uint32_t kCallbacks = 3372;
  static constexpr uint32_t kCallbacksSize = 92;
  static constexpr uint32_t kWord3452 = 3452;  // 0x7FFFFFFF at creation
  static constexpr uint32_t kClockBlock = 3464;
  static constexpr uint32_t kChannelBlock = 4992;
  static constexpr uint32_t kComponents = 8096;  // 9 x DecoderComponent
  static constexpr uint32_t kBlock13760 = 13760;
  static constexpr uint32_t kStatistics = 13776;  // 224 bytes
  // Video component words.
  static constexpr uint32_t kPictureLimit = 44;
  static constexpr uint32_t kReferenceMode = 56;  // 3 = references held in entries
  static constexpr uint32_t kSizeWordA = 2324;    // stream information words
  static constexpr uint32_t kSizeWordB = 2328;
  static constexpr uint32_t kProgressA = 2384;
  static constexpr uint32_t kCoreStats = 2392;  // two words
  static constexpr uint32_t kRefusedB = 2400;
  static constexpr uint32_t kRefusedP = 2404;
  static constexpr uint32_t kFrameTotal0 = 2564;
  static constexpr uint32_t kFrameTotal1 = 2568;
  static constexpr uint32_t kMaxLateSkips = 2724;
  static constexpr uint32_t kLateAllowance = 2740;  // numerator, then denominator
  static constexpr uint32_t kSkipCallback = 3488;
  static constexpr uint32_t kStartRecord = 3524;  // 44-byte time records
  static constexpr uint32_t kTickBase = 3560;
  static constexpr uint32_t kAudioTickRate = 3564;
  static constexpr uint32_t kLatestRecord = 3568;
  static constexpr uint32_t kCurrentRecord = 3656;
  static constexpr uint32_t kFirstOutput = 3744;
  static constexpr uint32_t kDurationSum = 3820;
  static constexpr uint32_t kAudioSamples = 3960;
  static constexpr uint32_t kLastFrameWords = 4100;  // two words
  static constexpr uint32_t kPictureStore = 8240;    // address of the PictureStore
  static constexpr uint32_t kSeekTarget = 13768;     // numerator, then denominator
};

// 44-byte time record: valid flag, a 32-byte time code, ticks from the base,
// ticks per second.
struct TimeRecord {
  static constexpr uint32_t kSize = 44;
  static constexpr uint32_t kValid = 0;
  static constexpr uint32_t kTimeCode = 4;
  static constexpr uint32_t kTicks = 36;
  static constexpr uint32_t kRate = 40;
};
struct TimeCode {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t kExtraCount = 24;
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
