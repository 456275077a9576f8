// The tilt-only frame of a part on bone 8 or 14: the bone's position and the
// tilt of a reference axis, without the bone's twist about that axis.
#pragma once

#include <cstdint>

#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/part_frames.h"

namespace velra::game::model_slots {

constexpr uint32_t kBone14Axis = 0x8228B9B0;  // x of bone 14's reference axis
constexpr uint32_t kSlotBoneTable = 55280;    // the slot's bone matrix table word

// True when the part's flag asks for the tilt-only frame and its bone has one.
inline bool uses_tilt_only_frame(uint32_t flags, uint32_t bone) {
  return (flags & 0x40000000) != 0 && (bone == 8 || bone == 14);
}

}  // namespace velra::game::model_slots
