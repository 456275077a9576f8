// The save area a player object can be linked to: a record that outlives the
// player, so that a player re-created for the same movie keeps its saved
// header record, the stream blocks its nodes filled and the playback rate
// words. The link record sits in the player object (+13760). The system block
// (+2208) and the video block (+2768) have their own records: SavedDemuxBlock
// and SavedHeader of the movie player.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// Link record of a player object, 16 bytes at +13760.
struct PlayerSaveLink {
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kSaveArea = 0;    // guest address, 0 = none
  static constexpr uint32_t kWord4 = 4;       // 0 at set-up
  static constexpr uint32_t kOffsetMode = 8;  // -3 at set-up: the automatic base has no offset
  static constexpr uint32_t kWord12 = 12;     // 1 at set-up
};
constexpr int32_t kNoOffsetMode = -3;

// PlayerSaveArea: signed words.
struct PlayerSaveArea {
  static constexpr uint32_t kDecided = 0;       // 1 once the native rate is decided
  static constexpr uint32_t kNativeRate = 4;    // bytes per second
  static constexpr uint32_t kNativeSecond = 8;  // second native value
  static constexpr uint32_t kHeaderValid = 12;  // saved header record +0: 0 = not valid
  static constexpr uint32_t kHeaderRate = 24;   // saved header record +12
  static constexpr uint32_t kHeaderScale = 64;  // saved header record +52
  // Audio block (the audio decoder node fills it): known word, byte rate,
  // second value.
  static constexpr uint32_t kAudioKnown = 3340;
  static constexpr uint32_t kAudioRate = 3344;
  static constexpr uint32_t kAudioSecond = 3348;
  static constexpr uint32_t kEffectiveRate = 3496;  // the result
  static constexpr uint32_t kAutoBase = 3500;
  static constexpr uint32_t kAutoDivisor = 3504;
  static constexpr uint32_t kAutoMultiplier = 3508;
  static constexpr uint32_t kVideoEnable = 3512;  // as first seen, negative = not yet
  static constexpr uint32_t kAudioEnable = 3516;
  static constexpr uint32_t kCallerBase = 3524;
  static constexpr uint32_t kCallerDivisor = 3528;
  static constexpr uint32_t kCallerMultiplier = 3532;
  static constexpr uint32_t kForcedRate = 3536;  // used when positive
  static constexpr uint32_t kCallerOffset = 3540;
};

}  // namespace velra::game::video_decoder
