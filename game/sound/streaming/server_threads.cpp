// The library's server threads: the counted start and stop of threads A, B
// and C, their creation, priorities and processors, their loops, the frame
// wait they share with the video decoder, the wake routine of thread C and
// the atomic test-and-set the server installs in the callback table.
//
// The threads share no data but the block at 0x82E73878: stop requests and
// exit flags between stopper and thread, the wake handshake between the wake
// routine's caller and thread C, one pass counter per thread and the frame
// timing, which concurrent first callers compute to the same values.
#include "platform/kernel/library_calls.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/server_threads.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

constexpr uint32_t kSuspended = 4;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kStopWaitMs = 1000;
constexpr uint32_t kStopAttempts = 30;
constexpr int32_t kStopPriority = 2;
constexpr uint32_t kWakeAttempts = 3000000;
constexpr int32_t kFramesPerSecond = 60;
constexpr int32_t kMsPerSecond = 1000;
constexpr uint32_t kCallbackGroupC = 6;

constexpr int32_t kDefaultParams[] = {2, 1, -15, 5, 5, 3};

// One of the three threads: where the block keeps its words, what it runs
// and the texts of its failures.
struct ServerThread {
  uint32_t handle, id, stop, exited;  // offsets in the block
  uint32_t routine, stack;
  uint32_t priority, processor;  // offsets in the parameters
  uint32_t text_create, text_priority, text_processor, text_stop;
};

constexpr ServerThread kThreadA = {offsetof(ServerThreadBlock, handle_a),
                                   offsetof(ServerThreadBlock, id_a),
                                   offsetof(ServerThreadBlock, stop_a),
                                   offsetof(ServerThreadBlock, exited_a),
                                   0x829A5DE0,
                                   0x3000,
                                   offsetof(ServerStartParams, priority_a),
                                   offsetof(ServerStartParams, processor_a),
                                   kTextCreateA,
                                   kTextPriorityA,
                                   kTextProcessorA,
                                   kTextStopA};
constexpr ServerThread kThreadB = {offsetof(ServerThreadBlock, handle_b),
                                   offsetof(ServerThreadBlock, id_b),
                                   offsetof(ServerThreadBlock, stop_b),
                                   offsetof(ServerThreadBlock, exited_b),
                                   0x829A5E80,
                                   0x3000,
                                   offsetof(ServerStartParams, priority_b),
                                   offsetof(ServerStartParams, processor_b),
                                   kTextCreateB,
                                   kTextPriorityB,
                                   kTextProcessorB,
                                   kTextStopB};
constexpr ServerThread kThreadC = {offsetof(ServerThreadBlock, handle_c),
                                   offsetof(ServerThreadBlock, id_c),
                                   offsetof(ServerThreadBlock, stop_c),
                                   offsetof(ServerThreadBlock, exited_c),
                                   0x829A57F0,
                                   0x10000,
                                   offsetof(ServerStartParams, priority_c),
                                   offsetof(ServerStartParams, processor_c),
                                   kTextCreateC,
                                   kTextPriorityC,
                                   kTextProcessorC,
                                   kTextStopC};
constexpr ServerThread kThreads[] = {kThreadA, kThreadB, kThreadC};

constexpr uint32_t kParams = kServerThreads + offsetof(ServerThreadBlock, params);

uint32_t word(uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, kServerThreads + offset);
}
void set_word(uint8_t* base, uint32_t offset, uint32_t value) {
  guest::store_u32(base, kServerThreads + offset, value);
}
int32_t param(uint8_t* base, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, kParams + offset));
}

bool set_priority(PPCContext& ctx, uint8_t* base, uint32_t thread, int32_t priority) {
  ctx.r3 = thread;
  ctx.r4 = static_cast<uint32_t>(priority);
  sub_82782850(ctx, base);
  return r32(ctx.r3) != 0;
}

void resume(PPCContext& ctx, uint8_t* base, uint32_t thread) {
  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
}

// Calls the tick hook, when one is set, with r3 = its user word.
void call_tick_hook(PPCContext& ctx, uint8_t* base) {
  const auto& block = server_threads(base);
  const uint32_t hook = block.tick_hook;
  if (hook == 0) return;
  ctx.r3 = static_cast<uint32_t>(block.tick_hook_user);
  guest::call_indirect(ctx, base, hook);
}

}  // namespace

// Whether the server threads are started: 1 while the thread start count is
// not 0.
PPC_FUNC_IMPL(__imp__sub_829A58D0) { ctx.r3 = server_threads(base).thread_starts != 0 ? 1 : 0; }

