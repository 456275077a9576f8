// Direct3D device routines: the state kept in the device record, the call
// log, shader and declaration objects, texture headers and placement.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;

// Calls the device routines with hand-set registers and stack slots, then compares what they leave
// in guest memory, in r3 and in the call log. The device tests share one record at kDevice, while
// inputs and headers are built at kScratch. Texture headers go through two steps: the set-up
// computes sizes and offsets, and placement later adds the real address. The log is emptied before
// each test, so indexes into it follow the order of the calls.
constexpr uint32_t kDevice = 0x83200000;
constexpr uint32_t kScratch = 0x83210000;

class D3dRoutinesTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
  }
  // Lays the record over guest memory, so its fields and u32(kDevice + offset) read the same
  // bytes.
  GpuDevice& device() { return guest::at<GpuDevice>(base, kDevice); }
};

TEST_F(D3dRoutinesTest, BindingsAreKeptWhereCallersReadThem) {
  ctx.r3 = kDevice, ctx.r4 = 1, ctx.r5 = 0x40001000;
  sub_82703438(ctx, base);
  EXPECT_EQ(u32(kDevice + 12172), 0x40001000u);
  ctx.r3 = kDevice, ctx.r4 = 1, ctx.r5 = 0;
  sub_82703438(ctx, base);
  EXPECT_EQ(u32(kDevice + 12172), 0u) << "unbound";
  // Targets start at 12168, 4 bytes apart, so index 4 would fall on 12184, the word that the next
  // routine fills.
  ctx.r3 = kDevice, ctx.r4 = 4, ctx.r5 = 0x40002000;
  sub_82703438(ctx, base);
  EXPECT_TRUE(logged("d3d", "target index 4 refused"));
  ctx.r3 = kDevice, ctx.r4 = 0x40003000;
  sub_82703768(ctx, base);
  EXPECT_EQ(u32(kDevice + 12184), 0x40003000u);

  const uint32_t viewport[6] = {10, 20, 1280, 720, 0x00000000, 0x3F800000};
  for (int i = 0; i < 6; ++i) put_u32(kScratch + 4 * i, viewport[i]);
  ctx.r3 = kDevice, ctx.r4 = kScratch;
  sub_82703060(ctx, base);
  EXPECT_EQ(device().viewport_width, 1280u);
  EXPECT_EQ(device().viewport_max_z, 1.0f);

  // Two zeros ask for the default split of 64 and 64.
  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0;
  sub_826FB358(ctx, base);
  EXPECT_EQ(device().vertex_registers, 64u);
  EXPECT_EQ(device().pixel_registers, 64u);
  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = 96, ctx.r6 = 32;
  sub_826FB358(ctx, base);
  EXPECT_EQ(device().vertex_registers, 96u);
  // 96 + 32 = 128 was accepted, but 100 + 100 = 200 is too much, so the earlier split has to
  // survive.
  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = 100, ctx.r6 = 100;
  sub_826FB358(ctx, base);
  EXPECT_EQ(device().vertex_registers, 96u) << "an oversized split changes nothing";

  const auto log = CallLog().records();
  // Three target calls, one call for the word at 12184, one viewport and three register splits;
  // refused calls are logged as well.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0].name, "SetRenderTarget");
  EXPECT_EQ(log[0].address, 0x82703438u);
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 1, 0x40001000}));
  EXPECT_EQ(CallLog().records("SetViewport")[0].args[4], 1280u);
}

