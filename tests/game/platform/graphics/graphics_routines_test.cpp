// The graphics library: the device life cycle (creation with its command
// buffer, reset, release), textures, surfaces, their bound check and release.
#include <tuple>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"
#include "platform/graphics/graphics.h"

namespace {

using namespace velra::platform;

// Runs the device, texture and surface routines on records in guest memory and checks the fields
// they leave there. The device sits at the fixed address kBlock, whereas command buffer, textures
// and surfaces come from the guest heap, so heap_block_size tells whether one is still allocated.
// Creation has to come before reset and release, since it fills the device record that they work
// on.
constexpr uint32_t kBlock = 0x83200000;
constexpr uint32_t kParams = 0x83210000;

class GraphicsRoutinesTest : public velra::test::GameTest {
 protected:
  // The reference points straight into guest memory: what a test stores through it is what the
  // routines see, and their changes show up without a reload.
  d3d::GpuDevice& device() { return guest::at<d3d::GpuDevice>(base, kBlock); }
};

TEST_F(GraphicsRoutinesTest, ResetSucceedsForADeviceAndReleaseGivesBackItsCommandBuffer) {
  ctx.r3 = kBlock;
  ctx.r4 = kParams;
  sub_8270E180(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kParams + 128), kBlock) << "the parameters name their device";
  // The address is noted now because the release clears the field, and the test still has to ask
  // the heap about the old block.
  const uint32_t commands = device().command_reset;
  ASSERT_NE(velra::crt::heap_block_size(base, commands), 0u);

  // A reset reports success (non-zero) for a device, failure without one.
  ctx.r3 = kBlock;
  ctx.r4 = kParams;
  sub_8270DC88(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = 0;
  ctx.r4 = kParams;
  sub_8270DC88(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);

  // Release frees the command buffer and leaves the device without one.
  ctx.r3 = kBlock;
  sub_827055C0(ctx, base);
  EXPECT_EQ(velra::crt::heap_block_size(base, commands), 0u);
  EXPECT_EQ(device().command_reset, 0u);
  EXPECT_EQ(device().command_write, 0u);
}

TEST_F(GraphicsRoutinesTest, CreationWithoutParametersWritesNoParameterWord) {
  // Without parameters, the word at +128 would land at guest address 128. The marker there reveals
  // a write through the null address.
  put_u32(128, 0x5A5A5A5A);  // where word +128 of absent parameters would be
  ctx.r3 = kBlock;
  ctx.r4 = 0;
  sub_8270E180(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(128), 0x5A5A5A5Au);
}

TEST_F(GraphicsRoutinesTest, ATextureNeedsBothSizes) {
  // A size of 0 cannot be stored as size minus one, so either one being 0 must give no texture.
  for (const auto& [width, height, made] :
       {std::tuple{16u, 8u, true}, std::tuple{0u, 8u, false}, std::tuple{16u, 0u, false}}) {
    ctx.r3 = width;
    ctx.r4 = height;
    ctx.r8 = 0x86;
    sub_826F6B80(ctx, base);
    const auto texture = static_cast<uint32_t>(ctx.r3);
    ASSERT_EQ(texture != 0, made) << width << " x " << height;
    if (!made) continue;
    EXPECT_EQ(u32(texture) & d3d::kResourceTypeMask, d3d::kResourceTexture);
    EXPECT_EQ(u32(texture + 4), 1u) << "one reference";
    // For 16 x 8 that is 15 in the low 13 bits and 7 from bit 13 up.
    EXPECT_EQ(u32(texture + 36), 15u | (7u << 13)) << "width - 1 and height - 1";
  }
}

TEST_F(GraphicsRoutinesTest, ASurfaceIsBoundWhileADeviceSlotHoldsItAndGoesWithItsLastReference) {
  ctx.r3 = 40;
  ctx.r4 = 20;
  ctx.r5 = 0x18280186;
  ctx.r6 = 1;  // two samples
  ctx.r7 = 0;
  sub_826F6CA0(ctx, base);
  const auto surface = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(surface, 0u);
  // Width 40 rounds up to 64 and height 20 to 32; with 4 bytes per pixel and two samples that
  // makes 16384 bytes.
  EXPECT_EQ(u32(surface + 44), 64u * 32u * 4u * 2u) << "whole 32 x 16 tiles";

  auto bound = [&](uint32_t device) {
    ctx.r3 = surface;
    ctx.r4 = device;
    sub_826F4EE8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  EXPECT_EQ(bound(kBlock), 0u);
  // Slot 5 stands for any texture slot that is not the first, so the check has to search the
  // slots.
  device().textures[5] = surface;
  EXPECT_EQ(bound(kBlock), 1u);
  EXPECT_EQ(bound(0), 0u) << "no device holds nothing";
  device().textures[5] = 0;

  // The count at +4 is raised by hand. The first release answers 1, the references left, and keeps
  // the block; the second takes the last one and frees it.
  put_u32(surface + 4, 2);  // a second reference
  ctx.r3 = surface;
  sub_826F4DB0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_NE(velra::crt::heap_block_size(base, surface), 0u);
  ctx.r3 = surface;
  sub_826F4DB0(ctx, base);
  EXPECT_EQ(velra::crt::heap_block_size(base, surface), 0u);
}

}  // namespace
