// The poolside scene's timed effect bursts: four bursts at the near launch
// rows and two at the far ones, each started once per cycle of the scene time;
// the splash bursts at the characters' bones; and the scene's effect kinds.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/poolside_scenes/burst_latch.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Lays out the poolside scene's timed splashes as constant tables of guest addresses, so every
// time, offset and height is read from guest memory when it is used. Three entries pass their
// table to burst_latch, which compares the scene time with each trigger and keeps its state
// between calls in one armed flag per burst. splash_streams keeps no such state: it derives
// position and strength from the current frame and bone matrix. The last entry binds the scene's
// effect kinds to resources.
constexpr uint32_t kSceneTime = 0x833B4C84;
constexpr uint32_t kNearGate = 0x833B4C6C;  // sub-state 28 leaves the near bursts alone
// Shared by all four burst groups. The match is strict, |t - trigger| < tolerance, so the time
// must land inside this window on some call; a trigger that is stepped over is not caught up.
constexpr uint32_t kTolerance = 0x822414CC;
constexpr uint32_t kZero = 0x823E9434;

// Each pair is an x and a z address; the omitted fields stay 0 and select the group's direction
// and origin. Six points at the three near heights start 18 emitters.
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

// Row order matters: a call fires the first armed burst whose window matches and then leaves the
// group. The counts must equal the array lengths, because the points are passed as bare pointers.
constexpr BurstRow kNearBursts[] = {
    {0x83DC9508, 0x823EC4DC, kBurst1, 6},
    {0x83DC950C, 0x823EC4D4, kBurst2, 1},
    {0x83DC9510, 0x823EC4D0, kBurst3, 1},
    {0x83DC9514, 0x823EC4CC, kBurst4, 1},
};
// The last value is the address of a scale applied to x and z before the origin is added; heights
// are not scaled.
constexpr BurstRow kFarBursts[] = {
    {0x83DC9500, 0x823EC4BC, kBurst5, 10, 0x821CE348},
    {0x83DC9504, 0x823EC4B4, kBurst6, 10, 0x821CD6DC},
};

// Heights replace the origin's y instead of adding to it.
constexpr uint32_t kNearHeights[] = {0x820B8E8C, 0x823EC314, 0x823EC4D8};
constexpr uint32_t kFarHeights[] = {0x823EC4B8};

// The gate returns before both re-arming and firing, so near flags keep their values during
// sub-state 28. The far group has no gate. Both leave rearm_above false: below the start time all
// their flags are set, and from it onwards bursts can fire.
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

// The splash bursts at the second character's hip and at the first
// character's two arms: each cycle ends and is re-armed once the scene time
// passes its end.
constexpr uint32_t kCycleEnd = 0x821CE540;
// The origins are the translation rows of 64-byte bone matrices, so bones 3 and 9 lie 6 * 64 =
// 0x180 bytes apart.
constexpr uint32_t kHipOrigin = 0x833B5BC0;   // character 1, bone 2
constexpr uint32_t kArmOrigin = 0x833B5400;   // character 0, bone 3
constexpr uint32_t kHandOrigin = 0x833B5580;  // character 0, bone 9
constexpr uint32_t kHigh = 0x821CB190;
constexpr uint32_t kLowHeight[] = {0x820B8E8C};

constexpr BurstPoint kHipFirst[] = {{0x823EC560, 0x823EC558}};
constexpr BurstPoint kHipSecond[] = {{0x823EC554, 0x823EC550}};
constexpr BurstPoint kHipThird[] = {{0x823EC54C, 0x823EC548},
                                    {0x823EC544, 0x823EC540, kHigh},
                                    {0x823EC53C, 0x823EC538},
                                    {0x823EC534, 0x823EC530, kHigh}};
// The third value is a direction y address. kCycleEnd is used here for the float it points at, so
// giving it another address also changes this launch direction.
constexpr BurstPoint kHipFourth[] = {{0x823EC52C, 0x823EC528},
                                     {0x823EC524, 0x823EC520, kCycleEnd},
                                     {0x823EC51C, 0x823EC518},
                                     {0x821CE654, 0x821CD704}};
// The 0 before kNearHeights means unscaled. With its own three heights the fourth burst starts 4 *
// 3 = 12 emitters; the third uses the group's single height and starts 4.
constexpr BurstRow kHipBursts[] = {
    {0x83DC9518, 0x823EC514, kHipFirst, 1},
    {0x83DC951C, 0x823EC510, kHipSecond, 1, 0, kNearHeights, 3},
    {0x83DC9520, 0x823EC50C, kHipThird, 4},
    {0x83DC9524, 0x823EC508, kHipFourth, 4, 0, kNearHeights, 3},
};
// The closing true reverses the latch: flags are set while the time is above kCycleEnd, and bursts
// fire at or below it.
constexpr BurstGroupRow kHipGroup[] = {{0,
                                        0,
                                        kCycleEnd,
                                        kTolerance,
                                        kHipOrigin,
                                        kLowHeight,
                                        1,
                                        {kZero, 0x821CE4D0, kZero},
                                        0x821CE4A4,
                                        kHipBursts,
                                        4,
                                        true}};
constexpr BurstLatchRow kHipSplashes{kSceneTime, 66, kHipGroup, 1};

