// Timed data of a movie's header block: the chunk tags of its levels (entry,
// track, item), the cursor a movie handle keeps for the lookup and the two
// result records. Records live in guest memory, big-endian; the tags and
// texts are data of the guest image, named here by address.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

// The 7-character chunk tags of the header block.
struct TimedDataTags {
  static constexpr uint32_t kEnd = 0x8204BC20;  // ends the search at any level
  static constexpr uint32_t kEntry = 0x8204BC28;
  static constexpr uint32_t kName = 0x8204BC30;
  static constexpr uint32_t kTrack = 0x8204BC38;
  static constexpr uint32_t kId = 0x8204BC40;
  static constexpr uint32_t kLength = 0x8204BC54;
  static constexpr uint32_t kStart = 0x8204BC5C;
  static constexpr uint32_t kItem = 0x8204BC64;
  static constexpr uint32_t kScale = 0x8204BC6C;
  static constexpr uint32_t kData = 0x8204BC74;
};

constexpr uint32_t kTimedEntryName = 0x8204BC48;  // the entry the game looks up
constexpr uint32_t kTextTimedLookupFlag = 0x8204BC7C;

// MovieTimedDataCursor, at MovieHandle +1300.
struct MovieTimedDataCursor {
  static constexpr uint32_t kTrack = 0;     // s32 track number looked up
  static constexpr uint32_t kOffset = 4;    // s32 added to every start, in units
  static constexpr uint32_t kLastItem = 8;  // item found last, 0 = none
};

// MovieTimedDataResult (24 bytes), filled by the inner lookup.
struct MovieTimedDataResult {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kChanged = 0;
  static constexpr uint32_t kData = 4;  // MemRegion of the item's data chunk
  static constexpr uint32_t kDataLength = 8;
  static constexpr uint32_t kScale = 12;
  static constexpr uint32_t kStart = 16;
  static constexpr uint32_t kLength = 20;
};

// The game's result record (20 bytes): changed, data length, scale, start,
// length.
constexpr uint32_t kGameTimedResultWords = 5;

}  // namespace velra::game::movie_player
