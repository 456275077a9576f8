// Two diagnostics of the watercraft race intro, once per engine update:
// - the auto-capture (velra_native60_intro_autocapture) presses F10 at the
//   intro frames 330 and 520, so that the GPU plugin's frame-burst capture
//   records the same moments in a 30- and a 60-updates-per-second run;
// - the intro dump (velra_native60_counter_scan) samples named guest blocks
//   on every 30-Hz update of the intro and at its end logs every word that
//   changed, with all its samples.
#pragma once

#include <cstdint>

namespace velra::native60 {

void Native60JetIntroAutoCapture(const uint8_t* base);
void Native60JetIntroDump(const uint8_t* base);

// Tests: what presses the capture key instead of a key thread (it may throw
// std::system_error as a thread start does); null gives the thread back.
void SetIntroCaptureStarterForTest(void (*start)());

}  // namespace velra::native60
