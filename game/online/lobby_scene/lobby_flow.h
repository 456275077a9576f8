// The lobby flow: a tree of state objects hanging from the root at
// 0x82E2A4E0. Every state class begins with this head; a composite state
// builds its one active child in place inside its own record, a leaf step
// keeps its own fields (most a float timer at +20) after the head. The
// lobby's walkers visit the active chain once a frame to update it and once
// to draw it. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

constexpr uint32_t kLobbyFlowRoot = 0x82E2A4E0;
constexpr uint32_t kMenuTreeRoot = kLobbyFlowRoot;
// The routine table of the base class; a destroyed state keeps it.
constexpr uint32_t kBaseFlowTable = 0x823BED38;

struct LobbyFlowState {
  be<uint32_t> table;           // +0 guest address of the class's six routines
  uint8_t enter_pending;        // +4 non-zero: Enter at the next visit
  uint8_t pad5[3];              // +5
  be<int32_t> state;            // +8 id of the active child state, -1 none
  be<int32_t> requested_state;  // +12 id to switch to at the next visit, -1 none
  be<uint32_t> child;           // +16 the active child object, 0 none
};
static_assert(offsetof(LobbyFlowState, enter_pending) == 4);
static_assert(offsetof(LobbyFlowState, state) == 8);
static_assert(offsetof(LobbyFlowState, requested_state) == 12);
static_assert(offsetof(LobbyFlowState, child) == 16);
static_assert(sizeof(LobbyFlowState) == 20);

// Routine table slots (byte offsets).
constexpr uint32_t kFlowUpdate = 0;  // r5 = the child's result, f1 = frame step; r3 = result
constexpr uint32_t kFlowDraw = 4;
constexpr uint32_t kFlowSetState = 8;  // r4 = the new id
constexpr uint32_t kFlowDelete = 12;   // deleting destructor; r3 = the state
constexpr uint32_t kFlowDestroy = 16;  // destroys in place
constexpr uint32_t kFlowEnter = 20;
// The names the walkers use.
constexpr uint32_t kNodeUpdate = kFlowUpdate, kNodeDraw = kFlowDraw;
constexpr uint32_t kNodeCommand = kFlowSetState, kNodeActivate = kFlowEnter;

// A leaf step's timer: the float right after the head.
constexpr uint32_t kStepTimer = 20;

// ---- the flow's flag bytes ----
constexpr uint32_t kLobbyFlowFlags = 0x8349E1F8;
struct LobbyFlowFlags {
  uint8_t choice_open;    // +0 a step waiting for the player's choice is active
  uint8_t byte1;          // +1
  uint8_t request3;       // +2 finishes a choice step with result 3
  uint8_t request2;       // +3 result 2
  uint8_t request1;       // +4 result 1
  uint8_t opened_signal;  // +5 an opening step has run its time
  uint8_t closed_signal;  // +6 a closing step has run its time
  uint8_t byte7;          // +7
};
static_assert(sizeof(LobbyFlowFlags) == 8);
inline LobbyFlowFlags& lobby_flow_flags(uint8_t* base) {
  return guest::at<LobbyFlowFlags>(base, kLobbyFlowFlags);
}

// ---- shared step operations ----
// Constants of the game image (read at run time).
constexpr uint32_t kFlowRest = 0x823E9434;  // f32: timers and fades at rest
constexpr uint32_t kFlowFull = 0x82063DE0;  // f32: the frame step, a full fade

// Calls slot `slot` of the state at `state` (r3 = state; other registers
// as the caller set them). A zero table or routine word is skipped.
void call_flow_slot(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t slot);

// The reset every Enter runs first: state and request -1, the child
// destroyed (slot 4) and unlinked.
void reset_flow_state(PPCContext& ctx, uint8_t* base, uint32_t state);

// The common Enter of a leaf step: the reset, timer = rest value, then the
// flag bytes: `choice_open` to the given value, `opened_signal` cleared
// unless `keep_opened`.
void enter_flow_step(PPCContext& ctx, uint8_t* base, uint32_t step, uint8_t choice_open,
                     bool keep_opened = false);

// A timed wait: timer += frame step (stored as a float); while the limit
// (the float at guest `limit`) is above the timer the result is 0; else the
// signal byte (an offset into LobbyFlowFlags, or kNoSignal) is set to 1 and
// the result is 2. `before` (may be null) runs first each frame: the panel
// step of the window the wait belongs to.
constexpr int32_t kNoSignal = -1;
struct TimedWait {
  uint32_t limit;
  int32_t signal;
  void (*before)(PPCContext&, uint8_t*);
};
uint32_t run_timed_wait(PPCContext& ctx, uint8_t* base, uint32_t step, double frame_step,
                        const TimedWait& wait);

}  // namespace velra::game::online
