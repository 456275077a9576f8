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

}  // namespace velra::game::movie_player
