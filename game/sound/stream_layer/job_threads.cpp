// Job threads: a platform thread with its own wake event and critical section
// that runs one posted job {function, user word} at a time, in memory its
// caller hands over. The host-file device runs its blocking platform file
// calls on two of them. Posting, polling, status, priority, processor,
// creation and destruction serialise on the job-thread module lock (its
// address in 0x82E7D7E0); the job slot itself is guarded by the record's own
// section, which the thread holds while it runs the job.
//
// A pulse wakes the thread only when it is waiting at that moment, so the
// operations that need the job run pulse again while it is pending, and
// completion runs a job the thread has not picked up on the caller's thread.
#include "job_records.h"
#include "library_services.h"
#include "platform/kernel/library_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;

constexpr uint32_t kThreadRoutine = 0x829B5770;
constexpr uint32_t kNoTimeout = 0xFFFFFFFFu;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;
constexpr uint32_t kRetryMs = 10;

JobThread& job_thread(uint8_t* base, uint32_t record) { return guest::at<JobThread>(base, record); }

// Reports a null record or one not in use; true when the record may be used.
bool usable(PPCContext& ctx, uint8_t* base, uint32_t record) {
  if (record == 0) {
    post_message(ctx, base, kTextNoJobThread);
    return false;
  }
  if (job_thread(base, record).valid == 0) {
    post_message(ctx, base, kTextJobThreadNotInUse);
    return false;
  }
  return true;
}

void pulse(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = event;
  velra::platform::kernel::PulseEvent(ctx, base);
}

void sleep_ms(PPCContext& ctx, uint8_t* base, uint32_t ms) {
  ctx.r3 = ms;
  ctx.r4 = 0;
  sub_82783290(ctx, base);
}

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_82781478(ctx, base);
}

// The exit code of a thread: false when the platform cannot tell.
bool exit_code(PPCContext& ctx, uint8_t* base, uint32_t thread, uint32_t scratch, uint32_t* code) {
  ctx.r3 = thread;
  ctx.r4 = scratch;
  sub_82782A00(ctx, base);
  if (r32(ctx.r3) == 0) return false;
  *code = guest::load_u32(base, scratch);
  return true;
}

