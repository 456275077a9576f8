// Graphics object helpers: EDRAM footprints, the texture slot table, vertex
// declarations, text formatting and the world-matrix publication.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTextureSlots = 0x82E95C68;

class GraphicsObjectsTest : public GameTest {};

TEST_F(GraphicsObjectsTest, EdramSizeInTiles) {
  struct Case {
    uint32_t width, height, format, multisample, tiles;
  };
  const Case cases[] = {
      {1280, 720, 6, 0, 720},           // 16 x 45
      {1280, 720, 6, 2, 2880},          // 32 x 90
      {1280, 720, 6, 1, 1440},          // 16 x 90
      {1280, 720, 0x40 | 21, 0, 1440},  // 64-bit: only the low six bits count
      {1280, 720, 32, 0, 1440},
      {1280, 720, 37, 0, 1440},
      {64, 64, 6, 0, 4},  // one tile across, 64 rows
      {81, 17, 6, 0, 4},  // partial tiles round up: 2 x 32 rows
  };
  for (const auto& c : cases) {
    ctx.r3 = c.width, ctx.r4 = c.height, ctx.r5 = c.format, ctx.r6 = c.multisample;
    sub_82410DC8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.tiles)
        << c.width << "x" << c.height << " f" << c.format << " ms" << c.multisample;
  }
}

TEST_F(GraphicsObjectsTest, TextureSlotStaysEmptyWhenTheImageDoesNotDecode) {
  ctx.r3 = 3;
  sub_82410C50(ctx, base);
  EXPECT_EQ(u32(kTextureSlots + 12), 0u);
  // An index past the table touches nothing (the word after the table).
  put_u32(kTextureSlots + 4 * 512, 0x12345678);
  ctx.r3 = 512;
  sub_82410C50(ctx, base);
  EXPECT_EQ(u32(kTextureSlots + 4 * 512), 0x12345678u);
}

TEST_F(GraphicsObjectsTest, VertexDeclarationResult) {
  constexpr uint32_t kElements = 0x83100000, kOut = 0x83100100;
  // One element (stream 0) and the end marker (stream 0xFF).
  put_u16(kElements + 12, 0xFF);
  ctx.r4 = kElements, ctx.r5 = kOut;
  sub_82410D68(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_NE(u32(kOut), 0u);

  put_u32(kOut, 0xDEADBEEF);
  ctx.r4 = 0, ctx.r5 = kOut;
  sub_82410D68(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x8007000Eu);
  EXPECT_EQ(u32(kOut), 0u);
}

TEST_F(GraphicsObjectsTest, FormatterPassesRegisterValues) {
  constexpr uint32_t kDest = 0x83100000, kFormat = 0x83100100;
  const std::u16string format = u"%d-%s-%x", text = u"ab";
  for (size_t i = 0; i <= format.size(); ++i)
    put_u16(kFormat + 2 * i, i < format.size() ? format[i] : 0);
  for (size_t i = 0; i <= text.size(); ++i)
    put_u16(kFormat + 64 + 2 * i, i < text.size() ? text[i] : 0);
  ctx.r3 = kDest, ctx.r4 = kFormat, ctx.r5 = static_cast<uint64_t>(-7), ctx.r6 = kFormat + 64,
  ctx.r7 = 0xBEEF;
  sub_82410D20(ctx, base);
  EXPECT_EQ(guest::read_wstring(base, kDest), u"-7-ab-beef");
  EXPECT_EQ(ctx.r3, 10u);
}

TEST_F(GraphicsObjectsTest, CurrentMatrixBecomesTheWorldMatrix) {
  constexpr uint32_t kCurrentMatrix = 0x834C1230, kWorld = 0x83DC7260 + 128;
  for (uint32_t i = 0; i < 16; ++i) put_f32(kCurrentMatrix + 4 * i, 1.5f + static_cast<float>(i));
  const uint64_t sp = ctx.r1;
  sub_8262C140(ctx, base);
  EXPECT_EQ(ctx.r1, sp);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kWorld + 4 * i), 1.5f + i) << i;
}

}  // namespace
}  // namespace velra::test
