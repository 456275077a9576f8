// Draw submission by render pass: one drawable model part becomes render
// queue entries in the lists of the passes its description names, wrapped in
// pass filter, batch and depth-write nodes from the scratch ring.
#include "core/engine/shader_state.h"
#include "render/frame_services/draw_chain.h"
#include "render/render_helpers/render_queue.h"
#include "velra_pch.h"

using namespace velra::game::frame_services;
namespace rq = velra::game::render_helpers;
namespace engine = velra::game::engine;
using guest::r32;

namespace {

// Opacity at or below it: not drawn. Below the second: translucent.
constexpr guest::Global<guest::be<float>> kOpacityVisible{0x823E9434};
constexpr guest::Global<guest::be<float>> kOpacityOpaque{0x82063DE0};

// `DrawDescription` fields.
constexpr uint32_t kPerBatchMode = 72;
constexpr uint32_t kPassMask = 76;
constexpr uint32_t kExtraList = 80;
constexpr uint32_t kPartPoint = 96;

constexpr uint32_t kDepthPasses = 0x0A;
constexpr uint32_t kKeyPasses = 0x15;

// One part's submission: the object, its description and the entry flags.
struct Submission {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t object;
  uint32_t description;
  uint16_t flags;

  // Wraps x in a node of `size` bytes with class table `table`; x itself
  // when the ring gives no storage.
  uint32_t wrap(uint32_t size, uint32_t table, uint32_t x) {
    ctx.r3 = size;
    sub_8275A6E0(ctx, base);
    const uint32_t node = r32(ctx.r3);
    if (node == 0) return x;
    guest::store_u32(base, node, table);
    guest::store_u32(base, node + kNodeNext, x);
    return node;
  }
  uint32_t pass_filter(uint32_t pass) {
    const uint32_t node = wrap(16, kPassFilterNodeTable, object);
    if (node == object) return node;
    guest::store_u32(base, node + kNodeField8, description);
    guest::store_u32(base, node + kNodeField12, pass);
    return node;
  }

  // The point at p through the object's world matrix (asked anew each time).
  engine::Vec4 world_position(uint32_t p) {
    guest::call_virtual(ctx, base, object, kSlotWorldMatrix);
    const engine::Mat4 m = engine::load_mat4(base, r32(ctx.r3));
    return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                   engine::row(m, 3), guest::load_f32(base, p),
                                   guest::load_f32(base, p + 4), guest::load_f32(base, p + 8));
  }

  void queue_depth(uint32_t list, uint32_t argument, const engine::Vec4& pos) {
    rq::QueuedEntry e;
    e.callback = kObjectEntryCallback;
    e.argument = argument;
    e.flags = flags;
    for (int i = 0; i < 4; ++i) e.position[i] = pos[i];
    rq::add_render_queue_entry(ctx, base, rq::kRenderQueue, list, e);
  }
  void queue_keyed(uint32_t list, uint32_t argument, int32_t key) {
    rq::QueuedEntry e;
    e.callback = kObjectEntryCallback;
    e.argument = argument;
    e.flags = flags;
    e.key = key;
    rq::add_render_queue_entry(ctx, base, rq::kRenderQueue, list, e);
  }

  // The whole part, once per pass of its mask, each copy filtered to the
  // batches of its pass.
  void whole_part(uint32_t mask) {
    if (mask & kDepthPasses) {
      const engine::Vec4 pos = world_position(description + kPartPoint);
      if (guest::load_u32(base, description + kExtraList) != 0) {
        uint32_t node = wrap(12, kExtraListFilterNodeTable, object);
        if (node != object) guest::store_u32(base, node + kNodeField8, description);
        queue_depth(6, node, pos);
      }
      if (mask & 0x08) queue_depth(4, pass_filter(8), pos);
      if (mask & 0x02) queue_depth(2, pass_filter(2), pos);
    }
    if (mask & kKeyPasses) {
      // The key of the first batch; a description without batches has none,
      // and its keyed copies (which could take no batch) are not queued.
      const uint32_t first = table_entry(base, description, 0);
      if (first == 0) return;
      const int32_t key = static_cast<int32_t>(guest::load_u32(base, first + kBatchPassKey));
      if (mask & 0x01) queue_keyed(1, pass_filter(1), key);
      if (mask & 0x04) queue_keyed(3, pass_filter(4), key);
      if (mask & 0x10) queue_keyed(5, pass_filter(0x10), key);
    }
  }

  // Every batch of the object's container once in the list of its pass, and
  // once more in list 6 with depth writes off when flagged. A batch without
  // a `BatchPass` in the description is not queued.
  void per_batch() {
    guest::call_virtual(ctx, base, object, kSlotBatchContainer);
    const uint32_t container = r32(ctx.r3);
    if (container == 0) return;  // no container: no batches
    for (uint32_t i = 0; i < guest::load_u32(base, container + kTableCount); ++i) {
      const uint32_t batch =
          guest::load_u32(base, guest::load_u32(base, container + kTableEntries) + 4 * i);
      const uint32_t pass = table_entry(base, description, i);
      if (pass == 0) continue;
      uint32_t node = wrap(12, kBatchNodeTable, object);
      if (node != object) guest::store_u32(base, node + kNodeField8, batch);
      const uint32_t value = guest::load_u32(base, pass + kBatchPassValue);
      if (value & kDepthPasses) {
        const engine::Vec4 pos = world_position(pass + kBatchPassPoint);
        queue_depth(value == 8 ? 4 : 2, node, pos);
        if (guest::load_u32(base, pass + kBatchPassExtraList) != 0) {
          queue_depth(6, wrap(8, kDepthWriteOffNodeTable, node), pos);
        }
      } else {
        const uint32_t list = value == 1 ? 1 : value == 4 ? 3 : 5;
        queue_keyed(list, node, static_cast<int32_t>(guest::load_u32(base, pass + kBatchPassKey)));
      }
    }
  }
};

}  // namespace

// Queues one drawable part: r3 = the cell holding the draw object, r4 = its
// `DrawDescription`, r5 = entry flags (low 16 bits). Not drawn at all (r3 = 0)
// when its opacity is not above the visible limit; a translucent object goes
// unwrapped into the back-to-front list 4; otherwise whole-part or per-batch
// mode by the description. r3 = 1 whenever it is drawn, also when full lists
// dropped its entries.
PPC_FUNC_IMPL(__imp__sub_8275AF58) {
  guest::Frame frame(ctx, base, 0x90);
  Submission s{ctx, base, guest::load_u32(base, r32(ctx.r3)), r32(ctx.r4),
               static_cast<uint16_t>(ctx.r5)};
  guest::call_virtual(ctx, base, s.object, kSlotOpacity);
  const float opacity = static_cast<float>(ctx.f1);
  if (!(opacity > kOpacityVisible(base))) {
    ctx.r3 = 0;
    return;
  }
  if (opacity < kOpacityOpaque(base)) {
    s.queue_depth(4, s.object, s.world_position(s.description + kPartPoint));
  } else if (guest::load_u32(base, s.description + kPerBatchMode) == 0) {
    s.whole_part(guest::load_u32(base, s.description + kPassMask));
  } else {
    s.per_batch();
  }
  ctx.r3 = 1;
}
