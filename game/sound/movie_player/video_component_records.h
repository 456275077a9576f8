// Records of the video component of a decoder instance beside its picture
// store (picture_store_records.h): the saved copy of the first
// sequence header kept for restarts, the split data of the video input and the
// start-code classes the component steers by. Guest memory, big-endian, at
// the offsets below.
#pragma once

#include <cstdint>

#include "sound/movie_player/picture_store_records.h"

namespace velra::game::movie_player {

// Start-code classes of the word 00 00 01 xx at a unit's head; a class set is
// the OR of several, and a mask selects the classes that count.
struct StartCodeClass {
  static constexpr uint32_t kSlice = 1;
  static constexpr uint32_t kFirstSlice = 2;  // 0x101, given together with kSlice
  static constexpr uint32_t kPicture = 4;
  static constexpr uint32_t kGroup = 8;
  static constexpr uint32_t kExtension = 16;
  static constexpr uint32_t kUserData = 32;
  static constexpr uint32_t kSequenceHeader = 64;
  static constexpr uint32_t kSequenceEnd = 128;
  // Sets the component steers by.
  static constexpr uint32_t kUnitStart = 0xCE;    // boundaries and the first slice
  static constexpr uint32_t kBoundary = 0xCC;     // picture, group, sequence header and end
  static constexpr uint32_t kHeaders = 0x4C;      // sequence header, group, picture
  static constexpr uint32_t kMarksHeader = 0xC8;  // sequence end, header or group
  // Accepted-class sets of the picture store.
  static constexpr uint32_t kAcceptSequence = 0xC0;  // only a sequence header or end
  static constexpr uint32_t kAcceptGroup = 0xC8;     // also a group of pictures
  static constexpr uint32_t kAcceptAll = 0xCC;       // also a picture
};

// Temporal references at or above this bound do not order a later P picture.
constexpr int32_t kOrderReferenceBound = 512;
constexpr uint32_t kReferenceHoldingMode = 3;

// The saved sequence header at saved-header block +2768.
struct SavedHeader {
  static constexpr uint32_t kInBlock = 2768;
  static constexpr uint32_t kValid = 0;
  static constexpr uint32_t kByteRate = 4;  // bytes per second
  static constexpr uint32_t kByteRateKnown = 8;
  static constexpr uint32_t kTimeRecord = 12;  // TimeRecord copy
  static constexpr uint32_t kData = 56;
  static constexpr uint32_t kCapacity = 512;
  static constexpr uint32_t kLength = 568;
};
// Bit-rate field of a variable-rate stream.
constexpr uint32_t kVariableBitRate = 0x3FFFF;
// Bytes per second of one unit of the bit-rate field (400 bit/s).
constexpr uint32_t kByteRatePerUnit = 50;

// Split data of a ring buffer: region 0 then region 1 ({address, length}
// each); the channel layer writes seven words, the last three zero.
struct SplitData {
  static constexpr uint32_t kAddress0 = 0;
  static constexpr uint32_t kLength0 = 4;
  static constexpr uint32_t kAddress1 = 8;
  static constexpr uint32_t kLength1 = 12;
  static constexpr uint32_t kSize = 28;
};

// Decoder core status of a unit that was not usable, and of one that could
// not be completed.
constexpr int32_t kCoreUnusable = -2;
constexpr int32_t kCoreIncomplete = -3;

// ---- Error codes of the video component ------------------------------------------

constexpr uint32_t kErrUnitDecode = 0xFF000F04;
constexpr uint32_t kErrHeaderResults = 0xFF000F05;
constexpr uint32_t kErrBitRate = 0xFF000F16;
constexpr uint32_t kErrInputFull = 0xFF000F1C;

}  // namespace velra::game::movie_player
