// The menu layers: layout, the shared open and select callbacks with their
// springs, the item scale query, the row drawing of the update callback and
// the frame around a layer's list.
#include <vector>

#include "drawn_2d_reader.h"
#include "item_quad_probe.h"
#include "ui_layer_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

// Guest addresses at which the tests install their own callbacks. The last four bytes of the entry
// records in the marked-items test spell kEntryTextFn in big-endian order, so both must change
// together.
constexpr uint32_t kQueryFn = 0x825000A0;
constexpr uint32_t kEntryTextFn = 0x825000B0;

class UiMenuLayerTest : public UiLayerFixture {
 protected:
  // One text draw, copied while the observed routine is being entered. The rows reuse the same
  // panel and presentation block, so their values would be gone after the update. The text word is
  // read from panel(1), which ties the log to layer 1.
  struct Draw {
    uint32_t text;
    float x, y, scale;
  };
  std::vector<Draw> draws;
  // The layer of each list frame command: picture-layer entries mark their
  // place with a callback of the empty routine.
  std::vector<uint32_t> frames() const {
    // Commands do not name their layer, so each matching command is looked up in layers 0 to 15
    // and the index of the layer holding it is reported. A frame put in a higher layer would not
    // appear in the result.
    std::vector<uint32_t> out;
    for (uint32_t command : item_quad_probe_commands(base)) {
      if (u8(command) != 3 || u32(command + 4) != 0x827D8868u) continue;
      for (uint32_t l = 0; l < 16; ++l)
        for (uint32_t c : item_quad_probe_layer(base, l))
          if (c == command) out.push_back(l);
    }
    return out;
  }
  // Rebuilds the probe list and zeroes the picture layer's count, so that frames() reports only
  // what is drawn afterwards. Call it before each further draw within a test.
  void clear_frames() {
    set_up_item_quad_probe_list(base);
    put_u32(0x833DE620, 0);  // the picture layer's entry count
  }

  void SetUp() override {
    UiLayerFixture::SetUp();
    clear_frames();
    // The worked spring values in these tests depend on this step of 0.5.
    put_f32(kItemTimeStep, 0.5f);
    put_f32(0x82200E50, 0.5f);    // scale of the other items
    put_f32(0x82194838, 0.25f);   // spring start
    put_f32(0x82064468, 1.5f);    // element scale
    put_f32(0x82063E7C, 30.0f);   // row pitch
    put_f32(0x821E286C, 0.125f);  // highlight start
    put_f32(0x82289470, 255.0f);
    put_f32(0x82003290, 1.0f / 255.0f);
    put_f32(0x821CD7A8, 1.0f);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == 0x824E40C0) {
        draws.push_back({guest::load_u32(b, panel(1) + 4), guest::load_f32(b, kPresentation),
                         guest::load_f32(b, kPresentation + 4),
                         guest::load_f32(b, kPresentation + 24)});
      }
    });
  }

  // Layer 1 with six items, four visible rows, first item 4, cursor row 1.
  UiLayer& six_items(int32_t style) {
    UiLayer& l = layer(base, 1);
    uint32_t p = list_element(1);
    put_f32(p + 4, 100.0f);
    put_f32(p + 8, 200.0f);
    put_f32(p + 12, 0.0f);
    put_f32(p + 16, 30.0f);
    l.requested = 6;
    l.list.count = 6;
    l.list.first = 4;
    // The cursor is on item 5 (first 4 + position 1). That item is drawn with current_scale 1, the
    // others with other_scale 0.5.
    l.list.position = 1;
    l.list.visible_copy = 4;
    l.width = 380;
    l.line_height = 52;
    l.current_scale = 1.0f;
    l.other_scale = 0.5f;
    l.presentation_fade = 1.0f;
    l.box_style = style;
    l.frame_value = 3;
    l.transition.progress = 1.0f;
    // Text addresses 0x10 apart let a recorded draw be traced back to its item: 0x83E40050 is item
    // 5.
    for (uint32_t i = 0; i < 10; ++i) l.items[i] = 0x83E40000 + 0x10 * i;
    // Item springs at 1.5 moving 1 a unit of time and no spring force: one
    // step of 0.5 puts an item at 2, the scale it is drawn with.
    for (uint32_t i = 0; i < 10; ++i) {
      put_f32(highlight_a(1, i) + 0, 0.0f);
      put_f32(highlight_a(1, i) + 4, 1.0f);
      put_f32(highlight_a(1, i) + 8, 1.5f);
      put_f32(highlight_a(1, i) + 12, 1.5f);
    }
    // The callbacks get the address of this word in r4, so it must hold the index of the layer
    // whose address goes into r3.
    put_u32(kCurrentLayer, 1);
    return l;
  }
  // Runs the update callback for layer 1 and returns its r3: 1 when the rows were drawn, 0 when
  // the layer was refused.
  uint64_t update() {
    ctx.r3 = layer_address(1) + 160;
    ctx.r4 = kCurrentLayer;
    sub_824C6038(ctx, base);
    return ctx.r3;
  }
};

