// Control moving between scripts: the jump, the call with its four-deep call
// stack, the calls that arm a deadline, the return, and the queue of up to 20
// scripts that wait for the running one to end.
#include "core/main_loop/main_loop.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace velra::game::front_end {
namespace {

constexpr uint32_t kStartList = 0x82C3E400;

ScriptQueueEntry& queue_entry(uint8_t* base, uint32_t k) {
  return guest::at<ScriptQueueEntry>(base, kScriptQueue + sizeof(ScriptQueueEntry) * k);
}
guest::be<uint16_t>& queue_count(uint8_t* base) {
  return guest::at<guest::be<uint16_t>>(base, kScriptQueueCount);
}

// Makes script `id` the thread's current one at its first command, with the
// script time, wait time, the timer at +36 and both limits reset, then runs
// the scene start-up and the scene loading on the thread.
void enter_script(PPCContext& ctx, uint8_t* base, uint32_t thread, uint16_t id) {
  ScriptThread& t = script_thread(base, thread);
  const float zero = guest::load_f32(base, kZeroConstant);
  t.current_script = id;
  t.command = guest::load_u32(base, kScriptAddressTable + 4u * id);
  t.script_time = zero;
  t.wait_time = zero;
  t.timer_36 = zero;
  t.time_limit = -1;
  t.position_limit = -1;
  ctx.r3 = thread;
  sub_824B8D58(ctx, base);
  ctx.r3 = thread;
  sub_824BFA58(ctx, base);
}

// The call command: pushes a frame for the caller (unless the stack is full,
// when the command is stepped over) and enters the script of operand 1.
void call_script(PPCContext& ctx, uint8_t* base, uint32_t thread) {
  ScriptThread& t = script_thread(base, thread);
  const uint16_t id = operand_u16(base, thread, 1);
  t.wait_time = guest::load_f32(base, kZeroConstant);
  const uint32_t at = t.command.get();
  const uint32_t next = at + command_bytes(guest::load_u16(base, at));
  if (t.call_depth >= 4) {
    t.command = next;
    return;
  }
  const int depth = t.call_depth;
  t.call_depth = static_cast<int8_t>(depth + 1);
  t.command = next;
  ScriptCallFrame& frame = t.frames[depth];
  frame.script_id = t.current_script.get();
  frame.return_address = next;
  frame.script_time = t.script_time.get();
  frame.time_limit = t.time_limit.get();
  frame.position_limit = t.position_limit.get();
  enter_script(ctx, base, thread, id);
}

}  // namespace
}  // namespace velra::game::front_end

using namespace velra::game::front_end;

// Queues script r3 (low 16 bits) with the parameter block r4 (copied) or the
// defaults when r4 is 0. Returns 1, or 0 when all 20 entries are in use.
PPC_FUNC_IMPL(__imp__sub_824B9518) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t params = guest::r32(ctx.r4);
  const uint32_t count = queue_count(base).get();
  if (count >= kScriptQueueCapacity) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t entry = kScriptQueue + sizeof(ScriptQueueEntry) * count;
  queue_entry(base, count).script_id = id;
  if (params != 0) {
    guest::copy_guest(base, entry + offsetof(ScriptQueueEntry, params), params,
                      sizeof(ScriptParams));
  } else {
    ctx.r3 = entry + offsetof(ScriptQueueEntry, params);
    sub_824C0558(ctx, base);
  }
  queue_count(base) = static_cast<uint16_t>(count + 1);
  ctx.r3 = 1;
}

// Ends thread r3's script: opens the first queued script on the live thread
// with its parameters, runs the scene start-up and loading, and moves the
// other entries one place forward. With an empty queue the thread goes idle
// and waits.
PPC_FUNC_IMPL(__imp__sub_824B9780) {
  const uint32_t thread = guest::r32(ctx.r3);
  if (queue_count(base).get() == 0) {
    ScriptThread& t = script_thread(base, thread);
    t.idle = 1;
    t.stop_code = kStopWait;
    return;
  }
  ctx.r3 = queue_entry(base, 0).script_id.get();
  ctx.r4 = kScriptQueue + offsetof(ScriptQueueEntry, params);
  sub_824B8C00(ctx, base);
  ctx.r3 = thread;
  sub_824B8D58(ctx, base);
  ctx.r3 = thread;
  sub_824BFA58(ctx, base);
  // The loading may have queued or run further scripts: count again.
  const uint32_t count = queue_count(base).get();
  if (count == 0) return;
  for (uint32_t k = 1; k < count && k < kScriptQueueCapacity; ++k) {
    guest::copy_guest(base, kScriptQueue + sizeof(ScriptQueueEntry) * (k - 1),
                      kScriptQueue + sizeof(ScriptQueueEntry) * k, sizeof(ScriptQueueEntry));
  }
  const uint32_t last = (count < kScriptQueueCapacity ? count : kScriptQueueCapacity) - 1;
  queue_entry(base, last).script_id = 0xFFFF;
  ctx.r3 = kScriptQueue + sizeof(ScriptQueueEntry) * last + offsetof(ScriptQueueEntry, params);
  sub_824C0558(ctx, base);
  queue_count(base) = static_cast<uint16_t>(count - 1);
}

