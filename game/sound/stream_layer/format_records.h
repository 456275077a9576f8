// The StreamFormatRecord of an audio stream: 236 bytes, 32 at 0x83DD3440,
// one per AudioStream. Guest memory, big-endian; fields by byte offset.
#pragma once

#include <cstdint>

namespace velra::game::stream_layer {

struct StreamFormatRecord {
  static constexpr uint32_t kOne = 2;                  // u16, 1 once a header is read
  static constexpr uint32_t kDecodeJob = 8;            // u32 the record's DecodeJob
  static constexpr uint32_t kFormatCode = 12;          // u8
  static constexpr uint32_t kBits = 13;                // u8 bits per sample
  static constexpr uint32_t kChannels = 14;            // u8
  static constexpr uint32_t kFrameBytes = 15;          // u8 bytes per frame
  static constexpr uint32_t kFramesPerBlock = 16;      // u32
  static constexpr uint32_t kRate = 20;                // u32 samples per second
  static constexpr uint32_t kFrames = 24;              // u32 frame count
  static constexpr uint32_t kOutputPlanes = 60;        // u32 x 3: output description
  static constexpr uint32_t kSource = 72;              // u32 input of the transfer
  static constexpr uint32_t kChannelsCopy = 80;        // u32
  static constexpr uint32_t kFrameBytesCopy = 84;      // u32
  static constexpr uint32_t kFramesPerBlockCopy = 88;  // u32
  static constexpr uint32_t kOutput = 92;              // u32 x 3: copy of the description
  static constexpr uint32_t kPlaneSamples = 100;       // u32 (third description word)
  static constexpr uint32_t kOutputPosition = 104;     // u32 samples already in the plane
  static constexpr uint32_t kFormatKind = 152;         // u16
  static constexpr uint32_t kSubKind = 156;            // u16 sample sub-kind
  // Decoder state saved across source windows.
  static constexpr uint32_t kSavedSequence = 166;  // s16 x 3
  static constexpr uint32_t kSavedMultiplier = 168;
  static constexpr uint32_t kSavedIncrement = 170;
  static constexpr uint32_t kSavedHistoryA = 172;  // s16 x 2
  static constexpr uint32_t kSavedHistoryB = 176;  // s16 x 2
};

}  // namespace velra::game::stream_layer
