// Start of the current slot's scene: the scene globals of the slot are
// prepared, both ground service objects are reset and the location scene
// object is started, or, with two slots in use, the scene switches are reset.
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/scene_slots.h"

using namespace velra::game;
namespace scn = velra::game::scene;

namespace {

constexpr uint32_t kPrimaryGround = 0x82E2DB50;
constexpr uint32_t kSecondaryGround = 0x82E2DC90;
constexpr uint32_t kGroundInUse = 0x82E2DBE0;
constexpr uint32_t kSceneWordsCleared = 0x82E2DBE4;
constexpr uint32_t kSceneTable = 0x82E2DBE8;  // 40 words
constexpr uint32_t kSceneTableWords = 40;
constexpr uint32_t kSlotRecords = 0x833B88B8;  // 12 bytes per slot
constexpr uint32_t kSlotWords = 0x839850A8;
constexpr uint32_t kStartedScene = 0x82B83014;  // and the word after it

}  // namespace

// Prepares the scene globals of the current slot (its word at 0x839850A8
// from its 12-byte record, 0x82E2DBE4 and the 40 words from 0x82E2DBE8
// cleared), resets the secondary ground object through its words 2 and 4
// and starts the scene.
PPC_FUNC_IMPL(__imp__sub_825BB430) {
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  guest::store_u32(base, kSceneWordsCleared, 0);
  guest::store_u32(base, kSlotWords + 4 * slot, guest::load_u32(base, kSlotRecords + 12 * slot));
  for (uint32_t i = 0; i < kSceneTableWords; ++i) guest::store_u32(base, kSceneTable + 4 * i, 0);

  const double zero = guest::load_f32(base, kConstZero);
  const double one = guest::load_f32(base, kConstOne);
  guest::Frame frame(ctx, base, 0x70);
  ctx.r4 = 0;
  ctx.f1 = zero;
  ctx.r6 = 0;
  ctx.r7 = 0;
  guest::call_virtual(ctx, base, kSecondaryGround, 2);
  ctx.r4 = 0;
  ctx.f1 = ctx.f2 = ctx.f3 = ctx.f4 = zero;
  ctx.f5 = one;
  ctx.r10 = 0;
  guest::set_stack_arg(base, frame.sp(), 8, uint32_t{0});
  guest::call_virtual(ctx, base, kSecondaryGround, 4);
  sub_825BB338(ctx, base);
}

// Resets the primary ground object (word 3, then word 0 with the scene
// switch mask), makes it the ground in use and starts the current slot's
// location scene object through its word 19; with two slots in use the
// scene switches are reset instead. The object is recorded as the started
// scene either way; a slot without an object starts nothing.
PPC_FUNC_IMPL(__imp__sub_825BB338) {
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  const uint32_t scene =
      scn::location_scene_object(base, static_cast<int32_t>(scn::slot_location(base, slot)), slot);
  ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = 0;
  guest::call_virtual(ctx, base, kPrimaryGround, 3);
  ctx.r4 = scn::kSceneSwitchMask;
  guest::call_virtual(ctx, base, kPrimaryGround, 0);
  guest::store_u32(base, kGroundInUse, kPrimaryGround);
  if (guest::load_u32(base, scn::kTwoSlotFlag) == 0) {
    if (scene != 0) guest::call_virtual(ctx, base, scene, 19);
  } else {
    sub_825C03E0(ctx, base);
  }
  guest::store_u32(base, kStartedScene, scene);
  guest::store_u32(base, kStartedScene + 4, scene);
}
