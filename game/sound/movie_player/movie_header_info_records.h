// The movie header-info pool: the 24-byte entries that carry a stream-header block
// through identification and the per-stream queries, and the pool's module
// words. Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

struct MovieHeaderInfo {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kState = 0;         // s32, below
  static constexpr uint32_t kBlock = 4;         // address of the header block
  static constexpr uint32_t kLength = 8;        // bytes of the header block
  static constexpr uint32_t kTextVersion = 12;  // version in the text, major x 100 + minor
  // 100 selects the version-1 (little-endian) fields, 200 the version-2 ones.
  static constexpr uint32_t kFormatVersion = 16;
  static constexpr uint32_t kThirdVersion = 20;  // 0 when the block gives none
  static constexpr uint32_t kClearedSize = 16;   // release and set-up clear this much
};
enum HeaderProbeState : int32_t {
  kProbeFree = 0,
  kProbeTaken = 1,
  kProbeIdentified = 2,
  kProbeRejected = -1,
};

// Pool descriptor {capacity, taken, array} and the words beside it.
constexpr uint32_t kProbePool = 0x82E7DBA0;
constexpr uint32_t kProbeCapacity = 0x82E7DBA0;    // s32
constexpr uint32_t kProbeTakenCount = 0x82E7DBA4;  // s32
constexpr uint32_t kProbeArray = 0x82E7DBA8;
constexpr uint32_t kProbeSetups = 0x82E7DB9C;  // s32
constexpr uint32_t kProbeText = 0x82E7DB98;

constexpr int32_t kHeaderLayoutLittle = 100;
constexpr int32_t kHeaderLayoutBig = 200;

// Shortest block worth identifying.
constexpr uint32_t kHeaderBlockMinimum = 2048;

// The movie header block a private_stream_2 packet of the first pack carries
// (2048 bytes from the pack start, read in place). Two layouts, told apart by
// the 24-character signature at +32: version 1 keeps its multi-byte fields
// little-endian and 26 stream descriptors of 64 bytes; version 2 is
// big-endian with its descriptors in four tables by stream kind.
struct MovieFileHeader {
  static constexpr uint32_t kSize = 2048;
  static constexpr uint32_t kPacketStart = 12;  // 0x000001BF, then the packet length
  static constexpr uint32_t kSignature = 32;
  static constexpr uint32_t kSignatureSize = 24;
  static constexpr uint32_t kVersionMajor = 56;  // version 2: format version
  static constexpr uint32_t kVersionMinor = 57;
  static constexpr uint32_t kThirdMajor = 58;  // version 2 only
  static constexpr uint32_t kThirdMinor = 59;
  static constexpr uint32_t kText2 = 64;  // version text of each layout, 64 bytes
  static constexpr uint32_t kText1 = 96;
  static constexpr uint32_t kTextSize = 64;
  // Version 1: descriptors with the stream id at +24.
  static constexpr uint32_t kDescriptors1 = 384;
  static constexpr uint32_t kDescriptorCount1 = 26;
  static constexpr uint32_t kDescriptorSize1 = 64;
  static constexpr uint32_t kDescriptorId1 = 24;
  // Version 2: 32 audio descriptors of 16 bytes, 16 video ones of 64, two
  // further ones of 32; the stream id at +0 of each.
  static constexpr uint32_t kAudioDescriptors2 = 448;
  static constexpr uint32_t kVideoDescriptors2 = 960;
  static constexpr uint32_t kFurtherDescriptors2 = 1984;
  static constexpr uint32_t kDescriptorFlag = 32;  // flag byte of a video (or v1 audio) stream
};

// The library's read-only constants of the header reader: each layout's
// signature (24 characters) and the 4-character token that precedes the
// decimal version in the version text.
constexpr uint32_t kVersion1Signature = 0x8204D430;
constexpr uint32_t kVersion2Signature = 0x8204D448;
constexpr uint32_t kVersionToken = 0x8204D460;
constexpr uint32_t kVersionTokenSize = 4;

}  // namespace velra::game::movie_player
