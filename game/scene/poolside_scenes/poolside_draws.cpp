// The poolside scene's prop list, the state-dependent draws of its props 3,
// 4 and 5, and the draws of its four animated element groups.
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/poolside_scenes/poolside_prop_lists.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kPropCallbacks = 0x82E3A890;  // 13 entries of 16 bytes
constexpr uint32_t kPropCallbackCount = 13;
constexpr uint32_t kDefaultExclusions = 0x82B7F2A0;
constexpr uint32_t kDefaultExclusionCount = 109;

// The callback entries of prop i, in table order.
void prop_callbacks(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t i) {
  prop_callback_entries(ctx, base, object, i, kPropCallbacks, kPropCallbackCount);
}

constexpr PropDrawRow kPoolsideProps{.prop_count = 189,
                                     .exclusions = kDefaultExclusions,
                                     .exclusion_count = kDefaultExclusionCount,
                                     .miss_resets = true,
                                     .draw_clears_r5 = true,
                                     .props_only = true,
                                     .before_prop = prop_callbacks};

constexpr uint32_t kEventMode = 0x833B4C68;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kStateId = 0x833B4C6E;
constexpr uint32_t kPhotoArmed = 0x83CAF200;
constexpr uint32_t kPhotoShown = 0x83CAF230;

constexpr uint32_t kPropCommand = 0x825B49E8;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kMarkParts = 0x825B4D90;
constexpr uint32_t kScratchAlloc = 0x8275A6E0;
constexpr uint32_t kStateNodeKind = 0x822A790C;

}  // namespace

namespace poolside {

// Resets the prop to draw word 0 and variant 2, clears the two-word list head and runs the command
// routine on both. The returned guest address of the prop is what queue_list needs once the caller
// has added its own nodes.
uint32_t open_pass_list(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t index,
                        uint32_t list) {
  const uint32_t prop = scene_prop(base, object, index);
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_word = 0;
  p.draw_variant = 2;
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  ctx.r3 = prop;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kPropCommand);
  return prop;
}

// Takes 4 * count bytes from the scratch allocator, copies the words in and appends the node to
// the list: three words ask for 12 bytes, six for 24.
void append_scratch_node(PPCContext& ctx, uint8_t* base, uint32_t list, const uint32_t* words,
                         uint32_t count) {
  ctx.r3 = 4 * count;
  guest::call_indirect(ctx, base, kScratchAlloc);
  const uint32_t node = guest::r32(ctx.r3);
  // A zero address leaves nowhere to write, so the copy is skipped; append_command is still
  // called, with node 0.
  if (node != 0) {
    for (uint32_t w = 0; w < count; ++w) store_u32(base, node + 4 * w, words[w]);
  }
  animation_evaluators::append_command(base, list, node);
}

void queue_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list) {
  ctx.r3 = prop;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kQueueModelDraw);
}

}  // namespace poolside

namespace {

using poolside::open_pass_list;
using poolside::queue_list;

// A 24-byte state node appended to the list.
void append_state_node(PPCContext& ctx, uint8_t* base, uint32_t list) {
  const uint32_t words[6] = {kStateNodeKind, 0, 17, 0, 1, 0};
  poolside::append_scratch_node(ctx, base, list, words, 6);
}

void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t on) {
  ctx.r3 = prop;
  ctx.r4 = on;
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, kMarkParts);
}

