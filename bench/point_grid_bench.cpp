// The point-grid step of a model slot and the grid's patched draw with
// offsets, through their translated entry points on one 24 x 30 grid in
// guest memory, against plain host loops doing the same work on the same
// grid held in host byte order:
//
//   grid_step/{ours,host}      one Verlet step (retained velocity, last
//                              frame's correction, gravity), the links of
//                              every row and every column relaxed both ways,
//                              the floor test;
//   grid_offsets/{ours,host}   every point mapped by the grid's matrix, each
//                              of its two offsets added and the sum scattered
//                              into the vertex buffer at its patch place.
//
// The first row hangs fixed; the other points are simulated. Nothing pushes
// or collides, and the floor lies far below the grid.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"
#include "render/model_slots/model_slots.h"

namespace velra::bench {
namespace {

using namespace velra::game::model_slots;

constexpr uint32_t kRows = 24, kCols = 30, kPoints = kRows * kCols;
constexpr float kLink = 0.1f, kGravity = 0.01f, kGain = 0.5f, kRetention = 0.9f;
constexpr float kFixed = 1e30f, kBone = 2e30f, kFollow = 3e30f, kEnd = -999.0f;
constexpr float kFloor = -1000.0f;

constexpr uint32_t kSlot = kSlotTable;
constexpr uint32_t kGrid = kSlot + offsetof(ModelSlot, point_grids);
constexpr uint32_t kBones = kBufferA, kInverseBones = kBufferA + 0x1000;
constexpr uint32_t kRowsAt = kBufferA + 0x2000, kColumnLengths = kBufferA + 0x3000;
constexpr uint32_t kPointsAt = kBufferA + 0x10000;
constexpr uint32_t kPatches = kBufferA + 0x20000, kOffsets = kBufferA + 0x30000;
constexpr uint32_t kModel = kBufferA + 0x40000, kFloorTable = kBufferA + 0x50000;
constexpr uint32_t kVertices = kBufferB;
constexpr uint32_t kFloorQuery = 0x82410400;  // a code address the floor object's method takes
constexpr uint32_t kFloorObject = 0x82E2DB50;
constexpr uint32_t kBufferTracker = 0x83C9B828;
constexpr std::array<std::array<float, 3>, 2> kOffsetPair = {
    {{0.01f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.01f}}};

using V3 = std::array<float, 3>;

V3 start_position(uint32_t r, uint32_t c) { return {kLink * c, -kLink * r, 0.0f}; }

PPC_FUNC_IMPL(floor_query) { ctx.f1 = kFloor; }

void put_matrix(uint8_t* base, uint32_t m, V3 t) {
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, m + 48 + 4 * l, t[l]);
}

// Slot 0 with one grid, the image constants the step reads, a floor object
// and a model whose one mesh has one buffer at kVertices.
void put_grid(GuestWorld& world) {
  uint8_t* base = world.base;
  const std::pair<uint32_t, float> constants[] = {
      {kLayerZero, 0.0f},         {kLayerOne, 1.0f},        {kLayerCorrection, 1.0f},
      {kGridFixedMarker, kFixed}, {kGridBoneMarker, kBone}, {kGridFollowMarker, kFollow},
      {kOffsetListEnd, kEnd},     {0x82B7CCB4, 0.0f},       {0x8228A57C, 0.0f},
  };
  for (const auto& [address, value] : constants) guest::store_f32(base, address, value);
  world.put_function(kFloorQuery, floor_query);
  guest::store_u32(base, kFloorObject, kFloorTable);
  guest::store_u32(base, kFloorTable + 44, kFloorQuery);

  ModelSlot& s = slot_at(base, kSlot);
  s.point_grid_count = 1;
  s.bone_matrices = kBones;
  s.inverse_bone_matrices = kInverseBones;
  s.model_data[0] = kModel;
  s.step_factor = 1.0f;
  put_matrix(base, kBones, {0.0f, 2.0f, 0.0f});
  put_matrix(base, kInverseBones, {0.5f, -2.0f, 0.25f});

  PointGrid& g = guest::at<PointGrid>(base, kGrid);
  g.kind = 1;
  g.rows = kRows;
  g.cols = kCols;
  g.gravity = kGravity;
  g.correction_gain = kGain;
  g.retention = kRetention;
  g.grid_rows = kRowsAt;
  g.column_lengths = kColumnLengths;
  g.points = kPointsAt;
  g.patch_list = kPatches;
  g.offset_list = kOffsets;
  g.owner = kSlot;
  for (uint32_t r = 0; r < kRows; ++r) {
    GridRow& row = guest::at<GridRow>(base, kRowsAt + sizeof(GridRow) * r);
    row.first_point = kPointsAt + 64 * kCols * r;
    row.link_length = kLink;
  }
  for (uint32_t c = 0; c < kCols; ++c) guest::store_f32(base, kColumnLengths + 4 * c, kLink);
  for (uint32_t r = 0; r < kRows; ++r) {
    for (uint32_t c = 0; c < kCols; ++c) {
      const uint32_t p = kPointsAt + 64 * (kCols * r + c);
      const V3 at = start_position(r, c);
      for (uint32_t l = 0; l < 3; ++l) {
        guest::store_f32(base, p + 4 * l, at[l]);
        guest::store_f32(base, p + 48 + 4 * l, at[l]);
      }
      if (r == 0) guest::store_f32(base, p + 32, kFixed);
    }
  }

  // Two offsets per point, each written with one patch word: vertex k at 12 k.
  for (uint32_t k = 0; k < kPoints; ++k) {
    for (uint32_t j = 0; j < 2; ++j) {
      const uint32_t o = kOffsets + 16 * (3 * k + j);
      for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, o + 4 * l, kOffsetPair[j][l]);
      guest::store_u32(base, kPatches + 4 * (2 * k + j), 12 * (2 * k + j));
    }
    guest::store_f32(base, kOffsets + 16 * (3 * k + 2), kEnd);
  }

