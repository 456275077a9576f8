// The preview request table: its reset and track bindings, the message
// pictures, the draw hook, the queueing of a cell's hook and the asset test.
#include "drawn_2d_reader.h"
#include "preview_fixture.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::test {
namespace {

using game::vacation::kPreviewTrackA;
using game::vacation::kPreviewTrackB;

constexpr uint32_t kSprite = 0x83DCBBC4;  // the picture draw's sprite record

// Adds three helpers to the fixture: one passes a picture and an asset in r3 and r4, the other two
// plant and check the same five fade fields.
class VacPreviewTest : public VacPreviewFixture {
 protected:
  void message_picture(uint32_t picture, uint32_t asset) {
    ctx.r3 = picture;
    ctx.r4 = asset;
    sub_826BC750(ctx, base);
  }
  // Each value differs from what expect_fade looks for, so a passing check proves the field was
  // written, and a surviving 0x1111 or 9 proves it was left alone.
  void fade_junk() {
    put_u16(0x839715EC, 0x1111);
    put_u32(0x839715B8, 9);
    put_u32(0x83971630, 9);
    put_u8(0x83971374, 9);
    put_u8(0x83971375, 9);
  }
  // A freshly started fade: the picture is noted, the count stands at 0 of 30, and the two alpha
  // bytes start at 255 and 0.
  void expect_fade(uint32_t picture) {
    EXPECT_EQ(u16(0x839715EC), picture);
    EXPECT_EQ(u32(0x839715B8), 0u);
    EXPECT_EQ(u32(0x83971630), 30u);
    EXPECT_EQ(u8(0x83971374), 255);
    EXPECT_EQ(u8(0x83971375), 0);
  }
};

TEST_F(VacPreviewTest, ResetLeavesEveryRecordIdleAndBindsTrackSlots3And4) {
  // Filled with 0xAB rather than zero, so that fields reset to 0 can be told from fields the reset
  // never touches; both kinds are checked below.
  std::vector<uint8_t> junk(0x83971660 - 0x83971374, 0xAB);
  put_bytes(0x83971374, junk.data(), junk.size());
  // The temporary vector lives until the end of this statement, so its data pointer stays valid
  // for the copy.
  put_bytes(0x834BC960, std::vector<uint8_t>(16, 0xAB).data(), 16);
  put_u8(0x833B8514, 0xAB);
  put_u32(0x83986CA0, 0xABABABAB);
  // Both slots are already running. That active reads 1 afterwards therefore proves little; the
  // mode argument going from 9 to 0 is what shows the set-up afresh.
  for (uint32_t k : {3u, 4u}) {
    track(k).active = 1;
    track(k).mode_argument = 9;
  }
  player().currentSlot = 3;

  sub_826B6628(ctx, base);
  for (uint32_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(record(k).display_index.get(), k);
    EXPECT_EQ(record(k).asset.get(), 0xFFFF);
    EXPECT_EQ(record(k).state, 0);
    EXPECT_EQ(record(k).active, 0);
    EXPECT_EQ(record(k).variant, 0);
    // Record 0 alone is bound to track A; the fifteen others share track B.
    EXPECT_EQ(record(k).display.get(), k == 0 ? kPreviewTrackA : kPreviewTrackB);
    EXPECT_EQ(record(k).fade_frames.get(), 0u);
  }
  EXPECT_EQ(binding(kPreviewTrackA).display_word.get(), 3);
  EXPECT_EQ(binding(kPreviewTrackB).display_word.get(), 4);
  for (uint32_t b : {kPreviewTrackA, kPreviewTrackB}) {
    EXPECT_EQ(binding(b).surface.get(), 0u);
    EXPECT_EQ(binding(b).pixels.get(), 0u);
  }
  EXPECT_EQ(binding(kPreviewTrackA).width.get(), 1);
  EXPECT_EQ(binding(kPreviewTrackA).height.get(), 1);
  EXPECT_EQ(binding(kPreviewTrackB).width.get(), 0xABAB) << "only binding A's size is reset";
  // Both slots stopped and set up afresh; slot 3 was shown and is again.
  for (uint32_t k : {3u, 4u}) {
    EXPECT_EQ(track(k).mode_argument.get(), 0);
    EXPECT_EQ(track(k).slotIndex.get(), static_cast<int32_t>(k));
    EXPECT_EQ(track(k).active.get(), 1);
  }
  EXPECT_EQ(player().currentSlot.get(), 3);
  // The work area and the vacation-mode state.
  EXPECT_EQ(u32(0x839715F0), 6u);
  EXPECT_EQ(u32(0x839715F4), 0u);
  EXPECT_EQ(u32(0x839715FC), 0u);
  EXPECT_EQ(u8(0x839715F9), 21);
  // Still the junk value: the reset writes the byte after this one but not this one.
  EXPECT_EQ(u8(0x839715F8), 0xAB);
  for (uint32_t a = 0x83971600; a < 0x83971630; ++a) EXPECT_EQ(u8(a), 0) << std::hex << a;
  EXPECT_EQ(u8(0x83971634), 0);
  EXPECT_EQ(u32(0x834BC960), 0u);
  EXPECT_EQ(u8(0x834BC964), 3);
  for (uint32_t a = 0x834BC965; a <= 0x834BC968; ++a) EXPECT_EQ(u8(a), 255);
  for (uint32_t a = 0x834BC969; a <= 0x834BC96B; ++a) EXPECT_EQ(u8(a), 0);
  EXPECT_EQ(u32(0x834BC96C), 0u);
  EXPECT_EQ(u8(0x833B8514), 0);
  EXPECT_EQ(u32(0x83986CA0), 0u);
}

// Slot 4 is running but slot 5 is the one shown, so setting up slots 3 and 4 again must not change
// the current slot.
TEST_F(VacPreviewTest, ARunningSlotKeepsAShownOtherSlot) {
  player().currentSlot = 5;
  track(4).active = 1;
  sub_826B6628(ctx, base);
  EXPECT_EQ(player().currentSlot.get(), 5);
  EXPECT_EQ(binding(kPreviewTrackB).display_word.get(), 4);
}

TEST_F(VacPreviewTest, MessagePictureGoesFromWaitingToShownAndDrawsWhileItsBindingIsActive) {
  sub_826B6628(ctx, base);
  // Planted after the reset, so the fade values checked below can only come from the message
  // picture call.
  fade_junk();
  binding(kPreviewTrackA).parameter = 7;
  message_picture(77, 300);
  EXPECT_EQ(record(0).active, 1);
  EXPECT_EQ(record(0).asset.get(), 300);
  EXPECT_EQ(record(0).state, 1) << "waiting for the asset";
  EXPECT_EQ(binding(kPreviewTrackA).parameter.get(), 0);
  expect_fade(77);

  // This 4 is an asset slot, not the track slot 4 of the bindings. The same call is then repeated,
  // and with the asset loaded the state goes from 1 to 2.
  load_asset(4, 300);
  message_picture(77, 300);
  EXPECT_EQ(record(0).state, 2) << "shown";

  const uint32_t r0 = game::vacation::preview_request_address(0);
  // A marker the draw overwrites with 0; as long as it reads 0xAAAA, no sprite was drawn.
  put_u32(kSprite + 28, 0xAAAA);
  ctx.r3 = r0;
  sub_826B74C8(ctx, base);
  EXPECT_EQ(u32(kSprite + 28), 0xAAAAu) << "binding not active: nothing drawn";
  // The reset left the surface at 0, which makes the binding inactive; a nonzero surface is enough
  // to let the hook draw.
  binding(kPreviewTrackA).surface = 0x83DA3BA8;
  ctx.r3 = r0;
  sub_826B74C8(ctx, base);
  EXPECT_EQ(u32(kSprite + 28), 0u) << "drawn";
}

TEST_F(VacPreviewTest, CellHookIsQueuedForTheCellModTwelveWhenItHasAnAssetAndAPlace) {
  namespace d2 = game::drawing_2d;
  set_up_item_quad_probe_list(base);
  sub_826B6708(ctx, base);
  // The placement gives a record the layout frame's box and layer.
  put_u32(d2::kDisplayWidth, 1280);
  put_u32(d2::kDisplayHeight, 720);
  auto& frame = d2::layout_frame(base);
  frame.scale_x = frame.scale_y = 1.0f;
  frame.width = frame.height = 32.0f;
  frame.x = 10.0f;
  frame.layer = 9;
  constexpr uint32_t kCellWord = 0x83E10000;
  // Only the low byte counts: 0x0D is 13, 13 mod 12 is 1, and cell 1 uses record 2. The whole
  // word, 269, would give 5 and so another record.
  put_u32(kCellWord, 0x0000010D);  // cell 13
  const uint32_t r2 = game::vacation::preview_request_address(2);
  // A marker position; it changes only when the record is placed.
  record(2).x = -5.0f;
  auto queue = [&] {
    ctx.r3 = kCellWord;
    sub_826B7420(ctx, base);
  };
  queue();
  EXPECT_EQ(record(2).x.get(), -5.0f) << "record 2 has no asset: not placed";
  EXPECT_TRUE(drawn_2d(base).empty());
  record(2).asset = 500;
  queue();
  EXPECT_EQ(record(2).x.get(), 10.0f) << "record 2 placed";
  std::vector<Drawn2D> drawn = drawn_2d(base);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, 3);
  EXPECT_EQ(drawn[0].layer, 9u);
  // The command carries the draw hook's address and, as its argument, the record's address, so the
  // picture is drawn later from the record.
  EXPECT_EQ(u32(drawn[0].at + 4), 0x826B74C8u);
  EXPECT_EQ(u32(drawn[0].at + 8), r2);
  // Past the right edge of the 1280 wide display. The position is still written to the record, but
  // the list keeps just the command queued before.
  frame.x = 2000.0f;
  queue();
  EXPECT_EQ(record(2).x.get(), 2000.0f);
  EXPECT_EQ(drawn_2d(base).size(), 1u) << "off screen: not queued";
}

