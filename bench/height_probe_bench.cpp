// The collision mesh's height probe over a grid mesh: a 16 x 16 grid of
// 4-unit cells over a rolling height field, each cell listing its own two
// triangles and the two of its neighbour along x, probed at 256 positions
// per iteration. The host reference applies the same nearest-point test and
// selection rule to the same mesh held as host-order float arrays, with
// plain square roots and divisions.
//
// The pair is height_probe/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr int kCells = 16;
constexpr float kCellSize = 4.0f;
constexpr int kProbes = 256;
// The host side compares this with a squared x-z distance, so 4 means a reach of 2 units.
constexpr float kLimit = 4.0f;

// The gaps between regions limit the mesh size: the 289 vertices of 16 bytes take 0x1210 of the
// 0x10000 bytes before kTriangles.
constexpr uint32_t kMesh = kBufferA, kClass = kBufferA + 0x100;
constexpr uint32_t kCellTable = kBufferA + 0x1000, kPool = kBufferA + 0x2000;
constexpr uint32_t kVertices = kBufferA + 0x10000, kTriangles = kBufferA + 0x20000;
constexpr uint32_t kResults = kBufferA + 0x30000;  // four 64-byte records
constexpr uint32_t kAvailable = 0x82A79608;

using V3 = std::array<float, 3>;

// Cells hold triangle numbers and triangles hold vertex numbers; cell (ix, iz) is entry ix *
// kCells + iz.
struct HostMesh {
  std::vector<V3> vertices;
  std::vector<std::array<uint16_t, 3>> triangles;
  std::vector<std::vector<uint16_t>> cells;
};

float height_at(int i, int j) {
  return 2.0f * std::sin(0.4f * static_cast<float>(i)) * std::cos(0.3f * static_cast<float>(j));
}

HostMesh make_mesh() {
  HostMesh m;
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j)
      m.vertices.push_back(
          {kCellSize * static_cast<float>(i), height_at(i, j), kCellSize * static_cast<float>(j)});
  // Must follow the push order above: 17 vertices per step of i, so v(1, 0) is 17.
  const auto v = [](int i, int j) { return static_cast<uint16_t>(i * (kCells + 1) + j); };
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      // The cell is split along the diagonal from (i + 1, j) to (i, j + 1), and both halves wind
      // the same way.
      m.triangles.push_back({v(i, j), v(i + 1, j), v(i, j + 1)});
      m.triangles.push_back({v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
    }
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      // Two triangles per cell in push order: cell (2, 3) lists 70 and 71, then 102 and 103 from
      // cell (3, 3). The last column wraps round to column 0.
      const auto t = static_cast<uint16_t>(2 * (i * kCells + j));
      const auto n = static_cast<uint16_t>(2 * (((i + 1) % kCells) * kCells + j));
      m.cells.push_back({t, static_cast<uint16_t>(t + 1), n, static_cast<uint16_t>(n + 1)});
    }
  return m;
}

std::vector<std::array<float, 2>> probe_points() {
  std::vector<std::array<float, 2>> points;
  uint32_t seed = 12345;
  // The top 24 bits convert to float exactly, so the result stays below 64 and the cell index
  // never exceeds 15. The fixed seed gives both benchmarks the same points.
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * kCellSize * kCells;
  };
  for (int k = 0; k < kProbes; ++k) points.push_back({next(), next()});
  return points;
}

