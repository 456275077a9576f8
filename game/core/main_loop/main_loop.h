// Records and globals of the game's main loop: the script-task table, the
// worker synchronisation block, the participant records and the frame words
// shared by the main routine, the set-up, the frame and the render root.
#pragma once

#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include <array>
#include <iterator>

#include "core/engine/render_context.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game {

using guest::be;
using guest::Global;

using guest::r32;
using guest::sign_extend;

// ---- Script tasks ----

// One of the 24 script-task slots.
struct TaskRecord {
  be<uint32_t> flags;     // kTaskInUse | kTaskSuspended | kTaskFresh | kTaskFinished
  be<int32_t> wait;       // frames until the task runs again
  be<uint32_t> fiber;     // 0 when none
  be<uint32_t> entry;     // guest code address run on the fiber
  be<uint32_t> ticks[2];  // time spent on the slot in the passes of parity 0 and 1
  be<uint32_t> cleanup;   // guest code address called before the fiber goes, 0 = none
};
static_assert(sizeof(TaskRecord) == 28);
static_assert(offsetof(TaskRecord, fiber) == 8 && offsetof(TaskRecord, cleanup) == 24);

constexpr uint32_t kTaskInUse = 1;
constexpr uint32_t kTaskSuspended = 2;
constexpr uint32_t kTaskFresh = 4;
constexpr uint32_t kTaskFinished = 8;

constexpr uint32_t kTaskCount = 24;
constexpr uint32_t kTaskTable = 0x834A3258;
constexpr uint32_t kTaskTrampoline = 0x8258CD28;
constexpr uint32_t kTaskStackSize = 0x8000;
constexpr Global<be<uint32_t>> kSchedulerFiber{0x834A3254};
constexpr Global<be<int32_t>> kCurrentTask{0x834A34F8};
constexpr Global<be<uint32_t>> kSchedulerParity{0x834A34FC};
constexpr Global<be<uint64_t>> kSchedulerTick{0x834A3500};

inline uint32_t task_address(uint32_t id) { return kTaskTable + 28 * id; }
inline TaskRecord& task(uint8_t* base, uint32_t id) {
  return guest::at<TaskRecord>(base, task_address(id));
}

// ---- Worker threads ----

// Synchronisation of the worker threads; index h stands for hardware thread h + 1.
struct WorkerSync {
  be<uint32_t> count[5];      // workers started on each index
  be<uint32_t> start[5];      // auto-reset start event of each chain
  be<uint32_t> chain_end[5];  // done event of the last worker of each index
  be<uint32_t> gate[5];       // manual-reset gate events 0 to 4
  be<uint32_t> closed_gates;  // gates closed at the start of each frame
};
static_assert(sizeof(WorkerSync) == 84);
static_assert(offsetof(WorkerSync, start) == 20 && offsetof(WorkerSync, chain_end) == 40);
static_assert(offsetof(WorkerSync, gate) == 60 && offsetof(WorkerSync, closed_gates) == 80);

// Head of every worker thread's parameter block.
struct WorkerParams {
  be<uint32_t> start_event;
  be<uint32_t> done_event;
  be<uint32_t> gate_count;
  be<uint32_t> gates[5];
};
static_assert(sizeof(WorkerParams) == 32);

constexpr uint32_t kWorkerSync = 0x83C43A48;
inline WorkerSync& worker_sync(uint8_t* base) { return guest::at<WorkerSync>(base, kWorkerSync); }

// Step 1 and 2 of every worker's loop: report this frame's work done, wait for
// the start of the next frame and then for the worker's gates. False when the
// turn could not be waited for (its events are gone): the worker then ends.
bool worker_wait_for_frame(PPCContext& ctx, uint8_t* base, uint32_t params);

// The loop of a worker whose frame work is not translated yet: it keeps its
// place in its chain every frame and reports the work it skips.
[[noreturn]] void unbuilt_worker_loop(PPCContext& ctx, uint8_t* base, uint32_t params,
                                      uint32_t entry);

// Starts a worker through the thread start routine with `WorkerSync`.
void start_worker_thread(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t params,
                         uint32_t gate_mask, uint32_t index);

// ---- Participants ----

// Pad and participant record: five button words in the game's layout and six
// analogue values.
struct CastRecord {
  be<uint32_t> buttons[5];
  be<float> analog[6];
};
static_assert(sizeof(CastRecord) == 44);

constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kCastRecordCount = 9;

// ---- Render context and frame words ----

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kRenderQueue = 0x83DC8780;
constexpr uint32_t kTimingBlock = 0x82E2DD10;
constexpr uint32_t kSceneViewRecord = 0x83C21AF0;
constexpr uint32_t kCameraSlots = 0x83DC7260;
constexpr uint32_t kSceneViewMatrix = 0x839BC1D0;
constexpr uint32_t kSceneProjectionMatrix = 0x839BC210;
constexpr uint32_t kBufferPool = 0x83C9B828;
constexpr uint32_t kMovieRecord = 0x83D9F930;
constexpr uint32_t kDisplayBlock = engine::kPresentParams;
constexpr Global<be<uint32_t>> kGpuDevicePointer{0x83DC4F30};
constexpr Global<be<uint64_t>> kPassStartTick{0x82E2AEB8};
constexpr Global<be<uint32_t>> kGameFlowFrameCounter{0x833B8DE4};
constexpr Global<be<uint32_t>> kDisplayWidth{engine::kPresentParams +
                                             offsetof(engine::PresentParams, width)};
constexpr Global<be<uint32_t>> kDisplayHeight{engine::kPresentParams +
                                              offsetof(engine::PresentParams, height)};

// Float constants of the image's read-only data that many routines share.
constexpr uint32_t kConstOne = engine::kImageOne;    // the unit value of gamma and weights
constexpr uint32_t kConstZero = engine::kImageZero;  // the neutral value of the gamma terms

}  // namespace velra::game
