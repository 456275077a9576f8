// Placement in the render-texture pool: bump allocation within 0xE80000 bytes,
// textures that keep the pool where it is, refusals that change nothing.
#include "game_test.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/texture_pool.h"

namespace velra::test {
namespace {

namespace fp = game::filter_passes;

constexpr uint32_t kBlock = 0xA0000000;
constexpr uint32_t kDesc = 0x83100000;
constexpr uint32_t kTextures = 0x83100100;  // 52-byte texture objects

class TexturePoolTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The block address has to be stored before the rewind, which takes the pool's next address
    // from it.
    put_u32(fp::kTexturePoolBlock, kBlock);
    fp::rewind_texture_pool(base);
  }
  fp::RenderTexturePool& pool() { return guest::at<fp::RenderTexturePool>(base, fp::kTexturePool); }
  uint32_t place(uint32_t texture, uint32_t width, uint32_t height, uint32_t keep = 0) {
    put_u32(kDesc, width);
    put_u32(kDesc + 4, height);
    put_u32(kDesc + 8, 0x18280186);
    put_u32(kDesc + 12, keep);
    ctx.r3 = kDesc;
    // Objects sit 64 bytes apart, so the 52 bytes of one never reach into the next.
    ctx.r4 = kTextures + 64 * texture;
    ctx.r5 = 1;
    sub_8253D470(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The base address the texture's fetch constant holds.
  uint32_t address_of(uint32_t texture) { return u32(kTextures + 64 * texture + 32) & ~0xFFFu; }
};

TEST_F(TexturePoolTest, PlacesTexturesOneAfterAnother) {
  EXPECT_EQ(place(0, 256, 256), 1u);
  const uint32_t size = pool().used;
  // Four bytes per texel give 0x40000 bytes, so the second texture starts at kBlock + 0x40000 and
  // the next free address is kBlock + 0x80000.
  EXPECT_EQ(size, 256u * 256 * 4);
  EXPECT_EQ(place(1, 256, 256), 1u);
  EXPECT_EQ(address_of(0), kBlock);
  EXPECT_EQ(address_of(1), kBlock + size);
  EXPECT_EQ(uint32_t{pool().last}, kBlock + size);
  EXPECT_EQ(uint32_t{pool().next}, kBlock + 2 * size);
}

TEST_F(TexturePoolTest, KeptTexturesOverlapAtTheCurrentAddress) {
  // A kept texture neither moves the pool's address nor counts toward used, so all three share
  // kBlock.
  for (uint32_t t = 0; t < 3; ++t) EXPECT_EQ(place(t, 128, 128, 1), 1u);
  for (uint32_t t = 0; t < 3; ++t) EXPECT_EQ(address_of(t), kBlock);
  EXPECT_EQ(uint32_t{pool().used}, 0u);
  EXPECT_EQ(uint32_t{pool().last}, kBlock);
}

TEST_F(TexturePoolTest, FillsExactlyToTheCapacityAndRefusesBeyond) {
  const uint32_t size = 256u * 256 * 4;
  // With 0x40000 bytes to place, 0xE40000 used ends exactly at 0xE80000 and is accepted; 0xE40001
  // would end one byte past it and is refused.
  struct Case {
    uint32_t used;
    uint32_t placed;
  } cases[] = {{fp::kTexturePoolCapacity - size, 1}, {fp::kTexturePoolCapacity - size + 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    fp::rewind_texture_pool(base);
    // next lies only 0x10000 into the block while used is near the capacity, so a refusal can only
    // come from used and the address only from next.
    pool().used = c.used;
    pool().next = kBlock + 0x10000;
    pool().last = kBlock + 0x8000;
    // Without this reset address_of(0) would still report the first case's address after the
    // refusal. 0x86 lies below the bits address_of keeps and reads as address 0.
    put_u32(kTextures + 32, 0x86);  // format bits only: no address yet
    EXPECT_EQ(place(0, 256, 256), c.placed);
    if (c.placed) {
      EXPECT_EQ(uint32_t{pool().used}, fp::kTexturePoolCapacity);
      EXPECT_EQ(uint32_t{pool().last}, kBlock + 0x10000);
    } else {
      EXPECT_EQ(uint32_t{pool().used}, c.used);
      EXPECT_EQ(uint32_t{pool().next}, kBlock + 0x10000);
      EXPECT_EQ(uint32_t{pool().last}, kBlock + 0x8000);
      EXPECT_EQ(address_of(0), 0u) << "the refused texture has no memory";
      // A smaller texture still fits after a refusal.
      EXPECT_EQ(place(1, 16, 16), 1u);
      EXPECT_EQ(address_of(1), kBlock + 0x10000);
    }
  }
}

TEST_F(TexturePoolTest, APoolWithoutABlockPlacesNothing) {
  put_u32(fp::kTexturePoolBlock, 0);
  // Repeats the rewind from SetUp, since next would otherwise still hold kBlock.
  fp::rewind_texture_pool(base);
  EXPECT_EQ(place(0, 64, 64), 0u);
  EXPECT_EQ(uint32_t{pool().used}, 0u);
  EXPECT_EQ(uint32_t{pool().next}, 0u);
}

TEST_F(TexturePoolTest, SavedClearRecordComesBackOnEveryPath) {
  namespace ep = game::effect_passes;
  const uint32_t record = ep::SavedClearRecord::kClearRecord;
  for (uint32_t i = 0; i < 6; ++i) put_u32(record + 4 * i, 0x100 + i);
  {
    // The guard copies the six words when constructed and writes them back when its scope ends, so
    // the record is filled before it and checked after the closing brace.
    ep::SavedClearRecord saved(base);
    for (uint32_t i = 0; i < 6; ++i) put_u32(record + 4 * i, 0);
  }
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(record + 4 * i), 0x100 + i);
}

}  // namespace
}  // namespace velra::test
