// The decoder settings table: eight 36-byte entries the player arenas take
// one each (PlayerArena +48); the pool row is kSettingsPool in
// record_pools.h. Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// A settings entry; values as handed out, all other bytes 0.
struct SettingsEntry {
  static constexpr uint32_t kSize = 36;
  static constexpr uint32_t kInUse = 0;
  static constexpr uint32_t kWord4 = 4;    // 1
  static constexpr uint32_t kWord8 = 8;    // 0
  static constexpr uint32_t kWord12 = 12;  // 31
  static constexpr uint32_t kWord16 = 16;  // 100
  static constexpr uint32_t kByte20 = 20;  // 0
  static constexpr uint32_t kByte21 = 21;  // 127
  static constexpr uint32_t kByte22 = 22;  // 255
};

// The global word that names the decoder library's identification text, and
// the text (guest .rdata).
constexpr uint32_t kLibraryIdWord = 0x82E91E44;
constexpr uint32_t kLibraryIdText = 0x8204D7B0;

}  // namespace velra::game::video_decoder
