// Effect cues of a scripted scene: on chosen frames of the scripted-scene
// clock an effect spawns at one of the two point pairs of the scene point
// record, aimed along the pair (or with a fixed lift). A row may also hold a
// list of cues of its own points (scattered bursts, single emissions) and a
// cue near a time of the raw clock. Each call looks only at the clock, so a
// frame that lasts several calls spawns on every call.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// The frames of one point: the listed ones, or every frame of [first, last]
// (compared unsigned) when the list is empty; none by default.
struct CueFrames {
  std::span<const int32_t> list{};
  int32_t first = 0;
  int32_t last = -1;
};

// A point of a cue list: the vector at `at` (x, y, z and the rest float), or
// with `plus` set [scale] x (at + plus) in all four lanes.
struct CuePoint {
  uint32_t at = 0;
  uint32_t plus = 0;
  uint32_t scale = 0;
};

enum class CueKind : uint8_t {
  // Four emissions from p with f1 = |p - q| + [parameter], each aimed along
  // s (p - q) turned about the vertical by a, s and a drawn in that order.
  kBurst,
  // One emission from p with f1 = [parameter], aimed along [aim_scale] x
  // (p - q), or the rest vector when there is no q.
  kSingle,
};

struct SceneCue {
  CueFrames frames;
  CueKind kind;
  CuePoint p;
  CuePoint q{};
  uint32_t parameter = 0x82063DE0;
  uint32_t effect = 66;
  // Burst: s = [scale_base] + rand([scale_bound]) (rand alone without a
  // base); a = rand([angle_bound]), or (rand([angle_bound]) - [angle_offset])
  // x [angle_factor] with an offset; the turned aim times [aim_scale] in all
  // four lanes when set.
  uint32_t scale_bound = 0x82194838;
  uint32_t scale_base = 0;
  uint32_t angle_bound = 0x823EC318;
  uint32_t angle_offset = 0;
  uint32_t angle_factor = 0;
  uint32_t aim_scale = 0;
  bool ends = false;  // a hit ends the cue list
};

// One emission of `effect` while the raw clock lies strictly within
// [tolerance] of [centre]: f1 = [parameter], the point and the aim from three
// floats each, their fourth lanes 0.
struct TimedCue {
  uint32_t centre, tolerance, effect, parameter;
  std::array<uint32_t, 3> point, aim;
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
  // Tested before the point cues, in order: the timed cue, then the list.
  const TimedCue* timed = nullptr;
  std::span<const SceneCue> cues{};
};

// No argument is read.
void frame_cue(PPCContext& ctx, uint8_t* base, const FrameCueRow& row);

}  // namespace velra::game::location_scenes