int32_t thread_priority(PPCContext& ctx, uint8_t* base, uint32_t thread) {
  ctx.r3 = thread;
  velra::platform::kernel::GetThreadPriority(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Runs the pending job on the calling thread, under the record's section,
// unless the thread has run it meanwhile.
void run_pending_job(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t section = job_thread(base, record).lock;
  enter_section(ctx, base, section);
  if (job_thread(base, record).pending == 1) {
    if (const uint32_t function = job_thread(base, record).function) {
      ctx.r3 = job_thread(base, record).user;
      guest::call_indirect(ctx, base, function);
    }
    job_thread(base, record).pending = 0;
  }
  leave_section(ctx, base, section);
}

void enter_module(PPCContext& ctx, uint8_t* base) {
  enter_section(ctx, base, guest::load_u32(base, kJobModuleLock));
}
void leave_module(PPCContext& ctx, uint8_t* base) {
  leave_section(ctx, base, guest::load_u32(base, kJobModuleLock));
}

}  // namespace

// Creates a job thread in r4 bytes at r3 (at least 88: the 84-byte record is
// placed at r3 rounded up to a multiple of 4): its event, its critical
// section and its thread, and waits until the thread runs. The record, or 0
// after a text; whatever was made before a failure is released. A thread
// that ends before it starts running the routine fails the creation, so the
// wait always ends.
PPC_FUNC_IMPL(__imp__sub_829B5830) {
  const uint32_t memory = r32(ctx.r3), size = r32(ctx.r4);
  if (memory == 0) {
    post_message(ctx, base, kTextNoJobThread);
    ctx.r3 = 0;
    return;
  }
  if (size < kJobThreadMemory) {
    post_message(ctx, base, kTextJobThreadMemory);
    ctx.r3 = 0;
    return;
  }
  const uint32_t record = (memory + 3) & ~3u;
  guest::fill_guest(base, record, 0, sizeof(JobThread));

  ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
  sub_82782ED8(ctx, base);
  const uint32_t event = r32(ctx.r3);
  job_thread(base, record).event = event;
  if (event == 0) {
    post_message(ctx, base, kTextJobThreadEvent);
    ctx.r3 = 0;
    return;
  }
  const uint32_t section = make_section(ctx, base, record + 20, 32);
  job_thread(base, record).lock = section;
  if (section == 0) {
    post_message(ctx, base, kTextJobThreadLock);
    close_handle(ctx, base, event);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 0, ctx.r4 = 0, ctx.r5 = kThreadRoutine, ctx.r6 = record, ctx.r7 = 0, ctx.r8 = 0;
  sub_82782608(ctx, base);
  const uint32_t thread = r32(ctx.r3);
  job_thread(base, record).thread = thread;
  if (thread == 0) {
    post_message(ctx, base, kTextJobThreadThread);
    close_handle(ctx, base, event);
    dispose_section(ctx, base, section);
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  const uint32_t code_word = frame.local(80);
  while (job_thread(base, record).started == 0) {
    uint32_t code = 0;
    if (exit_code(ctx, base, thread, code_word, &code) && code != kStillActive &&
        job_thread(base, record).started == 0) {
      post_message(ctx, base, kTextJobThreadThread);
      close_handle(ctx, base, thread);
      close_handle(ctx, base, event);
      dispose_section(ctx, base, section);
      guest::fill_guest(base, record, 0, sizeof(JobThread));
      ctx.r3 = 0;
      return;
    }
    sleep_ms(ctx, base, kRetryMs);
  }
  job_thread(base, record).priority = thread_priority(ctx, base, thread);
  job_thread(base, record).processor = -1;
  job_thread(base, record).processor_wanted = -1;
  job_thread(base, record).valid = 1;
  ctx.r3 = record;
}

// The thread routine of a job thread (r3 = the record): marks itself started,
// then waits on the event until the exit request is set, moves itself to the
// wanted processor when that changed, and runs a pending job under the
// record's section. A wait that fails ends the thread rather than spinning.
PPC_FUNC_IMPL(__imp__sub_829B5770) {
  const uint32_t record = r32(ctx.r3);
  if (record == 0) {
    ctx.r3 = 0;
    return;
  }
  job_thread(base, record).started = 1;
  for (;;) {
    ctx.r3 = job_thread(base, record).event;
    ctx.r4 = kNoTimeout;
    sub_82782C58(ctx, base);
    if (r32(ctx.r3) == kWaitFailed) break;
    if (job_thread(base, record).quit != 0) break;
    const int32_t wanted = job_thread(base, record).processor_wanted;
    if (job_thread(base, record).processor != wanted) {
      ctx.r3 = job_thread(base, record).thread;
      ctx.r4 = static_cast<uint32_t>(wanted);
      sub_82782AA8(ctx, base);
      if (static_cast<int32_t>(r32(ctx.r3)) != -1) job_thread(base, record).processor = wanted;
    }
    run_pending_job(ctx, base, record);
  }
  ctx.r3 = 0;
}

// Completes the job with ticket r4 of job thread r3: when it is that job and
// it is pending, wakes the thread twice and, when the thread has still not
// run it, runs it on the calling thread. Returns only when the job is no
// longer pending; another ticket, or a job already run, is left alone.
PPC_FUNC_IMPL(__imp__sub_829B5AE0) {
  const uint32_t record = r32(ctx.r3);
  const auto ticket = static_cast<int32_t>(r32(ctx.r4));
  if (!usable(ctx, base, record)) return;
  if (job_thread(base, record).ticket != ticket || job_thread(base, record).pending == 0) return;
  pulse(ctx, base, job_thread(base, record).event);
  if (job_thread(base, record).pending == 1) {
    if (job_thread(base, record).valid == 0) {
      post_message(ctx, base, kTextJobThreadNotInUse);
    } else {
      pulse(ctx, base, job_thread(base, record).event);
      if (job_thread(base, record).pending == 0) return;
    }
  }
  run_pending_job(ctx, base, record);
}

// Polls the job with ticket r4 of job thread r3 under the module lock: 1 when
// no job with this ticket is pending (an older ticket polls 1 even while a
// newer job waits), 0 after waking the thread for it, and 0 on misuse.
PPC_FUNC_IMPL(__imp__sub_829B5BD0) {
  const uint32_t record = r32(ctx.r3);
  const auto ticket = static_cast<int32_t>(r32(ctx.r4));
  enter_module(ctx, base);
  uint32_t result = 0;
  if (usable(ctx, base, record)) {
    if (job_thread(base, record).ticket == ticket && job_thread(base, record).pending != 0) {
      pulse(ctx, base, job_thread(base, record).event);
    } else {
      result = 1;
    }
  }
  leave_module(ctx, base);
  ctx.r3 = result;
}

// Sets the priority r4 of job thread r3 under the module lock, when it differs
// from the one last read back, and keeps the priority read back.
PPC_FUNC_IMPL(__imp__sub_829B5C60) {
  const uint32_t record = r32(ctx.r3);
  const auto priority = static_cast<int32_t>(r32(ctx.r4));
  enter_module(ctx, base);
  if (usable(ctx, base, record) && job_thread(base, record).priority != priority) {
    const uint32_t thread = job_thread(base, record).thread;
    ctx.r3 = thread;
    ctx.r4 = static_cast<uint32_t>(priority);
    sub_82782850(ctx, base);
    job_thread(base, record).priority = thread_priority(ctx, base, thread);
  }
  leave_module(ctx, base);
}

// Destroys job thread r3 under the module lock: runs a pending job first,
// asks the thread to end (pulsing until its exit code shows it has), joins it,
// closes its handles and clears the record. Nothing for 0.
PPC_FUNC_IMPL(__imp__sub_829B5DF0) {
  const uint32_t record = r32(ctx.r3);
  if (record == 0) return;
  enter_module(ctx, base);
  if (job_thread(base, record).pending != 0) {
    ctx.r3 = record;
    ctx.r4 = static_cast<uint32_t>(job_thread(base, record).ticket.get());
    sub_829B5AE0(ctx, base);
  }
  {
    guest::Frame frame(ctx, base, 96);
    const uint32_t code_word = frame.local(80);
    for (;;) {
      job_thread(base, record).quit = 1;
      pulse(ctx, base, job_thread(base, record).event);
      uint32_t code = 0;
      if (!exit_code(ctx, base, job_thread(base, record).thread, code_word, &code) ||
          code != kStillActive) {
        break;
      }
      sleep_ms(ctx, base, kRetryMs);
    }
  }
  JobThread& jt = job_thread(base, record);
  if (const uint32_t thread = jt.thread) {
    ctx.r3 = thread;
    ctx.r4 = kNoTimeout;
    sub_82782C58(ctx, base);
  }
  if (const uint32_t event = jt.event) {
    close_handle(ctx, base, event);
    jt.event = 0;
  }
  if (const uint32_t section = jt.lock) {
    dispose_section(ctx, base, section);
    jt.lock = 0;
  }
  if (const uint32_t thread = jt.thread) {
    close_handle(ctx, base, thread);
    jt.thread = 0;
  }
  guest::fill_guest(base, record, 0, sizeof(JobThread));
  leave_module(ctx, base);
}

// Posts the job r4 (guest function) with user word r5 to job thread r3 under
// the module lock: the new ticket (1 to 0x7FFFFFFE, then 1 again), or -1 for a
// busy thread (one job at a time) and, after a text, for a null record or
// one not in use.
PPC_FUNC_IMPL(__imp__sub_829B5A18) {
  const uint32_t record = r32(ctx.r3), function = r32(ctx.r4), user = r32(ctx.r5);
  enter_module(ctx, base);
  int32_t result = -1;
  if (usable(ctx, base, record) && job_thread(base, record).pending == 0) {
    const uint32_t section = job_thread(base, record).lock;
    enter_section(ctx, base, section);
    JobThread& jt = job_thread(base, record);
    jt.function = function;
    jt.user = user;
    jt.pending = 1;
    result = jt.ticket + 1;
    if (result > kLastTicket) result = 1;
    jt.ticket = result;
    leave_section(ctx, base, section);
    pulse(ctx, base, job_thread(base, record).event);
  }
  leave_module(ctx, base);
  ctx.r3 = guest::sign_extend(result);
}

// Status of job thread r3 under the module lock: 1 while a job is pending
// (the thread is woken again), 0 when idle, -1 after a text for a null record
// or one not in use.
PPC_FUNC_IMPL(__imp__sub_829B5980) {
  const uint32_t record = r32(ctx.r3);
  enter_module(ctx, base);
  int32_t result = -1;
  if (usable(ctx, base, record)) {
    if (job_thread(base, record).pending == 1) pulse(ctx, base, job_thread(base, record).event);
    result = static_cast<int32_t>(job_thread(base, record).pending.get());
  }
  leave_module(ctx, base);
  ctx.r3 = guest::sign_extend(result);
}

// Asks job thread r3 to move to processor r4 under the module lock, when it
// is not there yet: the thread moves itself on its next wake-up.
PPC_FUNC_IMPL(__imp__sub_829B5CE8) {
  const uint32_t record = r32(ctx.r3);
  const auto processor = static_cast<int32_t>(r32(ctx.r4));
  enter_module(ctx, base);
  if (usable(ctx, base, record) && job_thread(base, record).processor != processor) {
    job_thread(base, record).processor_wanted = processor;
    pulse(ctx, base, job_thread(base, record).event);
    sleep_ms(ctx, base, kRetryMs);
  }
  leave_module(ctx, base);
}

// Creates a job thread (r3 = memory, r4 = its size) under the module lock.
PPC_FUNC_IMPL(__imp__sub_829B5D68) {
  const uint32_t memory = r32(ctx.r3), size = r32(ctx.r4);
  enter_module(ctx, base);
  ctx.r3 = memory;
  ctx.r4 = size;
  sub_829B5830(ctx, base);
  const uint32_t record = r32(ctx.r3);
  leave_module(ctx, base);
  ctx.r3 = record;
}

// Completes the job with ticket r4 of job thread r3 under the module lock.
PPC_FUNC_IMPL(__imp__sub_829B5DB0) {
  const uint32_t record = r32(ctx.r3), ticket = r32(ctx.r4);
  enter_module(ctx, base);
  ctx.r3 = record;
  ctx.r4 = ticket;
  sub_829B5AE0(ctx, base);
  leave_module(ctx, base);
}

// Counted stop of the job-thread module: the last user disposes of the
// module lock and clears its word.
PPC_FUNC_IMPL(__imp__sub_829B5718) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kJobModuleCount)) - 1;
  guest::store_u32(base, kJobModuleCount, static_cast<uint32_t>(count));
  if (count != 0) return;
  if (const uint32_t lock = guest::load_u32(base, kJobModuleLock)) {
    dispose_section(ctx, base, lock);
    guest::store_u32(base, kJobModuleLock, 0);
  }
}
