// The poolside scene's draw hub: every draw routine of the scene in its
// order, the props the presentation state asks for, and the two deferred
// render-queue commands.
#include "ppc/guest.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Plays a fixed sequence of guest calls for one scene object. draw_hub takes the object from r3
// into a local and loads the argument registers anew before most calls, since a guest routine may
// overwrite them. Some props are drawn only if a state check in guest memory or a test routine's
// answer in r3 allows it. Two steps hand a command row to queue_entry, and the second row can also
// be queued on its own through a separate entry point.
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kPresentationFlag = 0x833B4C68;
constexpr uint32_t kPresentationCode = 0x833B4C6E;
constexpr uint32_t kInstanceSet = 0x82E3ABA0;
constexpr uint32_t kCompositeProp = 0x83C676D0;
constexpr uint32_t kAnimationSetA = 0x82E3ABE8;
constexpr uint32_t kAnimationSetB = 0x82E3AC9C;
constexpr uint32_t kItemSet = 0x82E3AE60;
constexpr uint32_t kFirstProp = 0x82E3AE80;
constexpr uint32_t kQuadProp = 0x82E3B3C0;
constexpr uint32_t kFlaggedProp = 0x82E3B510;
constexpr uint32_t kLateProp = 0x82E3B660;
constexpr uint32_t kFirstPropCodes = 0x82B7FDC4;
constexpr uint32_t kTransformRecord = 0x83C4502C;

constexpr uint16_t kSlideEventIds[] = {175};
constexpr EventTestRow kSlideEvent{kSlideEventIds, 1, true};

// List 5 is the list of the render queue at +80.
constexpr QueueEntryRow kModelObjectsCommand{5, 0xFFFFFFFF, 0x825F0130, 0};
constexpr QueueEntryRow kQueuedPropsCommand{5, 0x80000000, 0x825E89C0, 0};

// Sets r3 and r4 alone; a routine that takes more needs its other registers loaded beforehand, as
// flagged_prop_draw_entry does with r5.
void call_with(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3, uint32_t r4) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  guest::call_indirect(ctx, base, routine);
}

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  call_with(ctx, base, 0x825A6F18, prop, 0);
}

// Loads no arguments, so the routine sees the registers as the previous call left them; any
// nonzero r3 counts as true.
bool tests_true(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
  return guest::r32(ctx.r3) != 0;
}

void flagged_prop_draw_entry(PPCContext& ctx, uint8_t* base) {
  const uint32_t flags = kFlaggedProp + 28;
  // The OR sets bit 0 and keeps the other bits of the word at +28.
  guest::store_u32(base, flags, guest::load_u32(base, flags) | 1);
  ctx.r5 = 0xFFFFFFFFu;
  call_with(ctx, base, 0x825B4D90, kFlaggedProp, 1);
}

// The flag byte must be exactly 1. The 16-bit code is then widened and compared with three 32-bit
// words, so a table word above 65535 can't match.
bool first_prop_code(const uint8_t* base) {
  if (guest::load_u8(base, kPresentationFlag) != 1) return false;
  const uint32_t code = guest::load_u16(base, kPresentationCode);
  for (uint32_t k = 0; k < 3; ++k) {
    if (guest::load_u32(base, kFirstPropCodes + 4 * k) == code) return true;
  }
  return false;
}

void draw_hub(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, self, 17);
  call_with(ctx, base, 0x825EB1B0, self, 0);
  // Mode 3 leaves out the instance set alone; the rest of the sequence still runs.
  if (guest::load_u32(base, kViewMode) != 3) call_with(ctx, base, 0x825A4798, kInstanceSet, 0);
  call_with(ctx, base, 0x825EC7F0, kCompositeProp, 0);
  call_with(ctx, base, 0x825AE108, kAnimationSetA, 0);
  // The animation call above put its own argument in r3, so the scene object has to go back in
  // before queueing.
  ctx.r3 = self;
  queue_entry(ctx, base, kModelObjectsCommand);
  call_with(ctx, base, 0x825AE108, kAnimationSetB, 0);
  call_with(ctx, base, 0x825F1A00, self, 0);
  call_with(ctx, base, 0x825F2200, self, 0);
  // The count is read again after every item: an item may change it.
  for (uint32_t i = 0; i < guest::load_u32(base, kItemSet + 24); ++i) {
    // Items are 140 bytes apart and their r4 words 4 bytes apart: item 2 lies at +280 and takes
    // the word at +8. Both array pointers are read again each time round.
    const uint32_t item = guest::load_u32(base, kItemSet + 4) + 140 * i;
    ctx.r4 = guest::load_u32(base, guest::load_u32(base, kItemSet + 8) + 4 * i);
    guest::call_virtual(ctx, base, item, 5);
  }
  if (first_prop_code(base)) draw_prop(ctx, base, kFirstProp);
  call_with(ctx, base, 0x825F3800, self, 0);
  if (tests_true(ctx, base, 0x825F3CC0)) draw_prop(ctx, base, kQuadProp);
  if (tests_true(ctx, base, 0x825F3E30)) {
    // A second gate: the prop's own method 1 must also answer nonzero.
    guest::call_virtual(ctx, base, kFlaggedProp, 1);
    if (guest::r32(ctx.r3) != 0) {
      // The same entry runs before and after the draw, so both calls belong together with the draw
      // between them.
      flagged_prop_draw_entry(ctx, base);
      draw_prop(ctx, base, kFlaggedProp);
      flagged_prop_draw_entry(ctx, base);
    }
  }
  if (tests_true(ctx, base, 0x825F4410)) draw_prop(ctx, base, kLateProp);
  call_with(ctx, base, 0x825E7868, self, 0);
  ctx.r3 = self;
  queue_entry(ctx, base, kQueuedPropsCommand);
  call_with(ctx, base, 0x825A75D0, kTransformRecord, 0);
  call_with(ctx, base, 0x825EB6C8, self, 0);
  call_with(ctx, base, 0x825F06A8, self, 0);
  call_with(ctx, base, 0x825F1298, self, 0);
  // Here the test is inverted: a zero answer leads to the copies, which are in place before the
  // closing routine runs.
  if (!tests_true(ctx, base, 0x82532CB8)) {
    guest::store_f32(base, 0x82B8CCDC, guest::load_f32(base, 0x821CE5A0));
    guest::store_f32(base, 0x82B8CD54, guest::load_f32(base, 0x821CE4BC));
    guest::call_indirect(ctx, base, 0x82531F68);
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825E6D40) { draw_hub(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E8E90) { queue_entry(ctx, base, kQueuedPropsCommand); }
PPC_FUNC_IMPL(__imp__sub_825E77A8) { event_test(ctx, base, kSlideEvent); }
