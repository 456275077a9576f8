// Write attribution: which guest functions write the watched player
// positions, scene camera words and timer words. A scope opened right before
// a translated call and closed right after it snapshots the watched words and
// credits what changed to the call's function, innermost scope first: a
// change that a scope nested inside saw is that scope's, not its parent's.
// Inert unless velra_native60_counter_scan is on when the scope opens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "orun/host_sync.h"

namespace velra::native60 {

// The most scopes open at once on one thread; a further one is inactive and
// its call's changes count for the innermost active scope around it.
constexpr int kMaxWriterScopeDepth = 64;

// The 64-word camera snapshot: group 0 (current slot +512..+575), group 1
// (+32..+63 and +96..+127), group 2 (+192..+255), group 3 (0x838FB650..).
using WriterSnapshot = std::array<uint32_t, 64>;
WriterSnapshot& Native60WriterSnapshot(WriterSnapshot& out, const uint8_t* base);

// The sixteen watched timer words, in timer-index order.
extern const std::array<uint32_t, 16> Native60WatchedTimerAddresses;

class Native60WriterScope {
 public:
  // `name` identifies the function by the pointer, not the text: a static
  // string ("sub_" and eight upper-case hex digits).
  Native60WriterScope(uint8_t* base, const char* name) : base_(base), name_(name) { Begin(base); }
  ~Native60WriterScope() { End(base_, name_); }
  Native60WriterScope(const Native60WriterScope&) = delete;
  Native60WriterScope& operator=(const Native60WriterScope&) = delete;

  void Begin(uint8_t* base);
  // Closes the scope on the thread that opened it, after every scope opened
  // later there was closed. Never throws: a failure to count is dropped.
  void End(uint8_t* base, const char* name) noexcept;
  bool active() const { return active_; }

 private:
  uint8_t* base_;
  const char* name_;
  // Filled, and read, only while the scope is active: an inert scope (the
  // scan off) costs no stores of them.
  std::array<uint32_t, 12> positions_;
  WriterSnapshot camera_;
  std::array<uint32_t, 16> timers_;
  int32_t depth_ = 0;
  bool active_ = false;
};

// Counts one closed scope: its calls, and writes of the positions and of
// each camera group in the bits of group_mask (under the camera mode).
void Native60NoteWriter(const char* name, bool positions_written, uint32_t group_mask,
                        uint32_t camera_mode);
// Counts the timer words in the bits of timer_mask; no lock for an empty mask.
void Native60NoteWriterFields(const char* name, uint32_t timer_mask);

struct Native60WriterCounts {
  uint64_t calls = 0;
  uint64_t writes = 0;
  uint64_t frames = 0;
  uint64_t last_frame = ~uint64_t{0};
};

// Guards the writer maps and the camera-mode map of the game step.
orun::HostMutex& Native60WriterStatsMutex();

// Prints the camera-mode counts and every writer with writes, then zeroes
// them (every 600th game step with the counter scan on).
void ReportNative60PosWriters();
// Counts one game step under the current camera mode.
void Native60CountCameraModeStep(const uint8_t* base);

// Reading the maps (tests): nothing for an entry never made.
std::optional<Native60WriterCounts> PosWriterCounts(const char* name);
std::optional<Native60WriterCounts> CameraWriterCounts(const char* name, uint32_t group,
                                                       uint32_t camera_mode);
std::optional<Native60WriterCounts> TimerWriterCounts(const char* name, uint32_t index);
// Counts that could not be recorded (a failed lock or allocation): dropped.
uint64_t DroppedWriterNotes();
// Active scopes open on this thread.
int WriterScopeDepth();
// What the scopes of one level (0 to 64) of this thread passed up (tests).
struct WriterLevel {
  bool positions = false;
  uint32_t groups = 0;
  uint32_t timers = 0;
};
WriterLevel WriterStackLevel(int level);

}  // namespace velra::native60
