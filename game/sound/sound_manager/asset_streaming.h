// Shared steps of the load queue's callers and of the asset streaming
// manager's slot families: the load-queue calls with their arguments, the
// resource holders, the creation ring and the task pause that waits and
// releases use.
#pragma once

#include <cstdint>

#include "guest.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace velra::game::sound_manager {

// Queues {id, buffer} with a priority and parameter 0; the queue's answer.
int32_t queue_load(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority);
// Cancels every request for the buffer (a running read is stopped).
void cancel_loads(PPCContext& ctx, uint8_t* base, uint32_t buffer);
// Forgets the buffer in the loaded-resource table.
void forget_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer);
// The id loaded into the buffer, or -1.
int32_t loaded_id(PPCContext& ctx, uint8_t* base, uint32_t buffer);
// The id loaded into the buffer or queued or read for it, or -1.
int32_t associated_id(PPCContext& ctx, uint8_t* base, uint32_t buffer);
// The loaded size of the buffer, 0 when nothing is loaded there.
uint32_t loaded_size(PPCContext& ctx, uint8_t* base, uint32_t buffer);

// A new resource holder (a zeroed heap word).
uint32_t new_holder(PPCContext& ctx, uint8_t* base);
// Releases a holder and the object it holds.
void release_holder(PPCContext& ctx, uint8_t* base, uint32_t holder);
// True while a creation for the buffer runs (finished ones are dropped).
bool creation_running(PPCContext& ctx, uint8_t* base, uint32_t buffer);
// Polls the creation test on a buffer, without yielding, until no creation
// for it runs (bounded: a creation lasts less than one frame update).
void wait_for_creation(PPCContext& ctx, uint8_t* base, uint32_t buffer);
// Clears a creation-ring entry (-1: nothing).
void clear_ring_entry(PPCContext& ctx, uint8_t* base, int32_t entry);
// One step of the model creation queue (the frame update runs it every
// frame): the record at the cursor is created when queued, then the cursor
// moves on, wrapping from 15 to 0.
void step_model_create_queue(PPCContext& ctx, uint8_t* base);

// Sets the manager's work-pending byte: the next frame update steps the slots.
inline void set_work_pending(uint8_t* base) { asset_manager(base).work_pending = 1; }

// Yields the running script task for one frame (no other task is suspended).
void yield_task_frame(PPCContext& ctx, uint8_t* base);

// Suspends the game's other tasks and sets the pause byte for its lifetime;
// the destructor resumes them and restores the byte.
class TaskPause {
 public:
  TaskPause(PPCContext& ctx, uint8_t* base);
  ~TaskPause();
  TaskPause(const TaskPause&) = delete;
  TaskPause& operator=(const TaskPause&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  guest::Frame frame_;
};

// The most frames a wait with the tasks paused lasts. A slot whose load the
// queue refused never becomes ready; the wait then gives up and the caller
// goes on without the slot, as without its resource. Loads that arrive take
// a small part of this.
constexpr uint32_t kMostPausedFrames = 1800;

// Pauses the game's tasks, yields until ready() holds (at most
// kMostPausedFrames frames), then resumes them. Returns at once when ready()
// holds already. True when ready() held, false when the wait gave up.
template <typename Ready>
bool wait_with_tasks_paused(PPCContext& ctx, uint8_t* base, Ready ready) {
  if (ready()) return true;
  TaskPause pause(ctx, base);
  for (uint32_t frames = 0; frames < kMostPausedFrames; ++frames) {
    yield_task_frame(ctx, base);
    if (ready()) return true;
  }
  return false;
}

// Pauses the game's tasks for exactly one frame.
inline void pause_tasks_one_frame(PPCContext& ctx, uint8_t* base) {
  TaskPause pause(ctx, base);
  yield_task_frame(ctx, base);
}

}  // namespace velra::game::sound_manager