// Counted thread start: r3 = a ServerStartParams block or 0 (the defaults 2,
// 1, -15, 5, 5, 3). The start that brings the count to 1 starts the callback
// module, clears the outer lock, installs the server's test-and-set, creates
// the three threads suspended, sets their priorities and processors (B's also
// for the host-file device's workers), resumes A, B, C and stores the wake
// routine as group 6's hook pair. A thread that cannot be created or given
// its priority undoes the threads and the callback module; the count stays.
PPC_FUNC_IMPL(__imp__sub_829A5FD8) {
  const uint32_t params = r32(ctx.r3);
  const uint32_t count_word = kServerThreads + offsetof(ServerThreadBlock, thread_starts);
  if (atomic_add_s32(base, count_word, 1) != 1) return;
  ctx.r3 = 1;
  sub_82782A90(ctx, base);
  auto& block = server_threads(base);
  block.stop_a = 0;
  block.exited_a = 0;
  block.stop_c = 0;
  block.exited_c = 0;
  block.passes_a = 0;

  sub_829B0C80(ctx, base);
  ctx.r3 = 0, ctx.r4 = 0;
  sub_829B0BB0(ctx, base);
  ctx.r3 = 0, ctx.r4 = 0;
  sub_829B0BC8(ctx, base);
  ctx.r3 = 0x829A5730;
  sub_829B0D80(ctx, base);

  if (params != 0) {
    guest::copy_guest(base, kParams, params, sizeof(ServerStartParams));
  } else {
    for (uint32_t i = 0; i < 6; ++i) {
      guest::store_u32(base, kParams + 4 * i, static_cast<uint32_t>(kDefaultParams[i]));
    }
  }

  sub_829A5ED8(ctx, base);
  bool failed = static_cast<int32_t>(r32(ctx.r3)) < 0;
  if (!failed) {
    sub_829A5AC0(ctx, base);
    failed = static_cast<int32_t>(r32(ctx.r3)) < 0;
  }
  if (failed) {
    sub_829A58F8(ctx, base);
    sub_829B0D00(ctx, base);
    return;
  }
  ctx.r3 = static_cast<uint32_t>(param(base, offsetof(ServerStartParams, priority_b)));
  sub_829A8E58(ctx, base);
  sub_829A5B80(ctx, base);
  ctx.r3 = static_cast<uint32_t>(param(base, offsetof(ServerStartParams, processor_b)));
  sub_829A8EC0(ctx, base);
  for (const ServerThread& thread : kThreads) resume(ctx, base, word(base, thread.handle));
  ctx.r3 = kCallbackGroupC;
  ctx.r4 = 0x829A5760;
  ctx.r5 = 0;
  sub_829B0F28(ctx, base);
}

// Counted thread stop: the stop that brings the count to 0 stops and closes
// the threads and stops the callback module.
PPC_FUNC_IMPL(__imp__sub_829A5C28) {
  const uint32_t count_word = kServerThreads + offsetof(ServerThreadBlock, thread_starts);
  if (atomic_add_s32(base, count_word, -1) != 0) return;
  sub_829A58F8(ctx, base);
  sub_829B0D00(ctx, base);
}

// Creates A, B and C suspended, each with its stack and no parameter, handles
// and ids into the block. 0, or -1 after the text of the first thread that
// could not be created (the later ones are not tried).
PPC_FUNC_IMPL(__imp__sub_829A5ED8) {
  for (const ServerThread& thread : kThreads) {
    ctx.r3 = 0;
    ctx.r4 = thread.stack;
    ctx.r5 = thread.routine;
    ctx.r6 = 0;
    ctx.r7 = kSuspended;
    ctx.r8 = kServerThreads + thread.id;
    sub_82782608(ctx, base);
    const uint32_t handle = r32(ctx.r3);
    set_word(base, thread.handle, handle);
    if (handle == 0) {
      report_text(ctx, base, thread.text_create);
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
  }
  ctx.r3 = 0;
}

// Sets the priorities of A, B and C from the parameters. 0, or minus the
// number that failed (each with its text); all three are tried.
PPC_FUNC_IMPL(__imp__sub_829A5AC0) {
  int32_t result = 0;
  for (const ServerThread& thread : kThreads) {
    if (!set_priority(ctx, base, word(base, thread.handle), param(base, thread.priority))) {
      report_text(ctx, base, thread.text_priority);
      --result;
    }
  }
  ctx.r3 = guest::sign_extend(result);
}

// Puts A, B and C on their hardware threads from the parameters; a refusal
// (any status but 0 from the platform) is reported and the others go on.
// Answers 0.
PPC_FUNC_IMPL(__imp__sub_829A5B80) {
  for (const ServerThread& thread : kThreads) {
    ctx.r3 = word(base, thread.handle);
    ctx.r4 = static_cast<uint32_t>(param(base, thread.processor));
    sub_82782AA8(ctx, base);
    if (r32(ctx.r3) != 0) report_text(ctx, base, thread.text_processor);
  }
  ctx.r3 = 0;
}

// Stops A, then B, then C (a handle word of 0 is skipped): up to 30 times the
// stop request is set, the thread raised to priority 2, resumed and waited
// for 1,000 ms; a thread still running after that is reported and counted.
// Either way its stop and exit words are cleared and its handle closed. 0, or
// minus the number that did not stop.
PPC_FUNC_IMPL(__imp__sub_829A58F8) {
  int32_t result = 0;
  for (const ServerThread& thread : kThreads) {
    const uint32_t handle = word(base, thread.handle);
    if (handle == 0) continue;
    bool stopped = false;
    for (uint32_t attempt = 0; attempt < kStopAttempts && !stopped; ++attempt) {
      set_word(base, thread.stop, 1);
      set_priority(ctx, base, handle, kStopPriority);
      resume(ctx, base, handle);
      ctx.r3 = handle;
      ctx.r4 = kStopWaitMs;
      sub_82782C58(ctx, base);
      stopped = r32(ctx.r3) != kWaitTimeout;
    }
    if (!stopped) {
      report_text(ctx, base, thread.text_stop);
      --result;
    }
    set_word(base, thread.stop, 0);
    set_word(base, thread.exited, 0);
    ctx.r3 = handle;
    sub_82781478(ctx, base);
    set_word(base, thread.handle, 0);
  }
  ctx.r3 = guest::sign_extend(result);
}

// Waits for the next frame boundary: the multiples of 1/60 s of the
// performance counter's own time base, so every caller wakes on the same
// ones. The first call keeps the counter ticks per frame and per millisecond.
PPC_FUNC_IMPL(__imp__sub_829A5C80) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80);
  auto& block = server_threads(base);
  if (block.timing_ready == 0) {
    ctx.r3 = value;
    sub_82782490(ctx, base);
    const auto frequency = static_cast<int64_t>(guest::load_u64(base, value));
    block.ticks_per_frame = frequency / kFramesPerSecond;
    block.ticks_per_ms = frequency / kMsPerSecond;
    block.timing_ready = 1;
  }
  ctx.r3 = value;
  sub_82782470(ctx, base);
  const auto now = static_cast<int64_t>(guest::load_u64(base, value));
  ctx.r3 = frame_wait_ms(now, block.ticks_per_frame, block.ticks_per_ms);
  ctx.r4 = 0;
  sub_82783290(ctx, base);
}

