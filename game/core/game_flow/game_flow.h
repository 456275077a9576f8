// Globals and helpers of the game flow: the six-state machine run by the
// game-flow task in slot 0, its pause helpers, the cast slot tables and the
// return to title. Everything here runs on the guest main thread inside the
// script fibers, so nothing is locked.
#pragma once

#include <cstdint>

#include "core/main_loop/main_loop.h"

namespace velra::game::flow {

using guest::be;
using guest::Global;

// ---- Game-flow state ----
constexpr Global<uint8_t> kCurrentState{0x833BB763};
constexpr Global<uint8_t> kNextState{0x8341F9F6};
constexpr Global<be<uint32_t>> kRestartRequest{0x8342629C};
constexpr Global<be<uint32_t>> kStateCopy{0x833B84C8};  // also the game-mode word
constexpr Global<uint8_t> kTitleRequest{0x8341F9F5};
constexpr Global<be<uint32_t>> kTitleArmed{0x83984920};
constexpr Global<be<uint32_t>> kWatchLatch{0x83984924};
constexpr Global<be<uint32_t>> kOnlineSession{0x83985094};
constexpr Global<uint8_t> kPauseByte{0x833B74B1};
constexpr Global<uint8_t> kFrontEndFlag{0x833B4C6B};
constexpr Global<be<float>> kBaseSpeed{0x83426298};
constexpr Global<be<float>> kSpeedModifier{0x834262A4};
constexpr Global<be<float>> kAppliedBase{0x834262A0};
constexpr Global<be<float>> kAppliedModifier{0x834262C0};
constexpr Global<be<float>> kSpeedStep{0x833B84CC};
constexpr Global<be<uint32_t>> kSaveDataPointer{0x82E95C64};
constexpr Global<be<uint32_t>> kAudioObject{0x8398A3F4};
constexpr Global<be<uint32_t>> kSoundManager{0x83986698};
constexpr Global<be<uint32_t>> kSoundIdTable{0x839866A0};

constexpr uint32_t kStateTable = 0x82BE4B10;  // six 12-byte entries: enter, frame, exit
constexpr uint32_t kEventTable = 0x82BF5FD8;  // eight 16-byte entries: init, start, end, finish
constexpr Global<be<uint32_t>> kCurrentEvent{0x833B7454};
constexpr Global<be<uint32_t>> kEventActive{0x834204BC};
constexpr Global<uint8_t> kMenuResult{0x833B7450};
constexpr Global<be<uint32_t>> kMenuItem{0x833B7458};
constexpr Global<uint8_t> kEventEnd{0x833B74B3};
constexpr Global<be<uint32_t>> kEventParameter{0x833B74B4};
constexpr Global<be<uint32_t>> kPauseEnable{0x82BE4A90};
constexpr Global<uint8_t> kPauseMenuState{0x833B8515};
constexpr Global<uint8_t> kLocation{0x833B851B};
constexpr Global<uint8_t> kFollowUp{0x833B851E};
constexpr Global<be<uint32_t>> kOnlineResult{0x8346B23C};
constexpr Global<be<int32_t>> kOnlineReturnCounter{0x83D9F90C};
constexpr Global<uint8_t> kCurrentUser{0x8340F246};
constexpr Global<uint8_t> kPresenceBits{0x834209F5};

// ---- Cast slot tables ----
constexpr uint32_t kSlotInput = 0x83426228;
constexpr uint32_t kSlotActive = 0x83426238;
constexpr uint32_t kSlotRecord = 0x83426248;
constexpr uint32_t kRecordSlot = 0x83420D14;
constexpr uint32_t kInputSlot = 0x83426288;
constexpr uint32_t kCharacterStates = 0x833B8520;  // four 152-byte records
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kPairRecords = 0x839528FC;

// ---- Pauses ----
constexpr uint32_t kTaskPauseLevels = 0x834262A8;
constexpr Global<int8_t> kGlobalPauseLevel{0x8341F9F7};
constexpr uint32_t kPausableTasks = 0x82BE4BE4;
constexpr uint32_t kScriptTaskList = 0x82C3E400;
constexpr uint32_t kPauseMenuRecord = 0x83426344;
constexpr Global<be<uint32_t>> kPresentedFrames{0x8398A410};

// The play stopwatch: counts presented frames while play runs.
struct PlayStopwatch {
  uint8_t running;
  uint8_t pad[3];
  be<uint32_t> elapsed;
  be<uint32_t> pause_stamp;
  be<uint32_t> start;
};
static_assert(sizeof(PlayStopwatch) == 16);
constexpr Global<PlayStopwatch> kStopwatch{0x82E54FC0};

// ---- Storage ----
constexpr uint32_t kStorageOperation = 0x82E1D0E8;
constexpr Global<be<uint32_t>> kStorageState{0x82E1D360};
constexpr uint32_t kStorageRequests = 0x82E1D368;  // four records of 1,296 bytes
constexpr uint32_t kUserSlots = 0x8398A588;        // four records of 50,192 bytes
constexpr uint32_t kUserSlotSize = 50192;
constexpr Global<be<uint32_t>> kOnlineSessionRecord{0x82E27BD8};

// ---- Random numbers ----
constexpr uint32_t kFlowRandom = 0x83C10DC8;
constexpr uint32_t kEngineRandom = 0x83DC6870;

// Number of a handler word in the state table and the event table.
inline uint32_t state_handler(const uint8_t* base, uint32_t state, uint32_t slot) {
  return guest::load_u32(base, kStateTable + 12 * state + 4 * slot);
}
inline uint32_t event_routine(const uint8_t* base, uint32_t slot) {
  const uint32_t event = guest::load_u32(base, kCurrentEvent.address);
  return guest::load_u32(base, kEventTable + 16 * event + 4 * slot);
}
// Calls a handler of a guest data table: no arguments, no result read.
inline void call_handler(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::call_indirect(ctx, base, target);
}

// The running task's wait of one frame: wait count 1, fresh flag cleared,
// switch to the scheduler fiber; counted in the game-flow frame counter when
// `counted` is set.
void wait_one_frame(PPCContext& ctx, uint8_t* base, bool counted = true);

// Sets r3..r6 and calls a routine (small helpers for the many calls with
// literal arguments).
inline void set_args(PPCContext& ctx, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0,
                     uint64_t r6 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
}

// Plays a menu sound: the word at offset k of the sound-id table, once, at the
// unit volume.
void play_menu_sound(PPCContext& ctx, uint8_t* base, uint32_t k);

// Suspended value of a task set or cleared, only when the slot is in use.
inline void suspend_task(uint8_t* base, uint32_t id) {
  TaskRecord& t = task(base, id);
  if (t.flags.get() & kTaskInUse) t.flags |= kTaskSuspended;
}
inline void resume_task(uint8_t* base, uint32_t id) {
  TaskRecord& t = task(base, id);
  if (t.flags.get() & kTaskInUse) t.flags &= ~kTaskSuspended;
}

// The play stopwatch stopped (elapsed and pause stamp taken) and resumed
// (the time spent paused left out); both do nothing when already so.
void stop_stopwatch(uint8_t* base);
void resume_stopwatch(uint8_t* base);

}  // namespace velra::game::flow
