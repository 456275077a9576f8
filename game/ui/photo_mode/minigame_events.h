// The event routines of the minigames and the casino: the init, start, end
// and follow-up words of the event entry table point at them. Each is a row
// of minigame_events.csv run by one engine, whose steps always come in this
// order: settings mode, current event id, a call (a forward or a teardown),
// a word store, task creation in slots 4 and 9, a task start list, deletion
// of tasks 4 and 9, the slot bytes of the CharacterState records, a second
// word store, the camera record reset, the pad-mode word, the pair globals
// and the current location slot.
#pragma once

#include <cstdint>
#include <optional>

#include "ppc/ppc_context.h"
#include "ui/photo_mode/camera_track_reset.h"

namespace velra::game::minigame {

struct MinigameEventRow {
  int32_t mode = -1;   // settings mode handed to sub_82507FC8; -1 = none
  int32_t event = -1;  // stored as the current event id; -1 = none
  PPCFunc* call = nullptr;
  std::optional<uint32_t> argument;  // r3 of the call; empty leaves the caller's context
  uint32_t word = 0;                 // a word store before the tasks; 0 = none
  uint32_t value = 0;
  uint32_t task4 = 0;  // entry routine of a task created in slot 4; 0 = none
  uint32_t task9 = 0;
  uint32_t start_list = 0;   // task start list; 0 = none
  int32_t delete_tasks = 0;  // 1: delete task 4, then task 9
  int32_t slots = 0;         // CharacterState records 0..slots-1 get +3 = +4 = index
  uint32_t after = 0;        // a word store after the tasks; 0 = none
  uint32_t after_value = 0;
  int32_t camera = 0;    // 1: the camera record reset
  int32_t pad_mode = 0;  // 1: pad-mode word = (pause-menu byte == 1)
  int32_t pair = 0;      // 1: the volleyball pair globals
  int32_t location = 0;  // 1: current location slot byte = 0
};

void minigame_event(PPCContext& ctx, uint8_t* base, const MinigameEventRow& row);

}  // namespace velra::game::minigame
