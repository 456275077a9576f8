// Chunk information records: what a player arena knows of the set-up chunk
// of a movie's header block. The record keeps the chunk's payload as its
// region and the payloads of the region's two top-level chunks; the second
// holds an index chunk and a table chunk of fixed-size text lines. The pool
// of eight records is a row of record_pools.h.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// ChunkInfoRecord: 76 bytes, word +0 the pool's in-use word.
struct ChunkInfoRecord {
  static constexpr uint32_t kSize = 76;
  static constexpr uint32_t kInUse = 0;
  static constexpr uint32_t kWord4 = 4;      // 0 when taken
  static constexpr uint32_t kHasRegion = 8;  // 1 once a region is set
  static constexpr uint32_t kRegion = 12;    // {address, length}; address 0 = none
  static constexpr uint32_t kScannedA = 24;  // 1 once the region is scanned
  static constexpr uint32_t kChunkA = 28;    // {payload address, size}, {0, 0} = absent
  static constexpr uint32_t kScannedB = 40;  // 1 once the region is scanned
  static constexpr uint32_t kChunkB = 44;    // {payload address, size}, {0, 0} = absent
  static constexpr uint32_t kScale0 = 60;    // the image's float constant when taken
  static constexpr uint32_t kScale1 = 64;
  static constexpr uint32_t kWord68 = 68;  // 0 when taken
  static constexpr uint32_t kWord72 = 72;
};

// The pool's spare word (0 after pool start).
constexpr uint32_t kChunkInfoSpareWord = 0x83DEE6C4;

// Data of the guest image: the chunk tags (7 characters each), the two scan
// formats and the float constant of +60/+64.
constexpr uint32_t kTagChunkA = 0x8204D3F4;
constexpr uint32_t kTagChunkB = 0x8204D3EC;
constexpr uint32_t kTagStop = 0x8204C894;
constexpr uint32_t kTagIndex = 0x8204D414;
constexpr uint32_t kTagTable = 0x8204D408;
constexpr uint32_t kIndexFormat = 0x8204D410;  // one number
constexpr uint32_t kEntryFormat = 0x8204D3FC;  // three numbers
constexpr uint32_t kChunkInfoScale = 0x8200084C;

// The answer of a table look-up that finds no entry.
constexpr uint32_t kNoEntryFirst = 0;
constexpr uint32_t kNoEntrySecond = 0x7FFFFFFF;

}  // namespace velra::game::video_decoder