TEST_F(UiMenuLayerTest, LayoutSetsTheLayerAndItsList) {
  put_u32(layer_address(2) + 184, 0x82500000);
  ctx.r3 = 2;
  ctx.r4 = 3;
  ctx.r5 = 7;
  // The cast sign-extends the negative x into the 64-bit register; the list element must then hold
  // -20 as a float.
  ctx.r6 = static_cast<uint64_t>(-20);
  ctx.r7 = 90;
  sub_824C5D70(ctx, base);
  const UiLayer& l = layer(base, 2);
  uint32_t p = list_element(2);
  EXPECT_EQ(l.flags, 0x50);
  EXPECT_EQ(uint32_t{l.item_text}, 0u);
  EXPECT_EQ(uint32_t{l.rows_argument}, 3u);
  EXPECT_EQ(uint32_t{l.requested}, 7u);
  EXPECT_EQ(uint16_t{l.width}, 380);
  EXPECT_EQ(uint16_t{l.line_height}, 52);
  // The expected 0.5, 0.25, 1.5 and 30 are the constants SetUp stores in guest memory, so a change
  // there must be made here too.
  EXPECT_EQ(float{l.other_scale}, 0.5f);
  EXPECT_EQ(float{l.spring_start}, 0.25f);
  EXPECT_EQ(f32(panel(2) + 24), 330.0f);
  EXPECT_EQ(f32(panel(2) + 28), 1.5f);
  EXPECT_EQ(u8(panel(2) + 22) & 1, 1);
  EXPECT_EQ(f32(p + 4), -20.0f);
  EXPECT_EQ(f32(p + 8), 90.0f);
  EXPECT_EQ(f32(p + 16), 30.0f);
  EXPECT_EQ(u8(p + 23), 3);
  EXPECT_EQ(int16_t{l.list.count}, 7);
  EXPECT_EQ(l.list.visible, 3);
  // The change callback is the select routine that the next test calls directly, with the list in
  // r3 and its owner in r4.
  EXPECT_EQ(uint32_t{l.list.change}, 0x824C5C18u);
  EXPECT_EQ(uint32_t{l.list.owner}, layer_address(2));
  EXPECT_EQ(uint16_t{l.list.value}, 0);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(uint32_t{l.items[i]}, 0x823BCD0Cu);
}

TEST_F(UiMenuLayerTest, OpenAndSelectCallbacksSetTheSprings) {
  UiLayer& l = layer(base, 1);
  l.requested = 11;
  put_u32(kCurrentLayer, 1);
  ctx.r3 = layer_address(1) + 160;
  ctx.r4 = kCurrentLayer;
  sub_824C6800(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);  // more than ten items without a text callback
  EXPECT_EQ(f32(highlight_a(1, 0) + 8), 0.0f);

  l.requested = 4;
  l.spring_start = 0.25f;
  // A nonzero fade beforehand shows that opening resets it.
  l.fade = 0.9f;
  ctx.r3 = layer_address(1) + 160;
  ctx.r4 = kCurrentLayer;
  sub_824C6800(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(float{l.fade}, 0.0f);
  // All ten springs are started, although only four items are requested.
  for (uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(f32(highlight_a(1, i) + 8), 0.25f);
    EXPECT_EQ(f32(highlight_b(1, i) + 12), 1.0f);
  }

  // Cursor row plus first item equal to the count selects item 0.
  l.list.count = 4;
  l.list.position = 1;
  l.list.first = 3;
  uint32_t marks = 0;
  // The lambda holds marks by reference, so assigning marks later changes the answer without
  // installing the callback again. It also checks that the query is asked about item 0, the
  // wrapped selection.
  fake(kQueryFn, [&marks](PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3, 0u);
    c.r3 = marks;
  });
  l.item_query = kQueryFn;
  ctx.r3 = layer_address(1) + 4;
  ctx.r4 = layer_address(1);
  sub_824C5C18(ctx, base);
  EXPECT_EQ(f32(highlight_a(1, 0) + 8), 0.125f);
  EXPECT_EQ(f32(highlight_b(1, 3) + 8), 0.25f);  // query 0 leaves table B
  marks = 0x83E50000;
  ctx.r3 = layer_address(1) + 4;
  ctx.r4 = layer_address(1);
  sub_824C5C18(ctx, base);
  EXPECT_EQ(f32(highlight_b(1, 3) + 8), 1.0f);

  // An empty list highlights item 0 without dividing.
  l.list.count = 0;
  // Cleared so that the 0.125 read below can only come from this call. This routine takes the
  // layer's index in r3, not an address.
  put_f32(highlight_a(1, 0) + 8, 0.0f);
  ctx.r3 = 1;
  sub_824C5960(ctx, base);
  EXPECT_EQ(f32(highlight_a(1, 0) + 8), 0.125f);
  EXPECT_EQ(uint32_t{l.list.highlighted}, 1u);
}

