// The scene's two location slots and the location scene objects that serve
// them: the slot bytes, the location code of each slot, the static scene
// objects by code and slot, and the words of the scene stage block that the
// scene workers and the scene start read.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::scene {

constexpr uint32_t kSceneStageBlock = 0x82E2DD10;
constexpr uint32_t kCurrentLocation = kSceneStageBlock + 0;  // s32, -1 = no scene
constexpr uint32_t kCurrentSlot = kSceneStageBlock + 4;
constexpr uint32_t kWorkerPassEnable = kSceneStageBlock + 16;
constexpr uint32_t kTwoSlotFlag = kSceneStageBlock + 20;
constexpr uint32_t kSecondLocation = kSceneStageBlock + 192;

constexpr uint32_t kSceneRunByte = 0x833B8514;
constexpr uint32_t kActiveSlotByte = 0x833B745F;
constexpr uint32_t kSlotLocationCodes = 0x833B851C;   // one byte per slot
constexpr uint32_t kLocationSceneTable = 0x82B82CF8;  // 44 codes by 2 slots
constexpr uint32_t kLocationCodeCount = 44;

constexpr uint32_t kSceneSwitchMask = 0x82E2DB40;

// The location code loaded into slot s.
inline uint32_t slot_location(const uint8_t* base, uint32_t slot) {
  return guest::load_u8(base, kSlotLocationCodes + slot);
}

// The scene object of (code, slot): entry s + 2c for codes below 44, else the
// entry of code 0 in the same slot. 0 when the table holds none.
inline uint32_t location_scene_object(const uint8_t* base, int32_t code, uint32_t slot) {
  const uint32_t row = code >= 0 && static_cast<uint32_t>(code) < kLocationCodeCount
                           ? 2 * static_cast<uint32_t>(code)
                           : 0;
  return guest::load_u32(base, kLocationSceneTable + 4 * (row + slot));
}

}  // namespace velra::game::scene
