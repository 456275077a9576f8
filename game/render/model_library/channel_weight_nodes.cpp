// Channel weight nodes of the model library: each `ChannelBlock` holds one
// animated weight per extra vertex stream of a lobby character's part
// (channel 0 is the base stream). The `DrawPart` keeps every binding's list of
// active channels, strongest first, and at draw time turns a binding into a
// one-frame node of the draw chain (scratch ring) that binds up to three
// weighted streams of the batch's mesh, selects the declaration and shader
// modes for that stream count and writes the four blend weights into the
// device. The neutral nodes put the base state back.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "velra_pch.h"
#include "guest.h"
#include "render/model_library/model_library.h"

namespace {

using guest::be;
using guest::r32;
using velra::game::ChannelBlock;
using velra::game::DrawBinding;

constexpr uint32_t kK0 = velra::game::kLibraryZero;  // no weight: the base value of a channel
constexpr uint32_t kK1 = velra::game::kLibraryUnit;  // the full weight of the base stream
constexpr uint32_t kGpuDeviceWord = 0x83DC4F30;      // RenderContext +72
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kBlendWeights = 2576;  // device +2576..+2588: w0..w3
constexpr uint64_t kBlendWeightsDirty = 0x0008000000000000ull;

constexpr uint32_t kBaseWeightNodeTable = 0x823E99B4;
constexpr uint32_t kDefaultWeightNodeTable = 0x823E99D8;
constexpr uint32_t kEmptyWeightNodeTable = 0x823E99FC;
constexpr uint32_t kChannelWeightNodeTable = 0x823E9A20;

// The refresh lists at most this many channels: the strongest ones.
constexpr size_t kListLimit = 63;
// A node collects at most 64 channels and keeps 3 (bindings of fewer than 4
// channels) or 7 of them.
constexpr uint32_t kCollectLimit = 64;
constexpr uint32_t kSmallNodeSize = 36;
constexpr uint32_t kLargeNodeSize = 68;
// Weighted streams bound beside the base stream.
constexpr uint32_t kStreamLimit = 3;

struct ModelMesh {
  be<uint32_t> streams;       // +0 16-byte vertex-buffer references
  be<uint32_t> stream_count;  // +4
  uint8_t pad[36];
  be<uint32_t> declaration;      // +44 in use
  be<uint32_t> declarations[4];  // +48 + 4(k - 1): the first k streams
};
static_assert(offsetof(ModelMesh, declaration) == 44);
static_assert(offsetof(ModelMesh, declarations) == 48);

uint32_t new_node(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t table) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  const uint32_t node = r32(ctx.r3);
  guest::store_u32(base, node, table);
  guest::store_u32(base, node + 4, 0);
  ctx.r3 = node;
  return node;
}

uint32_t device(const uint8_t* base) { return guest::load_u32(base, kGpuDeviceWord); }

void select_modes(PPCContext& ctx, uint8_t* base, uint32_t k) {
  ctx.r3 = kShaderStateCache;
  ctx.r4 = k;
  sub_8273EFB0(ctx, base);
  ctx.r3 = kShaderStateCache;
  ctx.r4 = k;
  sub_8273F078(ctx, base);
}

// Writes w0..w3 (as bit patterns) and marks the weights dirty.
void write_weights(uint8_t* base, const uint32_t (&weights)[4]) {
  const uint32_t d = device(base);
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, d + kBlendWeights + 4 * i, weights[i]);
  guest::store_u64(base, d, guest::load_u64(base, d) | kBlendWeightsDirty);
}

