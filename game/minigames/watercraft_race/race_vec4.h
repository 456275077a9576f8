// The race records' four-float vectors as the engine's host vectors and back.
#pragma once

#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

inline engine::Vec4 vec(const RaceVec4& v) { return {v.x, v.y, v.z, v.w}; }
inline void put(RaceVec4& to, const engine::Vec4& v) {
  to.x = v[0];
  to.y = v[1];
  to.z = v[2];
  to.w = v[3];
}

}  // namespace velra::game::watercraft
