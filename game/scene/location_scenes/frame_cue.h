// Effect cues of a scripted scene: on chosen frames of the scripted-scene
// clock an effect spawns at one of the two point pairs of the scene point
// record, aimed along the pair (or with a fixed lift). Each call looks only
// at the clock, so a frame that lasts several calls spawns on every call.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// The frames of one point: the listed ones, or every frame of [first, last]
// when the list is empty.
struct CueFrames {
  std::span<const int32_t> list{};
  int32_t first = 0;
  int32_t last = -1;
};

struct FrameCueRow {
  CueFrames a;  // point A (+160), aimed from A' (+176)
  CueFrames b;  // point B (+352), aimed from B' (+368)
  uint32_t effect;
  uint32_t spawns = 1;
  // f1 of each spawn of a hit, by spawn.
  uint32_t parameters[2] = {0x82063DE0, 0x82063DE0};
  // Not 0: the direction is (0, the float here, 0, 0) instead of the aim.
  uint32_t lift = 0;
};

// No argument is read.
void frame_cue(PPCContext& ctx, uint8_t* base, const FrameCueRow& row);

}  // namespace velra::game::location_scenes