// The 0 before kHandOrigin keeps the group's direction y, so the second point changes the origin
// alone.
constexpr BurstPoint kArmsFirst[] = {{kZero, kZero}, {0x821CE654, kZero, 0, kHandOrigin}};
constexpr BurstPoint kArmsSecond[] = {{0x821CE654, kZero}, {0x821CE654, kZero, 0, kHandOrigin}};
constexpr BurstRow kArmBursts[] = {
    {0x83DC94F8, 0x823EC4B0, kArmsFirst, 2},
    {0x83DC94FC, 0x82AB09C8, kArmsSecond, 2},
};
constexpr BurstGroupRow kArmGroup[] = {{0,
                                        0,
                                        kCycleEnd,
                                        kTolerance,
                                        kArmOrigin,
                                        kLowHeight,
                                        1,
                                        {0x821CD79C, 0x823EB93C, kZero},
                                        0x82063DE0,
                                        kArmBursts,
                                        2,
                                        true}};
constexpr BurstLatchRow kArmSplashes{kSceneTime, 66, kArmGroup, 1};

// The splash streams at the first character's hand and elbow: inside each
// of their frame windows (inclusive) one emitter per frame, fading linearly
// across the window.
struct SplashWindow {
  // end must be greater than start, because the fade divides by their difference.
  uint32_t start, end;
};
struct SplashStream {
  uint32_t bone_matrix;
  uint32_t offset_x, offset_y, offset_z;
  const SplashWindow* windows;
  uint32_t window_count;
};
constexpr SplashWindow kHandWindows[] = {{463, 470}, {512, 521}, {570, 580}, {708, 718}};
constexpr SplashWindow kElbowWindows[] = {{463, 470}, {512, 521}, {708, 718}};
// These addresses are matrix starts, unlike the burst origins: bone 11's translation is at
// 0x833B55D0 + 48 = 0x833B5600.
constexpr SplashStream kSplashStreams[] = {
    {0x833B55D0, 0x823EC49C, 0x821D3E0C, kZero, kHandWindows, 4},   // character 0, bone 11
    {0x833B5450, 0x821CE558, 0x821D3E0C, kZero, kElbowWindows, 3},  // character 0, bone 5
};
constexpr uint32_t kStreamUnit = 0x82063DE0;
constexpr uint32_t kStreamStrength = 0x821CE85C;
constexpr uint32_t kSplashKind = 66;
constexpr uint32_t kEmitterSpawn = 0x82672E40;

// Nothing records that a frame was handled, so a second call at the same frame starts the same
// emitters again.
void splash_streams(PPCContext& ctx, uint8_t* base) {
  using engine::Vec4;
  // A negative time wraps to a huge unsigned value, which lies past every window.
  const uint32_t n = static_cast<uint32_t>(guest::to_s32(guest::load_f32(base, kSceneTime)));
  for (const SplashStream& stream : kSplashStreams) {
    for (uint32_t w = 0; w < stream.window_count; ++w) {
      const SplashWindow& window = stream.windows[w];
      if (n < window.start || n > window.end) continue;
      // The check above keeps the unsigned subtraction from wrapping. Frame 515 in window 512 to
      // 521 gives 3 / 9, about 0.33; the ends give 0 and 1.
      const float fade =
          static_cast<float>(n - window.start) / static_cast<float>(window.end - window.start);
      const uint32_t m = stream.bone_matrix;
      const float x = guest::load_f32(base, stream.offset_x);
      const float y = guest::load_f32(base, stream.offset_y);
      const float z = guest::load_f32(base, stream.offset_z);
      Vec4 p{};
      // Takes the offset through the bone matrix as x * row 0 + y * row 1 + z * row 2 + row 3.
      // Lane 1, for example, reads bytes +4, +20, +36 and +52.
      for (uint32_t lane = 0; lane < 4; ++lane) {
        float v = x * guest::load_f32(base, m + 4 * lane);
        v = guest::fma(y, guest::load_f32(base, m + 16 + 4 * lane), v);
        v = guest::fma(z, guest::load_f32(base, m + 32 + 4 * lane), v);
        p[lane] = v + guest::load_f32(base, m + 48 + 4 * lane);
      }
      const float zero = guest::load_f32(base, kZero);
      ctx.r3 = kSplashKind;
      engine::set_vreg(ctx, 1, p);
      engine::set_vreg(ctx, 2, Vec4{zero, zero, zero, zero});
      // The fade is subtracted before scaling, so frame 463 passes unit * strength and frame 470
      // passes (unit - 1) * strength.
      ctx.f1 = (guest::load_f32(base, kStreamUnit) - fade) * guest::load_f32(base, kStreamStrength);
      guest::call_indirect(ctx, base, kEmitterSpawn);
    }
  }
}

// The scene's seven effect kinds and their entries of the shared resource set.
constexpr EmitterResource kPoolsideEmitterKinds[] = {{91, 0},  {94, 1},  {97, 2}, {107, 16},
                                                     {95, 17}, {98, 18}, {33, 22}};
// The 7 must follow the length of the kind table.
constexpr EmitterResourcesRow kPoolsideEmitters{kPoolsideEmitterKinds, 7, 0x82B7FAE0};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// The three latch entries use separate flag words, so firing a burst in one table does not disarm
// a burst in another.
PPC_FUNC_IMPL(__imp__sub_825EDC20) { burst_latch(ctx, base, kPoolsideBursts); }
PPC_FUNC_IMPL(__imp__sub_825ED658) { burst_latch(ctx, base, kHipSplashes); }
PPC_FUNC_IMPL(__imp__sub_825EE6A8) { burst_latch(ctx, base, kArmSplashes); }
PPC_FUNC_IMPL(__imp__sub_825EE968) { splash_streams(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825EECD0) { bind_emitter_resources(ctx, base, kPoolsideEmitters); }