TEST_F(UiMenuLayerTest, ItemSpringWaitsWhileOpeningUntilTheCounterExceedsIt) {
  UiLayer& l = layer(base, 0);
  l.fade = 1.0f;
  l.current_scale = 1.0f;
  l.other_scale = 0.5f;
  l.list.count = 5;
  l.transition.state = kWindowOpening;
  l.transition.counter = 3;
  put_f32(kDamping, 0.0f);
  put_f32(kStiffness, 4.0f);
  for (uint32_t i = 0; i < 5; ++i) {
    put_f32(highlight_a(0, i) + 8, 0.5f);   // position
    put_f32(highlight_a(0, i) + 12, 1.0f);  // target
  }
  // Stepped: a = 4 * 0.5 = 2, v = 1, p = 0.5 + 0.5 = 1.
  struct Case {
    // Item 0 is under the cursor: stepped 1 x 1.0 = 1. Item 2 is below the counter of 3 and steps
    // too: 1 x 0.5 = 0.5. Items 3 and 4 still wait at position 0.5, giving 0.5 x 0.5 = 0.25.
    int32_t item;
    float want;
  } cases[] = {{0, 1.0f}, {2, 0.5f}, {3, 0.25f}, {4, 0.25f}};
  for (const Case& c : cases) {
    ctx.r3 = 0;
    ctx.r4 = static_cast<uint64_t>(c.item);
    sub_824C5A38(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), c.want) << "item " << c.item;
  }
  EXPECT_EQ(f32(highlight_a(0, 0) + 8), 0.5f);  // nothing written back
}

TEST_F(UiMenuLayerTest, UpdateDrawsOneRowMoreThanVisible) {
  six_items(2);
  // Both colour tables hold one word per box style, so style 2 reads at offset 8. The two words
  // must turn up in the row box below.
  put_u32(0x82BF6D28 + 8, 0x11223344);
  put_u32(0x82BF6D44 + 8, 0x55667788);
  arm_box_template(base);
  EXPECT_EQ(update(), 1u);
  ASSERT_EQ(draws.size(), 5u);
  // Four visible rows plus one, counted from item 4 and wrapping at six.
  uint32_t items[] = {4, 5, 0, 1, 2};
  for (uint32_t r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(draws[r].text, 0x83E40000 + 0x10 * items[r]);
    EXPECT_EQ(draws[r].y, 200.0f + 30.0f * r);
    // Each spring has stepped to 2, which is multiplied by 1 for the cursor's item 5 and by 0.5
    // for the rest.
    EXPECT_EQ(draws[r].scale, items[r] == 5 ? 2.0f : 1.0f);
  }
  // Each drawn item's spring stepped once; item 3 is not drawn.
  for (uint32_t item : {4u, 5u, 0u, 1u, 2u}) EXPECT_EQ(f32(highlight_a(1, item) + 8), 2.0f);
  EXPECT_EQ(f32(highlight_a(1, 3) + 8), 1.5f);
  EXPECT_TRUE(box_template_written(base));  // the row boxes are drawn
  // A frame_value of 3 puts the frame in layer 4.
  EXPECT_EQ(frames(), std::vector<uint32_t>{4});
  EXPECT_EQ(u32(kRowBox + 16), 0x11223344u);
  EXPECT_EQ(u32(kRowBox + 20), 0x55667788u);
  EXPECT_EQ(u8(kRoot + 23), 1);

  draws.clear();
  clear_frames();
  // Style -1 drops the row boxes and the list frame but keeps the five texts. The call also
  // rewinds the springs to 1.5.
  six_items(-1);
  arm_box_template(base);
  EXPECT_EQ(update(), 1u);
  EXPECT_EQ(draws.size(), 5u);
  EXPECT_FALSE(box_template_written(base));
  EXPECT_TRUE(frames().empty());

  layer(base, 1).requested = 11;
  draws.clear();
  EXPECT_EQ(update(), 0u);
  EXPECT_TRUE(draws.empty());
}

