// Shared steps of the load pipeline's archive handling: the wait for an
// archive's directory load and the damaged-disc stop.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::sound_manager {

// The streaming library's state of a loaded directory.
constexpr uint32_t kDirectoryLoaded = 3;
// Status bytes of a library file handle's read.
constexpr uint32_t kReadFinished = 3, kReadFailed = 4;
// Directory loads at start-up must end within this many milliseconds.
constexpr uint32_t kStartupMountMs = 10000;
// Directory reloads, and reads from a cache copy, within this many.
constexpr uint32_t kReloadMountMs = 60000;
// A queued read that finds none of the streaming library's file handles (or
// none of their readers) free is started again in the following pump steps
// of the main loop; when the last of this many in a row (a minute at 60
// frames a second) still finds none, the title ends with the damaged-disc
// screen.
constexpr uint32_t kHandleWaitSteps = 3600;

// Polls archive `archive`'s directory load, started at tick `started`, until
// it is loaded: true. Still loading `limit_ms` or more after the start:
// false (the caller shows the damaged-disc screen). Sleeps a millisecond
// between polls; `polls`, when given, receives how many polls it took.
bool wait_directory(PPCContext& ctx, uint8_t* base, uint32_t archive, uint32_t started,
                    uint32_t limit_ms, uint32_t* polls = nullptr);

// Shows the damaged-disc screen for the first signed-in user (user 0 when
// none is); the screen leaves the title.
void show_damaged_disc(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::sound_manager
