// Object entries of the render queue and the methods of the draw-chain nodes:
// matrix publishing, batch filters by render pass, depth writes off and the
// batch draws of a part or of one batch.
#include "render/frame_services/draw_chain.h"

#include <algorithm>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_queue.h"
#include "velra_pch.h"

using namespace velra::game::frame_services;
namespace rq = velra::game::render_helpers;
namespace engine = velra::game::engine;
using guest::r32;

namespace {

constexpr uint32_t kDepthWriteState = 48;

// Publishes the node's `count` matrices (at +16, +80, +144) as transform
// slots 3, 4, 5, then asks the rest of the chain to prepare.
void publish_matrices(PPCContext& ctx, uint8_t* base, uint32_t count) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t node = r32(ctx.r3);
  for (uint32_t k = 0; k < count; ++k) {
    engine::pass_matrix(ctx, base, engine::load_mat4(base, node + 16 + 64 * k), 2);
    ctx.r3 = engine::kTransformSlots;
    ctx.r4 = 3 + k;
    sub_82740E08(ctx, base);
  }
  pass_on(ctx, base, node, kSlotPrepare);
}

// Takes batch r4 only when its `BatchPass` (looked up by the batch's number
// in the node's description) passes `test`; a number past the description's
// entries is refused.
template <typename Test>
void filter_batch(PPCContext& ctx, uint8_t* base, Test test) {
  const uint32_t node = r32(ctx.r3);
  const uint32_t batch = r32(ctx.r4);
  const uint32_t description = guest::load_u32(base, node + kNodeField8);
  const uint32_t pass = table_entry(base, description, guest::load_u32(base, batch));
  if (pass == 0 || !test(node, pass)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r4 = batch;
  pass_on(ctx, base, node, kSlotAccepts);
}

// Draws batch through the batch draw when the context accepts it.
void draw_if_accepted(PPCContext& ctx, uint8_t* base, uint32_t batch, uint32_t context) {
  ctx.r4 = batch;
  guest::call_virtual(ctx, base, context, kSlotAccepts);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = batch;
  ctx.r4 = context;
  sub_8275BDD0(ctx, base);
}

}  // namespace

// Queues the draw object held in the cell r3 as a 16-byte entry with key r5
// and flags r6 (low 16 bits) in list 1, 3 or 5 for selector r4 = 0, 1, 2.
// Another selector takes its 16 arena bytes and queues nothing. A full arena
// or list drops the entry. r3 = 1 always.
PPC_FUNC_IMPL(__imp__sub_8275BC68) {
  const uint32_t object = guest::load_u32(base, r32(ctx.r3));
  const uint32_t selector = r32(ctx.r4);
  rq::QueuedEntry entry;
  entry.callback = kObjectEntryCallback;
  entry.argument = object;
  entry.flags = static_cast<uint16_t>(ctx.r6);
  entry.key = static_cast<int32_t>(r32(ctx.r5));
  if (selector <= 2) {
    rq::add_render_queue_entry(ctx, base, rq::kRenderQueue, 1 + 2 * selector, entry);
  } else {
    auto& arena = rq::render_queue(base, rq::kRenderQueue).records[0];
    const uint32_t e = arena.next;
    arena.requests = arena.requests + 16;
    const uint32_t last = e + 15;
    if (last >= arena.begin && last < arena.begin + arena.capacity) arena.next = e + 16;
  }
  ctx.r3 = 1;
}

// The callback of every object entry: r4 = the draw object. When it is ready
// to draw (slot 2), it draws with itself as its context (slot 8).
PPC_FUNC_IMPL(__imp__sub_8275BD70) {
  const uint32_t object = r32(ctx.r4);
  guest::call_virtual(ctx, base, object, kSlotPrepare);
  if (r32(ctx.r3) == 0) return;
  ctx.r4 = object;
  guest::call_virtual(ctx, base, object, kSlotDraw);
}

// Prepare of `MatrixNode1`: publishes its +16 matrix as transform slot 3.
PPC_FUNC_IMPL(__imp__sub_8275AA18) { publish_matrices(ctx, base, 1); }

// Prepare of `MatrixNode2`: its +16 and +80 matrices as transform slots 3, 4.
PPC_FUNC_IMPL(__imp__sub_8275AAB0) { publish_matrices(ctx, base, 2); }

// Prepare of `MatrixNode3`: +16, +80, +144 as transform slots 3, 4, 5.
PPC_FUNC_IMPL(__imp__sub_8275AB70) { publish_matrices(ctx, base, 3); }

// Accepts of `PassFilterNode` (+8 description, +12 pass value): batches of
// that pass only.
PPC_FUNC_IMPL(__imp__sub_8275AC68) {
  filter_batch(ctx, base, [base](uint32_t node, uint32_t pass) {
    return guest::load_u32(base, pass + kBatchPassValue) ==
           guest::load_u32(base, node + kNodeField12);
  });
}

// Accepts of `ExtraListFilterNode` (+8 description): batches flagged for the
// extra list only.
PPC_FUNC_IMPL(__imp__sub_8275AD08) {
  filter_batch(ctx, base, [base](uint32_t, uint32_t pass) {
    return guest::load_u32(base, pass + kBatchPassExtraList) != 0;
  });
}

// Wants geometry of `DepthWriteOffNode`: turns depth writes off on the render
// context, then asks the rest of the chain with the same batch r4.
PPC_FUNC_IMPL(__imp__sub_8275ADA0) {
  const uint32_t node = r32(ctx.r3);
  const uint64_t batch = ctx.r4;
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = kDepthWriteState;
  ctx.r5 = 0;
  sub_8273C920(ctx, base);
  ctx.r4 = batch;
  pass_on(ctx, base, node, kSlotWantsGeometry);
}

// Draw of a part node (+8 a `ModelPart`): every batch the context r4 accepts
// goes through the batch draw (the count is read again after each batch);
// then the rest of the chain draws with the same context.
PPC_FUNC_IMPL(__imp__sub_8275A8F0) {
  const uint32_t node = r32(ctx.r3);
  const uint32_t context = r32(ctx.r4);
  const uint32_t part = guest::load_u32(base, node + kNodeField8);
  if (part != 0) {
    for (uint32_t i = 0; i < guest::load_u32(base, part + kTableCount); ++i) {
      draw_if_accepted(ctx, base, table_entry(base, part, i), context);
    }
  }
  const uint32_t next = guest::load_u32(base, node + kNodeNext);
  if (next == 0) return;
  ctx.r4 = context;
  guest::call_virtual(ctx, base, next, kSlotDraw);
}

// Draw of `BatchNode` (+8 one `DrawBatch`, 0 = none): its batch, when the
// context r4 accepts it.
PPC_FUNC_IMPL(__imp__sub_8275A9B0) {
  const uint32_t batch = guest::load_u32(base, r32(ctx.r3) + kNodeField8);
  if (batch == 0) return;
  draw_if_accepted(ctx, base, batch, r32(ctx.r4));
}
