// Money words of a match that the prize code and the result sequences share:
// the online session's totals and the participating slot whose prize words
// they read.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::game::volleyball {

// The session block's 64-bit totals: the local player's own and the slot total.
constexpr uint32_t kOwnTotal = 0x83C13CA8;
constexpr uint32_t kSlotTotals = 0x83C13CB8;
constexpr uint32_t kSessionStateWord = 280;

// Whether slot s of the first participating slot query has prize words: the
// query answers 255 when no slot takes part, and there are prize words for
// the two teams only, so any other slot pays and records nothing.
inline bool has_prize_words(uint32_t s) { return s < kTeamCount; }

// Word +280 of the online session state record; no record reads as 0.
inline uint32_t online_session_state(const uint8_t* base) {
  const uint32_t record = guest::load_u32(base, minigame::kOnlineSessionRecord.address);
  return record != 0 ? guest::load_u32(base, record + kSessionStateWord) : 0;
}

}  // namespace velra::game::volleyball
