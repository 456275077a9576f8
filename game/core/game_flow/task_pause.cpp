// Pausing game processing by suspending script tasks: start lists, hold and
// release arrays, pause levels per task and overall, and the clear-all that
// every mode entry runs. Globals owned here: the pause byte 0x833B74B1, the
// task pause levels 0x834262A8 (24 signed bytes, -1 none), the global level
// 0x8341F9F7 and the play stopwatch 0x82E54FC0. The calling task is never
// suspended by the list walks.
#include "core/game_flow/game_flow.h"

using namespace velra::game;
using namespace velra::game::flow;

namespace {

int8_t& pause_level(uint8_t* base, uint32_t id) {
  return guest::at<int8_t>(base, kTaskPauseLevels + id);
}
bool is_current(uint8_t* base, uint32_t id) {
  return static_cast<int32_t>(id) == kCurrentTask(base).get();
}

}  // namespace

namespace velra::game::flow {

// Stopwatch resume: the time spent paused is left out of the start.
void resume_stopwatch(uint8_t* base) {
  PlayStopwatch& w = kStopwatch(base);
  if (w.running != 0) return;
  w.running = 1;
  w.start = w.start.get() - w.pause_stamp.get() + kPresentedFrames(base).get();
}

void stop_stopwatch(uint8_t* base) {
  PlayStopwatch& w = kStopwatch(base);
  if (w.running == 0) return;
  const uint32_t now = kPresentedFrames(base);
  w.elapsed = now - w.start.get();
  w.pause_stamp = now;
  w.running = 0;
}

}  // namespace velra::game::flow

// Creates the tasks of a start list of 8-byte entries (id, entry word).
PPC_FUNC_IMPL(__imp__sub_8250B438) {
  for (uint32_t entry = r32(ctx.r3);; entry += 8) {
    const uint8_t id = guest::load_u8(base, entry);
    if (id == 0xFF) break;
    const uint32_t routine = guest::load_u32(base, entry + 4);
    if (routine == 0) continue;
    set_args(ctx, id, routine);
    sub_8258CD58(ctx, base);
  }
}

// Suspends every in-use task of the script task list.
PPC_FUNC_IMPL(__imp__sub_8250B490) {
  for (uint32_t entry = kScriptTaskList;; entry += 8) {
    const uint8_t id = guest::load_u8(base, entry);
    if (id == 0xFF) break;
    suspend_task(base, id);
  }
}

// Hold: r3 = hold array (25 bytes), r4 = id list. Marks every listed task
// that is not already suspended by someone else and suspends it.
PPC_FUNC_IMPL(__imp__sub_8250B4E8) {
  const uint32_t hold = r32(ctx.r3);
  for (uint32_t i = 0; i < 25; ++i) guest::store_u8(base, hold + i, 0);
  for (uint32_t list = r32(ctx.r4);; ++list) {
    const uint8_t id = guest::load_u8(base, list);
    if (id == 0xFF) break;
    if (id >= kTaskCount || is_current(base, id)) continue;
    const uint32_t flags = task(base, id).flags;
    const bool held_elsewhere = (flags & kTaskInUse) && (flags & kTaskSuspended);
    if (held_elsewhere || guest::load_u8(base, hold + id) != 0) continue;
    suspend_task(base, id);
    guest::store_u8(base, hold + id, 1);
  }
}

// Release: resumes the tasks a hold array marked.
PPC_FUNC_IMPL(__imp__sub_8250B5C8) {
  const uint32_t hold = r32(ctx.r3);
  for (uint32_t id = 0; id < kTaskCount; ++id) {
    if (guest::load_u8(base, hold + id) != 0) resume_task(base, id);
  }
}

// Pause at level r3 over the pausable task list.
PPC_FUNC_IMPL(__imp__sub_8250B6D0) {
  const int8_t level = static_cast<int8_t>(ctx.r3);
  for (uint32_t list = kPausableTasks;; ++list) {
    const uint8_t id = guest::load_u8(base, list);
    if (id == 0xFF) break;
    if (id >= kTaskCount || is_current(base, id)) continue;
    const uint32_t flags = task(base, id).flags;
    int8_t& own = pause_level(base, id);
    if ((flags & kTaskInUse) && (flags & kTaskSuspended)) {
      if (own < level) own = level;
    } else {
      own = level;
    }
    suspend_task(base, id);
  }
  int8_t& global = kGlobalPauseLevel(base);
  if (kPauseByte(base) != 0) {
    if (global < level) global = level;
  } else {
    global = level;
  }
  kPauseByte(base) = 1;
}

// Resume at level r3: undoes pauses at that level or below.
PPC_FUNC_IMPL(__imp__sub_8250B810) {
  const int8_t level = static_cast<int8_t>(ctx.r3);
  for (uint32_t list = kPausableTasks;; ++list) {
    const uint8_t id = guest::load_u8(base, list);
    if (id == 0xFF) break;
    if (id >= kTaskCount || is_current(base, id)) continue;
    int8_t& own = pause_level(base, id);
    if (level >= own) {
      resume_task(base, id);
      own = -1;
    }
  }
  int8_t& global = kGlobalPauseLevel(base);
  if (level >= global) {
    kPauseByte(base) = 0;
    global = -1;
  }
}

// Holds the pausable tasks with a sound-channel record as hold array and
// keeps the pause byte in its byte +24.
PPC_FUNC_IMPL(__imp__sub_8250B7C8) {
  const uint32_t record = r32(ctx.r3);
  set_args(ctx, record, kPausableTasks);
  sub_8250B4E8(ctx, base);
  guest::store_u8(base, record + 24, kPauseByte(base));
  kPauseByte(base) = 1;
}

// Clears every pause.
PPC_FUNC_IMPL(__imp__sub_8250B8D0) {
  kPauseByte(base) = 0;
  kPauseMenuState(base) = 0;
  resume_stopwatch(base);
  kPauseEnable(base) = 1;
  for (uint32_t offset : {0u, 6u, 15u, 16u}) guest::store_u8(base, kPauseMenuRecord + offset, 0);
  for (uint32_t id = 0; id < kTaskCount; ++id) pause_level(base, id) = -1;
  kGlobalPauseLevel(base) = -1;
}

// Suspends task slots 5, 6, 7 and 9 and sets the pause byte.
PPC_FUNC_IMPL(__imp__sub_8250C508) {
  for (uint32_t id : {5u, 6u, 7u, 9u}) suspend_task(base, id);
  kPauseByte(base) = 1;
}
