// The roulette table reads the pad of cast slot 0.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

// The CastRecord of cast slot 0 (44 bytes: held word +0, pressed word +8,
// repeat word +16): the slot's bound record while the slot is active, else
// the default record that stands for no input.
inline uint32_t roulette_pad_record(const uint8_t* base) {
  constexpr uint32_t kSlotActive = 0x83426238;
  constexpr uint32_t kSlotRecord = 0x83426248;
  constexpr uint32_t kCastRecords = 0x834A3508;
  constexpr uint32_t kCastRecordSize = 44;
  constexpr uint32_t kDefaultRecord = 0x839848D8;
  if (guest::load_u32(base, kSlotActive) == 0) return kDefaultRecord;
  return kCastRecords + kCastRecordSize * guest::load_u32(base, kSlotRecord);
}

}  // namespace velra::game::casino_games
