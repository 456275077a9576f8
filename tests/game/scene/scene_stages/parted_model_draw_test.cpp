// Parted model draw: the buffer of the current index, the flip on every
// call, the skipped parts of both passes and the pass-2 shader state of the
// opaque draw. The part objects are out of the current view mode, so the
// opaque draw itself submits nothing.
#include <tuple>
#include <vector>

#include "core/engine/shader_state_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kModel = 0x83E30000, kHeader = 0x83E30100, kPass1List = 0x83E30200;
constexpr uint32_t kPass2List = 0x83E30240, kVisibility = 0x83E30280, kClass = 0x83E30300;
constexpr uint32_t kParts = 0x83E31000, kBuffers = 0x83E32000;
constexpr uint32_t kPlaceMethod = 0x82A79608;

class PartedModelDrawTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    put_u32(kModel, kHeader);
    put_u32(kHeader + 16, 3);
    put_u32(kModel + 4, kPass1List);
    put_u32(kModel + 8, kPass2List);
    put_u32(kClass + 32, kPlaceMethod);
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(kPass1List + 4 * i, part(i));
      put_u32(kPass2List + 4 * i, i == 1 ? 0 : part(3 + i));
    }
    // Buffers: pass 1 (64 bytes a part) at +0 and +0x400, pass 2 (128) at
    // +0x800 and +0x1000; element 0 of each matrix tells where it lies.
    for (uint32_t k = 0; k < 2; ++k) {
      put_u32(kModel + 16 + 4 * k, kBuffers + 0x400 * k);
      put_u32(kModel + 24 + 4 * k, kBuffers + 0x800 + 0x800 * k);
      for (uint32_t i = 0; i < 3; ++i) {
        put_f32(kBuffers + 0x400 * k + 64 * i, 100.0f * (k + 1) + i);
        put_f32(kBuffers + 0x800 + 0x800 * k + 128 * i, 300.0f + 100.0f * k + i);
        put_f32(kBuffers + 0x800 + 0x800 * k + 128 * i + 64, 350.0f + 100.0f * k + i);
      }
    }
    fake(kPlaceMethod, [this](PPCContext& c, uint8_t* b) {
      placed.emplace_back(static_cast<uint32_t>(c.r3),
                          game::engine::matrix_argument(c, b, 1).m[0][0],
                          guest::stack_arg<uint32_t>(c, b, 10));
    });
  }
  uint32_t part(uint32_t n) {
    const uint32_t p = kParts + 0x100 * n;
    put_u32(p, kClass);
    return p;
  }
  void draw(uint32_t visibility, float opacity) {
    placed.clear();
    ctx.r3 = kModel;
    ctx.r6 = visibility;
    ctx.f1 = opacity;
    sub_825C4070(ctx, base);
  }
  std::vector<std::tuple<uint32_t, float, uint32_t>> placed;  // part, m[0][0], word
};

TEST_F(PartedModelDrawTest, DrawsTheCurrentBufferSkipsPartsAndAlwaysFlips) {
  put_f32(0x82063DE0, 1.0f);
  put_u32(kVisibility, 1);
  put_u32(kVisibility + 4, 0);
  put_u32(kVisibility + 8, 1);
  using Call = std::tuple<uint32_t, float, uint32_t>;
  const uint32_t p0 = kParts, p1 = kParts + 0x100, p2 = kParts + 0x200;
  const uint32_t q0 = kParts + 0x300, q2 = kParts + 0x500;
  const struct {
    uint32_t updated, index, visibility;
    std::vector<Call> calls;
  } rows[] = {
      // Visibility 0 skips part 1 in pass 1; pass 2 has no object for it.
      {1, 0, kVisibility, {{p0, 100, 0}, {p2, 102, 0}, {q0, 300, 0}, {q2, 302, 0}}},
      {1, 1, 0, {{p0, 200, 0}, {p1, 201, 0}, {p2, 202, 0}, {q0, 400, 0}, {q2, 402, 0}}},
      {0, 0, 0, {}},
      {0, 1, 0, {}},
  };
  for (const auto& row : rows) {
    put_u32(kModel + 64, row.updated);
    put_u32(kModel + 32, row.index);
    for (uint32_t n = 0; n < 6; ++n) put_u16(kParts + 0x100 * n + 8, 0);
    draw(row.visibility, 1.0f);
    EXPECT_EQ(placed, row.calls) << row.updated << row.index;
    EXPECT_EQ(u32(kModel + 32), row.index ^ 1);
    for (const auto& call : row.calls) EXPECT_EQ(u16(std::get<0>(call) + 8), 2u);
  }
  if (!HasFailure()) {
    EXPECT_EQ(u16(p1 + 8), 0u);
  }  // the last row drew nothing
}

TEST_F(PartedModelDrawTest, OpaquePairDrawSetsShaderMatricesAndRestoresTheBooleans) {
  put_f32(0x82063DE0, 1.0f);
  put_u32(kModel + 64, 1);
  put_u32(kModel + 32, 0);
  // A and B of pair 2 as full matrices.
  const uint32_t pair = kBuffers + 0x800 + 128 * 2;
  put_matrix(pair, translation(1, 2, 3));
  put_matrix(pair + 64, translation(4, 5, 6));
  put_u32(kShaderStateCache + 2536, 0);
  draw(0, 1.0f);
  const auto sent = booleans("SetVertexShaderConstantB");
  ASSERT_EQ(sent.size(), 4u);  // on and off for each of the two pairs
  EXPECT_EQ(sent[0], (std::vector<uint64_t>{kDevice, 16, 3, 0, 1, 1}));
  EXPECT_EQ(sent[1], (std::vector<uint64_t>{kDevice, 16, 3, 1, 1, 1}));
  EXPECT_EQ(u32(kShaderStateCache + 2536), 0u);
  EXPECT_EQ(vertex_constant(50), (Vec4{1, 0, 0, 0}));
  EXPECT_EQ(vertex_constant(53), (Vec4{1, 2, 3, 1}));
  EXPECT_EQ(vertex_constant(57), (Vec4{4, 5, 6, 1}));
  // B times the inverse of A.
  EXPECT_EQ(vertex_constant(87), (Vec4{3, 3, 3, 1}));
  EXPECT_EQ(load_mat4(base, kShaderStateCache + 2752).m[3][0], -1.0f);
}

}  // namespace
}  // namespace velra::test