// Jump command on thread r3: enters the script of operand 1 without a frame.
PPC_FUNC_IMPL(__imp__sub_824B9848) {
  const uint32_t thread = guest::r32(ctx.r3);
  enter_script(ctx, base, thread, operand_u16(base, thread, 1));
}

// Call command on thread r3: calls the script of operand 1.
PPC_FUNC_IMPL(__imp__sub_824B98B0) { call_script(ctx, base, guest::r32(ctx.r3)); }

// Calls the script of operand 1 with a time limit of the current total time
// (truncated) plus operand 2.
PPC_FUNC_IMPL(__imp__sub_824B99A0) {
  const uint32_t thread = guest::r32(ctx.r3);
  const int32_t value = operand_s16(base, thread, 2);
  call_script(ctx, base, thread);
  ScriptThread& t = script_thread(base, thread);
  t.time_limit = static_cast<int32_t>(static_cast<uint32_t>(guest::to_s32(t.total_time.get())) +
                                      static_cast<uint32_t>(value));
}

// Calls the script of operand 1 with a time limit of operand 2.
PPC_FUNC_IMPL(__imp__sub_824B9A00) {
  const uint32_t thread = guest::r32(ctx.r3);
  const int32_t value = operand_s16(base, thread, 2);
  call_script(ctx, base, thread);
  script_thread(base, thread).time_limit = value;
}

// Calls the script of operand 1 with a position limit of the current stream
// position plus operand 2.
PPC_FUNC_IMPL(__imp__sub_824B9A48) {
  const uint32_t thread = guest::r32(ctx.r3);
  const int32_t value = operand_s16(base, thread, 2);
  call_script(ctx, base, thread);
  ScriptThread& t = script_thread(base, thread);
  t.position_limit = static_cast<int32_t>(static_cast<uint32_t>(t.stream_position.get()) +
                                          static_cast<uint32_t>(value));
}

// Calls the script of operand 1 with a position limit of operand 2.
PPC_FUNC_IMPL(__imp__sub_824B9A98) {
  const uint32_t thread = guest::r32(ctx.r3);
  const int32_t value = operand_s16(base, thread, 2);
  call_script(ctx, base, thread);
  script_thread(base, thread).position_limit = value;
}

// Return on thread r3. While a deadline is armed the thread waits on the
// return. At depth 0 the script ends. Otherwise the top frame is popped: the
// caller's script, command, limits and script time come back, and the time
// spent in the callee is added to the caller's script time.
PPC_FUNC_IMPL(__imp__sub_824B9AE0) {
  const uint32_t thread = guest::r32(ctx.r3);
  ScriptThread& t = script_thread(base, thread);
  if (t.time_limit.get() != -1 || t.position_limit.get() != -1) {
    t.stop_code = kStopWait;
    return;
  }
  if (t.call_depth <= 0) {
    ctx.r3 = thread;
    sub_824B9780(ctx, base);
    return;
  }
  const int depth = t.call_depth - 1;
  t.call_depth = static_cast<int8_t>(depth);
  ScriptCallFrame& frame = t.frames[depth];
  const float callee_time = t.script_time.get();
  t.current_script = frame.script_id.get();
  t.command = frame.return_address.get();
  t.time_limit = frame.time_limit.get();
  t.position_limit = frame.position_limit.get();
  const float saved_time = frame.script_time.get();
  empty_call_frame(base, frame);
  t.script_time = saved_time + callee_time;
}

// Releases the fibers of the interpreter's start list: every listed slot in
// use loses its hold bit.
PPC_FUNC_IMPL(__imp__sub_824B9598) {
  for (uint32_t entry = kStartList;; entry += 8) {
    const uint8_t slot = guest::load_u8(base, entry);
    if (slot == 0xFF) break;
    velra::game::TaskRecord& record = velra::game::task(base, slot);
    if ((record.flags.get() & velra::game::kTaskInUse) != 0) {
      record.flags = record.flags.get() & ~velra::game::kTaskSuspended;
    }
  }
}