void put_mesh(GuestWorld& w, const HostMesh& m) {
  uint8_t* b = w.base;
  const std::pair<uint32_t, float> constants[] = {
      {0x823E9434, 0.0f}, {0x82063DE0, 1.0f}, {0x823EBE44, 1e30f}, {0x823FB984, 1.0f / 3.0f}};
  for (const auto& [address, value] : constants) guest::store_f32(b, address, value);
  // The mesh's first word leads to its class table, whose word at +24 is a code address bound to a
  // host function that returns 0.
  guest::store_u32(b, kMesh, kClass);
  guest::store_u32(b, kClass + 24, kAvailable);
  w.put_function(kAvailable, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
  guest::store_u32(b, kMesh + 20, kVertices);
  guest::store_u32(b, kMesh + 24, kTriangles);
  guest::store_u32(b, kMesh + 28, kCellTable);
  guest::store_u32(b, kMesh + 32, kPool);
  guest::store_f32(b, kMesh + 80, kCellSize);
  guest::store_u32(b, kMesh + 88, kCells);
  guest::store_u32(b, kMesh + 92, kCells);
  // Vertices are 16 bytes apart with three floats written, triangles 8 bytes apart with three
  // 16-bit indices; the remaining bytes are left alone.
  for (size_t i = 0; i < m.vertices.size(); ++i)
    for (uint32_t c = 0; c < 3; ++c)
      guest::store_f32(b, kVertices + 16 * static_cast<uint32_t>(i) + 4 * c, m.vertices[i][c]);
  for (size_t i = 0; i < m.triangles.size(); ++i)
    for (uint32_t c = 0; c < 3; ++c)
      guest::store_u16(b, kTriangles + 8 * static_cast<uint32_t>(i) + 2 * c, m.triangles[i][c]);
  // The offset counts bytes, not entries, and shares a word with the entry count: cell 3 gets
  // 0x00180004. The last cell starts at 2040, well within 16 bits.
  uint32_t offset = 0;
  for (size_t k = 0; k < m.cells.size(); ++k) {
    guest::store_u32(b, kCellTable + 4 * static_cast<uint32_t>(k),
                     (offset << 16) | static_cast<uint32_t>(m.cells[k].size()));
    for (uint16_t t : m.cells[k]) {
      guest::store_u16(b, kPool + offset, t);
      offset += 2;
    }
  }
}

void Probe_Ours(benchmark::State& state) {
  GuestWorld world;
  const HostMesh mesh = make_mesh();
  put_mesh(world, mesh);
  const auto points = probe_points();
  PPCContext& ctx = world.ctx;
  double sum = 0.0;
  for (auto _ : state) {
    // Starting again each iteration makes the counter the total of one pass, whatever the
    // iteration count.
    sum = 0.0;
    for (const auto& p : points) {
      // Arguments and results share one context, so the argument registers are loaded afresh for
      // every probe.
      ctx.r3 = kMesh;
      ctx.f1 = p[0], ctx.f2 = p[1], ctx.f3 = kLimit;
      ctx.r4 = kResults, ctx.r5 = kResults + 0x40, ctx.r6 = kResults + 0x80;
      ctx.r7 = kResults + 0xC0;
      sub_825BDBE8(ctx, world.base);
      // The height is taken from +52 of the second result record; it is the counterpart of
      // host_probe's return value.
      sum += guest::load_f32(world.base, kResults + 0x40 + 52);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["height_sum"] = sum;  // the two sides should agree
}

// The nearest point of the edge s-e to (x, z) in the x-z plane, its height
// along the edge.
V3 host_edge(const V3& s, const V3& e, float x, float z) {
  const float dx = e[0] - s[0], dy = e[1] - s[1], dz = e[2] - s[2];
  const float len = std::sqrt(dx * dx + dz * dz);
  // t is a length along the edge, not a fraction: on an edge from x = 0 to x = 4, a point at x = 1
  // gives 4 / 4 = 1, and f below becomes 0.25. host_probe calls this only for triangles with area
  // in the x-z plane, whose edges have length.
  const float t = len == 0.0f ? 0.0f : ((x - s[0]) * dx + (z - s[2]) * dz) / len;
  if (t < 0.0f) return s;
  if (len < t) return e;
  const float f = t / len;
  return {s[0] + f * dx, s[1] + f * dy, s[2] + f * dz};
}

float host_probe(const HostMesh& m, float x, float z, float limit) {
  const int ix = static_cast<int>(x / kCellSize), iz = static_cast<int>(z / kCellSize);
  if (ix < 0 || ix >= kCells || iz < 0 || iz >= kCells) return 0.0f;
  // count tells whether a candidate has been seen yet, inside how many triangles contained the
  // point.
  int count = 0, inside = 0;
  float best_y = 0.0f, best_d = 0.0f;
  for (uint16_t t : m.cells[static_cast<size_t>(ix * kCells + iz)]) {
    const V3& a = m.vertices[m.triangles[t][0]];
    const V3& b = m.vertices[m.triangles[t][1]];
    const V3& c = m.vertices[m.triangles[t][2]];
    const float e1x = b[0] - a[0], e1z = b[2] - a[2], e2x = c[0] - a[0], e2z = c[2] - a[2];
    const float den = e2z * e1x - e2x * e1z;
    V3 q;
    float d;
    // A triangle with no x-z area gets a distance far above the limit, so the test below drops it.
    if (den == 0.0f) {
      q = a, d = 1e30f;
    } else {
      const float px = x - a[0], pz = z - a[2];
      // Weights of b and c. With edges (4, 0) and (0, 4), den is 16 and the offset (1, 2) gives u
      // = 0.25 and v = 0.5, which is inside.
      const float u = (px * e2z - pz * e2x) / den, v = (pz * e1x - px * e1z) / den;
      if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f) {
        const float y = a[1] + u * (b[1] - a[1]) + v * (c[1] - a[1]);
        // The first containing triangle replaces any outside candidate, even a higher one; later
        // ones must be higher. Distance 0 then keeps outside candidates from winning.
        if (inside == 0 || y > best_y) best_y = y, best_d = 0.0f, ++count;
        ++inside;
        continue;
      }
      // The signs of the weights choose the feature: both negative the corner a, only u negative
      // edge a-c, only v negative edge a-b, otherwise edge b-c.
      q = u < 0.0f ? (v < 0.0f ? a : host_edge(a, c, x, z))
                   : (v < 0.0f ? host_edge(a, b, x, z) : host_edge(b, c, x, z));
      d = (x - q[0]) * (x - q[0]) + (z - q[2]) * (z - q[2]);
    }
    if (d > limit) continue;
    // After the first candidate, an outside point must be both nearer and higher: against height 1
    // at distance 2, height 0.5 at distance 1 loses.
    if (count++ == 0 || (best_d > d && q[1] > best_y)) best_y = q[1], best_d = d;
  }
  return best_y;
}

void Probe_Host(benchmark::State& state) {
  const HostMesh mesh = make_mesh();
  const auto points = probe_points();
  double sum = 0.0;
  for (auto _ : state) {
    sum = 0.0;
    for (const auto& p : points) sum += host_probe(mesh, p[0], p[1], kLimit);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["height_sum"] = sum;  // the two sides should agree
}

}  // namespace

BENCHMARK(Probe_Ours)->Name("height_probe/ours");
BENCHMARK(Probe_Host)->Name("height_probe/host");

}  // namespace velra::bench
