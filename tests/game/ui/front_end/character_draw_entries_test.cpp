// Character draw entries: appending to a chain, the hand-over between
// entries, the character mask path and the morph-blended draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kDevice = 0x83E50000;
constexpr uint32_t kCache = 0x83DC5D40;
constexpr uint32_t kChain = 0x83E10000;
constexpr uint32_t kMaterials = 0x83E10100;
constexpr uint32_t kBatch = 0x83E10200;
constexpr uint32_t kGeometry = 0x83E10300;
constexpr uint32_t kVertexSets = 0x83E10400;
constexpr uint32_t kScratch = 0x83E20000;
constexpr uint32_t kClassTable = 0x822A7B24;

class CharacterDrawEntryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x839BC2E0, 100.0f);
    put_f32(0x839BC2DC, 0.5f);
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x83DC72E0 + 20 * i, 1.0f);  // identity camera
    auto& ring = game::kScratchRing(base);
    ring.begin = kScratch;
    ring.capacity = 0x1000;
    ring.next = kScratch;
    ring.mark = kScratch;
    put_u32(kClassTable + 16, 0x824B5F48);
    put_u32(kClassTable + 20, 0x824B6CF8);
    put_u32(kMaterials + 60, 0);
    put_u8(0x833B8520 + 152 * 2 + 1, 7);  // character 2 has code 7
    put_u8(0x82BE4B58 + 7, 3);            // profile 3
    put_u32(0x833B4438 + 4 * 3, 0xD003);  // her mask texture
    put_u32(kBatch + 12, kGeometry);
  }
  // Appends an entry for CharacterState 2 with boolean-67 and boolean-68
  // values and shader set `set`; the entry's address.
  uint32_t append(uint32_t b67, uint32_t b68, uint32_t set = 0, uint32_t flag = 0) {
    guest::Frame frame(ctx, base, 0x80);
    guest::set_stack_arg(base, frame.sp(), 8, b68);
    ctx.r3 = kChain, ctx.r4 = 1, ctx.r5 = 2, ctx.r6 = flag, ctx.r7 = set;
    ctx.r8 = kMaterials, ctx.r9 = b67, ctx.r10 = 0;
    sub_824B7130(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t draw(uint32_t entry, uint32_t layout) {
    put_u32(kBatch + 48, layout);
    ctx.r3 = entry, ctx.r4 = kBatch;
    sub_824B5F48(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(CharacterDrawEntryTest, EntriesChainInOrderWithTheirParameters) {
  const uint32_t first = append(0, 0), second = append(5, 6, 1);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(u32(kChain), first);
  EXPECT_EQ(u32(kChain + 4), second);
  EXPECT_EQ(u32(first + 4), second);
  EXPECT_EQ(u32(second), kClassTable);
  EXPECT_EQ(u32(second + 28), 1u);
  EXPECT_EQ(u32(second + 40), 5u);
  EXPECT_EQ(u32(second + 44), 6u);
  EXPECT_EQ(f32(second + 48), 100.0f);
  EXPECT_EQ(f32(second + 52), 50.0f);
  EXPECT_EQ(f32(second + 56), 99.5f);
  EXPECT_EQ(u32(second + 4), 0u);
}

TEST_F(CharacterDrawEntryTest, TheFirstEntryHandsTheBatchToTheSecond) {
  const uint32_t first = append(0, 0), second = append(0, 0);
  EXPECT_EQ(draw(first, 52), 1u);  // the second entry has no next: 1
  // Layout 40 with a nonzero variant neither draws nor hands on.
  put_u32(second + 12, 3);
  EXPECT_EQ(draw(first, 40), 0u);
  // Under the second set a layout without shaders ends the draw.
  put_u32(second + 12, 0);
  put_u32(second + 28, 1);
  EXPECT_EQ(draw(first, 12), 0u);
  put_u32(second + 28, 0);
  EXPECT_EQ(draw(first, 12), 1u);
}

TEST_F(CharacterDrawEntryTest, TheMaskPathBindsHerMaskAndSendsBoolean68OnChangeOnly) {
  put_u32(0x82C330E4, 0);
  const uint32_t entry = append(0, 1);
  const auto boolean68_writes = [] {
    size_t n = 0;
    for (const auto& r : CallLog().records("SetPixelShaderConstantB")) n += r.args[1] == 68;
    return n;
  };
  draw(entry, 52);
  EXPECT_EQ(u32(kDevice + 12272 + 4), 0xD003u);
  EXPECT_EQ(boolean68_writes(), 1u);
  EXPECT_EQ(u32(0x82C330E4), 1u);
  draw(entry, 52);
  EXPECT_EQ(boolean68_writes(), 1u);
  // With boolean 67 on the mask is not bound.
  put_u32(kDevice + 12272 + 4, 0);
  draw(append(1, 0), 52);
  EXPECT_EQ(u32(kDevice + 12272 + 4), 0u);
  // A character without a profile (code 254) binds nothing either.
  put_u8(0x833B8520 + 152 * 2 + 1, 254);
  draw(entry, 52);
  EXPECT_EQ(u32(kDevice + 12272 + 4), 0u);
}

TEST_F(CharacterDrawEntryTest, AHandedOnBatchTurnsBoolean0OnOnlyWithoutAMaterialFlag) {
  // Batch material index 1 of a two-material container; element 1's word
  // +16 decides. Index 2 equals the count: no material at all, although
  // the array holds one there.
  constexpr uint32_t kArray = 0x83E10180, kMaterial = 0x83E10280;
  put_u32(kMaterials + 20, 2);
  put_u32(kMaterials + 32, kArray);
  put_u32(kArray + 4, kMaterial);
  put_u32(kArray + 8, kMaterial);
  const struct { uint32_t index, flag, boolean0; } cases[] = {{1, 0, 1}, {1, 5, 0}, {2, 5, 1}};
  for (const auto& c : cases) {
    put_u32(kBatch, c.index);
    put_u32(kMaterial + 16, c.flag);
    put_u32(kCache + 2596, 7);
    EXPECT_EQ(draw(append(0, 0), 52), 1u);
    EXPECT_EQ(u32(kCache + 2596), c.boolean0) << c.index << " " << c.flag;
    put_u32(kChain, 0);
  }
}

TEST_F(CharacterDrawEntryTest, AMorphDrawUsesFiveStreamsAndEndsWithBoolean0OffAndMode1) {
  for (uint32_t a = 0x83984058; a <= 0x83984100; a += 4) put_u32(a, 0x10000 + (a & 0xFFF));
  const uint32_t entry = append(0, 0);
  const uint32_t record = 0x833B4330 + 48 * 1;
  for (uint32_t i = 0; i < 4; ++i) put_u32(record + 4 * i, (i + 1) | 0x30000000u);
  for (uint32_t v = 0; v < 5; ++v) put_u32(kVertexSets + 16 * v + 8, 0xB000 + v);
  put_u32(kGeometry, kVertexSets);
  put_u32(kGeometry + 4, 7);
  put_u32(kGeometry + 8, 0x1B);
  put_u32(kGeometry + 28, 9);
  put_u32(kBatch + 16, 30);
  put_u32(kBatch + 20, 60);
  EXPECT_EQ(draw(entry, 59), 0u);
  const auto streams = CallLog().records("SetStreamSourceAt");
  ASSERT_EQ(streams.size(), 5u);
  for (uint32_t s = 0; s < 5; ++s) EXPECT_EQ(streams[s].args[2], 0xB000u + s) << s;
  EXPECT_EQ(u32(kGeometry + 28), 0u);
  const auto draws = CallLog().records("DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args, (std::vector<uint64_t>{kDevice, 6, 0, 30, 60}));
  EXPECT_EQ(u32(kCache + 2596), 0u);        // boolean 0
  EXPECT_EQ(u32(kCache + 2584), 1u);        // shader mode
  EXPECT_EQ(u32(kCache + 2540), 0x10084u);  // first set, index 9
  EXPECT_EQ(u32(kCache + 2544), 0x100F8u);
}

TEST_F(CharacterDrawEntryTest, AfterDrawTurnsBoolean0OffAndRunsTheChain) {
  const uint32_t first = append(0, 0);
  append(0, 0);
  put_u32(kCache + 2596, 1);
  ctx.r3 = first, ctx.r4 = 0;
  sub_824B6CF8(ctx, base);
  EXPECT_EQ(u32(kCache + 2596), 0u);
  size_t vertex_offs = 0;
  for (const auto& r : CallLog().records("SetVertexShaderConstantB")) vertex_offs += r.args[1] == 0;
  EXPECT_EQ(vertex_offs, 1u);  // the second entry finds it off already
}

}  // namespace
}  // namespace velra::test
