// Class D's moving ground piece follows the animated model's current matrix,
// as its per-frame update leaves it.
#include <cstring>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Mat4;

constexpr uint32_t kModel = 0x82E34070;
constexpr uint32_t kSources = 0x83C51DA0;
constexpr uint32_t kVertices = 0x834BD828;
// Four 16-byte vertices end exactly here, at 0x834BD828 + 0x40.
constexpr uint32_t kTriangles = 0x834BD868;

// Global so that the update function, a lambda without captures, can reach the case's matrix.
Mat4 g_update_matrix;

TEST_F(GameTest, ClassDGroundPieceFollowsTheModelsMatrixAfterItsUpdate) {
  struct Case {
    const char* name;
    Mat4 matrix;
  };
  const Case cases[] = {
      {"identity", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      {"turned, scaled and moved",
       {{{0, 2, 0, 0}, {-1, 0, 0.5f, 0}, {0, 0, 3, 0}, {10, -20, 30, 1}}}},
  };
  // The fourth component is 99 to show that it is ignored; used as w it would multiply the
  // translation by 99.
  const float sources[4][4] = {{1, 2, 3, 99}, {-4, 0.5f, 0, 99}, {0, 0, 0, 99}, {8, -2, -1.5f, 99}};
  for (uint32_t i = 0; i < 4; ++i) {
    engine::store_vec4(base, kSources + 16 * i,
                       {sources[i][0], sources[i][1], sources[i][2], sources[i][3]});
  }
  fake(
      0x825A57F8, +[](PPCContext& c, uint8_t* b) {
        // The update leaves the current matrix at +0xE0.
        EXPECT_EQ(guest::r32(c.r3), kModel);
        engine::store_mat4(b, kModel + 0xE0, g_update_matrix);
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills both tables and 8 bytes past the two triangles, so bytes that must stay unwritten can
    // be told by 0xAA.
    for (uint32_t a = kVertices; a < kTriangles + 24; ++a) put_u8(a, 0xAA);
    engine::store_mat4(base, kModel + 0xE0, Mat4{});  // stale until the update
    g_update_matrix = c.matrix;
    sub_825D8798(ctx, base);

    const auto& m = c.matrix.m;
    for (uint32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(fmt::format("vertex {}", i));
      const float x = sources[i][0], y = sources[i][1], z = sources[i][2];
      const uint32_t v = kVertices + 16 * i;
      for (int e = 0; e < 3; ++e) {
        // Points are row vectors with the translation in the fourth row: in the second case (1, 2,
        // 3) becomes (-2 + 10, 2 - 20, 1 + 9 + 30) = (8, -18, 40).
        EXPECT_FLOAT_EQ(f32(v + 4 * e), x * m[0][e] + y * m[1][e] + z * m[2][e] + m[3][e]) << e;
      }
      // Only the identity case has 1 here; its points must come through exactly, without the
      // tolerance allowed above.
      if (c.matrix.m[0][0] == 1) {
        for (int e = 0; e < 3; ++e) EXPECT_EQ(f32(v + 4 * e), sources[i][e]) << "the source point";
      }
      EXPECT_EQ(u8(v + 12), 1u);
      EXPECT_EQ(bytes(v + 13, 3), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA})) << "not written";
    }
    EXPECT_EQ(bytes(kTriangles, 16),
              (std::vector<uint8_t>{0, 0, 0, 1, 0, 2, 3, 0, 0, 3, 0, 2, 0, 1, 3, 0}));
    EXPECT_EQ(bytes(kTriangles + 16, 8), std::vector<uint8_t>(8, 0xAA)) << "two triangles only";
  }
}

}  // namespace
}  // namespace velra::test
