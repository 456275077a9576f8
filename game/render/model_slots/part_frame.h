// The tilt-only frame of a part on bone 8 or 14: the bone's position and the
// tilt of a reference axis, without the bone's twist about that axis.
#pragma once

#include <cstdint>

#include "render/model_slots/model_slot_math.h"

namespace velra::game::model_slots {

constexpr uint32_t kBone14Axis = 0x8228B9B0;  // x of bone 14's reference axis

// True when the part's flag asks for the tilt-only frame and its bone has one.
inline bool uses_tilt_only_frame(uint32_t flags, uint32_t bone) {
  return (flags & 0x40000000) != 0 && (bone == 8 || bone == 14);
}

// Q = M[b] x inverse(M[0]) over the slot's bone matrix table; the axis
// a = (c, K0, K0, K0) turned onto a through Q gives R; the frame is
// (R x T) x M[0], T the translation by Q's row 3.
engine::Mat4 tilt_only_frame(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t bone);

}  // namespace velra::game::model_slots
