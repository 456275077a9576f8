// Draw batch render states scaled by the opacity, and the geometry
// submission through stream 0 or the directly programmed vertex fetch slot.
#include <gtest/gtest.h>

#include <map>

#include "draw_batch_test.h"

namespace velra::test {
namespace {

using States = std::vector<std::pair<uint32_t, uint32_t>>;

// Runs the two batch routines on the memory the fixture prepares and checks what reaches the
// device. State calls go through fake setters that append to the shared `states` list, while
// submissions are read back from the Direct3D call log and from device memory. The mesh word at
// +28 picks the submission path: zero uses SetStreamSource, one writes the fetch slot directly and
// is reset. Both records accumulate within a test, so loops clear them before each case.
class DrawBatchSubmissionTest : public DrawBatchTest {
 protected:
  void set_states(uint32_t opacity) {
    ctx.r3 = kBatch;
    ctx.r4 = opacity;
    sub_8275C2E8(ctx, base);
  }
  void submit() {
    ctx.r3 = kBatch;
    sub_8275C3F0(ctx, base);
  }
  static constexpr uint32_t kFetchSlot = kDevice + 1024 + 24 * 31;
};

TEST_F(DrawBatchSubmissionTest, RenderStatesFollowTheBatchInOrder) {
  const uint32_t fields[] = {0, 5, 6, 2, 1, 128, 1, 0, 3};  // +80 .. +112
  for (uint32_t k = 0; k < 9; ++k) put_u32(kBatch + 80 + 4 * k, fields[k]);
  set_states(255);
  // Comparing the whole list fixes the order, which differs from the field order: the 3 at +112
  // arrives fifth. It also shows that state 68 is not set at full opacity.
  EXPECT_EQ(states, (States{{60, 0},
                            {48, 1},
                            {72, 5},
                            {76, 6},
                            {56, 3},
                            {100, 127},  // 128 x 255 >> 8
                            {80, 2},
                            {108, 0},
                            {96, 1}}));
}

TEST_F(DrawBatchSubmissionTest, OpacityDrivesBlendingBlendFactorAndAlphaReference) {
  // Blending turns on if the batch asks for it or opacity is below 255. Below 255, source 1
  // becomes 12 and the opacity fills the factor's low three bytes, so 128 gives 0xFF808080; source
  // 5 stays and needs no factor.
  const struct {
    uint32_t opacity, blend_on, source, reference;
    uint32_t blending, factor, source_state, reference_state;  // factor 0: state 68 untouched
  } cases[] = {
      {255, 0, 5, 128, 0, 0, 5, 127},           {255, 1, 5, 128, 1, 0, 5, 127},
      {128, 0, 1, 128, 1, 0xFF808080u, 12, 64}, {128, 0, 5, 128, 1, 0, 5, 64},
      {0, 0, 1, 200, 1, 0xFF000000u, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opacity << " " << c.blend_on << " " << c.source);
    states.clear();
    put_u32(kBatch + 80, c.blend_on);
    put_u32(kBatch + 84, c.source);
    put_u32(kBatch + 100, c.reference);
    set_states(c.opacity);
    // Keeps repeated values, so a state set twice fails the comparison.
    std::map<uint32_t, std::vector<uint32_t>> by_state;
    for (auto [state, value] : states) by_state[state].push_back(value);
    EXPECT_EQ(by_state[60], std::vector<uint32_t>{c.blending});
    EXPECT_EQ(by_state[72], std::vector<uint32_t>{c.source_state});
    EXPECT_EQ(by_state[100], std::vector<uint32_t>{c.reference_state});
    EXPECT_EQ(by_state[68], c.factor ? std::vector<uint32_t>{c.factor} : std::vector<uint32_t>{});
  }
}

TEST_F(DrawBatchSubmissionTest, BoundMeshDrawsThroughStreamZero) {
  put_u32(kBatch + 16, 30);
  put_u32(kBatch + 20, 99);
  submit();
  EXPECT_EQ(u32(kDevice + 11536), 0x83640000u);
  EXPECT_NE(dirty_mask() & (uint64_t{1} << 51), 0u);
  EXPECT_EQ(d3d_calls("SetStreamSource"),
            (std::vector<std::vector<uint64_t>>{{kDevice, 0, kVertexBuffer, 0, kStride, 0x1000}}));
  EXPECT_EQ(d3d_calls("SetIndices"), (std::vector<std::vector<uint64_t>>{{kDevice, kIndexBuffer}}));
  EXPECT_EQ(d3d_calls("DrawIndexedPrimitive"),
            (std::vector<std::vector<uint64_t>>{{kDevice, 6, 0, 30, 99}}));
}

TEST_F(DrawBatchSubmissionTest, PendingFetchProgramsSlot31OnceThenStreamZeroAgain) {
  put_u32(kVertexBuffer + 24, 0xE0001001u);
  put_u32(kVertexBuffer + 28, 0xFFFFFFFFu);
  // The low two bits are the kind and end up as 1, the rest is kept: 0x12345671 stays as it is, 2
  // becomes 1.
  const struct {
    uint32_t word0, word4_after;
  } cases[] = {{0x00000002u, 0}, {0x12345671u, 0xAAAAAAAAu}, {0x00000000u, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word0);
    platform::d3d::CallLog().clear();
    put_u64(kDevice + 16, 0);
    put_u32(kFetchSlot, c.word0);
    put_u32(kFetchSlot + 4, 0xAAAAAAAAu);
    put_u32(kMesh + 28, 1);
    submit();
    EXPECT_EQ(u32(kFetchSlot), (c.word0 & ~3u) | 1);
    EXPECT_EQ(u32(kFetchSlot + 4), c.word4_after);  // cleared for kinds 0 and 2
    // The top three bits are dropped and 0x1000 is added: 0x1001 + 0x1000 = 0x2001.
    EXPECT_EQ(u32(kFetchSlot + 16), 0x00002001u);   // physical view of 0xE0001001
    EXPECT_EQ(u32(kFetchSlot + 20), 0xDFFFFFFFu);
    EXPECT_EQ(dirty_mask(), (uint64_t{1} << 52) | (uint64_t{1} << 51));
    // From the second case on, this word held the declaration from the previous submit, so zero
    // proves it was cleared.
    EXPECT_EQ(u32(kDevice + 11536), 0u);
    EXPECT_EQ(u32(kMesh + 28), 0u);
    EXPECT_TRUE(d3d_calls("SetStreamSource").empty());
    EXPECT_EQ(d3d_calls("DrawIndexedPrimitive").size(), 1u);

    submit();  // the flag was consumed
    EXPECT_EQ(d3d_calls("SetStreamSource").size(), 1u);
    EXPECT_EQ(u32(kDevice + 11536), 0x83640000u);
  }
}

TEST_F(DrawBatchSubmissionTest, UnboundBatchSubmitsNothing) {
  put_u32(kBatch + 12, 0);
  put_u32(28, 1);  // what a mesh at guest address 0 would hold
  submit();
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  // Taking the pending path with mesh 0 would have reset this word.
  EXPECT_EQ(u32(28), 1u);
  EXPECT_EQ(u32(kDevice + 11536), 0u);
}

}  // namespace
}  // namespace velra::test
