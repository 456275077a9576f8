// A model part driven by a chain: every vertex bound once to a node by its x
// coordinate, with its offset from that node's rest position; every frame
// the deformed positions written into one of the part's two write buffers,
// which then becomes the one drawn.
#include "core/engine/shader_state.h"
#include "core/engine/vector_lanes.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/animation_evaluators/chains.h"
#include "scene/animation_evaluators/part_buffers.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;
namespace vm = velra::game::model_slots;
namespace lanes = velra::game::engine::lanes;
using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

// Lock records on the guest stack: the source (rest) buffer and the
// destination (write) buffer.
constexpr uint32_t kSourceRecord = 80, kDestinationRecord = 88;

struct Element {
  uint32_t record, stride, count;
};
Element element_of(uint8_t* base, uint32_t element) {
  const auto& e = guest::at<ElementRecord>(base, element);
  return {element, guest::at<GeometryRecord>(base, e.geometry).stride, e.vertex_count};
}

// The node of a vertex at x: trunc((x + rest x K2) x (1 / rest)); anything
// above the last node as an unsigned number (every negative k too) is the
// last node.
uint32_t node_of_x(uint8_t* base, uint32_t params, float x, uint32_t n) {
  const float rest = load_f32(base, params);
  const float shifted = vm::flush(guest::fma(rest, load_f32(base, kChainK2), x));
  const auto k = static_cast<uint32_t>(guest::to_s32(vm::flush(shifted * vm::flush(1.0f / rest))));
  return k > n - 1 ? n - 1 : k;
}

}  // namespace

// Bind part r4 of the model in asset slot r7 to the chain r3: r5 = a word
// kept at +80, r6 = the binding buffer, laid out as the node index of every
// vertex of every element, padding to 16 bytes, the offset of every vertex
// from its node's rest position, then the node matrices. r3 = the bytes laid
// out. A missing part (or an empty slot) binds no vertex.
PPC_FUNC_IMPL(__imp__sub_825B1990) {
  const uint32_t sim = r32(ctx.r3), part = r32(ctx.r4), buffer = r32(ctx.r6);
  const uint32_t slot = r32(ctx.r7);
  auto& chain = guest::at<ChainSim>(base, sim);
  chain.part_index = part;
  chain.binding_word = r32(ctx.r5);
  chain.asset_slot = slot;
  chain.node_indices = buffer;
  const uint32_t params = chain.params;
  const uint32_t n = load_u32(base, params + 20), rest_table = load_u32(base, params + 24);
  const uint32_t data = slot_model_data(base, slot);
  const auto elements = data == 0 ? std::nullopt : part_elements(base, data, part);
  guest::Frame frame(ctx, base, 128);
  const uint32_t record = frame.local(kSourceRecord);
  uint32_t cursor = buffer;
  for (const uint32_t e : elements.value_or(std::vector<uint32_t>{})) {
    const Element el = element_of(base, e);
    const uint32_t source =
        lock_part_buffer(ctx, base, record, rest_buffer_header(base, data, e), kPartBufferRead);
    for (uint32_t j = 0; j < el.count; ++j, cursor += 4) {
      store_u32(base, cursor, node_of_x(base, params, load_f32(base, source + j * el.stride), n));
    }
    unlock_part_buffer(ctx, base, record);
  }
  uint32_t offsets = (cursor + 15) & ~15u;
  chain.vertex_offsets = offsets;
  for (const uint32_t e : elements.value_or(std::vector<uint32_t>{})) {
    const Element el = element_of(base, e);
    const uint32_t source =
        lock_part_buffer(ctx, base, record, rest_buffer_header(base, data, e), kPartBufferRead);
    for (uint32_t j = 0; j < el.count; ++j, offsets += 16) {
      const uint32_t at = source + j * el.stride;
      const Vec4 v{load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8),
                   load_f32(base, kChainK4)};
      const uint32_t k = load_u32(base, buffer + 4 * j);
      vm::store_vec4(base, offsets, vm::sub(v, vm::load_vec4(base, rest_table + 16 * k)));
    }
    unlock_part_buffer(ctx, base, record);
  }
  chain.node_matrices = offsets;
  ctx.r3 = offsets + 64 * n - buffer;
}

// Deform the bound part of the chain r3: for every element, the write buffer
// of the toggle becomes the drawn one and receives, for every vertex, its
// rest position moved by its node's displacement and turned offset; the
// toggle then flips unless a flip-only frame came before. Nothing while the
// slot is empty or the part is missing.
PPC_FUNC_IMPL(__imp__sub_825B2380) {
  const uint32_t sim = r32(ctx.r3);
  auto& chain = guest::at<ChainSim>(base, sim);
  if (load_u32(base, kAssetSlotTable + 4 * chain.asset_slot) == 0) return;
  const uint32_t data = slot_model_data(base, chain.asset_slot);
  const auto elements = part_elements(base, data, chain.part_index);
  if (!elements) return;
  const uint32_t params = chain.params, nodes = chain.nodes;
  const uint32_t rest_table = load_u32(base, params + 24);
  guest::Frame frame(ctx, base, 128);
  const uint32_t source_record = frame.local(kSourceRecord);
  const uint32_t destination_record = frame.local(kDestinationRecord);
  for (const uint32_t e : *elements) {
    const Element el = element_of(base, e);
    const uint32_t source = lock_part_buffer(ctx, base, source_record,
                                             rest_buffer_header(base, data, e), kPartBufferRead);
    const uint32_t destination =
        lock_part_buffer(ctx, base, destination_record,
                         select_write_buffer(base, data, e, chain.toggle), kPartBufferWrite);
    for (uint32_t j = 0; j < el.count; ++j) {
      const uint32_t k = load_u32(base, chain.node_indices + 4 * j);
      const lanes::Lanes offset = lanes::load_vec(base, chain.vertex_offsets + 16 * j);
      const Vec4 off = lanes::vec(offset);
      const lanes::Lanes d = lanes::sub(lanes::load_vec(base, chain_node(nodes, k)),
                                        lanes::load_vec(base, rest_table + 16 * k));
      const lanes::Lanes turned = lanes::transform_point(
          lanes::load_mat4(base, chain.node_matrices + 64 * k), off[0], off[1], off[2]);
      const Vec4 w = lanes::vec(lanes::sub(lanes::add(turned, d), offset));
      const uint32_t from = source + j * el.stride, to = destination + j * el.stride;
      for (uint32_t l = 0; l < 3; ++l) {
        guest::store_f32(base, to + 4 * l, load_f32(base, from + 4 * l) + w[l]);
      }
    }
    unlock_part_buffer(ctx, base, destination_record);
    unlock_part_buffer(ctx, base, source_record);
  }
  if (chain.flip_mark == 0) chain.toggle = chain.toggle ^ 1;
  chain.flip_mark = 0;
}

// Flip only: the chain r3's toggle flips and the flip mark is set; every
// element of the bound part is drawn from the new write buffer, which is
// locked and unlocked without a vertex written. The part is not followed
// while the slot is empty.
PPC_FUNC_IMPL(__imp__sub_825B2F08) {
  constexpr PartFlipOffsets kChainFlip{offsetof(ChainSim, part_index),
                                       offsetof(ChainSim, asset_slot),
                                       offsetof(ChainSim, flip_mark), offsetof(ChainSim, toggle)};
  flip_part_buffers(ctx, base, r32(ctx.r3), kChainFlip);
}
