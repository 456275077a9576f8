// Attachment draws of the animation managers: the objects attached to the
// nodes at the nodes' matrices, then every instance matrix list of every part
// with the part's draw object. Two routines, one walk: they differ in how a
// list is drawn (its own draw method or the camera-publishing draw).
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/animation_evaluators/object_draws.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;
using guest::r32;

constexpr uint32_t kInstanceListSize = 140;
constexpr uint32_t kListDrawSlot = 20 / 4;  // r4 = the part's draw object

struct AttachmentDraw {
  bool camera_draw;  // the camera-publishing draw, else the list's own method
};

constexpr AttachmentDraw kOwnMethod{false};
constexpr AttachmentDraw kCameraDraw{true};

constexpr uint32_t kFrameSize = 0xC0;
constexpr uint32_t kNodeBuffer = 0x70;

void draw_list(PPCContext& ctx, uint8_t* base, const AttachmentDraw& v, uint32_t list,
               uint32_t object) {
  ctx.r3 = list;
  ctx.r4 = object;
  if (v.camera_draw) {
    sub_825AC118(ctx, base);
  } else {
    guest::call_virtual(ctx, base, list, kListDrawSlot);
  }
}

void attachment_draw(PPCContext& ctx, uint8_t* base, const AttachmentDraw& v) {
  const uint32_t manager = r32(ctx.r3);
  if (manager_at(base, manager).active == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t node_buffer = frame.local(kNodeBuffer);

  for (uint32_t i = 0; i < manager_at(base, manager).node_count; ++i) {
    const uint32_t rest_at = manager_at(base, manager).rest_nodes + sizeof(AnimationNodeRest) * i;
    if (guest::at<AnimationNodeRest>(base, rest_at).attachment == -1) continue;
    ctx.r3 = node_buffer;
    ctx.r4 = manager;
    ctx.r5 = i;
    guest::call_table_slot(ctx, base, manager_at(base, manager).methods, kManagerNodeMatrix / 4);
    const engine::Mat4 w = engine::load_mat4(base, r32(ctx.r3));
    const auto& rest = guest::at<AnimationNodeRest>(base, rest_at);
    const uint32_t object = rest.draw_objects + sizeof(SceneDrawObject) * rest.attachment;
    give_object_transform(
        ctx, base, object,
        rest.attach_mode == 0 ? w : engine::multiply(engine::load_mat4(base, rest_at), w));
    draw_object_at_once(ctx, base, object);
  }

  for (uint32_t j = 0; j < manager_at(base, manager).part_count; ++j) {
    const auto& m = manager_at(base, manager);
    const uint32_t entry = m.part_entries + sizeof(AnimationPartEntry) * j;
    const uint32_t object = guest::at<AnimationPartDescriptor>(
                                base, m.part_descriptors + sizeof(AnimationPartDescriptor) * j)
                                .draw_object;
    for (uint32_t k = 0; k < guest::at<AnimationPartEntry>(base, entry).list_count; ++k) {
      const uint32_t list =
          guest::at<AnimationPartEntry>(base, entry).lists + kInstanceListSize * k;
      draw_list(ctx, base, v, list, object);
    }
  }
}

}  // namespace

// Draws the manager r3 when it runs: every attached node object at its
// node's matrix (or rest x node matrix, by the attach mode) at once, then
// every instance matrix list of every part through the list's method +20
// with the part's draw object.
PPC_FUNC_IMPL(__imp__sub_825B07E8) { attachment_draw(ctx, base, kOwnMethod); }

// The same walk with every list drawn by the camera-publishing draw.
PPC_FUNC_IMPL(__imp__sub_825B0B30) { attachment_draw(ctx, base, kCameraDraw); }
