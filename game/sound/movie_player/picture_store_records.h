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

}  // namespace velra::game::movie_player
