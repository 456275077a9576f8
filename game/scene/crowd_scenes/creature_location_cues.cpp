// CreatureLocation: the effect cues of its scripted scenes. Each spawns an
// effect at point A or B of the scene point record on the frames of its
// lists; the last one sprays two effects along a fixed lift on every frame
// of its ranges.
#include <array>

#include "scene/location_scenes/frame_cue.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr std::array<int32_t, 9> kFirstA{982, 995, 1008, 1018, 1071, 1082, 1097, 1120, 1148};
constexpr std::array<int32_t, 9> kFirstB{914, 925, 933, 945, 1071, 1082, 1097, 1120, 1148};
constexpr std::array<int32_t, 4> kSecondA{681, 757, 770, 785};
constexpr std::array<int32_t, 8> kSecondB{508, 519, 626, 640, 672, 692, 717, 735};
constexpr std::array<int32_t, 3> kFourthA{626, 647, 668};
constexpr std::array<int32_t, 5> kFourthB{489, 510, 524, 544, 568};

constexpr ls::FrameCueRow kFirstCue{
    .a = {.list = kFirstA}, .b = {.list = kFirstB}, .effect = 85, .spawns = 2};
constexpr ls::FrameCueRow kSecondCue{
    .a = {.list = kSecondA}, .b = {.list = kSecondB}, .effect = 85};
constexpr ls::FrameCueRow kSprayCue{.a = {.first = 528, .last = 555},
                                    .b = {.first = 538, .last = 555},
                                    .effect = 86,
                                    .spawns = 2,
                                    .parameters = {0x82063DE0, 0x82064468},
                                    .lift = 0x821CB190};
constexpr ls::FrameCueRow kFourthCue{
    .a = {.list = kFourthA}, .b = {.list = kFourthB}, .effect = 85};

}  // namespace

// Effect cue: two effects at a point per hit.
PPC_FUNC_IMPL(__imp__sub_826096F0) { ls::frame_cue(ctx, base, kFirstCue); }
// Effect cue: one effect per hit.
PPC_FUNC_IMPL(__imp__sub_82609990) { ls::frame_cue(ctx, base, kSecondCue); }
// Effect spray over two frame ranges, two effects per frame and point.
PPC_FUNC_IMPL(__imp__sub_82609BA8) { ls::frame_cue(ctx, base, kSprayCue); }
// Effect cue: one effect per hit.
PPC_FUNC_IMPL(__imp__sub_82609E08) { ls::frame_cue(ctx, base, kFourthCue); }
