// The poolside scene's timed effect bursts: four bursts at the near launch
// rows and two at the far ones, each started once per cycle of the scene time.
#include "scene/location_scenes/burst_latch.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Supplies the burst tables of one scene and hands them to burst_latch through a single entry
// point; no burst logic runs here. The tables nest: point arrays sit in burst rows, burst rows in
// two groups, and both groups in one latch row. Many entries are guest addresses of values, not
// the values themselves, so editing one redirects a read.
constexpr uint32_t kSceneTime = 0x833B4C84;
constexpr uint32_t kNearGate = 0x833B4C6C;  // sub-state 28 leaves the near bursts alone
constexpr uint32_t kTolerance = 0x822414CC;
constexpr uint32_t kZero = 0x823E9434;

// Each pair holds two addresses, and both may be the same, as in the fourth point here.
constexpr BurstPoint kBurst1[] = {{0x823EC504, 0x823EC500}, {0x823EBD68, 0x821CE80C},
                                  {0x821CE85C, 0x821CD6CC}, {0x8228BBA8, 0x8228BBA8},
                                  {0x821CE4BC, 0x8228A5C0}, {0x821CE4BC, 0x821CE80C}};
constexpr BurstPoint kBurst2[] = {{0x820BD90C, 0x8228A5C0}};
constexpr BurstPoint kBurst3[] = {{0x821CE80C, 0x8228A5C0}};
constexpr BurstPoint kBurst4[] = {{0x823EC200, 0x821CE80C}};
constexpr BurstPoint kBurst5[] = {{0x823EC4C8, 0x821CD7CC}, {0x820BD90C, 0x823E9434},
                                  {0x821CD64C, 0x82064494}, {0x821CE85C, 0x8228A5C0},
                                  {0x821CD678, 0x8228BBA8}, {0x821CB09C, 0x823EC4C4},
                                  {0x821CD6EC, 0x821CE60C}, {0x821CE558, 0x823EC4C8},
                                  {0x821CE654, 0x820BD90C}, {0x821CE80C, 0x820BD90C}};
constexpr BurstPoint kBurst6[] = {{0x821CE85C, 0x823EC314}, {0x821CE60C, 0x821CE398},
                                  {0x823EC4C8, 0x8228BA8C}, {0x821CD658, 0x820B8E8C},
                                  {0x821CE37C, 0x821CE80C}, {0x823EC4C0, 0x821CD7CC},
                                  {0x82200B40, 0x823E9434}, {0x821CE37C, 0x82064494},
                                  {0x820BD90C, 0x8228A5C0}, {0x821CD64C, 0x8228BBA8}};

// The fourth field must equal the length of the point array beside it (6, 1, 1, 1), since the
// pointer carries no length.
constexpr BurstRow kNearBursts[] = {
    {0x83DC9508, 0x823EC4DC, kBurst1, 6},
    {0x83DC950C, 0x823EC4D4, kBurst2, 1},
    {0x83DC9510, 0x823EC4D0, kBurst3, 1},
    {0x83DC9514, 0x823EC4CC, kBurst4, 1},
};
// Across both tables the first fields are the six consecutive words 0x83DC9500 to 0x83DC9514, so
// no two bursts share one. Only these rows give a fifth field.
constexpr BurstRow kFarBursts[] = {
    {0x83DC9500, 0x823EC4BC, kBurst5, 10, 0x821CE348},
    {0x83DC9504, 0x823EC4B4, kBurst6, 10, 0x821CD6DC},
};

constexpr uint32_t kNearHeights[] = {0x820B8E8C, 0x823EC314, 0x823EC4D8};
constexpr uint32_t kFarHeights[] = {0x823EC4B8};

// The height and burst counts (3 and 4, then 1 and 2) must change together with their arrays.
constexpr BurstGroupRow kPoolsideGroups[] = {
    {kNearGate,
     28,
     0x821CE340,
     kTolerance,
     0x833B5BC0,
     kNearHeights,
     3,
     {kZero, 0x821CE4D0, kZero},
     0x821CE4A4,
     kNearBursts,
     4},
    {0,
     0,
     0x821CE540,
     kTolerance,
     0x833B5D80,
     kFarHeights,
     1,
     {0x82B7CCB4, 0x821CB190, kZero},
     0x82063DE0,
     kFarBursts,
     2},
};

constexpr BurstLatchRow kPoolsideBursts{kSceneTime, 66, kPoolsideGroups, 2};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825EDC20) { burst_latch(ctx, base, kPoolsideBursts); }
