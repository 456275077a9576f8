// The video decoder library: its one record (default settings, the two
// shared work areas, the instance table), the globals its set-up writes (clip
// table, decode dispatch tables, default error record) and the codes its
// instance routines raise. The library lays its decoder instances out in one
// block the movie side hands over once: count instances of 5,632 bytes, then
// work area A (1,056 bytes) and work area B. Guest memory, big-endian.
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/error_records.h"

namespace velra::game::video_decoder {

using movie_player::VideoDecoderInstance;

// VideoDecoderLibrary, at guest 0x82E91CD0.
struct VideoDecoderLibrary {
  static constexpr uint32_t kAddress = 0x82E91CD0;
  static constexpr uint32_t kDefaults = 0;        // 16 x s32 default settings
  static constexpr uint32_t kAreaA = 76;          // work area A, after the instances
  static constexpr uint32_t kAreaB = 80;          // work area B, after area A
  static constexpr uint32_t kInstanceCount = 84;  // s32
  static constexpr uint32_t kInstances = 88;      // instance k at +88's value + 5632 k
};
constexpr uint32_t decoder_library_word(uint32_t offset) {
  return VideoDecoderLibrary::kAddress + offset;
}

constexpr uint32_t kSettingCount = 16;
constexpr uint32_t kInstanceFree = 1;
constexpr uint32_t kInstanceInUse = 2;

// The block handed to the set-up: aligned to 128 from its start, then
// (count + 1) x 8,192 bytes zeroed (the instances, then areas A and B).
constexpr uint32_t kBlockAlignment = 128;
constexpr uint32_t kBytesPerInstanceSlot = 8192;
constexpr uint32_t kAreaASize = 1056;

// Parts of work area B the instances point at.
struct DecoderWorkArea {
  static constexpr uint32_t kMaskTable = 4352;    // 32 bytes
  static constexpr uint32_t kTable4576 = 4576;    // 32 bytes
  static constexpr uint32_t kEscapeTable = 4608;  // six {table, shift} pairs
  static constexpr uint32_t kFastTables = 4656;   // 1,456-byte fast copy of the code tables
  static constexpr uint32_t kClipCopy = 6112;     // 1,024-byte copy of the clip table
};

// Layout sizes the compatibility check compares: the instance's decoding
// record and the picture information record.
constexpr uint32_t kDecodeStateSize = 5524;
constexpr uint32_t kPictureInfoSize = 128;

// Library globals.
constexpr uint32_t kCheckedDecoder = 0x82E91CC8;   // the instance last checked
constexpr uint32_t kLibraryTextWord = 0x82E91CCC;  // address of the library text
constexpr uint32_t kLibraryText = 0x8204D468;      // read-only
constexpr uint32_t kVersionText = 0x8204C728;      // read-only, the library's version text

// Clip table: 384 x 0, 0..255, 384 x 255; its centre (+384) clamps a signed
// sample of -384..639 to 0..255.
constexpr uint32_t kClipTable = 0x82E918C8;
constexpr uint32_t kClipTableSize = 1024;
constexpr uint32_t kClipLow = 384;
constexpr uint32_t kClipCentre = 0x83DEE698;  // address of the active table's centre

// Decode dispatch tables: 60 words of routine addresses the picture header
// indexes (B 20 entries, D, C, A, E 10 each).
constexpr uint32_t kDispatchTables = 0x82E91D30;
constexpr uint32_t kDispatchWords = 60;

// The code table directory: 22 table addresses, entry n at +4n.
constexpr uint32_t kCodeTableDirectory = 0x83DEE4F4;
constexpr uint32_t code_table_entry(uint32_t n) { return kCodeTableDirectory + 4 * n; }

// Codes of the library and its instances, reported on the default record.
constexpr uint32_t kErrLibraryRefused = 0xFF03FF05;      // set-up: the check failed
constexpr uint32_t kErrLibraryMismatch = 0xFF03FF07;     // version text or a size differs
constexpr uint32_t kErrDestroyNotInUse = 0xFF030201;     // destroy
constexpr uint32_t kErrSettingSetNotInUse = 0xFF030202;  // setting set
constexpr uint32_t kErrSettingGetNotInUse = 0xFF030210;  // setting get

}  // namespace velra::game::video_decoder
