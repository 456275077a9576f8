// The vacation scene block (guest 0x83975784, 36 bytes): the pending event,
// the activity chosen by the location menu and the loaded scene. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct VacationSceneState {
  guest::be<int32_t> previous_slot;  // +0 2D resource slot of the previous scene, -1 none
  uint8_t pending_event;             // +4
  uint8_t reentry;                   // +5
  uint8_t pad6[2];
  guest::be<uint32_t> activity;      // +8 activity kind
  guest::be<uint32_t> participants;  // +12
  uint8_t partner;                   // +16 254 = none
  uint8_t pad17[3];
  guest::be<uint32_t> scene_active;  // +20
  uint8_t scene_code;                // +24 255 = none
  uint8_t asset_slot;                // +25
  uint8_t pad26[2];
  guest::be<uint32_t> ambient;  // +28 0-3
  uint8_t pad32[4];
};
static_assert(sizeof(VacationSceneState) == 36);
static_assert(offsetof(VacationSceneState, ambient) == 28);

constexpr uint32_t kSceneState = 0x83975784;
inline VacationSceneState& scene_state(uint8_t* base) {
  return guest::at<VacationSceneState>(base, kSceneState);
}

}  // namespace velra::game::vacation