// Returns next's slot 3 with r4 = the batch, or 1 without a next.
void next_accepts(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t batch) {
  const uint32_t next = guest::load_u32(base, node + 4);
  if (next == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r4 = batch;
  guest::call_virtual(ctx, base, next, 3);
}

// The neutral methods: the base state, a declaration rule, and the chain.
enum class Declaration { kKeep, kOneStreamWhenSeveral, kOneStream };
enum class Tail { kAccepts, kAfterBatch };
struct NeutralMethod {
  Declaration declaration;
  Tail tail;
};

void neutral(PPCContext& ctx, uint8_t* base, const NeutralMethod& method) {
  const uint32_t node = r32(ctx.r3);
  const uint32_t batch = r32(ctx.r4);
  const uint32_t mesh_address = guest::load_u32(base, batch + 12);
  select_modes(ctx, base, 1);
  const uint32_t k0 = guest::load_u32(base, kK0);
  write_weights(base, {guest::load_u32(base, kK1), k0, k0, k0});
  auto& mesh = guest::at<ModelMesh>(base, mesh_address);
  if (method.declaration == Declaration::kOneStream ||
      (method.declaration == Declaration::kOneStreamWhenSeveral && mesh.stream_count >= 2)) {
    mesh.declaration = mesh.declarations[0];
  }
  if (method.tail == Tail::kAccepts) {
    next_accepts(ctx, base, node, batch);
    return;
  }
  const uint32_t next = guest::load_u32(base, node + 4);
  if (next != 0) {
    ctx.r4 = batch;
    guest::call_virtual(ctx, base, next, 5);
  }
}

constexpr NeutralMethod kAcceptKeepingDeclaration{Declaration::kKeep, Tail::kAccepts};
constexpr NeutralMethod kAcceptWithSeveralStreams{Declaration::kOneStreamWhenSeveral,
                                                  Tail::kAccepts};
constexpr NeutralMethod kAcceptOneStream{Declaration::kOneStream, Tail::kAccepts};
constexpr NeutralMethod kAfterBatch{Declaration::kOneStream, Tail::kAfterBatch};

}  // namespace

// Refreshes the active-channel list of a binding (r3) when its block changed:
// the channels other than the base whose values differ from K0 (a NaN
// included), in descending order of magnitude, later channels first among
// equal magnitudes. At most the 63 strongest are listed; the table of a
// binding has room for every channel of its block.
PPC_FUNC_IMPL(__imp__sub_8275F278) {
  auto& binding = guest::at<DrawBinding>(base, r32(ctx.r3));
  auto& block = guest::at<ChannelBlock>(base, binding.block);
  if (block.changed == 0) return;
  struct Entry {
    uint32_t channel;
    float magnitude;
  };
  std::vector<Entry> list;
  const float k0 = guest::load_f32(base, kK0);
  const uint32_t n = block.count;
  const uint32_t values = block.values;
  for (uint32_t j = 1; j < n; ++j) {
    const float v = guest::load_f32(base, values + 4 * j);
    if (v == k0) continue;
    const float magnitude = std::fabs(v);
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const Entry& e) { return !(e.magnitude > magnitude); });
    if (list.size() == kListLimit) {
      if (at == list.end()) continue;  // weaker than every listed channel
      list.pop_back();
    }
    list.insert(at, Entry{j, magnitude});
  }
  const uint32_t table = binding.channels;
  for (size_t k = 0; k < list.size(); ++k) {
    guest::store_u32(base, table + 4 * static_cast<uint32_t>(k), list[k].channel);
  }
  binding.active = static_cast<uint32_t>(list.size());
  block.changed = 0;
}

// Refreshes every binding of the draw part r3's dense table (+8), as many as
// its own slot 4 answers.
PPC_FUNC_IMPL(__imp__sub_8275EA70) {
  const uint32_t part = r32(ctx.r3);
  for (uint32_t k = 0;; ++k) {
    guest::call_virtual(ctx, base, part, 4);
    if (k >= r32(ctx.r3)) break;
    ctx.r3 = guest::load_u32(base, guest::load_u32(base, part + 8) + 4 * k);
    sub_8275F278(ctx, base);
  }
}

// The weight node of entry r4 of the draw part r3: a base node when the entry
// has fewer than two channels, else the node of its binding (after the part's
// own slot 3).
PPC_FUNC_IMPL(__imp__sub_8275EBE0) {
  const uint32_t part = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  ctx.r4 = index;
  guest::call_virtual(ctx, base, part, 6);
  if (r32(ctx.r3) < 2) {
    new_node(ctx, base, 8, kBaseWeightNodeTable);
    return;
  }
  guest::call_virtual(ctx, base, part, 3);
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, part + 16) + 4 * index);
  sub_8275F3B8(ctx, base);
}

// A new default weight node; r3 = the node.
PPC_FUNC_IMPL(__imp__sub_8275F220) { new_node(ctx, base, 8, kDefaultWeightNodeTable); }

