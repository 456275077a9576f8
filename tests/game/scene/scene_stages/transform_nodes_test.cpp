// Transform node draw methods, the forwarding and motion-step methods, and
// the result callbacks of the part-table searches.
#include <vector>

#include "core/engine/shader_state_test.h"

namespace velra::test {
namespace {

// Runs the guest routines on small hand-built objects in guest memory and checks what they write,
// call and return. The fixture builds one node pointing at a record of floats, and a child whose
// first word leads to a method table. A fake placed in that table logs the arguments it receives,
// so a test can tell whether a call got through and with what.
constexpr uint32_t kNode = 0x83E40000, kRecord = 0x83E40100, kChild = 0x83E40200;
constexpr uint32_t kChildTable = 0x83E40300, kTargets = 0x83E40400;
constexpr uint32_t kChildDraw = 0x82A79500;
constexpr uint32_t kSlotWords = 0x834BD620;

class TransformNodesTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    // Values 1 to 32 are all different, so a swapped or shifted row shows up: row 7 must read 29,
    // 30, 31, 32.
    for (uint32_t k = 0; k < 32; ++k) put_f32(kRecord + 4 * k, 1.0f + k);
    put_u32(kNode + 8, kRecord);
    put_u32(kChild, kChildTable);
    put_u32(kChildTable + 16, kChildDraw);
    fake(kChildDraw, [this](PPCContext& c, uint8_t*) {
      child_calls.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
      // 7 differs from the 1 expected of a childless node, so the result shows who answered.
      c.r3 = 7;
    });
  }
  std::vector<std::pair<uint32_t, uint32_t>> child_calls;
};

TEST_F(TransformNodesTest, NodesPassTheirMatricesOnAndAnswerForTheirChild) {
  put_u32(kShaderStateCache + 2536, 1);  // shader matrices 0 and 1 taken
  for (const uint32_t child : {kChild, 0u}) {
    put_u32(kNode + 4, child);
    child_calls.clear();
    ctx.r3 = kNode;
    ctx.r4 = 0x55;
    sub_825C3AB8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), child ? 7u : 1u);
    EXPECT_EQ(bytes(0x83DC7260 + 2 * 64, 64), bytes(kRecord, 64));

    // r3 holds the first call's result by now, so the arguments are loaded again.
    ctx.r3 = kNode;
    ctx.r4 = 0x55;
    sub_825C3B40(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), child ? 7u : 1u);
    for (uint32_t r = 0; r < 8; ++r) {
      const Vec4 expected{1.0f + 4 * r, 2.0f + 4 * r, 3.0f + 4 * r, 4.0f + 4 * r};
      EXPECT_EQ(vertex_constant(50 + r), expected) << r;
    }
    if (child) {
      ASSERT_EQ(child_calls.size(), 2u);
      EXPECT_EQ(child_calls[0], std::make_pair(kChild, 0x55u));
      EXPECT_EQ(child_calls[1], std::make_pair(kChild, 0x55u));
    } else {
      EXPECT_TRUE(child_calls.empty());
    }
  }
}

TEST_F(TransformNodesTest, ForwardingMethodCallsMethod28WithItsArguments) {
  // The node itself gets the method table here, so the logged receiver is kNode, not kChild.
  put_u32(kNode, kChildTable);
  put_u32(kChildTable + 28, kChildDraw);
  ctx.r3 = kNode;
  ctx.r4 = 0x99;
  sub_825C3AA8(ctx, base);
  ASSERT_EQ(child_calls.size(), 1u);
  EXPECT_EQ(child_calls[0], std::make_pair(kNode, 0x99u));
}

TEST_F(TransformNodesTest, EachResultCallbackStoresOnlyThroughItsOwnSlot) {
  PPCFunc* const callbacks[] = {sub_825C3C08, sub_825C3C18, sub_825C3C30, sub_825C3C48,
                                sub_825C3C60};
  std::vector<uint32_t> saved;
  for (uint32_t s = 0; s < 6; ++s) saved.push_back(u32(kSlotWords + 4 * s));
  for (uint32_t s = 0; s < 5; ++s) put_u32(kSlotWords + 4 * s, kTargets + 4 * s);
  for (uint32_t k = 0; k < 5; ++k) {
    // Clearing all targets each round exposes a stray store; for k = 2 only the third may become
    // 0xABC2.
    for (uint32_t s = 0; s < 5; ++s) put_u32(kTargets + 4 * s, 0);
    ctx.r3 = 0xABC0 + k;
    ctx.r4 = 0x1234;
    callbacks[k](ctx, base);
    for (uint32_t s = 0; s < 5; ++s) {
      EXPECT_EQ(u32(kTargets + 4 * s), s == k ? 0xABC0 + k : 0u) << k << " " << s;
      EXPECT_EQ(u32(kSlotWords + 4 * s), kTargets + 4 * s);
    }
  }
  // EXPECT failures do not end the test, so the earlier slot words are put back even after a
  // mismatch.
  for (uint32_t s = 0; s < 6; ++s) put_u32(kSlotWords + 4 * s, saved[s]);
}

}  // namespace
}  // namespace velra::test
