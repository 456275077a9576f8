// The card table's 2D labels: the per-seat status labels, bet amounts and
// hand names that the table overlay draws once per frame, and the scale at
// which a text fits a width. The amount counters at 0x83358514 carry the
// shown amounts from frame to frame: the overlay raises their targets, the
// presentation driver steps them. Main thread only.
#pragma once

#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/money_panel.h"

namespace velra::game::minigame_presentation {

constexpr uint32_t kOverlaySeats = 4;

// Bit 0 of this word chooses the second set of the table's screen places.
constexpr uint32_t kTableLayoutWord = 0x834A3250;
inline bool second_table_layout(const uint8_t* base) {
  return (guest::load_u32(base, kTableLayoutWord) & 1) != 0;
}

// Label places, 16 bytes a seat (x at +0, y at +4), for either layout.
constexpr uint32_t kLabelPlaces = 0x82289570;
constexpr uint32_t kLabelPlacesSecond = 0x82289530;
constexpr uint32_t kLabelPlaceSize = 16;

// The seats' card element places in the CasinoTableView: five 16-byte
// places a seat; the hand name stands under the middle one.
constexpr uint32_t kElementPlaces = 0x83A96050;
constexpr uint32_t kElementPlacesSecond = 0x83A961E0;
constexpr uint32_t kElementPlaceSeatSize = 80;
constexpr uint32_t kMiddleElementPlace = 32;

// The seat block: a byte per seat at +0, then the amount counters; the
// word behind them names the front seat of the revealed hands.
constexpr uint32_t kSeatBlock = 0x83358510;
constexpr uint32_t kSeatCounters = 0x83358514;
inline casino_games::SteppedCounter& seat_counter(uint8_t* base, uint32_t seat) {
  return guest::at<casino_games::SteppedCounter>(base, kSeatCounters + 12 * seat);
}
// The largest amount a seat shows.
constexpr uint32_t kAmountCap = 99999999;
// A counter covers a raise in five steps.
constexpr int32_t kAmountSteps = 5;

// The amounts' texts, 64 wide characters a seat.
constexpr uint32_t kAmountTexts = 0x83DCA300;
constexpr uint32_t kAmountTextSize = 128;

// Message ids of the hand names, by hand category.
constexpr uint32_t kHandNameIds = 0x82D6320C;

// The status labels differ only by their message: one row each.
struct StatusLabelRow {
  uint32_t routine;
  int32_t message;
};
inline constexpr StatusLabelRow kStatusLabels[] = {
    {0x82462398, 1132},
    {0x824624F8, 1133},
};

// The text of a message row in the player's language.
uint32_t overlay_text(const uint8_t* base, int32_t message);

// The scale at which `text` fits `width` (the text fit routine).
float fit_scale(PPCContext& ctx, uint8_t* base, uint32_t text, float width);

}  // namespace velra::game::minigame_presentation
