// The player's header record: the movie header block as the player keeps it
// (a copy of the block and the values read from it once), 2,196 bytes in the
// player object at +120 and in its save area at +12. Guest memory,
// big-endian 32-bit words; a value read through a header field dispatcher
// holds the dispatcher's result word, or -1 when the dispatcher failed.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

struct PlayerHeaderRecord {
  static constexpr uint32_t kSize = 2196;
  static constexpr uint32_t kValid = 0;  // 1 after a complete extraction
  static constexpr uint32_t kMajor = 4;  // text version, 0 when unreadable
  static constexpr uint32_t kMinor = 8;
  static constexpr uint32_t kSignedWord = 12;      // negated below text version 1.10
  static constexpr uint32_t kBlockWords = 16;      // four words
  static constexpr uint32_t kBlockBytes = 32;      // seven words
  static constexpr uint32_t kPrivateStream1 = 60;  // 0xBD when described, else 0
  static constexpr uint32_t kPrivateStream2 = 64;  // 0xBF when described, else 0
  static constexpr uint32_t kAudioStream = 68;     // first audio id 0xC0..0xDF, 0 = none
  static constexpr uint32_t kVideoStream = 72;     // first video id 0xE0..0xEF, 0 = none
  static constexpr uint32_t kAudioWords = 76;      // four words: coding code .. sampling rate
  static constexpr uint32_t kVideoWords = 92;      // two words
  static constexpr uint32_t kWidth = 100;          // -1 when the size is unreadable
  static constexpr uint32_t kHeight = 104;
  static constexpr uint32_t kFrameRate = 108;
  static constexpr uint32_t kVideoFlag = 112;     // 1 when the stream's flag is set
  static constexpr uint32_t kVideoDetails = 116;  // seven words, read only with the flag
  static constexpr uint32_t kCopySize = 144;      // bytes of the copy
  static constexpr uint32_t kCopy = 148;          // the movie header block
  static constexpr uint32_t kCopyCapacity = 2048;
};
static_assert(PlayerHeaderRecord::kCopy + PlayerHeaderRecord::kCopyCapacity ==
              PlayerHeaderRecord::kSize);

// Header-info pool of the library: 32 entries in its own storage.
constexpr uint32_t kHeaderInfoStorage = 0x82E915C0;
constexpr uint32_t kHeaderInfoEntries = 32;

// The start code of a private_stream_2 packet, which carries the header block.
constexpr uint32_t kHeaderPacketCode = 0x000001BF;

}  // namespace velra::game::video_decoder
