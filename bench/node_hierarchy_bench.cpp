// The node hierarchy classes on a 64-node model: the hierarchy update (every
// prop gets its entry's matrix composed with its ancestors') and the draw
// (skin palettes from rest, current and placement matrices, draw commands
// from the scratch ring, one model draw per node), through their translated
// entry points, against a plain host loop that composes the same matrices and
// builds the same palettes into a host buffer.
//
// The model: entry i's parent is (i - 1) / 2 (a binary tree six levels
// deep); node i's mesh has i % 5 bones on the nodes i + 1 .. i + 4 (mod 64);
// one instance slot per node. Rest matrices are turns about the vertical
// axis with a translation, so the host inverts them as rigid transforms.
//
// The pair is node_hierarchy/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "guest_world.h"
#include "render/frame_services/scratch_allocator.h"
#include "scene/location_scenes/node_hierarchy.h"

namespace velra::bench {
namespace {

namespace ls = game::location_scenes;
using game::engine::Mat4;

constexpr uint32_t kNodes = 64;
constexpr uint32_t kObject = kBufferA, kResources = kBufferA + 0x80, kModel = kBufferA + 0x100;
constexpr uint32_t kData = kBufferA + 0x1000, kNodeTable = kBufferA + 0x2000;
constexpr uint32_t kDescriptors = kBufferA + 0x2400, kMeshTable = kBufferA + 0x3000;
constexpr uint32_t kMeshes = kBufferA + 0x4000;                                    // 0x100 each
constexpr uint32_t kEntryTable = kBufferA + 0x9000, kEntries = kBufferA + 0xA000;  // 0x50 each
constexpr uint32_t kSlotLists = kBufferA + 0x10000, kSlots = kBufferA + 0x20000;   // 144 each
constexpr uint32_t kRest = kBufferA + 0x30000, kProps = kBufferA + 0x40000;
constexpr uint32_t kPropClass = kBufferA + 0x41000, kRing = kBufferB;
constexpr uint32_t kRingUnits = 0x10000;
constexpr uint32_t kPrepareFn = 0x82500400, kMatrixFn = 0x82500404;
constexpr uint32_t kViewModeWord = 0x82E2DDD8;

Mat4 host_multiply(const Mat4& a, const Mat4& b) {
  Mat4 o{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      o.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return o;
}

// Turn about y by a, then move by (x, y, z).
Mat4 placed_turn(float a, float x, float y, float z) {
  const float c = std::cos(a), s = std::sin(a);
  return {{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {x, y, z, 1.0f}}};
}

// The inverse of a rigid transform: the transposed turn, the moved-back origin.
Mat4 rigid_inverse(const Mat4& m) {
  Mat4 o{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) o.m[i][j] = m.m[j][i];
  for (int j = 0; j < 3; ++j)
    o.m[3][j] = -(m.m[3][0] * o.m[0][j] + m.m[3][1] * o.m[1][j] + m.m[3][2] * o.m[2][j]);
  o.m[3][3] = 1.0f;
  return o;
}

struct HostModel {
  std::vector<Mat4> local, rest, current;
  std::vector<int> parent;
  std::vector<std::vector<int>> bones;
  Mat4 placement;
};

HostModel make_model() {
  HostModel m;
  for (uint32_t i = 0; i < kNodes; ++i) {
    const float f = static_cast<float>(i);
    m.local.push_back(placed_turn(0.05f * f, 0.5f, 0.1f * f, -0.25f));
    m.rest.push_back(placed_turn(0.02f * f, f, 0.5f * f, 1.0f));
    m.current.push_back(placed_turn(0.03f * f, 0.0f, f, 2.0f));
    m.parent.push_back(i == 0 ? -1 : static_cast<int>((i - 1) / 2));
    std::vector<int> b;
    for (uint32_t k = 0; k < i % 5; ++k) b.push_back(static_cast<int>((i + 1 + k) % kNodes));
    m.bones.push_back(b);
  }
  m.placement = placed_turn(0.7f, 3.0f, 0.0f, -4.0f);
  return m;
}

// The last pose and the first palette matrix of every node, as the fakes saw them.
std::vector<Mat4> g_pose(kNodes);
std::vector<Mat4> g_first_palette(kNodes);
bool g_capture = false;

void put_model(GuestWorld& w, const HostModel& m) {
  uint8_t* b = w.base;
  using guest::store_u32;
  store_u32(b, kObject + 36, 0);
  store_u32(b, kObject + 40, kResources);
  store_u32(b, kResources, kModel);
  store_u32(b, kModel, kData);
  game::engine::store_mat4(b, kModel + 16, m.placement);
  store_u32(b, kData + 20, 0x400);
  store_u32(b, kData + 0x40C + 4, 4);
  store_u32(b, kData + 0x40C + 44, ls::kHierarchySectionType);
  store_u32(b, kData + 36, 0x100);
  store_u32(b, kData + 0x100 + 32, kNodes);
  store_u32(b, kData + 0x100 + 44, kNodeTable);
  store_u32(b, kData + 52, 0x200);
  store_u32(b, kData + 0x200 + 32, kNodes);
  store_u32(b, kData + 0x200 + 44, kMeshTable);
  store_u32(b, kData + 68, 0x300);
  store_u32(b, kData + 0x30C + 20, kNodes);
  store_u32(b, kData + 0x30C + 32, kEntryTable);
  store_u32(b, kModel + 80 + 4, kSlotLists);
  store_u32(b, kModel + 80 + 8, kSlotLists + 16 * kNodes);
  store_u32(b, kModel + 96 + 4, kRest);
  store_u32(b, kModel + 96 + 8, kRest + 64 * kNodes);
  store_u32(b, ls::kNodeClassA1.prop_arrays, kProps);
  store_u32(b, kPropClass + 24, kPrepareFn);
  store_u32(b, kPropClass + 4 * ls::kPropSetMatrix, kMatrixFn);
  guest::store_u32(b, kViewModeWord, 5);  // the model draw stops after the prepare call
  for (uint32_t i = 0; i < kNodes; ++i) {
    store_u32(b, kNodeTable + 4 * i, kDescriptors + 16 * i);
    const uint32_t mesh = kMeshes + 0x100 * i;
    store_u32(b, kMeshTable + 4 * i, mesh);
    store_u32(b, mesh + 60, static_cast<uint32_t>(m.bones[i].size()));
    for (size_t k = 0; k < m.bones[i].size(); ++k)
      guest::store_u16(b, mesh + 144 + 2 * static_cast<uint32_t>(k),
                       static_cast<uint16_t>(m.bones[i][k]));
    const uint32_t entry = kEntries + 0x50 * i;
    store_u32(b, kEntryTable + 4 * i, entry);
    game::engine::store_mat4(b, entry, m.local[i]);
    guest::store_u16(b, entry + 64, static_cast<uint16_t>(i));
    guest::store_u16(b, entry + 66, static_cast<uint16_t>(m.parent[i]));
    const uint32_t list = kSlotLists + 16 * i, slot = kSlots + 144 * i;
    store_u32(b, list + 4, slot);
    store_u32(b, list + 8, slot + 144);
    store_u32(b, list + 12, slot + 144);
    game::engine::store_mat4(b, slot, m.current[i]);
    game::engine::store_mat4(b, kRest + 64 * i, m.rest[i]);
    const uint32_t prop = kProps + 40 * i;
    store_u32(b, prop, kPropClass);
    store_u32(b, prop + 20, i);
    store_u32(b, prop + 36, 15);
  }
  // The props' matrix method keeps the pose; their draw's prepare call sees
  // each node's command chain.
  w.put_function(kMatrixFn, [](PPCContext& c, uint8_t* base) {
    const uint32_t node = (guest::r32(c.r3) - kProps) / 40;
    g_pose[node] = game::engine::matrix_argument(c, base, 1);
  });
  w.put_function(kPrepareFn, [](PPCContext& c, uint8_t* base) {
    if (!g_capture) return;
    const uint32_t node = (guest::r32(c.r3) - kProps) / 40;
    const uint32_t first = guest::load_u32(base, guest::r32(c.r4));
    const uint32_t matrix =
        guest::load_u32(base, first) == 0x822A78C4 ? guest::load_u32(base, first + 12) : first + 32;
    g_first_palette[node] = game::engine::load_mat4(base, matrix);
  });
}

void reset_ring(uint8_t* base) {
  auto& ring = game::kScratchRing(base);
  ring.begin = kRing;
  ring.capacity = kRingUnits;
  ring.next = kRing;
  ring.requested = 0;
  ring.last = 0;
}

void run_ours(GuestWorld& w) {
  reset_ring(w.base);
  w.ctx.r3 = kObject;
  sub_825CAEA8(w.ctx, w.base);
  w.ctx.r3 = kObject;
  sub_825CB168(w.ctx, w.base);
}

// The host loop: the composed pose of every entry, then each node's palette
// (or its composed matrix for a rigid node) written into a command buffer.
struct HostOut {
  std::vector<Mat4> pose;
  std::vector<Mat4> commands;
  std::vector<size_t> first;  // node -> index of its first command matrix
};

void run_host(const HostModel& m, HostOut& out) {
  out.commands.clear();
  out.first.assign(kNodes, 0);
  out.pose.resize(kNodes);
  for (uint32_t i = 0; i < kNodes; ++i) {
    Mat4 t = m.local[i];
    for (int p = m.parent[i]; p >= 0; p = m.parent[static_cast<size_t>(p)])
      t = host_multiply(t, m.local[static_cast<size_t>(p)]);
    out.pose[i] = t;
  }
  for (uint32_t p = 0; p < kNodes; ++p) {
    out.first[p] = out.commands.size();
    if (m.bones[p].empty()) {
      out.commands.push_back(host_multiply(m.current[p], m.placement));
      continue;
    }
    for (int b : m.bones[p]) {
      const auto bone = static_cast<size_t>(b);
      out.commands.push_back(host_multiply(
          host_multiply(host_multiply(m.rest[p], rigid_inverse(m.rest[bone])), m.current[bone]),
          m.placement));
    }
  }
}

bool close(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a.m[i][j] - b.m[i][j]) > 1e-3f * (1.0f + std::fabs(b.m[i][j]))) return false;
  return true;
}

void Hierarchy_Ours(benchmark::State& state) {
  GuestWorld world;
  const HostModel model = make_model();
  put_model(world, model);
  HostOut want;
  run_host(model, want);
  g_capture = true;
  run_ours(world);
  g_capture = false;
  for (uint32_t p = 0; p < kNodes; ++p) {
    if (!close(g_pose[p], want.pose[p]) ||
        !close(g_first_palette[p], want.commands[want.first[p]])) {
      state.SkipWithError("the translated pose or palettes differ from the host loop's");
      return;
    }
  }
  for (auto _ : state) {
    run_ours(world);
    benchmark::DoNotOptimize(world.base[kRing]);
  }
}

void Hierarchy_Host(benchmark::State& state) {
  const HostModel model = make_model();
  HostOut out;
  for (auto _ : state) {
    run_host(model, out);
    benchmark::DoNotOptimize(out.commands.data());
  }
}

}  // namespace

BENCHMARK(Hierarchy_Ours)->Name("node_hierarchy/ours");
BENCHMARK(Hierarchy_Host)->Name("node_hierarchy/host");

}  // namespace velra::bench
