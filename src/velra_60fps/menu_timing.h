// Menu timing at 60 updates a second: the menus count their transitions and
// held-direction repeats in updates, so the menu hooks stretch those counts,
// and a research scan records which guest words a popup changes.
#pragma once

#include <array>
#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// A menu scale flag's value when it lies in [1, 8], else 2 (the original
// timing at 60 updates a second); NaN counts as outside.
double MenuScale(double value);

// Before a menu input routine's body (r4 = repeat interval, r5 = repeat delay,
// in updates): at the tick scale 0.5 multiplies each count from 1 to 16,383 by
// velra_native60_menu_repeat_scale, the interval never below 1. With the
// developer keys or the counter scan on, each new (interval, delay) pair is
// logged, at most 63 of them.
void Native60MenuRepeatScale(PPCContext& ctx);

// The window open and close hooks' line (name "open" or "close"; ctx after
// the scaling, r6 = in and r5 = out length): with the developer keys or the
// counter scan on, the first 2,000 calls.
void Native60TransitionStartLog(const char* name, const PPCContext& ctx, uint64_t in_before,
                                uint64_t out_before);

// A per-thread table of alternating toggles, one per record key.
struct Native60CounterAlternationTable {
  struct Slot {
    uint32_t key = 0;  // 0: free
    uint8_t toggle = 0;
  };
  std::array<Slot, 8> slots{};
};
struct Native60Alternation {
  uint8_t phase = 0;
  bool valid = false;
};
// A new key gives the phases 1, 0, 1, 0 ... on its calls; key 0 and a key
// that finds the table full are not valid.
Native60Alternation Native60CounterAlternation(Native60CounterAlternationTable& table,
                                               uint32_t key);

// The menu input routines' hooks, written from data rows: the repeat counts
// scaled, then the body.
struct MenuRepeatRow {
  uint32_t routine = 0;
};
void menu_repeat_hook(PPCContext& ctx, uint8_t* base, const MenuRepeatRow& row, PPCFunc* body);

namespace native60_popup_scan {

// Once per game step: logs menu input and, after a held direction, a confirm
// or cancel press or a popup's opening or closing, compares for 60 steps
// which words of the 10 MiB from 0x83300000 change, then reports them.
void Update(uint8_t* base);
// The menu input log and the scan triggers (called first by Update).
void LogDirection(uint8_t* base);
// A popup opened ("open") or closed ("close"): starts a scan when the counter
// scan is on, no scan runs and fewer than 40 ran.
void StartPopupTiming(const char* name);

// The scan's step: -1 idle, 0 triggered, 1 to 60 the next compare (tests).
int32_t StateForTest();
// Makes the allocation of the scan buffers fail, or succeed again (tests).
void FailAllocationForTest(bool fail);

}  // namespace native60_popup_scan

}  // namespace velra::native60
