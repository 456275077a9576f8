// Draw steps of the animation managers: every node's attached draw object at
// the node's matrix, and every key of every part of every group of every node
// as an instance at key transform x group matrix x node placement. Two
// routines, one walk: they differ in how an object reaches the draw entries.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/animation_evaluators/object_draws.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;
using guest::load_u32;
using guest::r32;

constexpr uint16_t kInstanceFlags = 1;

struct ManagerDraw {
  bool chains;  // every object as a matrix draw command closed by a head-only command
};

constexpr ManagerDraw kDirect{false};
constexpr ManagerDraw kChained{true};

// Frame of the walk.
constexpr uint32_t kFrameSize = 0x260;
constexpr uint32_t kNodeBuffer = 0x70;
constexpr uint32_t kPlacement = 0xB0;
constexpr uint32_t kDrawn = 0xF0;      // an attached object's matrix
constexpr uint32_t kNodeCopy = 0x130;  // M, the source of its stack part
constexpr uint32_t kChain = 0x170;
constexpr uint32_t kScratch = 0x180;  // group, key and instance matrices

// A fresh chain with one matrix draw command of the object at `matrix`
// (closed by a head-only command when chaining), handed to the model draw.
void draw_chain(PPCContext& ctx, uint8_t* base, const ManagerDraw& v, uint32_t object,
                uint32_t chain, uint32_t matrix) {
  guest::at<DrawChain>(base, chain) = DrawChain{0, 0};
  ctx.r3 = object;
  ctx.r4 = chain;
  ctx.r5 = matrix;
  sub_825B4B50(ctx, base);
  if (v.chains) append_plain_command(ctx, base, chain);
  ctx.r3 = object;
  ctx.r4 = chain;
  sub_825B3F78(ctx, base);
}

void set_flags(uint8_t* base, uint32_t object, uint16_t flags) {
  auto& o = guest::at<SceneDrawObject>(base, object);
  o.draw_flags = flags;
  o.queue_key = 0;
}

void draw_attached(PPCContext& ctx, uint8_t* base, const ManagerDraw& v, uint32_t object,
                   const engine::Mat4& x, uint32_t scratch, uint32_t chain) {
  if (!v.chains) {
    give_object_transform(ctx, base, object, x);
    draw_object_at_once(ctx, base, object);
    return;
  }
  set_flags(base, object, kImmediateDraw);
  engine::store_mat4(base, scratch, x);
  draw_chain(ctx, base, v, object, chain, scratch);
}

void draw_instance(PPCContext& ctx, uint8_t* base, const ManagerDraw& v, uint32_t object,
                   uint32_t matrix, uint32_t chain) {
  set_flags(base, object, v.chains ? kImmediateDraw : kInstanceFlags);
  draw_chain(ctx, base, v, object, chain, matrix);
}

// Method +32 of the manager with M by value from r6 on: its last three
// doublewords copied into the caller's parameter area (+88) first.
void node_placement(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t node,
                    const engine::Mat4& m, uint32_t sp, uint32_t copy, uint32_t result) {
  engine::store_mat4(base, copy, m);
  ctx.r3 = engine::matrix_dword_address(sp, 3, 5);
  ctx.r4 = copy + 40;
  ctx.r5 = 24;
  sub_829EFE60(ctx, base);
  matrix_to_slots(ctx, base, sp, m, 3);
  call_manager(ctx, base, manager, kManagerNodeOutput, result, node);
}

void manager_draw(PPCContext& ctx, uint8_t* base, const ManagerDraw& v) {
  const uint32_t manager = r32(ctx.r3);
  if (manager_at(base, manager).node_count == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t sp = frame.sp();
  const uint32_t node_buffer = frame.local(kNodeBuffer), placement = frame.local(kPlacement),
                 drawn = frame.local(kDrawn), node_copy = frame.local(kNodeCopy),
                 chain = frame.local(kChain), scratch = frame.local(kScratch);

  for (uint32_t i = 0; i < manager_at(base, manager).node_count; ++i) {
    call_manager(ctx, base, manager, kManagerNodeMatrix, node_buffer, i);
    const engine::Mat4 w = engine::load_mat4(base, r32(ctx.r3));
    const NodeInput node = node_input(base, manager, i, w);
    const uint32_t rest_at = manager_at(base, manager).rest_nodes + sizeof(AnimationNodeRest) * i;
    const auto& rest = guest::at<AnimationNodeRest>(base, rest_at);
    if (rest.attachment != -1) {
      const uint32_t object = rest.draw_objects + sizeof(SceneDrawObject) * rest.attachment;
      draw_attached(ctx, base, v, object, rest.attach_mode == 0 ? w : node.matrix, drawn, chain);
    }
    node_placement(ctx, base, manager, i, node.matrix, sp, node_copy, placement);
    for_each_group_instance(ctx, base, manager, i, engine::load_mat4(base, placement), node.value,
                            true, scratch, [&](uint32_t target, uint32_t instance) {
                              draw_instance(ctx, base, v, target, instance, chain);
                            });
  }
}

}  // namespace

// Draw step of the manager r3: for every node its attached object (if any)
// through the object's matrix method and an immediate draw, then every key
// of every part of every group as an instance (draw flags 1) in a chain of
// its own.
PPC_FUNC_IMPL(__imp__sub_825AE108) { manager_draw(ctx, base, kDirect); }

// The same walk with every object, attached or instance, drawn at once as a
// matrix draw command closed by a head-only command.
PPC_FUNC_IMPL(__imp__sub_825AE920) { manager_draw(ctx, base, kChained); }
