// Shared steps of the load pipeline's archive handling: the wait for an
// archive's directory load, the reload of a directory, the wait for a free
// file handle and the damaged-disc stop.
#pragma once

#include <cstdint>
#include <string>

#include "ppc/ppc_context.h"

namespace velra::game::streaming {
enum class EntryOpenFailure : uint8_t;
}

namespace velra::game::sound_manager {

// The streaming library's state of a loaded directory.
constexpr uint32_t kDirectoryLoaded = 3;
// Status bytes of a library file handle's read.
constexpr uint32_t kReadFinished = 3, kReadFailed = 4;
// Directory loads at start-up must end within this many milliseconds.
constexpr uint32_t kStartupMountMs = 10000;
// Directory reloads, and reads from a cache copy, within this many.
constexpr uint32_t kReloadMountMs = 60000;
// What finds none of the streaming library's file handles (or none of their
// readers) free is tried again in the following pump steps of the main loop;
// when the last of this many in a row (a minute at 60 frames a second) still
// finds none, the title ends with the damaged-disc screen.
constexpr uint32_t kHandleWaitSteps = 3600;

// Polls archive `archive`'s directory load, started at tick `started`, until
// it is loaded: true. A load that failed (or is no longer this archive's),
// or one still loading `limit_ms` or more after the start: false (the caller
// shows the damaged-disc screen). Sleeps a millisecond
// between polls; `polls`, when given, receives how many polls it took.
bool wait_directory(PPCContext& ctx, uint8_t* base, uint32_t archive, uint32_t started,
                    uint32_t limit_ms, uint32_t* polls = nullptr);

// Shows the damaged-disc screen for the first signed-in user (user 0 when
// none is); the screen leaves the title.
void show_damaged_disc(PPCContext& ctx, uint8_t* base);

// The wait of something that found none of the streaming library's file
// handles, or no reader for one, free: a queued read's start, an archive's
// directory reload. The streams that hold them close in later frames, so it
// is tried again in each following main-loop pump step; the last of
// kHandleWaitSteps attempts in a row that still finds none ends the title
// with the damaged-disc screen, the shortage named on the "sound" log. A
// synchronous load's pump steps run back to back, with nothing closing in
// between, and do not count. Host state of the main thread.
class HandleWait {
 public:
  // One more attempt by `subject` that found `failure` (a shortage); another
  // subject than the one waiting starts the count anew. At the bound, `what()`
  // says for the log what could not be done ("resource 9 cannot be read").
  template <typename What>
  void count(PPCContext& ctx, uint8_t* base, uint64_t subject, streaming::EntryOpenFailure failure,
             const What& what) {
    if (last_attempt(subject)) give_up(ctx, base, what(), failure);
  }
  void end() { *this = HandleWait{}; }
  bool waiting() const { return active_; }
  bool waiting_for(uint64_t subject) const { return active_ && subject_ == subject; }
  uint64_t subject() const { return subject_; }

 private:
  bool last_attempt(uint64_t subject);
  static void give_up(PPCContext& ctx, uint8_t* base, const std::string& what,
                      streaming::EntryOpenFailure failure);

  bool active_ = false;
  uint64_t subject_ = 0;
  uint32_t attempts_ = 0;
};

// Whether a synchronous load (sub_82669F88) is pumping the queue now.
bool synchronous_load_pumping();

// Whether the reader's read is stopped until its archive's directory reload
// finds a free file handle (the reader holds its handle meanwhile).
bool read_waits_for_handle();

// How a directory reload went.
enum class Reload : uint8_t {
  kLoaded,
  kWaiting,  // no file handle or reader free: nothing started; try again later
  kFailed,   // the load did not start, or still ran at its limit
};

// Loads archive `archive`'s directory again, into record `record` from the
// file at `path`, through the library's load start `start` (sub_829A7AF0 for
// byte sizes, sub_829A7A70 for sector counts), and polls it until it is
// loaded, within kReloadMountMs of its start. When no file handle or no
// reader for one is free, nothing is started, so the record keeps the
// directory it holds: `wait` counts the attempt (subject: the archive) and
// the caller tries again in a later pump step. `from` says for the log where
// the directory was to come from ("from its own file").
Reload reload_directory(PPCContext& ctx, uint8_t* base, PPCFunc* start, uint32_t archive,
                        uint32_t path, uint32_t record, HandleWait& wait, const char* from);

}  // namespace velra::game::sound_manager
