// Records of the result screens: the minigame payout panel, the volleyball
// scoreboard with its animated score digits, and the volleyball point pop-ups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::result_screens {

using guest::be;

// The payout panel a minigame opens when it ends with a prize. One record for
// the whole game, refilled by every open.
struct PayoutRecord {
  be<int32_t> minigame;     // selects the drawer
  be<int32_t> shown_money;  // what the money line shows
  be<int32_t> base_money;   // the balance before the winnings
  be<int32_t> amounts[4];   // entries at or beyond the count are 0
  uint8_t byte28;           // cleared at open
  uint8_t start_request;    // set by the minigame, taken by the per-frame callback
  int8_t backdrop_offset;   // added to the backdrop's +4 value
  uint8_t pad31;
  be<int32_t> count_state;   // kPayout* below
  be<int32_t> amount_count;  // at most 4
  be<uint32_t> label_table;  // one message id per amount, -1 = no label
};
static_assert(sizeof(PayoutRecord) == 44);
static_assert(offsetof(PayoutRecord, start_request) == 29);
static_assert(offsetof(PayoutRecord, count_state) == 32);

enum : int32_t {
  kPayoutWaiting = 0,
  kPayoutCounting = 1,
  kPayoutFinished = 2,
};

constexpr uint32_t kPayoutRecord = 0x8341F988;
constexpr uint32_t kPayoutSlot = 8;  // UI window slot of the payout panel

// One score digit of the scoreboard: the digit, its predecessor and the
// cross-fade between them.
struct ScoreDigitEntry {
  int8_t digit;
  int8_t previous;
  be<uint16_t> counter;  // 0 to 16 after a change
  be<float> fade;        // of the new digit
};
static_assert(sizeof(ScoreDigitEntry) == 8);

// The volleyball scoreboard (UI window slot 7). Digit entry i = 2 * team +
// place (place 0 units, 1 tens) uses screen spring i + 1 for its pop.
struct ScoreboardRecord {
  be<uint32_t> presentation;  // the UI layout frame, written every frame
  ScoreDigitEntry digits[4];
  int8_t score[2];           // as last taken over by the drawer
  int8_t previous_score[2];  // before the last change
  be<uint32_t> side_swap;    // 1 swaps the teams on screen
  be<uint32_t> intro;        // while set the digits do not animate
  be<float> alpha;           // window alpha times the scoreboard factor
  be<float> damping;         // gains of the digit springs
  be<float> stiffness;
  uint8_t last_phase;  // control bytes: what the window control saw last frame
  uint8_t last_rally_end;
  uint8_t last_rally_start;
  uint8_t last_paused;
  uint8_t open_at_pause;  // 1: the window was opening or open as the pause began
  uint8_t pad65[3];
};
static_assert(sizeof(ScoreboardRecord) == 68);
static_assert(offsetof(ScoreboardRecord, score) == 36);
static_assert(offsetof(ScoreboardRecord, side_swap) == 40);
static_assert(offsetof(ScoreboardRecord, last_phase) == 60);

constexpr uint32_t kScoreboardRecord = 0x8341F9B4;
constexpr uint32_t kScoreboardSlot = 7;

// One side's point pop-up over a volleyball player.
struct PointPopupRecord {
  uint8_t started;  // 1 after a pop-up was started
  uint8_t pad1;
  be<uint16_t> number;
  be<uint32_t> word4;
  be<float> position[4];  // the caller's 3D position, fourth word as given
  be<float> float24;
  be<float> float28;
  be<float> float32;
  be<uint32_t> word36;
  be<uint16_t> text[20];  // the formatted number, wide, 0-terminated
};
static_assert(sizeof(PointPopupRecord) == 80);
static_assert(offsetof(PointPopupRecord, text) == 40);

constexpr uint32_t kPointPopups = 0x8341F8E4;  // side 0, side 1 follows
inline uint32_t point_popup_address(uint32_t side) { return kPointPopups + 80 * (side & 1); }

}  // namespace velra::game::result_screens
