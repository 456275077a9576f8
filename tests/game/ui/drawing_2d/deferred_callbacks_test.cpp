// Deferred 2D callbacks: the table's five entries, the owner's layer and the
// parameter records the item routines fill.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

// Queues 2D drawing callbacks through the routines that fill their parameter records, then reads
// table and records back from guest memory. A table entry takes 12 bytes: callback address, record
// address and layer, and a zero first word marks it free. Entries fill in call order, so the
// expected indices hold only if the table is empty when a test starts.
constexpr uint32_t kEffectItem = 0x83E00000;
constexpr uint32_t kEffectOwner = 0x83E00200;

class DeferredCallbackTest : public Draw2DListFixture {
 protected:
  uint32_t entry(int i, uint32_t word) const { return u32(kDeferredCalls + 12 * i + 4 * word); }
  // The item supplies two colours and the owner a layer byte, while f1 sets the blend: at 0.5 a
  // channel going from 0 to 255 gives 127.5, stored as 0x7F.
  void fill(uint8_t layer, uint8_t marker) {
    put_u32(kEffectItem, 0xFF000000);
    put_u32(kEffectItem + 4, 0xFFFFFFFF);
    put_u8(kEffectItem + 13, marker);
    put_u8(kEffectOwner + 24, layer);
    ctx.r3 = kEffectItem;
    ctx.r4 = kEffectOwner;
    ctx.f1 = 0.5;
    sub_824DAF60(ctx, base);
  }
};

TEST_F(DeferredCallbackTest, FiveEntriesThenDroppedAndTheLayerIsSigned) {
  put_f32(0x823E7244, 1280.0f);
  put_f32(0x8228AD70, 720.0f);
  for (int i = 0; i < kDeferredCallCount; ++i) put_u32(kDeferredCalls + 12 * i, 0);
  // The entry sign-extends this byte to -1, but the record keeps it raw as 0xFF at +20.
  fill(0xFF, 0);
  EXPECT_EQ(entry(0, 0), 0x824DAF48u);
  EXPECT_EQ(entry(0, 1), 0x83DCA2A0u);
  EXPECT_EQ(static_cast<int32_t>(entry(0, 2)), -1);
  EXPECT_EQ(u32(kEffectItem + 8), 0xFF7F7F7Fu);  // halfway between the two colours
  EXPECT_EQ(u16(0x83DCA2A0), 28u);
  EXPECT_EQ(u16(0x83DCA2A2), 0x0105u);
  EXPECT_EQ(f32(0x83DCA2A0 + 12), 1280.0f);
  EXPECT_EQ(u8(0x83DCA2A0 + 20), 0xFFu);
  EXPECT_EQ(u8(0x83DCA2A0 + 22), 32u);
  EXPECT_EQ(u32(0x83DCA2A0 + 24), 0xFF7F7F7Fu);

  // These calls take the four remaining entries but rewrite one shared record, so its byte +22
  // reflects the latest marker: 32 for 0, 36 for 1.
  for (int i = 1; i < 5; ++i) fill(static_cast<uint8_t>(i), 1);
  EXPECT_EQ(entry(4, 2), 4u);
  EXPECT_EQ(u8(0x83DCA2A0 + 22), 36u);  // the item's byte +13
  // A sixth is dropped, its record still rewritten.
  fill(9, 0);
  for (int i = 0; i < 5; ++i) EXPECT_NE(entry(i, 2), 9u);
  EXPECT_EQ(u8(0x83DCA2A0 + 20), 9u);
  for (int i = 0; i < kDeferredCallCount; ++i) put_u32(kDeferredCalls + 12 * i, 0);
}

TEST_F(DeferredCallbackTest, OverlayAndCompositionRecords) {
  put_u32(0x83984A5C, 0x8A000000);
  put_f32(0x82289470, 255.0f);
  put_u8(kEffectOwner + 24, 3);
  ctx.r4 = kEffectOwner;
  ctx.f1 = 0.5;
  sub_824DB740(ctx, base);
  const uint32_t q = 0x83DCA240;
  EXPECT_EQ(u32(q), 0x8A000000u);
  EXPECT_EQ(f32(q + 16), 1280.0f);
  EXPECT_EQ(f32(q + 20), 720.0f);
  EXPECT_EQ(u32(q + 24), 0x7FFFFFFFu);  // alpha trunc(127.5)
  EXPECT_EQ(u16(q + 36), 1280u);
  EXPECT_EQ(u16(q + 38), 720u);
  EXPECT_EQ(entry(0, 0), 0x824DB320u);
  EXPECT_EQ(entry(0, 2), 3u);

  // Composition: the level is clamped to [0, 1]; the byte factors scale.
  put_u8(kEffectItem + 101, 1);
  put_f32(kEffectItem + 104, 5.0f);
  put_u8(kEffectItem + 96, 64);
  put_u8(kEffectItem + 97, 128);
  // Numbering the 16 bytes shows where the block lands: 15 at p + 47 puts its start at p + 32.
  for (uint32_t i = 0; i < 16; ++i) put_u8(kEffectItem + 112 + i, static_cast<uint8_t>(i));
  ctx.r3 = kEffectItem;
  ctx.r4 = kEffectOwner;
  ctx.f1 = 0.5;
  sub_824DB5E8(ctx, base);
  const uint32_t p = 0x833BC6F0;
  EXPECT_EQ(u32(p), 1u);
  EXPECT_EQ(f32(p + 4), 1.0f);
  EXPECT_EQ(f32(p + 16), 1.0f);
  EXPECT_EQ(f32(p + 28), 0.25f);
  EXPECT_EQ(u8(p + 47), 15u);
  // The overlay still holds entry 0, so the composition lands in entry 1.
  EXPECT_EQ(entry(1, 0), 0x824DB5B0u);
  EXPECT_EQ(entry(1, 1), p);
  put_f32(kEffectItem + 104, 0.5f);
  sub_824DB5E8(ctx, base);
  EXPECT_EQ(f32(p + 4), 0.0f);
  for (int i = 0; i < kDeferredCallCount; ++i) put_u32(kDeferredCalls + 12 * i, 0);
}

}  // namespace
}  // namespace velra::test