// The node of a binding r3: empty without active channels, else a channel
// node with the strongest channels and their current weights (3 for a binding
// of fewer than four channels, else up to 7).
PPC_FUNC_IMPL(__imp__sub_8275F3B8) {
  const auto& binding = guest::at<DrawBinding>(base, r32(ctx.r3));
  const uint32_t n = binding.active;
  if (n == 0) {
    new_node(ctx, base, 8, kEmptyWeightNodeTable);
    return;
  }
  const uint32_t table = binding.channels;
  const uint32_t values = guest::at<ChannelBlock>(base, binding.block).values;
  const uint32_t m = std::min(n, kCollectLimit);
  const bool small = n < 4;
  const uint32_t p = std::min(m, small ? 3u : 7u);
  const uint32_t node =
      new_node(ctx, base, small ? kSmallNodeSize : kLargeNodeSize, kChannelWeightNodeTable);
  guest::store_u32(base, node + 8, p);
  for (uint32_t k = 0; k < p; ++k) {
    const uint32_t channel = guest::load_u32(base, table + 4 * k);
    guest::store_u32(base, node + 12 + 8 * k, channel);
    guest::store_u32(base, node + 16 + 8 * k, guest::load_u32(base, values + 4 * channel));
  }
  ctx.r3 = node;
}

// Slot 3 of a channel weight node (r3) for the batch r4: binds the node's
// weighted streams that have a vertex buffer as streams 1 to 3, selects the
// declaration and shader modes of that stream count, writes the blend weights
// (the base stream takes what the others leave) and asks the next node.
PPC_FUNC_IMPL(__imp__sub_8275F028) {
  const uint32_t node = r32(ctx.r3);
  const uint32_t batch = r32(ctx.r4);
  const uint32_t mesh_address = guest::load_u32(base, batch + 12);
  auto& mesh = guest::at<ModelMesh>(base, mesh_address);
  const uint32_t zero = std::bit_cast<uint32_t>(0.0f);
  uint32_t weights[4] = {guest::load_u32(base, kK1), zero, zero, zero};
  float w0 = guest::load_f32(base, kK1);
  uint32_t k = 1;
  const uint32_t pairs = guest::load_u32(base, node + 8);
  for (uint32_t i = 0; i < pairs && k <= kStreamLimit; ++i) {
    const uint32_t channel = guest::load_u32(base, node + 12 + 8 * i);
    const uint32_t reference = mesh.streams + 16 * channel;
    const uint32_t buffer = guest::load_u32(base, reference + 8);
    if (buffer == 0) continue;
    const uint32_t weight = guest::load_u32(base, node + 16 + 8 * i);
    weights[k] = weight;
    w0 = w0 - std::bit_cast<float>(weight);
    ctx.r3 = device(base);
    ctx.r4 = k;
    ctx.r5 = buffer;
    ctx.r6 = 0;
    ctx.r7 = guest::load_u32(base, reference + 4);
    ctx.r8 = k < 3 ? 0x1000 : 0x2000;
    sub_82703288(ctx, base);
    ++k;
  }
  weights[0] = std::bit_cast<uint32_t>(w0);
  auto& mesh_after = guest::at<ModelMesh>(base, mesh_address);
  mesh_after.declaration = guest::load_u32(base, mesh_address + 44 + 4 * k);
  select_modes(ctx, base, k);
  write_weights(base, weights);
  next_accepts(ctx, base, node, batch);
}

// The neutral methods of the 8-byte weight nodes: shader modes 1, the base
// weights (K1, K0, K0, K0) and the one-stream declaration, then the chain.
PPC_FUNC_IMPL(__imp__sub_8275E7E8) { neutral(ctx, base, kAcceptKeepingDeclaration); }
PPC_FUNC_IMPL(__imp__sub_8275ECC8) { neutral(ctx, base, kAcceptWithSeveralStreams); }
PPC_FUNC_IMPL(__imp__sub_8275EDF0) { neutral(ctx, base, kAcceptOneStream); }
PPC_FUNC_IMPL(__imp__sub_8275EF28) { neutral(ctx, base, kAfterBatch); }
