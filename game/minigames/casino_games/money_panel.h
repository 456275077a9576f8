// The casino's money panel at 0x83A704F8: the money in play on the table and
// the player's money, each a stepped counter that rolls its shown value to
// its target over a few frames while a counting sound plays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

using guest::be;

// An integer moving to its target by a signed step once per call; step 0 is
// at rest. The owner starts a count by writing all three words.
struct SteppedCounter {
  be<int32_t> target;   // +0
  be<int32_t> current;  // +4
  be<int32_t> step;     // +8
};
static_assert(sizeof(SteppedCounter) == 12);

constexpr uint32_t kMoneyPanel = 0x83A704F8;
constexpr int32_t kMoneyPanelCap = 99999999;
constexpr int32_t kNoLabel = 4;  // label index without a label text

// The port's money-counter correction reads and rewrites both counters at
// these offsets: they are fixed.
struct MoneyPanel {
  be<int32_t> label;      // +0 0..3 a label text, 4 none
  SteppedCounter first;   // +4 money in play on the table
  SteppedCounter second;  // +16 the player's money
  uint8_t visible;        // +28 0 = nothing drawn
  uint8_t rolling;        // +29 1 while a counter moved this frame
  uint8_t pad30[2];
};
static_assert(offsetof(MoneyPanel, first) == 4);
static_assert(offsetof(MoneyPanel, second) == 16);
static_assert(offsetof(MoneyPanel, visible) == 28);
static_assert(offsetof(MoneyPanel, rolling) == 29);
static_assert(sizeof(MoneyPanel) == 32);

// The width at `scale` of as many zeros as `text` has characters: the zeros
// are written into `width_text` (which may be `text` itself) and measured
// through the 12-byte text run at `measure`.
float zeros_width(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t width_text,
                  uint32_t measure, float scale);

}  // namespace velra::game::casino_games
