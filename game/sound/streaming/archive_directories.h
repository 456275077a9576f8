// Records of the streaming library's archive directory loader: the directory
// record (ArchiveDirectory) that a caller hands over per archive id, the
// loader's global words and the fixed texts it reports. The directory record
// lives in the caller's guest memory, big-endian; the archive table that
// points at the records is the file layer's (cleared by its module start and
// stop).
//
// A directory file starts at the archive's first sector: a three-byte magic
// and a byte that is not checked, a little-endian entry count, then one
// little-endian {byte offset, byte size} pair per entry. The entries' data
// follow one another from the data area, each from a sector boundary.
#pragma once

#include <cstdint>

#include "sound/stream_layer/module_records.h"

namespace velra::game::streaming {

constexpr uint32_t kSectorBytes = 2048;
constexpr uint32_t kArchiveCount = 256;  // archive ids 0 to 255
using stream_layer::kArchiveTable;       // kArchiveCount words: the record of each id, 0 = none

// Byte offsets of an ArchiveDirectory record.
struct ArchiveDirectory {
  static constexpr uint32_t kZero = 0;            // u32 always 0
  static constexpr uint32_t kRecordSize = 4;      // u32 bytes the record needs for its count
  static constexpr uint32_t kCount = 8;           // u32 entry count, 0 until the header is read
  static constexpr uint32_t kCount16 = 12;        // u16 the count again
  static constexpr uint32_t kZeroByte = 14;       // u8 0
  static constexpr uint32_t kForm = 15;           // u8 kWideForm: byte sizes; else sector counts
  static constexpr uint32_t kPath = 16;           // kPathSize bytes: the file that holds it
  static constexpr uint32_t kOpenMode = 272;      // u32 open-mode word of that file
  static constexpr uint32_t kFirstSector = 276;   // s32 the archive's sector in that file
  static constexpr uint32_t kDataStart = 280;     // wide: u32 bytes; narrow: u16 sectors
  static constexpr uint32_t kWideSizes = 284;     // wide form: u32 byte size of each entry
  static constexpr uint32_t kNarrowSizes = 282;   // narrow form: u16 sector count of each entry
  static constexpr uint32_t kClearedBytes = 284;  // what a load start clears
  static constexpr uint32_t kPathSize = 256;
};

constexpr uint8_t kWideForm = 1;
constexpr uint32_t kMostEntries = 0xFFFF;
constexpr uint32_t kMostNarrowSectors = 0xFFFF;

// The bytes a record of either form needs for count entries (the value of its
// +4): 288 + 4 x count (wide) or 284 + 2 x count (narrow), rounded down to a
// multiple of 4.
constexpr uint32_t directory_record_size(bool wide, uint32_t count) {
  return (wide ? 288 + 4 * count : 284 + 2 * count) & ~3u;
}

// Loader states.
struct LoaderState {
  static constexpr int32_t kIdle = 1;
  static constexpr int32_t kLoading = 2;
  static constexpr int32_t kLoaded = 3;
  static constexpr int32_t kFailed = 4;
  static constexpr int32_t kError = -3;
};

// ---- Loader words -------------------------------------------------------------

constexpr uint32_t kLoaderArchive = stream_layer::kFileLayerWord0A0;  // s32 id loading, -1 none
constexpr uint32_t kLoaderState = stream_layer::kFileLayerWord0A4;    // s32 LoaderState
constexpr uint32_t kLoaderHandle = stream_layer::kFileLayerWord200;   // FileHandle, 0 = none
constexpr uint32_t kLoaderStored = stream_layer::kFileLayerWord204;   // s32 entries stored
constexpr uint32_t kLoaderChunk = 0x82E738F4;                         // chunk buffer address
constexpr uint32_t kLoaderChunkSectors = 0x82E738F8;                  // s32 its size in sectors

// The chunk buffer the game's entry points load through: one sector.
constexpr uint32_t kDirectoryChunk = 0x83DEABC0;
constexpr uint32_t kDirectoryChunkBytes = kSectorBytes;
constexpr uint32_t kWholeFile = 0xFFFFF;  // a sector count of the whole file

// The state byte of a FileHandle.
constexpr uint32_t kFileHandleState = 1;

// ---- Fixed texts of the image ----------------------------------------------------

constexpr uint32_t kDirectoryMagic = 0x82047434;  // its first three bytes
constexpr uint32_t kTextNoArchive = 0x820473EC;   // id above 255 or no record
constexpr uint32_t kTextBadEntry = 0x82047410;    // index outside the directory
constexpr uint32_t kTextLoadRunning = 0x8204768C;
constexpr uint32_t kTextNoChunk = 0x82047660;
constexpr uint32_t kTextChunkSize = 0x82047638;
constexpr uint32_t kTextOpenFailed = 0x820475DC;
constexpr uint32_t kTextChunkAlignment = 0x82047340;
constexpr uint32_t kTextOtherArchive = 0x82047544;
constexpr uint32_t kTextNoHandle = 0x820473C4;
constexpr uint32_t kTextBadMagic = 0x82047510;
constexpr uint32_t kTextCount = 0x820474DC;
constexpr uint32_t kTextEntrySectors = 0x82047498;

}  // namespace velra::game::streaming
