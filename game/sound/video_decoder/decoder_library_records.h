// The decoder library's one state record and its globals: the default
// parameter table every new player copies, the default error record, the
// library frame-rate record, the node class table and the table of the eight
// live players, then the version word, the last checked player, the
// carry-over words, the configuration block the audio side copies and the
// library lock. Guest memory, big-endian, at the addresses below.
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_player_records.h"

namespace velra::game::video_decoder {

// DecoderLibraryState: 556 bytes (139 words), cleared at initialisation.
struct DecoderLibraryState {
  static constexpr uint32_t kAddress = 0x83DEEE60;
  static constexpr uint32_t kSize = 556;
  static constexpr uint32_t kWordCount = kSize / 4;
  static constexpr uint32_t kDefaults = 0;       // 100 x s32 default parameters
  static constexpr uint32_t kInitRecord = 400;   // the two words of the initialisation record
  static constexpr uint32_t kWord408 = 408;      // 0 after initialisation
  static constexpr uint32_t kErrorRecord = 412;  // default ErrorRecord, 20 bytes
  static constexpr uint32_t kRateRecord = 432;   // frame-rate record, 20 bytes
  static constexpr uint32_t kSlotIdentities = 452;
  static constexpr uint32_t kClassTable = 456;  // 15 node class pointers
  static constexpr uint32_t kWord516 = 516;
  static constexpr uint32_t kWord520 = 520;
  static constexpr uint32_t kPlayers = 524;  // 8 x MoviePlayer address, 0 = free
};

constexpr uint32_t library_word(uint32_t offset) { return DecoderLibraryState::kAddress + offset; }
static_assert(library_word(DecoderLibraryState::kDefaults) == movie_player::kOptionDefaults);
static_assert(library_word(DecoderLibraryState::kErrorRecord) == movie_player::kModuleErrorRecord);
static_assert(library_word(DecoderLibraryState::kPlayers) == movie_player::kInstanceRegistry);
static_assert(library_word(DecoderLibraryState::kRateRecord) == movie_player::kRefreshCount);

// The initialisation record the movie player hands over (8 bytes).
struct DecoderLibraryInit {
  static constexpr uint32_t kClassTable = 0;  // guest address of 15 class pointers
  static constexpr uint32_t kRate = 4;        // rate value in thousandths
};

constexpr uint32_t kLibraryVersion = 14000;
constexpr uint32_t kDefaultParameters = 0x8204C8F8;  // 100 x s32 of the image
constexpr uint32_t kDefaultParametersSize = 4 * movie_player::kOptionCount;
constexpr uint32_t kClassCount = 15;

constexpr uint32_t kVersionWord = 0x83DEF08C;
constexpr uint32_t kCheckedPlayer = 0x83DEF090;  // last player that passed the check
constexpr uint32_t kParkedSoundHandle = 0x83DEF068;
static_assert(movie_player::kReinitInstance == 0x83DEF064);  // carry-over flag

// Configuration block (7 words); words 2 and 6 are addresses aligned to 32.
constexpr uint32_t kLibraryConfig = 0x82E904BC;
constexpr uint32_t kLibraryConfigWords = 7;
constexpr uint32_t kConfigAlignment = 32;

constexpr uint32_t kLockMemory = 0x82E904DC;  // 32 bytes
constexpr uint32_t kLockMemorySize = 32;
constexpr uint32_t kLockHandle = 0x82E90500;  // 0 = no lock
constexpr uint32_t kLibraryDatum = 0x82E904FC;
constexpr uint32_t kLibraryDatumValue = 0x8204D198;

}  // namespace velra::game::video_decoder