TEST_F(D3dRoutinesTest, ClearAndResolveLogTheirArgumentsIncludingStackSlots) {
  // r7 is skipped because the float in f1 takes its place in the argument order.
  ctx.r3 = kDevice, ctx.r4 = 63, ctx.r5 = 0, ctx.r6 = kScratch, ctx.f1 = 1.0, ctx.r8 = 0x80;
  sub_826F86D0(ctx, base);
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  // Arguments after r10 lie in 8-byte stack slots from sp + 0x50. The float is the ninth argument
  // and uses up that first slot, so the stencil is at 0x58.
  put_u64(sp + 0x58, 0x11);  // clear stencil (slot 10)
  put_u64(sp + 0x60, 0);     // resolve parameters (slot 11)
  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0x40005000, ctx.r7 = 0, ctx.r8 = 0, ctx.r9 = 0,
  ctx.r10 = kScratch, ctx.f1 = 0.5;
  sub_826F90B0(ctx, base);
  ctx.r3 = kDevice;
  sub_827093A8(ctx, base);
  const auto log = CallLog().records();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 63, 0, kScratch, float_bits(1.0), 0x80}));
  EXPECT_EQ(log[1].name, "Resolve");
  EXPECT_EQ(log[1].args[3], 0x40005000u);
  // The log holds integers only, so a float argument is compared by its bit pattern.
  EXPECT_EQ(log[1].args[8], float_bits(0.5));
  EXPECT_EQ(log[1].args[9], 0x11u);
  EXPECT_EQ(log[2].name, "EndScene");
}

TEST_F(D3dRoutinesTest, GammaRampAppliesOnlyWhenItChanges) {
  // The largest entry is 767 * 80 = 61360, which still fits 16 bits, so no value wraps.
  for (uint32_t i = 0; i < 768; ++i) put_u16(kScratch + 2 * i, static_cast<uint16_t>(i * 80));
  for (int round = 0; round < 2; ++round) {
    ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = kScratch;
    sub_82703A48(ctx, base);
  }
  // One changed entry out of 768 (56000 becomes 1) must be enough to apply the ramp again.
  put_u16(kScratch + 2 * 700, 1);
  ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = kScratch;
  sub_82703A48(ctx, base);
  const auto log = CallLog().records("SetGammaRamp");
  // The repeated ramp is still logged; the last argument tells whether it was applied.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].args[3], 1u);
  EXPECT_EQ(log[1].args[3], 0u) << "same ramp: not applied";
  EXPECT_EQ(log[2].args[3], 1u);
  EXPECT_EQ(device().gamma_ramp[700], 1u);
  EXPECT_EQ(device().gamma_ramp[767], static_cast<uint16_t>(767 * 80));
}

TEST_F(D3dRoutinesTest, KickEmptiesTheCommandBufferAndAdvancesTheFence) {
  // The reset pointer is 4 below the buffer's round address, so the logged size is 0x200 + 4 =
  // 0x204 bytes. The write pointer is already past the limit.
  device().command_reset = 0x40100000 - 4;
  device().command_write = 0x40100000 + 0x200;
  device().command_limit = 0x40100000 + 0x100;
  device().fence = 7;
  ctx.r3 = kDevice;
  sub_82704B40(ctx, base);
  // The routine returns the reset pointer and leaves command_write alone, so a caller that ignored
  // r3 would go on writing at the old place.
  EXPECT_EQ(ctx.r3, 0x40100000u - 4);
  EXPECT_EQ(device().command_write, 0x40100000u + 0x200) << "the caller stores the new pointer";
  EXPECT_EQ(device().fence, 8u);
  // The kicked commands carry fence 7, which counts as completed on return, while 8 is for the
  // next batch.
  EXPECT_EQ(device().completed_fence, 7u);
  EXPECT_EQ(CallLog().records("KickCommandBuffer")[0].args,
            (std::vector<uint64_t>{kDevice, 0x204, 7}));
}

TEST_F(D3dRoutinesTest, SuspendAndResumeNotifyTheRegisteredRoutine) {
  std::vector<uint64_t> told;
  // The fake keeps what the registered routine receives in r3: 2 for the suspend and 1 for the
  // resume.
  fake(0x82600000, [&](PPCContext& c, uint8_t*) { told.push_back(c.r3); });
  device().notify_callback = 0x82600000;
  ctx.r3 = kDevice;
  sub_82705618(ctx, base);
  EXPECT_EQ(device().suspended, 1u);
  ctx.r3 = kDevice;
  sub_827056B0(ctx, base);
  EXPECT_EQ(told, (std::vector<uint64_t>{2, 1}));
  EXPECT_EQ(device().suspended, 0u);
  // r3 also carried the notification's argument, so this checks that the device address is what
  // comes back.
  EXPECT_EQ(ctx.r3, kDevice);
}