TEST_F(VacPreviewTest, MessagePictureOfAScreenRecordFromItsKindAndIndex) {
  constexpr uint32_t kRecord = 0x83E20000;
  // Start indices 2, 7 and 12 for kinds 0, 1 and 2. With the record's index 3, kind 1 reads entry
  // 7 + 3 = 10, which holds 0x0345, and kind 2 reads entry 15, which holds 0xFFFF, no picture.
  for (uint32_t i = 0; i < 3; ++i) put_u16(0x83974F60 + 4 * i, static_cast<uint16_t>(2 + 5 * i));
  put_u16(0x83974F6C + 2 * (7 + 3), 0x0345);
  put_u16(0x83974F6C + 2 * (12 + 3), 0xFFFF);
  put_u16(kRecord + 132, 3);
  struct Case {
    uint8_t kind;
    uint32_t picture;  // 0: nothing changes
  };
  // Kind 3 lies past the three start indices, and 0xFF is -1 as a signed byte; both must leave the
  // fade untouched.
  const Case cases[] = {{1, 0x0345}, {2, 0}, {3, 0}, {0xFF, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    fade_junk();
    put_u8(kRecord + 141, c.kind);
    ctx.r3 = kRecord;
    sub_826B85E8(ctx, base);
    // The record's address comes back in r3 whether or not a picture was found.
    EXPECT_EQ(guest::r32(ctx.r3), kRecord);
    if (c.picture != 0) {
      expect_fade(c.picture);
    } else {
      EXPECT_EQ(u16(0x839715EC), 0x1111);
      EXPECT_EQ(u32(0x83971630), 9u);
      EXPECT_EQ(u8(0x83971374), 9);
    }
  }
}

TEST_F(VacPreviewTest, AssetTestInAnySlotOrInTheSlotAskedFor) {
  // A slot of -1 searches all slots; otherwise only the low byte of the slot is used, so 0x106
  // asks for slot 6.
  auto there = [&](uint32_t id, int32_t slot) {
    ctx.r3 = id;
    ctx.r4 = guest::sign_extend(slot);
    sub_826B8670(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(there(321, -1), 0u);
  load_asset(6, 321);
  EXPECT_EQ(there(321, -1), 1u);
  EXPECT_EQ(there(0x10000 + 321, -1), 1u) << "16-bit id";
  EXPECT_EQ(there(321, 6), 1u);
  EXPECT_EQ(there(321, 0x106), 1u) << "the slot's low byte";
  EXPECT_EQ(there(321, 5), 0u);
  // Held but not loaded counts in the slot asked for.
  put_u32(kHolders + 4 * 6, 0);
  // With the holder cleared, the id in the slot still matches when that slot is named, whereas the
  // search over all slots also needs the holder.
  EXPECT_EQ(there(321, 6), 1u);
  EXPECT_EQ(there(321, -1), 0u);
  // No slot 40: nothing is read past the seventeen.
  put_u16(kAssetSlots + 20 * 40 + 4, 321);
  // The matching id planted at record 40 would give 1 if the slot number were not checked against
  // the slot count.
  EXPECT_EQ(there(321, 40), 0u);
}

}  // namespace
}  // namespace velra::test
