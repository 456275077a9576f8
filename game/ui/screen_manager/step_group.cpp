// A step group: an object that owns four child step objects, hands them its
// argument, steps them every frame and finishes once all four have. Every
// state change goes through the transition routine of the object's routine
// table (slot +4, which stores the requested state); slot +12 steps an object.
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;

// The 16-byte step object: routine table, trigger byte, state, argument.
constexpr uint32_t kTrigger = 4;
constexpr uint32_t kState = 8;
constexpr uint32_t kArgumentWord = 12;
constexpr uint32_t kTransitionSlot = 1;  // table word +4
constexpr uint32_t kStepSlot = 3;        // table word +12
constexpr uint32_t kChildren = 4;
constexpr uint32_t kChildFinished = 9;
constexpr uint32_t kChildWaiting = 2;  // children 1 and 3 wait here for the start signal

uint32_t child(uint32_t group, uint32_t n) { return group + 16 * (n + 1); }
uint32_t state(const uint8_t* base, uint32_t object) { return load_u32(base, object + kState); }

void clear_trigger(uint8_t* base, uint32_t object) {
  if (guest::load_u8(base, object + kTrigger) != 0) guest::store_u8(base, object + kTrigger, 0);
}

void request(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t next) {
  ctx.r3 = object;
  ctx.r4 = next;
  guest::call_table_slot(ctx, base, load_u32(base, object), kTransitionSlot);
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Step of the group r3: state 0 asks for 2 (argument set) or 1; states 1 and
// 2 hand the argument to the four children and ask for 3; state 3 runs the
// children; 4 asks for 5; 5 is finished. r3 = 1 after an immediate request,
// 0 while running or after the last request, 2 once finished, 0 for a state
// above 5 (nothing touched).
PPC_FUNC_IMPL(__imp__sub_82599060) {
  const uint32_t group = guest::r32(ctx.r3);
  const uint32_t argument = load_u32(base, group + kArgumentWord);
  switch (state(base, group)) {
    case 0:
      clear_trigger(base, group);
      request(ctx, base, group, argument != 0 ? 2 : 1);
      ctx.r3 = 1;
      return;
    case 1:
    case 2:
      clear_trigger(base, group);
      for (uint32_t n = 0; n < kChildren; ++n)
        guest::store_u32(base, child(group, n) + kArgumentWord, argument);
      request(ctx, base, group, 3);
      ctx.r3 = 1;
      return;
    case 3:
      ctx.r3 = group;
      sub_825991F0(ctx, base);
      return;
    case 4:
      clear_trigger(base, group);
      request(ctx, base, group, 5);
      ctx.r3 = 0;
      return;
    case 5:
      clear_trigger(base, group);
      ctx.r3 = 2;
      return;
    default: ctx.r3 = 0; return;
  }
}

// Running state of the group r3: starts children 1 and 3 while they wait in
// state 2, steps the four children in order and asks for state 4 once all
// four are in state 9. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825991F0) {
  const uint32_t group = guest::r32(ctx.r3);
  clear_trigger(base, group);
  for (uint32_t n : {0u, 2u})
    if (state(base, child(group, n)) == kChildWaiting) request(ctx, base, child(group, n), 3);
  for (uint32_t n = 0; n < kChildren; ++n) {
    ctx.r3 = child(group, n);
    guest::call_table_slot(ctx, base, load_u32(base, child(group, n)), kStepSlot);
  }
  bool finished = true;
  for (uint32_t n = 0; n < kChildren && finished; ++n)
    finished = state(base, child(group, n)) == kChildFinished;
  if (finished) request(ctx, base, group, 4);
  ctx.r3 = 0;
}
