// The presentation clock record (448 bytes, one in each MoviePlayer at
// +4224) and the globals of its debug log. A time pair is two signed 64-bit
// words {count, rate}: count / rate seconds. Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

struct PresentationClock {
  static constexpr uint32_t kSize = 448;
  static constexpr uint32_t kEnabled = 0;  // 0: every update passes the reference through
  static constexpr uint32_t kForceUnsynchronised = 4;
  static constexpr uint32_t kSynchronised = 8;
  static constexpr uint32_t kMode = 12;  // 1: corrects against the reference; 0: follows the output
  static constexpr uint32_t kWindow = 16;          // s32 samples averaged, at most kRingSamples
  static constexpr uint32_t kPushed = 20;          // samples pushed since the last reset
  static constexpr uint32_t kRing = 24;            // 60 x s32 offset samples
  static constexpr uint32_t kLastReference = 264;  // pair
  static constexpr uint32_t kLastSystem = 280;     // pair
  static constexpr uint32_t kLastOutput = 296;     // pair
  static constexpr uint32_t kPeriod = 312;         // pair: one picture
  static constexpr uint32_t kThreshold = 328;      // pair: drift that re-synchronises
  static constexpr uint32_t kStartLead = 344;      // pair
  static constexpr uint32_t kLead = 360;           // pair
  static constexpr uint32_t kBaseSystem = 376;     // s64 system counts, -1 = none
  static constexpr uint32_t kBaseReference = 384;  // s64 reference counts
  static constexpr uint32_t kLastSeen = 392;       // s64 reference count, never decreases
  static constexpr uint32_t kBaseMoves = 400;
  static constexpr uint32_t kForward = 404;  // s32 sum of forward corrections
  static constexpr uint32_t kBackward = 408;
  static constexpr uint32_t kResets = 412;
  static constexpr uint32_t kResyncs = 416;
  static constexpr uint32_t kAverage = 420;           // s32 after the last sample
  static constexpr uint32_t kCorrectedAverage = 424;  // s32 after the last sample or correction
  static constexpr uint32_t kUnsyncMax = 428;         // s32 reference minus output
  static constexpr uint32_t kUnsyncMin = 432;
  static constexpr uint32_t kSyncMax = 436;
  static constexpr uint32_t kSyncMin = 440;
};
constexpr int32_t kRingSamples = 60;

// Debug log: a text buffer the clocks append a line to after every update.
constexpr uint32_t kLogBuffer = 0x82E91E40;  // address, 0 = logging off
constexpr uint32_t kLogSize = 0x82E91E3C;    // bytes
constexpr uint32_t kLogWrite = 0x83DEE68C;
constexpr uint32_t kLogAfterHeader = 0x83DEE688;
constexpr uint32_t kLogLastClock = 0x83DEE690;
constexpr uint32_t kLogHeaderText = 0x8204D5C8;  // at most 274 bytes
constexpr uint32_t kLogHeaderLength = 274;
constexpr uint32_t kLogLineFormat = 0x8204D6E0;
constexpr uint32_t kLogLineReserve =
    1024;  // a line starts again after the header this close to the end
constexpr uint32_t kSoundStatusWord = 0x83DEF094;

}  // namespace velra::game::video_decoder
