// The script-task table and its scheduler.
//
// The game's step-by-step logic (game flow, menus, scripted sequences) runs as
// cooperative tasks on fibers of the main thread, one per slot of a 24-slot
// table at 0x834A3258. Once per frame the scheduler visits the slots in order
// and switches to every task whose wait has run out; a task runs until it
// waits (stores its frame count, switches back to the scheduler fiber at
// 0x834A3254) or ends. Globals owned here: the table, the current task index
// 0x834A34F8 (-1 outside a pass), the pass parity 0x834A34FC and the tick of
// the last measurement 0x834A3500.
#include "core/main_loop/main_loop.h"
#include "orun/kernel/fiber.h"

using namespace velra::game;

namespace {

// Calls a task's clean-up routine, when it has one, with r3 as given.
void run_cleanup(PPCContext& ctx, uint8_t* base, uint32_t cleanup) {
  if (cleanup != 0) guest::call_indirect(ctx, base, cleanup);
}

void delete_fiber(PPCContext& ctx, uint8_t* base, uint32_t fiber) {
  ctx.r3 = fiber;
  oruncrt_DeleteFiber(ctx, base);
}

}  // namespace

// Create: r3 = task id, r4 = entry routine. A slot in use is cleaned up and
// loses its fiber first; the new task starts on a fresh fiber at the next
// visit of the scheduler. A fiber that cannot be had leaves the slot free, so
// that the scheduler never resumes a slot without a fiber.
PPC_FUNC_IMPL(__imp__sub_8258CD58) {
  const uint32_t id = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const uint32_t record = task_address(id);
  TaskRecord& t = task(base, id);
  if (t.flags.get() & kTaskInUse) {
    ctx.r3 = id;
    run_cleanup(ctx, base, t.cleanup);
    delete_fiber(ctx, base, t.fiber);
  }
  t.entry = entry;
  ctx.r3 = kTaskStackSize;
  ctx.r4 = kTaskTrampoline;
  ctx.r5 = record;
  oruncrt_CreateFiber(ctx, base);
  const uint32_t fiber = r32(ctx.r3);
  t.fiber = fiber;
  t.wait = 0;
  t.flags = fiber != 0 ? (kTaskInUse | kTaskFresh) : 0u;
  t.cleanup = 0;
  if (fiber == 0) {
    guest::log_cpu(fmt::format("script task {} gets no fiber; the slot stays free", id));
  }
}

// Start routine of every task fiber: r3 = the task's record. Runs the entry
// and, when it returns, ends the task like a task that deletes itself.
PPC_FUNC_IMPL(__imp__sub_8258CD28) {
  const uint32_t record = r32(ctx.r3);
  guest::call_indirect(ctx, base, guest::load_u32(base, record + 12));
  sub_8258CDF8(ctx, base);
}

// End path of the running task: its clean-up runs (r3 passed on), the slot is
// marked finished and the scheduler, which deletes the fiber, takes over.
PPC_FUNC_IMPL(__imp__sub_8258CDF8) {
  const int32_t id = kCurrentTask(base);
  TaskRecord& t = task(base, static_cast<uint32_t>(id));
  run_cleanup(ctx, base, t.cleanup);
  t.flags |= kTaskFinished;
  ctx.r3 = kSchedulerFiber(base);
  sub_82783210(ctx, base);
  // Only a refused switch comes back here; the fiber's start routine then
  // returns and the runtime ends the fiber.
  guest::log_cpu(fmt::format("script task {} ended but could not return to the scheduler", id));
}

// Delete: r3 = task id. The running task deleting itself takes the end path
// and does not return; another slot in use is cleaned up and its fiber goes at
// once. The clean-up word is left as it was.
PPC_FUNC_IMPL(__imp__sub_8258CE60) {
  const uint32_t id = r32(ctx.r3);
  if (static_cast<int32_t>(id) == kCurrentTask(base).get()) {
    sub_8258CDF8(ctx, base);
    return;
  }
  TaskRecord& t = task(base, id);
  if (!(t.flags.get() & kTaskInUse)) return;
  ctx.r3 = id;
  run_cleanup(ctx, base, t.cleanup);
  const uint32_t fiber = t.fiber;
  t.flags = 0;
  delete_fiber(ctx, base, fiber);
  t.fiber = 0;
}

// The scheduler, one pass: counts down every waiting task that is in use and
// not suspended and switches to those whose count reaches 0. The ticks spent
// on each slot go into the slot's word of this pass's parity (0xFFFFFFFF when
// the difference does not fit in 32 bits).
PPC_FUNC_IMPL(__imp__sub_8258CC00) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t tick_buffer = frame.local(0x50);
  ctx.r3 = kSchedulerTick.address;
  sub_82782470(ctx, base);
  kCurrentTask(base) = 0;
  for (int32_t index = 0; index < static_cast<int32_t>(kTaskCount);) {
    TaskRecord& t = task(base, static_cast<uint32_t>(index));
    const uint32_t flags = t.flags;
    if ((flags & kTaskInUse) && !(flags & kTaskSuspended)) {
      const int32_t wait = t.wait;
      const int32_t next = wait > 0 ? wait - 1 : 0;
      t.wait = next;
      if (next == 0 && t.fiber.get() != 0) {
        ctx.r3 = t.fiber;
        sub_82783210(ctx, base);
        if (t.flags.get() & kTaskFinished) {
          t.flags = 0;
          delete_fiber(ctx, base, t.fiber);
          t.fiber = 0;
        }
      }
      index = kCurrentTask(base);
    }
    ctx.r3 = tick_buffer;
    sub_82782470(ctx, base);
    const uint64_t now = guest::load_u64(base, tick_buffer);
    const uint64_t elapsed = now - kSchedulerTick(base).get();
    const uint32_t measured = (elapsed >> 32) == 0 ? static_cast<uint32_t>(elapsed) : 0xFFFFFFFFu;
    task(base, static_cast<uint32_t>(index)).ticks[kSchedulerParity(base).get() & 1] = measured;
    kSchedulerTick(base) = now;
    index += 1;
    kCurrentTask(base) = index;
  }
  kCurrentTask(base) = -1;
  kSchedulerParity(base) = kSchedulerParity(base).get() ^ 1u;
}
