// The roulette table reads the pad of cast slot 0.
#pragma once

#include <cstdint>

#include "guest.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::game::casino_games {

// The CastRecord of cast slot 0 (44 bytes: held word +0, pressed word +8,
// repeat word +16): the slot's bound record while the slot is active, else
// the default record that stands for no input.
inline uint32_t roulette_pad_record(const uint8_t* base) {
  namespace mg = velra::game::minigame;
  if (guest::load_u32(base, mg::kSlotInputActive) == 0) return mg::kDefaultInputRecord;
  return mg::cast_record_address(guest::load_u32(base, mg::kSlotInputIndex));
}

}  // namespace velra::game::casino_games
