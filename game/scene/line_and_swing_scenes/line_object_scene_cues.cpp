// The effect cues of the line-object scene's event: two bursts of effect 85
// from point A along A - B, at cut frames 437 and 449, and two from point C
// along C - D, at cut frames 479 and 490.
#include <array>

#include "scene/location_scenes/frame_cue.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr std::array<int32_t, 2> kFirstPairFrames{437, 449};
constexpr std::array<int32_t, 2> kSecondPairFrames{479, 490};
constexpr ls::FrameCueRow kEventCues{
    .a = {.list = kFirstPairFrames}, .b = {.list = kSecondPairFrames}, .effect = 85};

}  // namespace

// Effect cue, no argument read: one effect per hit of the truncated cut frame.
PPC_FUNC_IMPL(__imp__sub_82623218) { ls::frame_cue(ctx, base, kEventCues); }
