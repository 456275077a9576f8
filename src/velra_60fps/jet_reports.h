// Reports of the watercraft race and the volleyball match that the game step
// runs while velra_native60_counter_scan is on, and the capture key of the
// race intro's auto-capture.
#pragma once

#include <cstdint>
#include <vector>

#include "slide_diagnostics.h"

namespace velra::native60 {

// The race camera recorder: while the current camera record is in mode 9,
// after a wait of 100 updates (200 at 60 Hz) it samples eight guest blocks
// every update and dumps them at 150 samples (300 at 60 Hz), or when the mode
// ends with 60 samples or more.
void Native60JetCameraDump(uint8_t* base);
// The dump of a recording of `updates` samples: the header line (the dump
// number counts from 1 per process) and every changed word with all its
// samples.
void Native60JetCameraDumpReport(const std::vector<Native60DumpBlock>& blocks, uint32_t updates);

// With velra_native60_counter_scan on, the volleyball hit windows: a line whenever a player's open
// byte (guest 0x833B8565 + 152 per player) opens or closes, at most 3,000 lines.
void ReportNative60HitWindows(uint8_t* base);

// Presses and releases F10 for 120 ms on a short-lived thread of its own
// (Windows only; elsewhere it logs once that it is not available). False when
// no press was started (no thread, or none available).
bool Native60PressCaptureKey();

}  // namespace velra::native60
