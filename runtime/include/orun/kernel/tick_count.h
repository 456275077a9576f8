// The guest's clocks: the 64-bit time base and the millisecond tick count, both
// counted from the first use in the process on the host's steady clock.
#pragma once

#include <cstdint>

namespace orun {

// Ticks per second of the guest time base.
constexpr uint64_t kGuestTimeBaseFrequency = 50'000'000;

// The guest time base: monotonic, never 0.
uint64_t QueryGuestTickCount();
// Milliseconds, 32 bits (wraps after about 49.7 days).
uint32_t GetTickCountMs();

// Moves both clocks `ms` milliseconds ahead from now on, as if the process had
// started that much earlier. The clocks stay monotonic. The test suites start
// their clocks ten minutes in, so that a test reading them sees what a
// long-running process would.
void AdvanceGuestClocks(uint32_t ms);

}  // namespace orun
