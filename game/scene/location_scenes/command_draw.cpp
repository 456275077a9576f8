// The command draw engine (see command_draw.h).
#include "scene/location_scenes/command_draw.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

constexpr uint32_t kAnimatedDraw = 0x825AE108;
constexpr uint32_t kScratchTake = 0x8275A6E0;
constexpr uint32_t kItemListDraw = 0x825C8578;
// Two words: the descriptor at +0 and the next link at +4.
constexpr uint32_t kNodeSize = 8;
constexpr uint32_t kPublishTransform = 0x82740E08;
constexpr uint32_t kQueuePropCommand = 0x825B49E8;  // r4 = the command list, r5 = 0
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kPublishedSlot = 2;
// The 8-byte node plus an owner word at +8; append_scratch_node tests for this size to decide
// whether that word exists.
constexpr uint32_t kArgumentCommandSize = 12;
constexpr uint16_t kListDraw = 2;

}  // namespace

namespace {

// A node {descriptor, next 0} of `size` bytes from the scratch ring, with
// the owner in its third word when it has one; appended to the list, or
// left out when the ring gives none.
void append_scratch_node(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t size,
                         uint32_t descriptor, uint32_t owner) {
  // r3 carries the size in and the node's address out, so the caller's r3 is lost here.
  ctx.r3 = size;
  guest::call_indirect(ctx, base, kScratchTake);
  const uint32_t node = guest::r32(ctx.r3);
  // Leaves before any store, so the list keeps its earlier commands and the caller can still queue
  // the prop.
  if (node == 0) return;
  guest::store_u32(base, node, descriptor);
  // The node becomes the list's tail, so its link has to be 0 before it is appended.
  guest::store_u32(base, node + 4, 0);
  // In an 8-byte node, +8 is already past the end, so the owner is stored only in the 12-byte
  // form.
  if (size == kArgumentCommandSize) guest::store_u32(base, node + 8, owner);
  animation_evaluators::append_command(base, list, node);
}

}  // namespace

// The owner argument 0 is a filler: at size 8 it is not written.
void append_closing_command(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t descriptor) {
  append_scratch_node(ctx, base, list, kNodeSize, descriptor, 0);
}

void append_owned_command(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t command_class,
                          uint32_t owner) {
  append_scratch_node(ctx, base, list, kArgumentCommandSize, command_class, owner);
}

void command_draw(PPCContext& ctx, uint8_t* base, const CommandDrawRow& row) {
  // Read before anything else, because the calls below reuse r3 for their own arguments.
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  // Tested first, so a row that also sets self_variant or props still draws just this one prop.
  if (row.owned_prop != 0) {
    open_prop_command_list(ctx, base, row.owned_prop, list);
    append_owned_command(ctx, base, list, row.descriptor, object);
    begin_prop_highlight(ctx, base, row.owned_prop);
    queue_prop_model_draw(ctx, base, row.owned_prop, list);
    end_prop_highlight(ctx, base, row.owned_prop);
    return;
  }
  if (row.self_variant != 0) {
    auto& prop = guest::at<ScenePropObject>(base, object);
    // Set before the list is opened and cleared only after the model draw is queued, so both steps
    // run with the row's variant.
    prop.draw_variant = row.self_variant;
    prop.draw_word = 0;
    open_prop_command_list(ctx, base, object, list);
    append_closing_command(ctx, base, list, row.descriptor);
    queue_prop_model_draw(ctx, base, object, list);
    prop.draw_variant = 0;
    prop.draw_word = 0;
    return;
  }
  if (row.animated != 0) {
    ctx.r3 = row.animated;
    guest::call_indirect(ctx, base, kAnimatedDraw);
  }
  // The row holds the address of the index words, not the indices: with prop_count 3, the words at
  // props, props + 4 and props + 8 are read anew at each draw. A count of 0 draws nothing here.
  for (uint32_t k = 0; k < row.prop_count; ++k) {
    const uint32_t prop = scene_prop(base, object, guest::load_u32(base, row.props + 4 * k));
    open_prop_command_list(ctx, base, prop, list);
    append_closing_command(ctx, base, list, row.descriptor);
    queue_prop_model_draw(ctx, base, prop, list);
  }
}

void published_prop_callback(PPCContext& ctx, uint8_t* base, const PublishedPropCallbackRow& row) {
  // Taken before r4 is reused for the slot number below.
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t list = frame.local(0x90);
  engine::pass_matrix(ctx, base, kIdentityMatrix, 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = kPublishedSlot;
  guest::call_indirect(ctx, base, kPublishTransform);

  // Here the row's value is the prop index itself, with no word to load it from.
  const uint32_t prop = scene_prop(base, object, row.prop);
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_word = 0;
  p.draw_variant = kListDraw;
  // Both words of the list are zeroed first, so the prop command starts from an empty list.
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = prop;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kQueuePropCommand);

  append_owned_command(ctx, base, list, row.command_class, object);
  // Both arguments are loaded again, since taking the scratch node overwrote r3.
  ctx.r3 = prop;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kQueueModelDraw);
}

void draw_item_lists(PPCContext& ctx, uint8_t* base, uint32_t object,
                     std::span<const uint32_t> lists, uint32_t mode) {
  for (uint32_t item_list : lists) {
    // The argument registers are set anew for each list, as a call may change them; an empty span
    // makes no call.
    ctx.r3 = item_list;
    ctx.r4 = object;
    ctx.r5 = mode;
    guest::call_indirect(ctx, base, kItemListDraw);
  }
}

}  // namespace velra::game::location_scenes
