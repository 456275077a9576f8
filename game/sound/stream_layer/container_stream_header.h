// The container module's reading of a plain compressed-audio stream's header
// (the one whose first big-endian word is 0x8000): the parsed header record
// and the stream description the container's header step takes its one
// track from. Guest memory, big-endian; fields are byte offsets.
#pragma once

#include <cstdint>

namespace velra::game::stream_layer {

// The parsed header (64 bytes).
struct StreamHeaderRecord {
  static constexpr uint32_t kSize = 64;
  static constexpr uint32_t kEncoding = 0;      // u8 header byte 4
  static constexpr uint32_t kBlockSize = 1;     // u8 header byte 5
  static constexpr uint32_t kBits = 2;          // u8 header byte 6
  static constexpr uint32_t kChannels = 3;      // u8 header byte 7
  static constexpr uint32_t kRate = 4;          // u32 header 8
  static constexpr uint32_t kTotalSamples = 8;  // u32 header 12
  static constexpr uint32_t kCutoff = 12;       // u16 header 16
  static constexpr uint32_t kLoopCount = 14;    // s16
  static constexpr uint32_t kLoop = 16;         // 20-byte first loop entry
  static constexpr uint32_t kLoopStart = kLoop + 4;
  static constexpr uint32_t kLoopEnd = kLoop + 12;
  static constexpr uint32_t kVersion = 60;  // u8 header 18
  static constexpr uint32_t kKeyKind = 61;  // u8 header 19
};

// The stream description (32 bytes of big-endian words).
struct StreamDescription {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t kKind = 0;  // kPlainStream or kVersion6Stream
  static constexpr uint32_t kRate = 4;
  static constexpr uint32_t kChannels = 8;
  static constexpr uint32_t kBits = 12;
  static constexpr uint32_t kTotalSamples = 16;
  static constexpr uint32_t kLoopCount = 20;
  static constexpr uint32_t kLoopStart = 24;
  static constexpr uint32_t kLoopEnd = 28;
};

constexpr uint32_t kPlainStream = 1;
constexpr uint32_t kVersion6Stream = 2;

// Header offsets and the parse's answers.
constexpr uint16_t kStreamSignature = 0x8000;
constexpr uint32_t kStreamHeaderFixed = 22;  // H below this: no fixed part read
constexpr uint32_t kStreamLoopEntryBytes = 20;
constexpr int32_t kStreamHeaderShort = -1;      // fewer than 4 bytes
constexpr int32_t kStreamHeaderTruncated = -2;  // fewer than H + 4 bytes
constexpr int32_t kStreamHeaderNoSignature = -4;

}  // namespace velra::game::stream_layer