TEST_F(UiMenuLayerTest, MarkedItemsShowTheirChosenEntryOrExpand) {
  UiLayer& l = six_items(-1);
  put_f32(0x821CE4A4, 0.0f);  // damping
  put_f32(0x821CE4C8, 0.0f);  // stiffness: the entry springs stay put
  for (uint32_t j = 0; j < 3; ++j) put_f32(highlight_b(1, j) + 8, 1.0f);
  // Byte 0 is the number of entries, byte 1 the chosen one, and the last word the entry text
  // callback. Item 5, under the cursor, expands to its three entries; item 1 shows only entry 1 of
  // its two.
  put_bytes(0x83E50000, {3, 0, 0, 0, 0x82, 0x50, 0x00, 0xB0});
  put_bytes(0x83E50010, {2, 1, 0, 0, 0x82, 0x50, 0x00, 0xB0});
  fake(kQueryFn, [&](PPCContext& c, uint8_t*) {
    c.r3 = c.r3 == 5 ? 0x83E50000 : c.r3 == 1 ? 0x83E50010 : 0;
  });
  // Receives the entry in r3 and a flag in r4, 1 for the expanded item and 0 otherwise. It stores
  // the entry's x offset through r5, so entries 0, 1 and 2 are drawn at x 100, 110 and 120.
  fake(kEntryTextFn, [&](PPCContext& c, uint8_t* b) {
    guest::store_f32(b, static_cast<uint32_t>(c.r5), 10.0f * static_cast<float>(c.r3));
    c.r3 = 0x83E60000 + 0x100 * c.r4 + c.r3;
  });
  l.item_query = kQueryFn;
  EXPECT_EQ(update(), 1u);
  // Items 4, 0 and 2 give one plain text each, item 5 gives three entries and item 1 gives one:
  // seven in all.
  ASSERT_EQ(draws.size(), 7u);
  std::vector<uint32_t> texts;
  for (const Draw& d : draws) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<uint32_t>{0x83E40040, 0x83E60100, 0x83E60101, 0x83E60102,
                                          0x83E40000, 0x83E60001, 0x83E40020}));
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(draws[1 + j].x, 100.0f + 10.0f * j);
    EXPECT_EQ(draws[1 + j].scale, 1.0f);  // spring 1 x other scale 0.5 x kept 2
  }
}

TEST_F(UiMenuLayerTest, SetValueWritesTheListElement) {
  uint32_t p = list_element(0);
  // A nonzero row pitch beforehand shows that it is cleared. A zero pitch is what makes the frame
  // routine treat a list as horizontal.
  put_f32(p + 16, 9.0f);
  ctx.r3 = 0;
  ctx.r4 = static_cast<uint64_t>(-3);
  sub_824C58F8(ctx, base);
  EXPECT_EQ(f32(p + 16), 0.0f);
  EXPECT_EQ(f32(p + 12), -3.0f);
  EXPECT_EQ(u16(layer_address(0) + 38), 0xFFFD);
  EXPECT_EQ(u8(layer_address(0) + 32), 1);
}

TEST_F(UiMenuLayerTest, ListFrameFollowsTheOrientation) {
  put_f32(0x820BD90C, 0.5f);  // K
  put_f32(0x821E2778, 8.0f);  // M
  put_f32(0x821E2840, 6.0f);  // N
  // A zero row pitch selects the horizontal form; the column pitch at p + 12 stays 40 in all three
  // cases and does not decide it. With 3 items in 5 rows the height still counts 5 rows: 5 * 30 +
  // 8 = 158.
  struct Case {
    const char* what;
    float row_pitch;
    int16_t count;
    float x, y, width, height;
  } cases[] = {
      // width 420; x = 100 - 210; height = 8 + 6 * 30 + 52; y = 200 - (36 + 30)
      {"vertical, more items than rows", 30.0f, 8, -110.0f, 134.0f, 420.0f, 240.0f},
      // height = 5 * 30 + 8; y = 200 - (30 + 8) * 0.5
      {"vertical, all items shown", 30.0f, 3, -110.0f, 181.0f, 420.0f, 158.0f},
      // width = 5 * 40 + 6; height 72; x = 100 - 46 * 0.5; y = 200 - 36
      {"horizontal", 0.0f, 8, 77.0f, 164.0f, 206.0f, 72.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiLayer& l = layer(base, 0);
    uint32_t p = list_element(0);
    put_f32(p + 4, 100.0f);
    put_f32(p + 8, 200.0f);
    put_f32(p + 12, 40.0f);
    put_f32(p + 16, c.row_pitch);
    // The visible row count, in the same byte the layout routine fills from its r4.
    put_u8(p + 23, 5);
    l.list.count = c.count;
    l.width = 380;
    l.line_height = 52;
    clear_frames();
    ctx.r3 = layer_address(0);
    ctx.r4 = 6;
    sub_824C6D70(ctx, base);
    EXPECT_EQ(frames(), std::vector<uint32_t>{6});
    EXPECT_EQ(bytes(kListFrameBlock, 3), (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(f32(kListFrameBlock + 4), c.x);
    EXPECT_EQ(f32(kListFrameBlock + 8), c.y);
    EXPECT_EQ(f32(kListFrameBlock + 12), c.width);
    EXPECT_EQ(f32(kListFrameBlock + 16), c.height);
  }
}

}  // namespace
}  // namespace velra::test
