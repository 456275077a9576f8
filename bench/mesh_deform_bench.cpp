// The CPU mesh deformation of the model slot layer on one mesh of two work
// records, through the translated routines on guest memory, against plain
// host loops on host arrays that do the same work:
// - the normal rebuild of a 32 x 24 vertex grid drawn as one triangle strip
//   per row (face normals summed, normalised, written as three floats);
// - the chain write-back's offset driver for 8 chains of 16 nodes with 8
//   offsets each (every offset added to its node and scattered to its place).
// The mesh's work records are answered by the bench (the record builder is
// the model instance layer's); both sides include no buffer pool work.
//
// The pairs are mesh/normals/ours, mesh/normals/host, mesh/scatter/ours and
// mesh/scatter/host.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"
#include "ppc/unbuilt_routine.h"

namespace velra::bench {
namespace {

// The grid comes to 32 * 24 = 768 vertices and kScattered to 8 * 16 * 8 = 1024 offsets. Both sides
// of a pair size their data from these constants, so a change here keeps the two workloads equal.
constexpr uint32_t kGridW = 32, kGridH = 24, kVertices = kGridW * kGridH;
constexpr uint32_t kStride = 32;  // position +0, normal +16
constexpr uint32_t kChains = 8, kLevels = 16, kOffsetsPerNode = 8;
constexpr uint32_t kScattered = kChains * kLevels * kOffsetsPerNode;

// Guest regions are spaced so that they don't overlap at the present sizes. The longest list, the
// scatter offsets, takes 128 nodes * 9 entries * 16 bytes = 18432 bytes. Check the gaps again
// before raising the grid or chain counts.
constexpr uint32_t kSlot = kBufferA, kData = kBufferA + 0x10000, kRecord = kBufferA + 0x20000;
constexpr uint32_t kLists = kBufferA + 0x40000, kVertexData = kBufferB;
constexpr uint32_t kSet = kBufferA + 0x80000, kNodes = kBufferA + 0x90000;
constexpr uint32_t kInverse = kBufferA + 0xA0000;
constexpr uint32_t kMesh = 1, kModelIndex = 1;

// Gives heights from 0 to 0.5 in steps of 0.05, so neighbouring faces tilt differently. For x = 1,
// y = 1: (7 + 13) % 11 = 9, which is 0.45.
float height(uint32_t x, uint32_t y) { return 0.05f * static_cast<float>((x * 7 + y * 13) % 11); }

// Model data word 1 of the slot: mesh 1 with one group of two work records;
// the builder's answer is two records over the same vertex data.
void set_up_mesh(GuestWorld& world) {
  uint8_t* base = world.base;
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x823EBBBC, 1e30f);
  guest::store_u32(base, kSlot + 55288 + 4 * kModelIndex, kData);
  // These blocks are packed behind kData, with 16 bytes for the mesh pointer table, so an index
  // above 3 would run into the mesh itself. Most links are stored as guest addresses, but the word
  // at d + 36 is the distance from d to h, so it must change if h moves.
  const uint32_t d = kData + 0x100, h = d + 0x40, meshes = h + 0x40, mesh = meshes + 0x10;
  guest::store_u32(base, kData, kData + 8);
  guest::store_u32(base, kData + 8, d);
  guest::store_u32(base, d + 36, 0x40);
  guest::store_u32(base, h + 32, 2);
  guest::store_u32(base, h + 44, meshes);
  guest::store_u32(base, meshes + 4 * kMesh, mesh);
  guest::store_u32(base, mesh + 40, mesh + 0x40);
  guest::store_u32(base, mesh + 0x40 + 20, 1);
  guest::store_u32(base, mesh + 0x40 + 32, mesh + 0x80);
  guest::store_u32(base, mesh + 0x80, mesh + 0xC0);
  guest::store_u32(base, mesh + 0xC0 + 4, 2);
  // Stands in for the record builder: any other address is ignored, and the count goes back in r3.
  // The lambda captures nothing, so it can outlive this function. Each benchmark that calls
  // set_up_mesh removes the observer at its end.
  velra::game::set_unbuilt_observer([](uint32_t address, PPCContext& c, uint8_t* b) {
    if (address != 0x824B5608) return;
    const uint32_t out = static_cast<uint32_t>(c.r3);
    for (uint32_t r = 0; r < 2; ++r) {
      guest::store_u32(b, out + 40 * r + 4, kVertexData);
      guest::store_u32(b, out + 40 * r + 32, 1);
      guest::store_u32(b, out + 40 * r + 36, 0);
    }
    c.r3 = 2;
  });
}

// Row strips of the grid: for row y, the vertices alternate between rows y
// and y + 1, 2 (W - 1) triangles.
std::vector<uint32_t> strip_words() {
  // Each strip is a triangle count k, a zero word and k + 2 indices, and a count of 0 ends the
  // list. Row 0 starts 62, 0, 0, 32, 1, 33 and takes 66 words in all.
  std::vector<uint32_t> words;
  for (uint32_t y = 0; y + 1 < kGridH; ++y) {
    words.push_back(2 * (kGridW - 1));
    words.push_back(0);
    words.push_back(y * kGridW);
    words.push_back((y + 1) * kGridW);
    for (uint32_t x = 1; x < kGridW; ++x) {
      words.push_back(y * kGridW + x);
      words.push_back((y + 1) * kGridW + x);
    }
  }
  words.push_back(0);
  return words;
}

void Normals_Ours(benchmark::State& state) {
  GuestWorld world;
  uint8_t* base = world.base;
  set_up_mesh(world);
  const uint32_t refs = kLists, strips = kLists + 0x4000, dest = kLists + 0x10000;
  // The vertex count is stored as a halfword, so it has to stay below 65536. The three words after
  // it point to the position references, the strips and the normal destinations.
  guest::store_u16(base, kRecord, kVertices);
  guest::store_u32(base, kRecord + 4, refs);
  guest::store_u32(base, kRecord + 12, strips);
  guest::store_u32(base, kRecord + 16, dest);
  for (uint32_t i = 0; i < kVertices; ++i) {
    guest::store_u32(base, refs + 4 * i, kStride * i);
    guest::store_f32(base, kVertexData + kStride * i, static_cast<float>(i % kGridW));
    guest::store_f32(base, kVertexData + kStride * i + 4, static_cast<float>(i / kGridW));
    guest::store_f32(base, kVertexData + kStride * i + 8, height(i % kGridW, i / kGridW));
    // Each destination is a pair: the word 1, then the byte offset of the normal inside the vertex
    // data. For vertex 2 that offset is 2 * 32 + 16 = 80.
    guest::store_u32(base, dest + 8 * i, 1);
    guest::store_u32(base, dest + 8 * i + 4, kStride * i + 16);
  }
  uint32_t at = strips;
  for (uint32_t w : strip_words()) guest::store_u32(base, at, w), at += 4;
  for (auto _ : state) {
    // The argument registers are volatile in the PowerPC calling convention, and the observer
    // itself overwrites r3, so all five are loaded again before every call.
    world.ctx.r3 = kMesh;
    world.ctx.r4 = kRecord;
    world.ctx.r5 = kSlot;
    world.ctx.r6 = 0;
    world.ctx.r7 = kModelIndex;
    sub_82479820(world.ctx, base);
    benchmark::ClobberMemory();
  }
  velra::game::set_unbuilt_observer({});
}

using V3 = std::array<float, 3>;

void Normals_Host(benchmark::State& state) {
  std::vector<V3> position(kVertices), sum(kVertices);
  std::vector<float> vertex_data(kVertices * kStride / 4);
  for (uint32_t i = 0; i < kVertices; ++i)
    position[i] = {static_cast<float>(i % kGridW), static_cast<float>(i / kGridW),
                   height(i % kGridW, i / kGridW)};
  const std::vector<uint32_t> words = strip_words();
  for (auto _ : state) {
    // The sums accumulate over all strips, so they must be cleared in each pass or the normals of
    // earlier passes would leak into this one.
    for (auto& s : sum) s = {0, 0, 0};
    for (size_t w = 0; words[w] != 0;) {
      const uint32_t k = words[w];
      const uint32_t* idx = &words[w + 2];
      for (uint32_t t = 0; t < k; ++t) {
        const V3 &a = position[idx[t]], &b = position[idx[t + 1]], &c = position[idx[t + 2]];
        V3 e0{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e1{c[0] - b[0], c[1] - b[1], c[2] - b[2]};
        // Winding alternates along a strip. Swapping the edges of odd triangles negates their
        // cross product, so all faces point the same way: on a flat grid, triangles 0, 32, 1 and
        // 32, 1, 33 both give a normal along -z.
        if (t & 1) std::swap(e0, e1);
        V3 n{e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
             e0[0] * e1[1] - e0[1] * e1[0]};
        const float l = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // Normalising before the sum gives each face equal weight whatever its area. A triangle
        // without area gets a factor of 0 and adds nothing, where a plain division would spread
        // infinities or NaNs to its vertices.
        const float r = l > 0 ? 1.0f / std::sqrt(l) : 0.0f;
        for (uint32_t v : {idx[t], idx[t + 1], idx[t + 2]})
          for (int j = 0; j < 3; ++j) sum[v][j] += n[j] * r;
      }
      // Skips the two header words and the k + 2 indices, which lands on the next strip's count or
      // on the closing 0.
      w += 4 + k;
    }
    for (uint32_t i = 0; i < kVertices; ++i) {
      const V3& s = sum[i];
      const float l = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
      const float r = l > 0 ? 1.0f / std::sqrt(l) : 0.0f;
      // Float 4 of a vertex is byte 16, the same place the guest side's destination list names.
      // Vertex 1 writes floats 12 to 14.
      for (int j = 0; j < 3; ++j) vertex_data[i * kStride / 4 + 4 + j] = s[j] * r;
    }
    benchmark::DoNotOptimize(vertex_data.data());
    benchmark::ClobberMemory();
  }
}

// Used by both scatter benchmarks so that they add the same numbers, from 0 to 0.16. For k = 10,
// lane 1: (50 + 3) % 17 = 2, which is 0.02.
float offset_value(uint32_t k, uint32_t lane) {
  return 0.01f * static_cast<float>((k * 5 + lane * 3) % 17);
}

void Scatter_Ours(benchmark::State& state) {
  GuestWorld world;
  uint8_t* base = world.base;
  set_up_mesh(world);
  const uint32_t patches = kLists, offsets = kLists + 0x10000;
  guest::store_u8(base, kSet + 2, 0);  // bone 0
  guest::store_u16(base, kSet + 4, kMesh);
  guest::store_u8(base, kSet + 6, kChains);
  guest::store_u8(base, kSet + 7, kLevels);
  guest::store_u32(base, kSet + 72, kSet + 0x200);
  guest::store_u32(base, kSet + 0x200 + 20, kNodes);
  guest::store_u32(base, kSet + 84, patches);
  guest::store_u32(base, kSet + 104, offsets);
  guest::store_u32(base, kSet + 124, kSlot);
  guest::store_u32(base, kSet + 128, kModelIndex);
  guest::store_u32(base, kSlot + 55284, kInverse);
  // Writes ones at byte offsets 0, 20, 40 and 60, the diagonal of a 4 x 4 float matrix. The host
  // loop has no matrix step, so the two sides do matching work only with an identity here.
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kInverse + 20 * i, 1.0f);
  // Each chain takes kLevels + 1 = 17 nodes of 64 bytes, and the first of them is left unwritten.
  // Chain 1, level 0 is therefore node 18, at byte 1152.
  for (uint32_t a = 0; a < kChains; ++a)
    for (uint32_t j = 0; j < kLevels; ++j)
      for (uint32_t l = 0; l < 3; ++l)
        guest::store_f32(base, kNodes + 64 * (a * (kLevels + 1) + j + 1) + 4 * l,
                         static_cast<float>(l == 0   ? a
                                            : l == 1 ? j
                                                     : 1));
  uint32_t list = offsets;
  for (uint32_t node = 0; node < kChains * kLevels; ++node) {
    for (uint32_t o = 0; o < kOffsetsPerNode; ++o, list += 16) {
      const uint32_t k = node * kOffsetsPerNode + o;
      for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, list + 4 * l, offset_value(k, l));
      guest::store_u32(base, patches + 4 * k, 16 * k);
    }
    // After its 8 offsets each node has one more 16-byte entry whose first float is 1e30, the
    // value set_up_mesh also stores at 0x823EBBBC. A node's list thus takes 144 bytes, and the two
    // values must stay equal.
    guest::store_f32(base, list, 1e30f);
    list += 16;
  }
  // Closes the list of target offsets, one word after the last of the 1024 entries.
  guest::store_u32(base, patches + 4 * kScattered, 0xFFFFFFFF);
  for (auto _ : state) {
    world.ctx.r3 = kSet;
    world.ctx.r4 = 0;
    sub_8247BFB0(world.ctx, base);
    benchmark::ClobberMemory();
  }
  velra::game::set_unbuilt_observer({});
}

