// Queued screen quads: the kind-6 command's fields, scales, layer and room.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kQueuedQuad = 0x83E00000;

// Fills one quad record in guest memory and hands it to the queue routine; the tests then read the
// resulting command back from the draw list's area.
class ScreenQuadQueueTest : public Draw2DListFixture {
 protected:
  // Returns the routine's r3: 1 when the command was queued, 0 when the list refused it.
  uint32_t queue(uint8_t layer) {
    put_u32(kQueuedQuad, 0x8A001000);
    put_u32(kQueuedQuad + 4, 0x12345678);
    put_f32(kQueuedQuad + 8, 10.0f);
    put_f32(kQueuedQuad + 12, 20.0f);
    put_f32(kQueuedQuad + 16, 300.0f);
    put_f32(kQueuedQuad + 20, 100.0f);
    put_u32(kQueuedQuad + 24, 0x80FF00FF);
    put_u32(kQueuedQuad + 28, 7);
    for (uint32_t i = 0; i < 4; ++i)
      put_u16(kQueuedQuad + 32 + 2 * i, static_cast<uint16_t>(i + 1));
    put_u8(kQueuedQuad + 40, layer);
    put_u8(kQueuedQuad + 42, 3);
    // These two bytes arrive split into 4-bit halves: 0x52 gives the 5 at +65, 0xA6 gives 0xA at
    // +66 and 6 at +67.
    put_u8(kQueuedQuad + 44, 0x52);
    put_u8(kQueuedQuad + 45, 0xA6);
    ctx.r3 = kQueuedQuad;
    sub_824E0CC8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(ScreenQuadQueueTest, CommandCarriesTheQuadScaledIntoScreenUnits) {
  auto& screen = virtual_screen(base);
  screen.base_scale_x = 2.0f;
  screen.base_scale_y = 0.5f;
  screen.current_scale_x = 0.25f;
  screen.current_scale_y = 3.0f;
  // Stale bits in the header's second byte: the header check below then proves that its upper four
  // bits end up clear.
  put_u8(kArea + 1, 0xF6);
  EXPECT_EQ(queue(20), 1u);  // above the top layer: the top layer
  EXPECT_EQ(u32(kArea), 0x06060044u);
  // Position takes the base scales, size the current ones: 10 x 2 and 20 x 0.5, then 300 x 0.25
  // and 100 x 3.
  EXPECT_EQ(f32(kArea + 4), 20.0f);
  EXPECT_EQ(f32(kArea + 8), 10.0f);
  EXPECT_EQ(f32(kArea + 12), 75.0f);
  EXPECT_EQ(f32(kArea + 16), 300.0f);
  EXPECT_EQ(u32(kArea + 20), 7u);
  EXPECT_EQ(u32(kArea + 44), 0x8A001000u);
  EXPECT_EQ(u32(kArea + 48), 0x12345678u);
  EXPECT_EQ(u16(kArea + 52), 1u);
  EXPECT_EQ(u16(kArea + 58), 4u);
  EXPECT_EQ(u32(kArea + 60), 0x80FF00FFu);
  EXPECT_EQ(u8(kArea + 64), 3u);
  EXPECT_EQ(u8(kArea + 65), 5u);
  EXPECT_EQ(u8(kArea + 66), 0xAu);
  EXPECT_EQ(u8(kArea + 67), 6u);
  EXPECT_EQ(layer_of(kArea), 15);

  // One byte short of the 68-byte command: refused, and nothing is linked into layer 0.
  set_up_list(16, 64, 67);
  EXPECT_EQ(queue(0), 0u);
  EXPECT_EQ(layer_of(kArea), -1);
  // Room for exactly one command, so the refusal below comes from the zero next_command alone.
  set_up_list(16, 64, 68);
  ui_list().next_command = 0;
  EXPECT_EQ(queue(0), 0u);
}

// The texture size: level 0's width and height of a texture header, both 0
// for no texture.
TEST_F(ScreenQuadQueueTest, TextureSizeOfLevelZeroOrZeroWithoutATexture) {
  constexpr uint32_t kTexture = 0x83E01000, kWidth = 0x83E02000, kHeight = 0x83E02004;
  put_u32(kTexture + 32, 6);
  // Both sizes are stored less one, the width in the low bits and the height from bit 13.
  put_u32(kTexture + 36, (200 - 1) | (72 - 1) << 13);
  ctx.r3 = kTexture, ctx.r4 = kWidth, ctx.r5 = kHeight;
  sub_824E2D28(ctx, base);
  EXPECT_EQ(u32(kWidth), 200u);
  EXPECT_EQ(u32(kHeight), 72u);
  // The outputs still hold 200 and 72, so the zeros must be written by this call.
  ctx.r3 = 0, ctx.r4 = kWidth, ctx.r5 = kHeight;
  sub_824E2D28(ctx, base);
  EXPECT_EQ(u32(kWidth), 0u);
  EXPECT_EQ(u32(kHeight), 0u);
}

TEST_F(ScreenQuadQueueTest, PictureLayerEntriesScaleByWholeFactorsAndStopAtTen) {
  constexpr uint32_t kBlock = 0x833DE540, kSource = 0x83E00400;
  put_u32(0x834A324C, 1439);  // below twice 720: factor 1
  put_u32(0x834A3244, 2560);  // twice 1280: factor 2
  // The source values are 10, 11, 12 and 13; only the first and third are doubled.
  for (uint32_t i = 0; i < 4; ++i) put_f32(kSource + 4 + 4 * i, 10.0f + i);
  auto entry = [&](uint32_t layer, uint32_t source) {
    ctx.r3 = layer;
    ctx.r5 = source;
    sub_824E11C8(ctx, base);
  };
  entry(3, kSource);
  EXPECT_EQ(f32(kBlock + 24 + 4), 20.0f);
  EXPECT_EQ(f32(kBlock + 24 + 8), 11.0f);
  EXPECT_EQ(f32(kBlock + 24 + 12), 24.0f);
  EXPECT_EQ(u32(kArea + 4), 0x827D8868u);  // the callback marking its place
  EXPECT_EQ(u32(kArea + 8), kBlock + 24);
  EXPECT_EQ(layer_of(kArea), 3);
  entry(1, 0);
  EXPECT_EQ(u8(kBlock + 44), 1u);
  EXPECT_EQ(u8(kBlock + 46), 1u);
  // Ten more calls after the two above make twelve. Ten 20-byte entries from +24 end at +224,
  // where the count lies, so an eleventh would overwrite it.
  for (int i = 2; i < 12; ++i) entry(0, 0);
  EXPECT_EQ(u32(kBlock + 224), 10u);  // the eleventh and twelfth are ignored
  // Ignored entries add no 12-byte callback command either.
  EXPECT_EQ(ui_list().next_command.get(), kArea + 12 * 10);
  put_u32(kBlock + 224, 0);
}

}  // namespace
}  // namespace velra::test
