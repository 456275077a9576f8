// Records of the movie player's frame interface and header analysis: the
// game's 160-byte frame-information record, the picture information record
// the decoder's picture output hands out, the plane layouts, the movie
// handle's header-information ring and audio stream table, the description
// block handed to the player arena, and the user-data record found in
// a picture. Guest memory, big-endian, at the offsets below.
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_module_records.h"

namespace velra::game::movie_player {

// ---- MovieFrameInfo: the game's record of the picture of this frame ----------

struct MovieFrameInfo {
  static constexpr uint32_t kSize = 160;
  static constexpr uint32_t kPicture = 0;   // 0 = no picture this frame
  static constexpr uint32_t kTime = 4;      // copy of +36
  static constexpr uint32_t kHoldMode = 8;  // 1, 2 or 3
  static constexpr uint32_t kWidth = 12;
  static constexpr uint32_t kHeight = 16;
  static constexpr uint32_t kWord20 = 20;
  static constexpr uint32_t kWord24 = 24;
  static constexpr uint32_t kCodingType = 28;  // 1..4
  static constexpr uint32_t kRate = 32;        // thousandths of a frame per second, -1 unknown
  static constexpr uint32_t kScaledTime = 36;  // picture word +52 in frames
  static constexpr uint32_t kTicks = 40;       // picture word +52
  static constexpr uint32_t kTickRate = 44;    // picture word +24
  static constexpr uint32_t kHeaderNumber = 48;
  static constexpr uint32_t kScaledEnd = 52;  // picture word +48 in frames
  static constexpr uint32_t kEndTicks = 56;   // picture word +48
  static constexpr uint32_t kData60 = 60;
  static constexpr uint32_t kData64 = 64;
  static constexpr uint32_t kRegion = 68;  // data region of the picture: address, length
  static constexpr uint32_t kRegionLength = 72;
  static constexpr uint32_t kUserDataMark = 76;  // 0 or 2
  static constexpr uint32_t kPictureFlag = 80;   // 1 or 2
  static constexpr uint32_t kDisplayA = 84;      // the player arena's two display words
  static constexpr uint32_t kDisplayB = 88;
  static constexpr uint32_t kCopy = 96;  // 56 bytes of picture words +72..+127
  static constexpr uint32_t kCopySize = 56;
  static constexpr uint32_t kUserData = 152;  // UserDataRecord found: address, length
  static constexpr uint32_t kUserDataLength = 156;
};

// ---- Picture information record (the picture output's, read-only here) -------

struct PictureInfo {
  static constexpr uint32_t kWidth = 0;
  static constexpr uint32_t kHeight = 4;
  static constexpr uint32_t kWord8 = 8;
  static constexpr uint32_t kWord12 = 12;
  static constexpr uint32_t kCodingType = 16;
  static constexpr uint32_t kTickRate = 24;
  static constexpr uint32_t kHoldMode = 28;  // the instance's reference-holding mode
  static constexpr uint32_t kFrame = 32;     // frame-buffer address handed to the game
  static constexpr uint32_t kData36 = 36;
  static constexpr uint32_t kData40 = 40;
  static constexpr uint32_t kHeaderNumber = 44;
  static constexpr uint32_t kEndTicks = 48;
  static constexpr uint32_t kTicks = 52;
  static constexpr uint32_t kDataRegion = 56;  // address of a region {address, length}
  static constexpr uint32_t kSwitchC = 60;
  static constexpr uint32_t kSwitchD = 64;
  static constexpr uint32_t kCopy = 72;
  static constexpr uint32_t kDescriptionA = 88;  // picture structure
  static constexpr uint32_t kDescriptionB = 92;
  static constexpr uint32_t kDescriptionBytes = 108;  // three bytes
};

// ---- Plane layouts -----------------------------------------------------------

// The plane computation's 16-byte form.
struct PlaneLayout16 {
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kChroma1 = 0;
  static constexpr uint32_t kChroma2 = 4;
  static constexpr uint32_t kLuma = 8;
  static constexpr uint32_t kChromaStride = 12;  // u16
  static constexpr uint32_t kLumaStride = 14;    // u16
};
// The 24-byte form handed to the game.
struct PlaneLayout {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kLuma = 0;
  static constexpr uint32_t kChroma1 = 4;
  static constexpr uint32_t kChroma2 = 8;
  static constexpr uint32_t kLumaStride = 12;
  static constexpr uint32_t kChroma1Stride = 16;
  static constexpr uint32_t kChroma2Stride = 20;
};

// ---- Header-information ring and audio stream table of a MovieHandle ----------

struct SequenceSettingsEntry {
  static constexpr uint32_t kSize = 28;
  static constexpr uint32_t kValid = 0;   // 1 = filled
  static constexpr uint32_t kNumber = 4;  // header number of the block
  static constexpr uint32_t kSizeA = 8;   // size words of the video stream
  static constexpr uint32_t kSizeB = 12;
  static constexpr uint32_t kFlag = 16;        // 1: the video stream's property byte is 3
  static constexpr uint32_t kHeaderWord = 20;  // -1 when the block has none
  static constexpr uint32_t kClassCode = 24;
};
constexpr uint32_t kRingSlots = 8;
constexpr uint32_t kDefaultClassCode = 0x11;

// Slot of the header number n; n >= 0.
constexpr uint32_t ring_slot(uint32_t handle, uint32_t n) {
  return handle + MovieHandle::kHeaderRing + SequenceSettingsEntry::kSize * (n % kRingSlots);
}

struct AudioStreamEntry {
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kPresent = 0;
  static constexpr uint32_t kClass = 4;
  static constexpr uint32_t kSecondWord = 8;
  static constexpr uint32_t kThirdWord = 12;
};
static_assert(AudioStreamEntry::kSize == MovieHandle::kStreamTableEntry);

constexpr uint32_t audio_stream_entry(uint32_t handle, uint32_t k) {
  return handle + MovieHandle::kStreamTable + AudioStreamEntry::kSize * k;
}

// The header callback the movie installs in its decoder instance.
constexpr uint32_t kHeaderCallback = 0x829BD000;

// Program-stream id of the movie's video stream.
constexpr uint32_t kVideoStreamId = 0xE0;

// ---- PictureDescription: the block handed to the player arena ----------

struct PictureDescription {
  static constexpr uint32_t kSize = 152;
  static constexpr uint32_t kClass = 0;
  static constexpr uint32_t kPlanes = 4;  // three {address, stride, height} triples
  static constexpr uint32_t kPlaneSize = 12;
  static constexpr uint32_t kWidth = 68;
  static constexpr uint32_t kHeight = 72;
  static constexpr uint32_t kTime = 76;  // the only word the object reads
  static constexpr uint32_t kDisplayA = 80;
  static constexpr uint32_t kDisplayB = 84;
  static constexpr uint32_t kZero88 = 88;
  static constexpr uint32_t kZero92 = 92;
  static constexpr uint32_t kChecked = 96;  // A, B, three bytes, C, D
  static constexpr uint32_t kUserData = 136;
  static constexpr uint32_t kUserDataLength = 140;
  static constexpr uint32_t kPictureFlag = 144;
  static constexpr uint32_t kClassCode = 148;
};

// Class code that stands for "no header information".
constexpr int32_t kNoClassCode = 17;

// ---- UserDataRecord -----------------------------------------------------------

struct UserDataRecord {
  static constexpr uint32_t kSize = 35;
  static constexpr uint32_t kSignatureSize = 8;
  static constexpr uint32_t kFlag18 = 18;
  static constexpr uint32_t kFlag19 = 19;
};
constexpr uint32_t kUserDataSignature = 0x8204C8E8;  // 8 characters
constexpr uint32_t kUserDataFirstChar = 0x82036740;  // first character: scan pre-check
constexpr uint32_t kUserDataFlag18Char = 0x8204C8E4;
constexpr uint32_t kUserDataFlag19Char = 0x8203B6A4;

// Registration of the video library's identification text.
constexpr uint32_t kTextRegistrations = 0x82E7DB94;  // s32
constexpr uint32_t kRegisteredText = 0x82E7DB90;
constexpr uint32_t kVideoLibraryText = 0x8204C8AC;

}  // namespace velra::game::movie_player