// State 26 of an event: props 4 and 5; state 23: prop 3, each with a state
// node. Outside an event: prop 3 highlighted while the photo flags are set.
void special_props(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  // The two list heads are 8 bytes apart, the size of one head, so the lists of props 4 and 5 can
  // be open at the same time.
  const uint32_t la = frame.local(96), lb = frame.local(104);
  const bool playing =
      guest::load_u8(base, kEventMode) == 1 || guest::load_u8(base, kGameMode) == 2;
  if (playing) {
    const uint16_t state = guest::load_u16(base, kStateId);
    if (state == 26) {
      // Both props get their variant and draw word before the first list is opened, so prop 5 is
      // already set when prop 4's command routine runs. open_pass_list then writes the same values
      // again.
      for (const uint32_t index : {4u, 5u}) {
        auto& p = guest::at<ScenePropObject>(base, scene_prop(base, object, index));
        p.draw_variant = 2;
        p.draw_word = 0;
      }
      const uint32_t p4 = open_pass_list(ctx, base, object, 4, la);
      const uint32_t p5 = open_pass_list(ctx, base, object, 5, lb);
      append_state_node(ctx, base, la);
      append_state_node(ctx, base, lb);
      // Both lists are complete, state node included, before either is queued.
      queue_list(ctx, base, p4, la);
      queue_list(ctx, base, p5, lb);
    } else if (state == 23) {
      const uint32_t p3 = open_pass_list(ctx, base, object, 3, la);
      append_state_node(ctx, base, la);
      queue_list(ctx, base, p3, la);
    }
    // Any other state draws none of the three props, and the photo flags are not looked at while
    // an event or game mode 2 is on.
    return;
  }
  if (load_u32(base, kPhotoArmed) == 0 || load_u32(base, kPhotoShown) == 0) return;
  const uint32_t p3 = open_pass_list(ctx, base, object, 3, la);
  auto& p = guest::at<ScenePropObject>(base, p3);
  // Bit 0 and the part marks are set after the list is opened and cover only the queue call. Both
  // are undone right after it, so the highlight does not stay on the prop for later draws.
  p.flags = p.flags | 1u;
  mark_parts(ctx, base, p3, 1);
  queue_list(ctx, base, p3, la);
  p.flags = p.flags & ~1u;
  mark_parts(ctx, base, p3, 0);
}

constexpr uint32_t kElementGroups = 0x83C67F60;  // four of 24 bytes
constexpr uint32_t kDrawFlags = 0x8398509C;
constexpr uint32_t kAlternativeBits = 0xA;
constexpr uint32_t kAlternativeDraw = 0x825AC118;
constexpr uint32_t kElementDrawSlot = 5;

// r4 = 0: each element's own draw (slot 5); else the alternative draw with
// the flag bits set around each call.
void element_groups(PPCContext& ctx, uint8_t* base) {
  const bool alternative = guest::r32(ctx.r4) != 0;
  for (uint32_t g = 0; g < 4; ++g) {
    const uint32_t group = kElementGroups + 24 * g;
    // The loop below tests the count only at its end, so an empty group has to be skipped here.
    if (load_u32(base, group + 16) == 0) continue;
    // The count is read again after every element; the first always runs.
    int32_t k = 0;
    do {
      // Elements are 140 bytes and the argument is the third word of a 12-byte row: k = 2 gives
      // the element at +280 and the word at +32 of the row table.
      const uint32_t element = load_u32(base, group + 8) + 140 * static_cast<uint32_t>(k);
      const uint32_t argument = load_u32(base, load_u32(base, group + 12) + 12 * k + 8);
      ctx.r3 = element;
      ctx.r4 = argument;
      if (!alternative) {
        guest::call_virtual(ctx, base, element, kElementDrawSlot);
      } else {
        store_u32(base, kDrawFlags, load_u32(base, kDrawFlags) | kAlternativeBits);
        guest::call_indirect(ctx, base, kAlternativeDraw);
        // The flag word is read again after the draw, so other bits changed meanwhile survive.
        // Bits 1 and 3 end up clear even if they were set before: 0x13 becomes 0x1B for the call
        // and 0x11 afterwards.
        store_u32(base, kDrawFlags, load_u32(base, kDrawFlags) & ~kAlternativeBits);
      }
      ++k;
    } while (k < static_cast<int32_t>(load_u32(base, group + 16)));
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// The 189 props: their callback entries, then the default draw unless excluded.
PPC_FUNC_IMPL(__imp__sub_825E7868) { prop_draw(ctx, base, kPoolsideProps); }
// Also reached by address from the camera pass, whose list of scene draws starts with this routine
// and passes the scene in r3.
PPC_FUNC_IMPL(__imp__sub_825EB6C8) { special_props(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825F2200) { element_groups(ctx, base); }
