// The streaming library's server: the block of its three worker threads, the
// start parameters, the start mode and the server mode word the game's tick
// follows, the tick hooks of the library's two tick routines, and the fixed
// texts the server reports. All of it is guest memory, big-endian, at the
// addresses below; the texts are data of the guest image.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::streaming {

using guest::be;

// ---- Server threads --------------------------------------------------------

// The thread parameters the start copies into the block: priorities of
// threads A, B and C, then their hardware threads. B's priority is also the
// one thread C gets while it is woken, and B's pair goes to the host-file
// device's workers too.
struct ServerStartParams {
  be<int32_t> priority_a;   // +0
  be<int32_t> priority_b;   // +4
  be<int32_t> priority_c;   // +8
  be<int32_t> processor_a;  // +12
  be<int32_t> processor_b;  // +16
  be<int32_t> processor_c;  // +20
};
static_assert(sizeof(ServerStartParams) == 24);

// Thread A runs group 2 once a frame and then resumes thread C, thread B runs
// group 4 once a frame, thread C runs group 6 until it reports no more work
// and then suspends itself.
struct ServerThreadBlock {
  be<uint32_t> handle_c;        // +0
  be<uint32_t> handle_a;        // +4
  be<uint32_t> id_b;            // +8
  be<uint32_t> id_a;            // +12
  be<int64_t> ticks_per_ms;     // +16 counter frequency / 1000
  be<uint32_t> id_c;            // +24
  be<uint32_t> handle_b;        // +28
  be<int64_t> ticks_per_frame;  // +32 counter frequency / 60
  be<uint32_t> started;         // +40 1 between server start and stop
  be<int32_t> thread_starts;    // +44
  ServerStartParams params;     // +48
  be<uint32_t> wake_handshake;  // +72 set by the wake routine, cleared by C
  be<uint32_t> passes_a;        // +76
  be<uint32_t> passes_c;        // +80
  be<uint32_t> unused;          // +84
  be<uint32_t> tick_hook;       // +88 0 = none
  be<uint32_t> tick_hook_user;  // +92
  be<uint32_t> stop_a;          // +96
  be<uint32_t> exited_a;        // +100
  be<uint32_t> stop_b;          // +104
  be<uint32_t> exited_b;        // +108
  be<uint32_t> stop_c;          // +112
  be<uint32_t> exited_c;        // +116
  be<uint32_t> timing_ready;    // +120 1 after the first frame wait
};
static_assert(sizeof(ServerThreadBlock) == 124);
static_assert(offsetof(ServerThreadBlock, ticks_per_ms) == 16);
static_assert(offsetof(ServerThreadBlock, ticks_per_frame) == 32);
static_assert(offsetof(ServerThreadBlock, params) == 48);
static_assert(offsetof(ServerThreadBlock, timing_ready) == 120);

constexpr uint32_t kServerThreads = 0x82E73878;
constexpr uint32_t kServerStartMode = 0x82AA2A00;  // the mode given to the start
constexpr uint32_t kServerMode = 0x82AA2B30;       // the mode the tick follows

// Server modes of the tick.
constexpr int32_t kModeStopped = -1;  // group 5 while threads exist, else every group
constexpr int32_t kModeEveryGroup = 1;
constexpr int32_t kModeGroupFive = 2;
constexpr int32_t kModeGroupsSixSeven = 3;

inline ServerThreadBlock& server_threads(uint8_t* base) {
  return guest::at<ServerThreadBlock>(base, kServerThreads);
}

// Signed 64-bit division as the guest does it: a zero divisor, or the one
// quotient that does not fit, gives 0.
inline int64_t guest_div64(int64_t dividend, int64_t divisor) {
  if (divisor == 0 || (divisor == -1 && dividend == INT64_MIN)) return 0;
  return dividend / divisor;
}

// The longest sleep of a frame wait: one below the value that waits forever.
constexpr uint32_t kLongestSleepMs = 0xFFFFFFFE;

// Milliseconds a frame wait sleeps: to the next multiple of period counter
// ticks after now (a whole period on a boundary), in whole milliseconds of
// per_ms ticks, plus one. A negative remainder (no period, or a period the
// counter does not fit) sleeps only the 1 ms, never a wrapped wait.
inline uint32_t frame_wait_ms(int64_t now, int64_t period, int64_t per_ms) {
  const uint64_t frames = static_cast<uint64_t>(guest_div64(now, period));
  const auto remaining =
      static_cast<int64_t>(static_cast<uint64_t>(period) * frames + static_cast<uint64_t>(period) -
                           static_cast<uint64_t>(now));
  const int64_t ms = guest_div64(remaining, per_ms);
  if (ms <= 0) return 1;
  return static_cast<uint32_t>(std::min<int64_t>(ms, kLongestSleepMs - 1)) + 1;
}

// ---- Tick hooks of the library's tick routines ------------------------------

constexpr uint32_t kOutputTickBefore = 0x82E7D1EC;  // {routine, user word}
constexpr uint32_t kOutputTickAfter = 0x82E7D1F4;
constexpr uint32_t kIoTickBusy = 0x82E7D1FC;  // 0 idle, else the phase running
constexpr uint32_t kIoTickStart = 0x82E7D200;
constexpr uint32_t kIoTickEnd = 0x82E7D208;

// ---- Texts -------------------------------------------------------------------

constexpr uint32_t kTextServerStarted = 0x820470B4;
constexpr uint32_t kTextServerMode = 0x8204708C;
constexpr uint32_t kTextServerNotStarted = 0x82046F68;
constexpr uint32_t kTextServerStoredMode = 0x82046F3C;
constexpr uint32_t kTextCreateA = 0x82047048;
constexpr uint32_t kTextCreateB = 0x82047000;
constexpr uint32_t kTextCreateC = 0x82046FB8;
constexpr uint32_t kTextPriorityA = 0x82046E08;
constexpr uint32_t kTextPriorityB = 0x82046DC0;
constexpr uint32_t kTextPriorityC = 0x82046D78;
constexpr uint32_t kTextProcessorA = 0x82046EF0;
constexpr uint32_t kTextProcessorB = 0x82046EA0;
constexpr uint32_t kTextProcessorC = 0x82046E50;
constexpr uint32_t kTextStopA = 0x82046D44;
constexpr uint32_t kTextStopB = 0x82046D14;
constexpr uint32_t kTextStopC = 0x82046CE0;
constexpr uint32_t kTextWakeGaveUp = 0x82046CAC;

}  // namespace velra::game::streaming
