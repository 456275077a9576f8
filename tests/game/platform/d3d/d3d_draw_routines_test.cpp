// Vertex streams, mip-level limits and indexed draws of the device.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;

// Drives the vertex-stream, mip-limit and indexed-draw routines through the guest registers:
// arguments go into ctx.r3 upward, then the routine is called with ctx and base. Results are read
// back from the device record at kDevice and from the call log. The log is emptied before a test
// starts, so record counts and indexes refer to that test's own calls.
constexpr uint32_t kDevice = 0x83200000;

class D3dDrawRoutinesTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
  }
  GpuDevice& device() { return guest::at<GpuDevice>(base, kDevice); }
};

TEST_F(D3dDrawRoutinesTest, StreamBindingKeepsTheBufferAndMarksItsFetchConstant) {
  device().dirty_mask = 0x1;
  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = 0x40001000, ctx.r6 = 8, ctx.r7 = 32, ctx.r8 = 0x1000;
  sub_82703288(ctx, base);
  // The slots are 4 bytes apart from 12188, so stream 3 lands at 12188 + 12. Its 0x2000 joins the
  // bits already set: 0x1 | 0x1000 | 0x2000 = 0x3001.
  ctx.r3 = kDevice, ctx.r4 = 3, ctx.r5 = 0x40002000, ctx.r6 = 0, ctx.r7 = 12, ctx.r8 = 0x2000;
  sub_82703288(ctx, base);
  EXPECT_EQ(u32(kDevice + 12188), 0x40001000u);
  EXPECT_EQ(u32(kDevice + 12188 + 12), 0x40002000u);
  EXPECT_EQ(device().dirty_mask, 0x3001u) << "the callers' bits are added to the mask";

  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = 0, ctx.r8 = 0;
  sub_82703288(ctx, base);
  EXPECT_EQ(u32(kDevice + 12188), 0u) << "unbound";

  // Streams 0 to 15 fill 12188 to 12251, so index 16 would write at 12252. The refusal must also
  // leave 0x8000 out of the mask.
  ctx.r3 = kDevice, ctx.r4 = 16, ctx.r5 = 0x40003000, ctx.r8 = 0x8000;
  sub_82703288(ctx, base);
  EXPECT_TRUE(logged("d3d", "stream 16 refused"));
  EXPECT_EQ(device().dirty_mask, 0x3001u);
  EXPECT_EQ(u32(kDevice + 12252), 0u) << "nothing is written past the last stream";

  const auto log = CallLog().records("SetStreamSource");
  // The refused call is logged too: two binds, one unbind and one refusal.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].address, 0x82703288u);
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 0, 0x40001000, 8, 32, 0x1000}));
}

TEST_F(D3dDrawRoutinesTest, MipLimitIsKeptPerSamplerAndHeldToTheLastLevel) {
  struct Case {
    uint32_t sampler, level, kept;
  };
  // Level 40 is cut to 15, while 15 itself passes unchanged.
  for (const Case& c : {Case{0, 0, 0}, Case{5, 3, 3}, Case{31, 15, 15}, Case{7, 40, 15}}) {
    device().dirty_mask = 0;
    ctx.r3 = kDevice, ctx.r4 = c.sampler, ctx.r5 = c.level;
    sub_82702B78(ctx, base);
    EXPECT_EQ(device().mip_limits[c.sampler], c.kept) << "sampler " << c.sampler;
    EXPECT_EQ(device().dirty_mask, sampler_dirty_bit(c.sampler));
  }
  device().dirty_mask = 0;
  // Level 2 is within range, so only the sampler index can cause this refusal.
  ctx.r3 = kDevice, ctx.r4 = 32, ctx.r5 = 2;
  sub_82702B78(ctx, base);
  EXPECT_TRUE(logged("d3d", "sampler 32 refused"));
  EXPECT_EQ(device().dirty_mask, 0u);
  EXPECT_EQ(CallLog().records("SetMaxMipLevel").size(), 5u);
  EXPECT_EQ(CallLog().records("SetMaxMipLevel")[1].args, (std::vector<uint64_t>{kDevice, 5, 3}));
}

TEST_F(D3dDrawRoutinesTest, IndexedDrawIsLoggedWithItsRange) {
  ctx.r3 = kDevice, ctx.r4 = 6, ctx.r5 = 0, ctx.r6 = 120, ctx.r7 = 34;
  sub_826FA358(ctx, base);
  const auto log = CallLog().records("DrawIndexedPrimitive");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].address, 0x826FA358u);
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 6, 0, 120, 34}));

  ctx.r3 = 0, ctx.r4 = 6;
  sub_826FA358(ctx, base);
  EXPECT_TRUE(logged("d3d", "DrawIndexedPrimitive called without a device"));
}

}  // namespace
