// Status words of the kernel-object layer, beyond the general ones of
// orun/runtime.h. Values below 0x40000000 are successes (waits return
// their object index, a time-out or a completion notice that way).
#pragma once

#include <cstdint>

namespace orun {

using Status = uint32_t;

// A wait or sleep ended to run queued user completions.
constexpr Status kStatusUserApc = 0x000000C0;
// A wait ran out of time.
constexpr Status kStatusTimeout = 0x00000102;
// Still running: also the exit code read from a thread that has not ended.
constexpr Status kStatusPending = 0x00000103;

constexpr Status kStatusInvalidHandle = 0xC0000008;
constexpr Status kStatusConflictingAddresses = 0xC0000018;
constexpr Status kStatusObjectTypeMismatch = 0xC0000024;
constexpr Status kStatusNotCommitted = 0xC000002D;
constexpr Status kStatusMutantNotOwned = 0xC0000046;
constexpr Status kStatusThreadIsTerminating = 0xC000004B;
constexpr Status kStatusMemoryNotAllocated = 0xC00000A0;

}  // namespace orun