// Wake routine of thread C (group 6's hook pair; it runs on its caller's
// thread): raises the handshake and resumes C at B's priority until C has
// cleared it, at most 3,000,000 times (then reported), and gives C its own
// priority back.
PPC_FUNC_IMPL(__imp__sub_829A5760) {
  auto& block = server_threads(base);
  block.wake_handshake = 1;
  bool acknowledged = false;
  for (uint32_t attempt = 0; attempt < kWakeAttempts && !acknowledged; ++attempt) {
    set_priority(ctx, base, block.handle_c, block.params.priority_b);
    resume(ctx, base, block.handle_c);
    acknowledged = block.wake_handshake == 0u;
  }
  if (!acknowledged) report_text(ctx, base, kTextWakeGaveUp);
  set_priority(ctx, base, block.handle_c, block.params.priority_c);
}

// Atomic test-and-set: r3 = a guest word, which becomes 1. 1 when it was 0,
// else 0.
PPC_FUNC_IMPL(__imp__sub_829A5730) {
  ctx.r3 = atomic_exchange_u32(base, r32(ctx.r3), 1) == 0 ? 1 : 0;
}

// Thread A: once a frame (until its stop request) counts a pass, runs group
// 2, resumes thread C and calls the tick hook.
PPC_FUNC_IMPL(__imp__sub_829A5DE0) {
  auto& block = server_threads(base);
  while (block.stop_a == 0) {
    sub_829A5C80(ctx, base);
    block.passes_a = block.passes_a + 1;
    sub_829B1020(ctx, base);
    resume(ctx, base, block.handle_c);
    call_tick_hook(ctx, base);
  }
  block.exited_a = 1;
  ctx.r3 = 0;
}

// Thread B: once a frame (until its stop request) runs group 4.
PPC_FUNC_IMPL(__imp__sub_829A5E80) {
  auto& block = server_threads(base);
  while (block.stop_b == 0) {
    sub_829A5C80(ctx, base);
    sub_829B1030(ctx, base);
  }
  block.exited_b = 1;
  ctx.r3 = 0;
}

// Thread C: runs group 6 while it reports work and no wake is waiting for
// it; then clears a raised handshake (taking its own priority back), calls
// the tick hook and suspends itself until resumed. It checks its stop request
// before every run.
PPC_FUNC_IMPL(__imp__sub_829A57F0) {
  auto& block = server_threads(base);
  while (block.stop_c == 0) {
    block.passes_c = block.passes_c + 1;
    sub_829B1040(ctx, base);
    const uint32_t work = r32(ctx.r3);
    if (work != 0 && block.wake_handshake != 1) continue;
    if (block.wake_handshake == 1) {
      block.wake_handshake = 0;
      set_priority(ctx, base, block.handle_c, block.params.priority_c);
    }
    call_tick_hook(ctx, base);
    ctx.r3 = block.handle_c;
    velra::platform::kernel::SuspendThread(ctx, base);
  }
  block.exited_c = 1;
  ctx.r3 = 0;
}