TEST_F(D3dRoutinesTest, ShaderAndDeclarationObjects) {
  ctx.r3 = 0x82100000;
  sub_826FAB90(ctx, base);
  const auto pixel = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(pixel, 0u);
  // The low four bits of an object's first word give its resource type.
  EXPECT_EQ(u32(pixel) & 0xF, kResourcePixelShader);
  EXPECT_EQ(u32(pixel + 4), 1u) << "one reference";
  EXPECT_EQ(u32(pixel + 24), 0x82100000u);
  // A null address gives a null object.
  ctx.r3 = 0;
  sub_826FAF48(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);

  // Two elements and the end marker.
  put_bytes(kScratch, {0, 0, 0, 0, 0x00, 0x2A, 0x23, 0xB9, 0, 0, 0, 0});
  put_bytes(kScratch + 12, {0, 0, 0, 12, 0x00, 0x2C, 0x23, 0xA5, 0, 5, 0, 0});
  // An element takes 12 bytes, and a first 16-bit word of 0x00FF ends the list.
  put_bytes(kScratch + 24, {0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  ctx.r3 = kScratch;
  sub_826FB278(ctx, base);
  const auto declaration = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(declaration, 0u);
  EXPECT_EQ(u32(declaration) & 0xF, kResourceVertexDeclaration);
  // The end marker is not counted: two elements, copied as 24 bytes from offset 32.
  EXPECT_EQ(u32(declaration + 24), 2u);
  EXPECT_EQ(bytes(declaration + 32, 24), bytes(kScratch, 24));

  put_u16(kScratch + 24, 0);  // no end within the limit
  // Clears the first word of the following elements too, so no stray 0x00FF in memory can end the
  // list before the limit is reached.
  for (uint32_t i = 3; i <= kMaxVertexElements + 1; ++i) put_u16(kScratch + 12 * i, 0);
  ctx.r3 = kScratch;
  sub_826FB278(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(D3dRoutinesTest, TextureHeaderSizesAndPlacement) {
  struct Case {
    uint32_t width, height, levels, format, pitch, size;
  };
  // Both sides are rounded up to 32 texels, so 720 rows become 736 and 1108 x 554 becomes 1120 x
  // 576. With three levels the sizes add up: 256, 128 and 64 squared, times 4 bytes. The block
  // format has 32 x 32 blocks of 8 bytes, 8192 in all.
  const Case cases[] = {
      {1280, 720, 1, 0x18280186, 0, 1280 * 736 * 4},  // rows padded to 32
      {960, 528, 1, 0x28280144, 0, 960 * 544 * 2},    // 16-bit texels
      {1108, 554, 1, 0x1A200086, 0, 1120 * 576 * 4},  // 1120 x 576 texels
      {512, 512, 1, 0x18280186, 2048, 512 * 512 * 4},
      {256, 256, 3, 0x18280186, 0, 0x40000 + 0x10000 + 0x4000},
      {128, 128, 1, 0x00000052, 0, 128 * 128 / 2},  // 4x4 blocks of 8 bytes
  };
  constexpr uint32_t kHeader = kScratch;
  constexpr uint32_t kSizes = kScratch + 0x100;
  for (const Case& c : cases) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // The four stack arguments are the pitch, the header address and the addresses that receive
    // the base and mip sizes.
    put_u64(sp + 0x50, c.pitch);
    put_u64(sp + 0x58, kHeader);
    put_u64(sp + 0x60, kSizes);
    put_u64(sp + 0x68, kSizes + 4);
    ctx.r3 = c.width, ctx.r4 = c.height, ctx.r5 = c.levels, ctx.r6 = 0, ctx.r7 = c.format,
    ctx.r8 = 0, ctx.r9 = 0, ctx.r10 = 0xFFFFFFFF;
    sub_8286EDA8(ctx, base);
    EXPECT_EQ(ctx.r3, c.size) << c.width << "x" << c.height;
    EXPECT_EQ(u32(kSizes) + u32(kSizes + 4), c.size);
    EXPECT_EQ(u32(kHeader) & 0xF, kResourceTexture);
    // Width and height are stored less one, the height from bit 13: 1280 x 720 gives 0x4FF |
    // 0x59E000 = 0x59E4FF.
    EXPECT_EQ(u32(kHeader + 36), (c.width - 1) | ((c.height - 1) << 13));
    EXPECT_EQ(u32(kHeader + 32) & 0x3F, c.format & 0x3F);
    EXPECT_EQ(u32(kHeader + 28) >> 31, (c.format >> 8) & 1) << "tiled";
    // With r10 at 0xFFFFFFFF the mips start where the base ends, at 0x40000 for the 256 x 256
    // case. A single level keeps 0.
    EXPECT_EQ(u32(kHeader + 48) & ~0xFFFu, c.levels > 1 ? u32(kSizes) : 0u)
        << "mips follow the base";
  }

  // Placement adds the address to the base and (when set) mip address.
  ctx.r3 = kHeader, ctx.r4 = 0xA0100000;
  // The header still describes the last case, 128 x 128 with format 0x52 and one level. Its mip
  // address must stay 0, since adding the address would make it point at mips that do not exist.
  sub_8286EE80(ctx, base);
  EXPECT_EQ(u32(kHeader + 32) & ~0xFFFu, 0xA0100000u);
  EXPECT_EQ(u32(kHeader + 48) & ~0xFFFu, 0u) << "one level: no mip address";
  EXPECT_EQ(u32(kHeader + 32) & 0xFF, 0x52u) << "format bits kept";
  // For a vertex buffer the address word is at offset 24 and its low bits are kept: 0x40010000 +
  // 0x103.
  put_u32(kScratch + 0x200, kResourceVertexBuffer);
  put_u32(kScratch + 0x200 + 24, 0x00000103);
  ctx.r3 = kScratch + 0x200, ctx.r4 = 0x40010000;
  sub_8286EE80(ctx, base);
  EXPECT_EQ(u32(kScratch + 0x200 + 24), 0x40010103u);

  // A format the runtime does not know is refused.
  ctx.r3 = 64, ctx.r4 = 64, ctx.r5 = 1, ctx.r7 = 0x3E;
  // The low six bits, 0x3E, select the format. A refusal returns size 0.
  sub_8286EDA8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(logged("d3d", "refused"));
  EXPECT_FALSE(logged("d3d", "not page aligned")) << "every base offset above is 0";
  // A base offset inside a page is reported; the header keeps its page.
  {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // Both size addresses are 0 here, and the header is set up all the same.
    put_u64(sp + 0x50, 0), put_u64(sp + 0x58, kHeader), put_u64(sp + 0x60, 0),
        put_u64(sp + 0x68, 0);
    ctx.r3 = 64, ctx.r4 = 64, ctx.r5 = 1, ctx.r6 = 0, ctx.r7 = 0x18280186, ctx.r8 = 0,
    ctx.r9 = 0x3800, ctx.r10 = 0xFFFFFFFF;
    sub_8286EDA8(ctx, base);
    // The low 12 bits of this word hold format bits, so 0x3800 keeps only its page, 0x3000, and
    // the remaining 0x800 is dropped.
    EXPECT_EQ(u32(kHeader + 32) & ~0xFFFu, 0x3000u);
    EXPECT_TRUE(logged("d3d", "base offset 0x3800 is not page aligned"));
  }
}

}  // namespace