  // Model word -> header -> directory of one mesh with one part of one
  // binding on a buffer object whose data is kVertices.
  const uint32_t header = kModel + 0x100, directory = header + 0x40;
  const uint32_t mesh = kModel + 0x200, list = kModel + 0x300, part = kModel + 0x400;
  const uint32_t bindings = kModel + 0x500, object = kModel + 0x600;
  guest::store_u32(base, kModel, kModel + 0x10);
  guest::store_u32(base, kModel + 0x10, header);
  guest::store_u32(base, header + 0x24, 0x40);
  guest::store_u32(base, directory + 0x20, 1);
  guest::store_u32(base, directory + 0x2C, kModel + 0x80);
  guest::store_u32(base, kModel + 0x80, mesh);
  guest::store_u32(base, mesh + 0x28, list);
  guest::store_u32(base, list + 0x14, 1);
  guest::store_u32(base, list + 0x20, kModel + 0x90);
  guest::store_u32(base, kModel + 0x90, part);
  guest::store_u32(base, part, bindings);
  guest::store_u32(base, part + 4, 1);
  guest::store_u32(base, bindings + 8, object);
  guest::store_u32(base, object + 0x18, kVertices);
  guest::store_u32(base, object + 0x1C, 0x100000);
  world.ctx.r3 = kBufferTracker;
  sub_8262D0F8(world.ctx, base);
}

// ---- The host reference ----

struct HostPoint {
  V3 position, previous;
  std::array<float, 4> velocity;  // [0] also the kind marker
};

std::vector<HostPoint> host_grid() {
  std::vector<HostPoint> grid(kPoints);
  for (uint32_t r = 0; r < kRows; ++r)
    for (uint32_t c = 0; c < kCols; ++c) {
      HostPoint& p = grid[kCols * r + c];
      p.position = p.previous = start_position(r, c);
      p.velocity = {r == 0 ? kFixed : 0.0f, 0.0f, 0.0f, 0.0f};
    }
  return grid;
}

bool host_free(const HostPoint& p) { return p.velocity[0] < kFixed; }

