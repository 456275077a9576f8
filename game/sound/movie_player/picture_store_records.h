// The video component's picture store and its picture entries: the store's
// address is word +8 of the video component's record (instance +8240). Guest
// memory, big-endian, offsets from the store or the entry.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

constexpr uint32_t kInstancePictureStore = 8240;  // VideoDecoderInstance word

struct PictureStore {
  static constexpr uint32_t kCore = 0;              // video decoder core, 0 = none
  static constexpr uint32_t kConfig = 4;            // 9 configuration words
  static constexpr uint32_t kConfigPair = 40;       // 2 configuration words
  static constexpr uint32_t kFrameBuffers = 48;     // 16 frame-buffer addresses
  static constexpr uint32_t kHeader = 140;          // header results of the last unit
  static constexpr uint32_t kNewerReference = 356;  // PictureEntry, 0 = none
  static constexpr uint32_t kUserDataBlock = 4096;
  static constexpr uint32_t kUserDataCount = 4100;
  static constexpr uint32_t kUserDataSize = 4104;
};

// Header results of a decoded unit (offsets from PictureStore::kHeader or
// from an entry's copy).
struct HeaderResults {
  static constexpr uint32_t kRateIndex = 16;
  static constexpr uint32_t kTemporalReference = 20;
  static constexpr uint32_t kCodingType = 24;  // 1 I, 2 P, 3 B
  static constexpr uint32_t kDropFrame = 28;
  static constexpr uint32_t kGroupWord = 48;
  static constexpr uint32_t kDurationByte = 84;  // s8
  static constexpr uint32_t kBaseAtOnce = 87;    // u8
};

struct PictureEntry {
  static constexpr uint32_t kSize = 232;
  static constexpr uint32_t kTimeRecord = 12;  // TimeRecord
  static constexpr uint32_t kPosition = 46;    // u16, inside the record's time code
  static constexpr uint32_t kHeader = 92;      // HeaderResults copy
  static constexpr uint32_t kTemporalReference = kHeader + HeaderResults::kTemporalReference;
};

// Module configuration of the video component, shared by all instances: each
// new picture store starts from it, and the release of an instance's core
// saves that store's configuration back.
constexpr uint32_t kModuleConfigPair = 0x82E8FC78;     // 2 words, store +40
constexpr uint32_t kModuleConfig = 0x82E8FC80;         // 9 words, store +4 .. +39
constexpr uint32_t kModuleUserDataCount = 0x82E8FCA4;  // store +4100
constexpr uint32_t kModuleFrameBuffers = 0x82E7DBB0;   // 64 bytes, store +48
constexpr uint32_t kModuleUserDataBlock = 0x82E7DBF0;  // store +4096
constexpr uint32_t kModuleUserDataSize = 0x82E7DBF4;   // store +4104
constexpr uint32_t kCoreLibraryWork = 0x82E7DBF8;      // handed to the core library
constexpr uint32_t kModuleWord0A4 = 0x83DEF0A4;        // cleared at start-up
constexpr uint32_t kCoreLibraryInstances = 8;
constexpr uint32_t kModuleConfigWords = 9;
constexpr uint32_t kFrameBufferBytes = 64;

constexpr uint32_t kCoreStartRefused = 0xFF03FF05;
constexpr uint32_t kErrCoreStartRefused = 0xFF000F13;
constexpr uint32_t kErrCoreStartFailed = 0xFF000F01;
constexpr uint32_t kErrCoreRelease = 0xFF000F0C;
constexpr uint32_t kErrUnsupported = 0xFF000F0D;

}  // namespace velra::game::movie_player
