// The water's render resources: the objects made once, the mesh buffers
// carved from the start of the GPU scratch area at every rebuild, and a
// buffer that does not fit left unfilled with its mesh not drawn.
#include "water_resources_fixture.h"

namespace velra::test {
namespace {

using WaterRenderResourcesTest = WaterResourcesFixture;
using Placement = std::pair<uint32_t, uint32_t>;

// Where the seven buffers go: each request rounded up to 16 bytes, in the
// order grid vertex buffers, grid index buffer, then per ring index buffer
// before vertex buffer.
const std::vector<Placement> kPlacements = {
    {0x838FA850 + 68, 0xA0400000},             // grid vertex buffer 0: 929,296
    {0x838FA850 + 100, 0xA0400000 + 929296},   // grid vertex buffer 1
    {0x838FA850 + 132, 0xA0400000 + 1858592},  // grid indices: 231,840
    {0x838FA918 + 88, 0xA0400000 + 2090432},   // ring 0 indices: 7,512 -> 7,520
    {0x838FA918 + 56, 0xA0400000 + 2097952},   // ring 0 vertices: 30,464
    {0x838FA99C + 88, 0xA0400000 + 2128416},   // ring 1 indices: 10,632 -> 10,640
    {0x838FA99C + 56, 0xA0400000 + 2139056},   // ring 1 vertices: 43,008
};
constexpr uint32_t kUsed = 2182064;

TEST_F(WaterRenderResourcesTest, ObjectsAreMadeOnceAndEveryCallRebuildsFromTheScratchStart) {
  put_u32(0x838FA908, 7);
  sub_8265A0B8(ctx, base);

  const auto vertex = calls("CreateVertexShader"), pixel = calls("CreatePixelShader");
  ASSERT_EQ(vertex.size(), 4u);
  ASSERT_EQ(pixel.size(), 4u);
  const uint32_t vertex_rows[4][2] = {{0x83986618, 0x821CB908},
                                      {0x83986614, 0x821CB7D0},
                                      {0x8398661C, 0x821CC850},
                                      {0x83986620, 0x821CCA78}};
  const uint32_t pixel_rows[4][2] = {{0x83986628, 0x821CCBB0},
                                     {0x83986624, 0x821CCB10},
                                     {0x8398662C, 0x821CD260},
                                     {0x83986630, 0x821CD3E0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vertex[i].args[0], vertex_rows[i][1]);
    EXPECT_EQ(u32(vertex_rows[i][0]), vertex[i].args[1]);
    EXPECT_EQ(pixel[i].args[0], pixel_rows[i][1]);
    EXPECT_EQ(u32(pixel_rows[i][0]), pixel[i].args[1]);
  }
  const auto declaration = calls("CreateVertexDeclaration");
  ASSERT_EQ(declaration.size(), 1u);
  EXPECT_EQ(declaration[0].args[0], 0x82B484E8u);
  EXPECT_NE(u32(0x83986634), 0u);
  EXPECT_EQ(u32(0x83986634), declaration[0].args[2]);

  // 1280 x 720: a 640 x 360 mask texture and colour surface; the full-size
  // depth-stencil surface after 16 x 45 blocks of on-chip memory.
  const auto texture = calls("CreateTexture");
  ASSERT_EQ(texture.size(), 1u);
  EXPECT_EQ(texture[0].args[0], 640u);
  EXPECT_EQ(texture[0].args[1], 360u);
  EXPECT_EQ(texture[0].args[5], 0x04900102u);
  EXPECT_NE(texture[0].args[8], 0u);
  EXPECT_EQ(u32(kMesh + 188), texture[0].args[8]);
  const auto surfaces = calls("CreateRenderTarget");
  ASSERT_EQ(surfaces.size(), 2u);
  EXPECT_EQ(std::vector<uint64_t>(surfaces[0].args.begin(), surfaces[0].args.end() - 1),
            (std::vector<uint64_t>{640, 360, 0x18280186, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint64_t>(surfaces[1].args.begin(), surfaces[1].args.end() - 1),
            (std::vector<uint64_t>{1280, 720, 0x2D200196, 0, 720, 720}));
  EXPECT_EQ(u32(0x83986638), surfaces[0].args[6]);
  EXPECT_EQ(u32(0x8398663C), surfaces[1].args[6]);

  EXPECT_EQ(placements(), kPlacements);
  EXPECT_EQ(u32(game::water::kScratchUsed), kUsed);
  EXPECT_EQ(u32(kMesh + 180), kScratch + kUsed);
  EXPECT_EQ(u32(0x838FA908), 0u);
  EXPECT_EQ(u8(0x83983F33), 1u);

  // The second call: nothing is made again, the buffers land where they did.
  platform::d3d::CallLog().clear();
  put_u32(0x838FA908, 7);
  put_u32(kMesh + 180, 0xA0FF0000);
  sub_8265A0B8(ctx, base);
  for (const char* name : {"CreateVertexShader", "CreatePixelShader", "CreateVertexDeclaration",
                           "CreateTexture", "CreateRenderTarget"}) {
    EXPECT_TRUE(calls(name).empty()) << name;
  }
  EXPECT_EQ(placements(), kPlacements);
  EXPECT_EQ(u32(game::water::kScratchUsed), kUsed) << "counted from 0 again";
  EXPECT_EQ(u32(0x838FA908), 0u);
}

TEST_F(WaterRenderResourcesTest, GridRecordStripAndUploadsAndRingOneSizedFromRingZero) {
  put_u32(kMesh + 8, 1);
  sub_8265A298(ctx, base);
  EXPECT_EQ(u32(kMesh + 0), 0u);
  EXPECT_EQ(u32(kMesh + 4), 115918u);
  EXPECT_EQ(u32(kMesh + 8), 0u);
  EXPECT_EQ(f32(kMesh + 12), 8.0f);
  EXPECT_EQ(f32(kMesh + 16), 6.5f);
  EXPECT_EQ(u32(kMesh + 60), kMesh + 68);
  EXPECT_EQ(u32(kMesh + 64), kMesh + 100);
  EXPECT_EQ(u32(kMesh + 164), kMesh + 132);
  EXPECT_EQ(u32(kMesh + 168), 0x833B8DC0u);
  EXPECT_EQ(u32(kMesh + 172), 929296u);
  EXPECT_EQ(u32(kMesh + 176), 231840u);
  EXPECT_EQ(u32(kMesh + 192), 0x5EED0042u);
  EXPECT_EQ(u32(kMesh + 132) & 0xF, 2u) << "an index buffer";
  EXPECT_EQ(u32(kMesh + 132 + 28), 231840u);

  // One serpentine strip of 240 passes over the 241 x 241 grid, filling the
  // index buffer exactly: the second pass starts at the end of row 1, the
  // last index is the first vertex of row 240.
  const uint32_t indices = kScratch + 1858592;
  EXPECT_EQ(u16(indices), 0u);
  EXPECT_EQ(u16(indices + 2), 0u);
  EXPECT_EQ(u16(indices + 4), 241u);
  EXPECT_EQ(u16(indices + 2 * 483), 481u);
  EXPECT_EQ(u16(indices + 2 * 484), 481u);
  EXPECT_EQ(u16(indices + 2 * 485), 722u);
  EXPECT_EQ(u16(indices + 2 * 115918), 57599u);
  EXPECT_EQ(u16(indices + 2 * 115919), 57840u);

  // Both vertex buffers are filled in full: x, height and z. Grid vertex
  // (1, 2) lies in odd grid row 9, column 10, so x takes half a cell's
  // shift (the cell width times the same image constant); the last vertex
  // lies in even row 248, column 248.
  for (const uint32_t vertices : {kScratch, kScratch + 929296}) {
    SCOPED_TRACE(vertices);
    EXPECT_EQ(f32(vertices + grid_vertex(1, 2)), 10 * 8.0f + 8.0f * 8.0f);
    EXPECT_EQ(f32(vertices + grid_vertex(1, 2) + 4), 0.625f);
    EXPECT_EQ(f32(vertices + grid_vertex(1, 2) + 8), 9 * 6.5f);
    EXPECT_EQ(f32(vertices + grid_vertex(240, 240)), 248 * 8.0f);
    EXPECT_EQ(f32(vertices + grid_vertex(240, 240) + 8), 248 * 6.5f);
  }
  EXPECT_EQ(resources("Lock"),
            (std::vector<uint32_t>{kMesh + 68, kMesh + 100, kMesh + 132, kRing0 + 88, kRing0 + 56,
                                   kRing1 + 88, kRing1 + 56}));
  EXPECT_EQ(resources("Unlock"),
            (std::vector<uint32_t>{kMesh + 68, kMesh + 100, kMesh + 132, kRing0 + 88, kRing0 + 56,
                                   kRing1 + 88, kRing1 + 56}));

  // Ring 0: input 2, cell 1, outer size 45; ring 1: input 45 - 5 = 40.
  EXPECT_EQ(f32(kRing0 + 12), 1.0f);
  EXPECT_EQ(u32(kRing1 + 0), 1u);
  EXPECT_EQ(u32(kRing1 + 24), 20u);
  EXPECT_EQ(f32(kRing1 + 12), 20.0f);
  EXPECT_EQ(f32(kRing1 + 16), 15.0f);
  EXPECT_EQ(f32(kRing1 + 20), 3.25f) << "two height steps above the rest level";
}

// A request that does not fit gets no memory: that buffer is not placed,
// locked or filled, and its mesh is marked not drawn; the used count still
// counts it. An area at 0 has no room; near the top of the address space only
// what ends below 4 GiB fits (the grid, not the rings).
TEST_F(WaterRenderResourcesTest, BuffersThatDoNotFitAreSkippedAndTheirMeshNotDrawn) {
  struct Case {
    uint32_t start;
    size_t placed;
    uint32_t grid_primitives;
    bool filled;  // both grid vertex buffers
  };
  const Case cases[] = {{0, 0, 0, false}, {0xFFE00000, 3, 115918, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    platform::d3d::CallLog().clear();
    put_u32(game::water::kScratchStartWord, c.start);
    put_u16(0, 0xBEEF);
    sub_8265A0B8(ctx, base);
    EXPECT_EQ(placements().size(), c.placed);
    EXPECT_EQ(resources("Lock").size(), c.placed);
    EXPECT_EQ(u32(kMesh + 4), c.grid_primitives);
    if (c.filled) {
      for (const uint32_t vertices : {c.start, c.start + 929296})
        EXPECT_EQ(f32(vertices + grid_vertex(240, 240) + 8), 248 * 6.5f) << vertices;
    }
    EXPECT_EQ(u32(kRing0), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kRing1), 0xFFFFFFFFu);
    EXPECT_EQ(u32(game::water::kScratchUsed), kUsed);
    EXPECT_EQ(u16(0), 0xBEEFu) << "nothing written at address 0";
    EXPECT_EQ(u8(0x83983F33), 1u);
  }
}

}  // namespace
}  // namespace velra::test