float host_length(const V3& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

// The chain of `links` links from `first`, `step` points apart.
void host_relax(std::vector<HostPoint>& grid, int32_t first, int32_t step, int32_t links) {
  bool seen = false;
  for (int32_t i = 0, a = first; i < links; ++i, a += step) {
    HostPoint &pa = grid[a], &pb = grid[a + step];
    if (!host_free(pa)) {
      seen = true;
    } else if (!seen) {
      continue;
    }
    if (!host_free(pb)) continue;
    const V3 d = {pb.position[0] - pa.position[0], pb.position[1] - pa.position[1],
                  pb.position[2] - pa.position[2]};
    const float length = host_length(d);
    if (!(kLink < length)) continue;
    const float t = (length - kLink) / length;
    for (uint32_t l = 0; l < 3; ++l) pb.position[l] -= d[l] * t;
  }
  if (seen) return;
  for (int32_t i = 0, a = first; i < links; ++i, a += step) {
    HostPoint &pa = grid[a], &pb = grid[a + step];
    const V3 d = {pb.position[0] - pa.position[0], pb.position[1] - pa.position[1],
                  pb.position[2] - pa.position[2]};
    const float length = host_length(d);
    if (!(kLink < length)) continue;
    const float t = (length - kLink) / length * 0.5f;
    for (uint32_t l = 0; l < 3; ++l) {
      pb.position[l] -= d[l] * t;
      pa.position[l] += d[l] * t;
    }
  }
}

void host_step(std::vector<HostPoint>& grid, float floor) {
  for (HostPoint& p : grid) {
    if (p.velocity[0] == kFixed) continue;
    for (uint32_t l = 0; l < 3; ++l) p.velocity[l] += kGain * (p.position[l] - p.previous[l]);
    for (float& v : p.velocity) v *= kRetention;
    p.velocity[1] -= kGravity;
    p.previous = p.position;
    for (uint32_t l = 0; l < 3; ++l) p.position[l] += p.velocity[l];
  }
  const int32_t cols = kCols, rows = kRows;
  for (int32_t r = 0; r < rows; ++r) {
    host_relax(grid, cols * r, 1, cols - 1);
    host_relax(grid, cols * r + cols - 1, -1, cols - 1);
  }
  for (int32_t c = 0; c < cols; ++c) {
    host_relax(grid, c, cols, rows - 1);
    host_relax(grid, cols * (rows - 1) + c, -cols, rows - 1);
  }
  for (HostPoint& p : grid) {
    if (host_free(p) && p.position[1] < floor) {
      p.position[1] = floor;
      p.velocity[0] = p.velocity[1] = p.velocity[2] = 0.0f;
    }
  }
}

// The two sides do the same work: after one step from the same start, the
// last point of the grid lies at the same place.
bool same_first_step(GuestWorld& world) {
  world.ctx.r3 = kGrid;
  world.ctx.r4 = 1;
  world.ctx.r5 = 0;
  sub_82487860(world.ctx, world.base);
  std::vector<HostPoint> grid = host_grid();
  host_step(grid, kFloor);
  const uint32_t last = kPointsAt + 64 * (kPoints - 1);
  for (uint32_t l = 0; l < 3; ++l)
    if (std::fabs(guest::load_f32(world.base, last + 4 * l) - grid.back().position[l]) > 1e-5f)
      return false;
  return true;
}

void GridStep_Ours(benchmark::State& state) {
  GuestWorld world;
  put_grid(world);
  if (!same_first_step(world)) state.SkipWithError("the step differs from the host reference");
  for (auto _ : state) {
    world.ctx.r3 = kGrid;
    world.ctx.r4 = 1;
    world.ctx.r5 = 0;
    sub_82487860(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void GridStep_Host(benchmark::State& state) {
  std::vector<HostPoint> grid = host_grid();
  PPCContext ctx{};
  for (auto _ : state) {
    floor_query(ctx, nullptr);  // the floor object's method, as the step asks it
    host_step(grid, static_cast<float>(ctx.f1));
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
}

void GridOffsets_Ours(benchmark::State& state) {
  GuestWorld world;
  put_grid(world);
  world.ctx.r3 = kGrid;
  sub_82488B30(world.ctx, world.base);
  // The second offset of the last point: its mapped start plus (0, 0, 0.01).
  const V3 p = start_position(kRows - 1, kCols - 1);
  const uint32_t out = kVertices + 12 * (2 * kPoints - 1);
  if (guest::load_f32(world.base, out) != p[0] + 0.5f ||
      guest::load_f32(world.base, out + 8) != 0.01f + (p[2] + 0.25f))
    state.SkipWithError("the draw differs from the host reference");
  for (auto _ : state) {
    world.ctx.r3 = kGrid;
    sub_82488B30(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void GridOffsets_Host(benchmark::State& state) {
  const std::vector<HostPoint> grid = host_grid();
  const std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -2.0f, 0.25f, 1};
  std::vector<uint32_t> patches(2 * kPoints);
  for (uint32_t i = 0; i < patches.size(); ++i) patches[i] = 12 * i;
  std::vector<float> vertices(3 * 2 * kPoints);
  std::vector<std::array<float, 3>> mapped(kPoints);
  for (auto _ : state) {
    for (uint32_t k = 0; k < kPoints; ++k) {
      const V3& p = grid[k].position;
      for (uint32_t l = 0; l < 3; ++l)
        mapped[k][l] = p[0] * m[l] + p[1] * m[4 + l] + p[2] * m[8 + l] + m[12 + l];
    }
    for (uint32_t k = 0, w = 0; k < kPoints; ++k) {
      for (const auto& offset : kOffsetPair) {
        float* out = &vertices[patches[w++] / 4];
        for (uint32_t l = 0; l < 3; ++l) out[l] = offset[l] + mapped[k][l];
      }
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::GridStep_Ours)->Name("grid_step/ours");
BENCHMARK(velra::bench::GridStep_Host)->Name("grid_step/host");
BENCHMARK(velra::bench::GridOffsets_Ours)->Name("grid_offsets/ours");
BENCHMARK(velra::bench::GridOffsets_Host)->Name("grid_offsets/host");