void Scatter_Host(benchmark::State& state) {
  std::vector<V3> node(kChains * kLevels), offset(kScattered);
  std::vector<uint32_t> place(kScattered);
  std::vector<float> vertex_data(4 * kScattered);
  for (uint32_t a = 0; a < kChains; ++a)
    for (uint32_t j = 0; j < kLevels; ++j)
      node[a * kLevels + j] = {static_cast<float>(a), static_cast<float>(j), 1};
  for (uint32_t k = 0; k < kScattered; ++k) {
    offset[k] = {offset_value(k, 0), offset_value(k, 1), offset_value(k, 2)};
    // Counts in floats where the guest list counts in bytes: 4 * k here is 16 * k there. The
    // fourth float of each place is never written.
    place[k] = 4 * k;
  }
  for (auto _ : state) {
    for (uint32_t n = 0; n < kChains * kLevels; ++n) {
      for (uint32_t o = 0; o < kOffsetsPerNode; ++o) {
        const uint32_t k = n * kOffsetsPerNode + o;
        for (int l = 0; l < 3; ++l) vertex_data[place[k] + l] = node[n][l] + offset[k][l];
      }
    }
    benchmark::DoNotOptimize(vertex_data.data());
    benchmark::ClobberMemory();
  }
}

// The common prefix lets a benchmark filter such as mesh/normals select both sides of a pair.
BENCHMARK(Normals_Ours)->Name("mesh/normals/ours");
BENCHMARK(Normals_Host)->Name("mesh/normals/host");
BENCHMARK(Scatter_Ours)->Name("mesh/scatter/ours");
BENCHMARK(Scatter_Host)->Name("mesh/scatter/host");

}  // namespace
}  // namespace velra::bench
