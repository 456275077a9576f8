// The show's sprite objects: the photo tile's anchored draw inside its
// frame sprite, the resource tile's request with its page-rounded memory
// test and sub-image clamp, and the state queries of both kinds.
#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTile = 0x83100000, kTable = 0x82F00000;
constexpr uint32_t kUsable = 0x82500000, kLoaded = 0x82500010;
constexpr uint32_t kSlotInfos = 0x82C09498, kSlotBindings = 0x82C09888;

class SpriteObjectTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_u32(kTile, kTable);
    put_u32(kTable + 4, kLoaded);
    put_u32(kTable + 12, kUsable);
    fake(kUsable, [this](PPCContext& c, uint8_t*) { c.r3 = usable ? 1 : 0; });
    fake(kLoaded, [this](PPCContext& c, uint8_t*) { c.r3 = loaded ? 1 : 0; });
  }
  bool usable = true, loaded = false;
};

TEST_F(SpriteObjectTest, PhotoDrawAnchorsAcrossByBitsFourAndFiveAndDownBySixAndSeven) {
  put_f32(0x821CE398, 0.5f);
  put_f32(0x823E9434, 0.125f);  // the zero float, told apart from no offset
  put_u32(0x82C04090 + 4 * 6, 0x82F20000);
  put_u32(0x82F20000 + 36 + 8, 0x00050002);  // sprite 0x60003: slot 5, entry 2
  put_u32(0x82BFC920 + 20, 0x82F40000);
  put_u32(0x82F40000 + 16, 0xDEF00001);
  put_u32(kTile + 4, 0x9ABC0000);  // the tile's texture word
  struct Case {
    uint32_t code;
    float dx, dy;
    bool trap;
  };
  constexpr float z = 0.125f;
  const Case cases[] = {
      {0x00, z, z, false},      {0x50, 40.25f, 15.0f, false},
      {0x10, 40.25f, z, false}, {0x20, -80.5f, z, false},
      {0x80, z, -30.0f, false}, {0xA0, -80.5f, -30.0f, false},
      {0x30, z, z, false},      {161, z, z, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const uint32_t sp = guest::r32(ctx.r1);
    const uint32_t record = sp - show::kTileDrawFrame + show::kTileDrawRecord;
    put_u32(sp + 92, 0xC0FFFFFF);
    ctx.r3 = kTile;
    ctx.r4 = 0x00060003;
    ctx.r5 = 7;
    ctx.r8 = 9;
    ctx.r9 = c.code;
    ctx.f1 = 100.0;
    ctx.f2 = 200.0;
    ctx.f3 = 80.5;
    ctx.f4 = 30.0;
    sub_826C0490(ctx, base);
    EXPECT_EQ(f32(record), 100.0f + c.dx);
    EXPECT_EQ(f32(record + 4), 200.0f + c.dy);
    EXPECT_EQ(f32(record + 8), 80.5f);
    EXPECT_EQ(f32(record + 12), 30.0f);
    EXPECT_EQ(u8(record + 16), 9u);
    EXPECT_EQ(u8(record + 17), 7u);
    EXPECT_EQ(u32(record + 20), 0x9ABC0000u);
    EXPECT_EQ(u32(record + 24), 0xDEF00001u);
    EXPECT_EQ(u32(record + 28), 0x00060003u);
    EXPECT_EQ(u32(record + 32), 0u);
    EXPECT_EQ(u32(record + 36), (80u << 16) | 30u);  // the size truncated
    EXPECT_EQ(u8(record + 40), 0u);
    EXPECT_EQ(u8(record + 41), 1u);
    EXPECT_EQ(u32(record + 44), 0xC0FFFFFFu);
    EXPECT_EQ(logged("cpu", "tw/td trap hit (type 22)"), c.trap);
  }
  // A tile that is not usable submits nothing.
  usable = false;
  const uint32_t record = guest::r32(ctx.r1) - show::kTileDrawFrame + show::kTileDrawRecord;
  put_u32(record + 28, 0x5A5A5A5A);
  ctx.r3 = kTile;
  ctx.r9 = 0;
  sub_826C0490(ctx, base);
  EXPECT_EQ(u32(record + 28), 0x5A5A5A5Au);
}

TEST_F(SpriteObjectTest, RequestLoadsOnlyWithADestinationAndRoomForWholePages) {
  constexpr uint32_t kSlot = 12, kDest = 0xA0100000;
  struct Case {
    const char* name;
    uint32_t slot, destination, memory;
    int32_t sub_image;
    uint16_t count;
    uint32_t flags_before, flags;
    int32_t chosen;  // -1: the slot table is left alone
  };
  // The slot needs 0x2001 bytes, 0x3000 in whole pages.
  const Case cases[] = {
      {"no destination", kSlot, 0, 0x3000, 1, 4, 0, 0x1, -1},
      {"short of a page", kSlot, kDest, 0x2FFF, 1, 4, 0, 0x1, -1},
      {"issued", kSlot, kDest, 0x3000, 2, 4, 0, 0x3, 2},
      {"below 0", kSlot, kDest, 0x3000, -3, 4, 0, 0x3, 0},
      {"past the count", kSlot, kDest, 0x3000, 9, 4, 0, 0x3, 3},
      {"no sub-images", kSlot, kDest, 0x3000, 2, 0, 0, 0x3, 0},
      {"issued before", kSlot, kDest, 0x3000, 2, 4, 0x2, 0x3, -1},
      {"no slot", 0xFFFF, kDest, 0, 2, 4, 0, 0x7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u16(kSlotInfos + 12 * kSlot, 0x77);
    put_u16(kSlotInfos + 12 * kSlot + 2, c.count);
    put_u32(kSlotInfos + 12 * kSlot + 4, 0x2001);
    put_u32(kSlotBindings + 8 * kSlot + 4, 0);
    put_u32(kTile + 4, c.slot << 16 | 5);
    put_u32(kTile + 8, c.destination);
    put_u32(kTile + 12, c.memory);
    put_u32(kTile + 16, static_cast<uint32_t>(c.sub_image));
    put_u32(kTile + 20, c.flags_before);
    ctx.r3 = kTile;
    sub_826C0B38(ctx, base);
    EXPECT_EQ(u32(kTile + 20), c.flags);
    EXPECT_EQ(u16(kSlotInfos + 12 * kSlot), c.chosen < 0 ? 0x77u : uint32_t(c.chosen));
    // The load was queued into the tile's destination.
    EXPECT_EQ(u32(kSlotBindings + 8 * kSlot + 4), c.chosen < 0 ? 0u : kDest);
  }
}

TEST_F(SpriteObjectTest, StateQueriesReadTheirFlags) {
  struct Case {
    uint32_t flags;
    bool slot_loaded;
    uint32_t ready, usable, unloaded;
  };
  const Case cases[] = {
      {0x0, true, 0, 1, 1}, {0x1, false, 0, 0, 0}, {0x7, true, 4, 1, 0},
      {0xF, true, 4, 0, 0}, {0x21, true, 0, 1, 1}, {0x3F, true, 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    put_u32(kTile + 20, c.flags);
    loaded = c.slot_loaded;
    ctx.r3 = kTile;
    sub_826C0C38(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.ready);
    ctx.r3 = kTile;
    sub_826C0C48(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.usable);
    ctx.r3 = kTile;
    sub_826C0CB0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.unloaded);
  }
  // The photo tile holds or lets go of its texture word.
  put_u32(kTile + 4, 0x83972670);
  ctx.r3 = kTile;
  sub_826C0450(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  ctx.r3 = kTile;
  sub_826C0468(ctx, base);
  EXPECT_EQ(u32(kTile + 4), 0u);
  ctx.r3 = kTile;
  sub_826C0450(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  // The step runs through the step driver: the object's slot 0 step with
  // the object, its "frame done" read as still running.
  constexpr uint32_t kStep = 0x82500020;
  uint32_t stepped = 0;
  fake(kStep, [&](PPCContext& c, uint8_t*) {
    stepped = guest::r32(c.r3);
    c.r3 = 0;
  });
  put_u32(kTable, kStep);
  ctx.r3 = kTile;
  sub_826C0318(ctx, base);
  EXPECT_EQ(stepped, kTile);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
}

}  // namespace
}  // namespace velra::test
