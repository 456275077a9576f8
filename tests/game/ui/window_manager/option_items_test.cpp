// Option rows: construct, descriptor apply, update, default value change, and
// the drawing of their frame, label, value text and arrows.
#include "drawn_2d_reader.h"
#include "option_test_support.h"
#include "ui/screen_manager/menu_list.h"
#include "ui/window_manager/option_menu.h"

namespace velra::test {
namespace {

using game::ui::UiOptionItem;

constexpr uint32_t kItem = 0x83E00000;
constexpr uint32_t kDesc = 0x83E00200;
constexpr uint32_t kOldDesc = 0x83E00300;
constexpr uint32_t kStyle = 0x83E00400;
constexpr uint32_t kOptions = 0x83E00500;
constexpr uint32_t kCallback = 0x82500000;

class OptionRowOpsTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82064468, 0.5f);  // width scale
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CD814, 0.25f);
    put_f32(0x82E71AB4, 0.75f);
  }
  // Records the callback messages: (message, input word, user word).
  void record_callback() {
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      messages.push_back({guest::r32(c.r3), u32(guest::r32(c.r5)), u32(guest::r32(c.r5) + 0x18)});
      EXPECT_EQ(guest::r32(c.r4), kItem);
    });
  }
  struct Message {
    uint32_t code, input, user;
  };
  std::vector<Message> messages;
};

TEST_F(OptionRowOpsTest, ApplySharesTheScaledWidthAmongTheColumns) {
  struct Case {
    const char* what;
    uint8_t columns;
    uint32_t old_desc_style_byte;  // 0: the row holds no descriptor yet
    int32_t want_width;
    uint16_t want_selector;
  } cases[] = {
      {"one column halves", 1, 0, 50, 0},
      {"three columns", 3, 0, 33, 33},
      {"no columns, style widens", 0, 4, 4, 0},
      {"two columns, narrowing style", 2, 0xFE, 48, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    put_u16(kItem + 0x04, 200);
    put_u32(kItem + 0x64, 0);
    if (c.old_desc_style_byte != 0) {
      put_u32(kItem + 0x64, kOldDesc);
      put_u32(kOldDesc + 0x60, kStyle);
      put_u8(kStyle + 1, static_cast<uint8_t>(c.old_desc_style_byte));
    }
    put_u8(kDesc + 0x08, 6);
    put_u8(kDesc + 0x0C, c.columns);
    put_u8(kDesc + 0x0E + 2, 4);  // value 2 sits at position 4
    ctx.r3 = kItem;
    ctx.r4 = kDesc;
    ctx.r5 = 2;
    sub_824C9DC8(ctx, base);
    // The list set-up stores the option count in the row's list and places
    // it on the value's position with the option width as its pitch.
    const auto& list = guest::at<game::screens::MenuList>(base, kItem + 0x10);
    EXPECT_EQ(game::screens::menu_list_selected(list), 4);
    EXPECT_EQ(u16(kItem + 0x10 + 52), 6u);
    EXPECT_EQ(list.pitch.get(), c.want_width);
    EXPECT_EQ(u32(kItem + 0x64), kDesc);
    EXPECT_EQ(u16(kItem + 0x68), c.want_selector);
  }
}

TEST_F(OptionRowOpsTest, CallbackDescriptorTakesTheValueAndLeavesTheRowsDescriptor) {
  record_callback();
  put_u32(kDesc, kCallback);
  put_u32(kDesc + 4, 0xABCD);
  put_u32(kItem + 0x64, kOldDesc);
  put_u16(kItem + 0x10 + 76, 9);
  ctx.r3 = kItem;
  ctx.r4 = kDesc;
  ctx.r5 = 7;
  sub_824C9DC8(ctx, base);
  drain_items();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, 1u);
  EXPECT_EQ(messages[0].input, 7u);
  EXPECT_EQ(messages[0].user, 0xABCDu);
  EXPECT_EQ(u32(kItem + 0x64), kOldDesc);
  EXPECT_EQ(u16(kItem + 0x10 + 76), 9u);  // the list was not set up
}

TEST_F(OptionRowOpsTest, ConstructStoresTheRowAndCreatesThroughTheCallback) {
  record_callback();
  put_u32(kDesc, kCallback);
  for (const uint32_t display : {0u, 1u}) {
    SCOPED_TRACE(display);
    messages.clear();
    put_u32(0x834A3250, display);
    guest::Frame frame(ctx, base, 0x80);
    guest::set_stack_arg<uint32_t>(base, frame.sp(), 8, 5);
    ctx.r3 = kItem;
    ctx.r4 = 0x522;
    ctx.r5 = 300;
    ctx.r6 = 60;
    ctx.r7 = kDesc;
    ctx.r8 = 1;
    ctx.r10 = 1;
    sub_824C9CC8(ctx, base);
    drain_items();
    const auto& item = guest::at<UiOptionItem>(base, kItem);
    EXPECT_EQ(item.label_id, 0x522u);
    EXPECT_EQ(item.width, 300);
    EXPECT_EQ(item.height, 60);
    EXPECT_EQ(item.flags, 1u);
    EXPECT_EQ(item.state, 1u);
    EXPECT_EQ(item.value_text, 1u);
    EXPECT_EQ(item.field, 5u);
    EXPECT_EQ(item.desc, kDesc);
    EXPECT_FLOAT_EQ(item.arrow_brightness, display ? 1.0f : 0.25f);
    EXPECT_FLOAT_EQ(item.style_factor, display ? 1.0f : 0.75f);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].code, 0u);
    EXPECT_EQ(messages[1].code, 1u);
    EXPECT_EQ(messages[1].input, 0u);
  }
}

TEST_F(OptionRowOpsTest, UpdateOfACallbackRowNeverRunsTheSelector) {
  record_callback();
  put_u32(kItem + 0x64, kDesc);
  put_u32(kDesc, kCallback);
  ctx.r3 = kItem;
  sub_824CB0D8(ctx, base);
  drain_items();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, 2u);
  // The list's animation step counts its highlight frames (+16).
  EXPECT_EQ(u32(kItem + 0x10 + 16), 0u);

  put_u32(kItem + 0x64, 0);
  ctx.r3 = kItem;
  sub_824CB0D8(ctx, base);
  EXPECT_EQ(u32(kItem + 0x10 + 16), 1u);
}

TEST_F(OptionRowOpsTest, DefaultValueChangeMapsValueToPositionAndBack) {
  // The row's list (at +0x10) moves one position on; controller 0 presses.
  controllers_take_part();
  controller_presses(0);
  list_moves_to(kItem + 0x10, 2);
  const uint32_t value_word = 0x83E00800;
  put_u32(kItem + 0x64, kDesc);
  put_u8(kDesc + 0x0E + 3, 1);     // value 3 at position 1
  put_u8(kDesc + 0x36 + 2, 0xFF);  // position 2 holds value -1
  put_u32(value_word, 3);
  ctx.r3 = kItem;
  ctx.r4 = value_word;
  sub_824CB160(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(value_word), 0xFFFFFFFFu);

  // Without a descriptor the value word is the position itself; a count of
  // 0 does nothing.
  put_u32(kItem + 0x64, 0);
  put_u16(kItem + 0x44, 0);
  put_u32(value_word, 3);
  calls.clear();
  ctx.r3 = kItem;
  ctx.r4 = value_word;
  sub_824CB160(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(calls.empty());
  list_moves_to(kItem + 0x10, 4);
  ctx.r3 = kItem;
  ctx.r4 = value_word;
  sub_824CB160(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(value_word), 4u);

  // A callback descriptor leaves the change to its menu.
  put_u32(kItem + 0x64, kDesc);
  put_u32(kDesc, kCallback);
  calls.clear();
  ctx.r3 = kItem;
  ctx.r4 = value_word;
  sub_824CB160(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(calls.empty());
}

// ---- drawing ----

class OptionRowDrawTest : public OptionRowOpsTest {
 protected:
  void SetUp() override {
    OptionRowOpsTest::SetUp();
    put_f32(0x82289470, 16.0f);
    put_f32(0x82003290, 0.5f);
    put_f32(0x823EC8A4, 10.0f);
    put_f32(0x82E238E0, 2.0f);
    put_f32(0x820BD90C, 0.5f);
    for (const uint32_t id : {0x40u, 0x55u, 0x66u}) put_message_text(id, 0x83E10000 + id);
    // Captures each submitted element's colour, width limit and scales.
    answers[0x824DF368] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t e = guest::r32(c.r3);
      drawn.push_back({guest::load_u32(b, e + 0x10), guest::load_f32(b, e + 0x18),
                       guest::load_f32(b, e + 0x1C), guest::load_u8(b, e + 0x14)});
    };
    put_u16(kItem + 0x04, 200);
    put_u16(kItem + 0x0C, 180);
    put_u16(kItem + 0x0E, 40);
    put_f32(kItem + 0x6C, 1.0f);
  }
  struct Drawn {
    uint32_t colour;
    float limit;
    float x_scale;
    uint8_t byte14;
  };
  std::vector<Drawn> drawn;
};

TEST_F(OptionRowDrawTest, LabelPlacementFollowsFlagsAndDescriptor) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t desc;
    int32_t want_y;
  } cases[] = {
      {"centred, no descriptor: 2 lower", 0, 0, 100 - 20 + 30 + 2},
      {"centred with descriptor: 12 higher", 0, kDesc, 100 - 20 + 30 - 12},
      {"at y", 1, 0, 100 - 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    drawn.clear();
    put_u32(kItem + 0x08, c.flags);
    put_u32(kItem + 0x64, c.desc);
    put_u32(kItem, 0x40);
    ctx.r3 = kItem;
    ctx.r4 = 640;
    ctx.r5 = 100;
    ctx.r6 = 3;
    ctx.f1 = 1.0;
    ctx.f2 = 2.0;
    ctx.f3 = 1.0;
    set_up_drawn_2d_world(base);
    put_f32(0x820BD90C, 0.5f);
    put_u16(0x83E10040, 'L');
    sub_824CA050(ctx, base);
    // The label text, centred on (640, y) (anchor 80) at 1 x 2 x 0.5 across
    // and 0.5 down, shadowed, on layer 3, alpha 0.5 x 16 x 16.
    const auto glyphs = drawn_2d(base);
    ASSERT_EQ(glyphs.size(), 2u);
    for (int shadow = 0; shadow < 2; ++shadow) {
      const Drawn2D& g = glyphs[1 - shadow];
      EXPECT_EQ(g.frame, uint32_t{'L'});
      EXPECT_EQ(g.x + 4, 640.0f);
      EXPECT_EQ(g.y + 4, static_cast<float>(c.want_y));
      EXPECT_EQ(g.width, 8.0f);
      EXPECT_EQ(g.height, 8.0f);
      EXPECT_EQ(g.colour, shadow ? 0x80303030u : 0x80FFFFFFu);
      EXPECT_EQ(g.layer, 3u);
    }
  }
}

TEST_F(OptionRowDrawTest, ValueTextComesFromCallbackOrOptionTable) {
  const uint32_t text_pointer = 0x83E20000;
  fake(kCallback, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
         const uint32_t block = guest::r32(c.r5);
         if (guest::r32(c.r3) == 5)
           guest::store_u32(b, block + 0x1C, 0x83E30000 + guest::load_u32(b, block));
       }));
  struct Case {
    const char* what;
    uint32_t callback;
    uint8_t columns;
    uint16_t flags;
    uint32_t entry;
    uint32_t want_text;  // 0: nothing drawn
  } cases[] = {
      {"callback answers", kCallback, 1, 0, 0, 0x83E30002},
      {"single column id", 0, 1, 0x40, 0x55, 0x83E10055},
      {"single column -1", 0, 1, 0x40, 0xFFFFFFFF, 0},
      {"single column without flag", 0, 0, 0x20, 0x55, 0},
      {"multi column pointer", 0, 3, 0x10, text_pointer, text_pointer},
      {"multi column id 0", 0, 3, 0x20, 0, 0},
      {"multi column id", 0, 2, 0x20, 0x66, 0x83E10066},
      {"multi column pointer first", 0, 2, 0x30, 0x83E20100, 0x83E20100},
  };
  put_u32(kItem + 0x64, kDesc);
  put_u32(kItem + 0x90, 1);
  put_u32(kDesc + 0x68, kOptions);
  set_up_drawn_2d_world(base);
  put_f32(0x820BD90C, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_up_item_quad_probe_list(base);
    calls.clear();
    if (c.want_text != 0) put_u16(c.want_text, 'V');
    put_u32(kDesc, c.callback);
    put_u8(kDesc + 0x0C, c.columns);
    put_u16(kDesc + 0x0A, c.flags);
    put_u32(kOptions + 8, c.entry);
    ctx.r3 = kItem;
    ctx.r4 = 2;
    ctx.r5 = 640;
    ctx.r6 = 100;
    ctx.f1 = 1.0;
    ctx.f2 = 1.0;
    sub_824CA210(ctx, base);
    drain_items();
    if (c.want_text == 0) {
      EXPECT_TRUE(drawn_2d(base).empty());
      continue;
    }
    // The value text centred on (640, 100 + 20 - 15) at 2 x 1 across and
    // down, on layer 2.
    const auto texts = drawn_texts(base);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"V");
    EXPECT_EQ(texts[0].scale, 2.0f);
    EXPECT_EQ(texts[0].x + 8, 640.0f);
    EXPECT_EQ(texts[0].y + 16, 105.0f);
    EXPECT_EQ(texts[0].layer, 2u);
    put_u16(c.want_text, 0);
  }
  // No value text without the flag.
  put_u32(kItem + 0x90, 0);
  put_u16(0x83E30002, 'V');
  drain_items();
  const size_t before = drawn_2d(base).size();
  calls.clear();
  ctx.r3 = kItem;
  sub_824CA210(ctx, base);
  drain_items();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(drawn_2d(base).size(), before);
}

TEST_F(OptionRowDrawTest, ArrowsNeedOtherThanOneOption) {
  uint32_t reported = 0;
  fake(kCallback, [&reported](PPCContext& c, uint8_t*) { c.r3 = reported; });
  struct Case {
    const char* what;
    uint32_t callback;
    uint8_t count;
    uint32_t reported;
    bool want;
  } cases[] = {
      {"one option", 0, 1, 0, false},
      {"no options still draws", 0, 0, 0, true},
      {"callback reports one", kCallback, 5, 1, false},
      {"callback reports two", kCallback, 1, 2, true},
  };
  put_u32(kItem + 0x64, kDesc);
  put_f32(kItem + 0x84, 0.5f);
  // The icon draw hands fade and brightness (times this factor) to the icon
  // submission in the presentation block.
  put_f32(0x82200B94, 1.0f);
  // Each arrow icon is a fixed sprite whose frame is its icon number; its
  // item reaches the transformed submission.
  for (uint32_t k = 0; k < 4; ++k) put_u32(0x82BFC848 + 4 * k, k);
  // Frames 0-3 are 1 x 1, so that the quads' heights show the brightness
  // that the block's vertical scale carries.
  put_u32(0x82C04090, 0x83E0F000);
  for (uint32_t k = 0; k < 4; ++k) put_u32(0x83E0F000 + 12 * k + 4, 0x00010001);
  put_f32(0x82289470, 100.0f);  // fade to alpha
  struct Icon {
    uint32_t icon;
    float x;
    uint8_t layer, alpha;
  };
  std::vector<Icon> icons;
  std::vector<float> brightness;
  answers[ItemSubmitProbe::kItemSubmit] = [this, &brightness, &icons](PPCContext& c, uint8_t*) {
    const uint32_t item = guest::r32(c.r3);
    icons.push_back({u32(item + 4), f32(item + 12), u8(item + 20), u8(item + 36)});
    brightness.push_back(f32(item + 28));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    brightness.clear();
    icons.clear();
    reported = c.reported;
    put_u32(kDesc, c.callback);
    put_u8(kDesc + 0x08, c.count);
    ctx.r3 = kItem;
    ctx.r4 = 640;
    ctx.r5 = 100;
    ctx.f1 = 0.8;
    ctx.f2 = 1.5;
    sub_824CAFA0(ctx, base);
    drain_items();
    // Each arrow icon: its number, x, the passed-on r5 as its layer and the
    // fade f1 in its alpha.
    if (!c.want) {
      EXPECT_TRUE(icons.empty());
      continue;
    }
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].icon, 3u);
    EXPECT_EQ(icons[0].x, static_cast<float>(640 - 100 + 8));
    EXPECT_EQ(icons[1].icon, 2u);
    EXPECT_EQ(icons[1].x, static_cast<float>(640 + 100 - 8));
    EXPECT_EQ(icons[1].layer, 1u);
    ASSERT_EQ(brightness.size(), 2u);
    EXPECT_FLOAT_EQ(brightness[1], 0.8f * 0.5f);
    EXPECT_EQ(icons[1].alpha, 150u);
  }
  put_u32(kItem + 0x64, 0);
  calls.clear();
  ctx.r3 = kItem;
  sub_824CAFA0(ctx, base);
  drain_items();
  EXPECT_TRUE(calls.empty());
}

TEST_F(OptionRowDrawTest, FrameColourFollowsStateAndRecordsItsSize) {
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);  // factor bytes: fractions of 255
  put_f32(0x82289470, 255.0f);
  put_u32(0x82E238D4, 0x11223344);
  put_u32(0x82E238DC, 0x55667788);
  // The frame's colour by state; the box shows it with the fade 0.75 on its
  // colour channels and the second fade (1, or 0.5 from state 2 on) on its
  // alpha.
  struct Case {
    const char* what;
    uint32_t state;
    uint32_t alternate;
    uint32_t want_colour;
  } cases[] = {
      {"state 0 (0x80BBBBBB)", 0, 0, 0x808C8C8C},
      {"state 0 alternate (0x11223344)", 0, 1, 0x11192632},
      {"state 1 (0xAA888888)", 1, 1, 0xAA656565},
      {"state 2 (0x55667788, half)", 2, 0, 0x2A4C5965},
      {"state 9 (as state 2)", 9, 0, 0x2A4C5965},
  };
  put_u16(kItem + 0x06, 61);
  put_f32(kItem + 0x6C, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_up_item_quad_probe_list(base);
    put_u32(kItem + 0x8C, c.state);
    put_u32(0x83C29A78, c.alternate);
    ctx.r3 = kItem;
    ctx.r4 = 0xFFF6;  // x = -10
    ctx.r5 = 100;
    ctx.r6 = 2;
    ctx.f1 = 0.75;
    ctx.f3 = 3.0;
    sub_824C9F08(ctx, base);
    // The frame: 300 x 91.5 (200 x 61 at 0.5 x 3) centred on (-10, 100), on
    // layer 2; the item keeps its drawn size in whole pixels.
    const auto boxes = drawn_boxes(base);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].colour, c.want_colour);
    EXPECT_FLOAT_EQ(boxes[0].x, -10.0f - 150.0f);
    EXPECT_FLOAT_EQ(boxes[0].y, 100.0f - 91.5f / 2);
    EXPECT_FLOAT_EQ(boxes[0].width, 300.0f);
    EXPECT_FLOAT_EQ(boxes[0].height, 91.5f);
    EXPECT_EQ(boxes[0].layer, 2u);
    EXPECT_EQ(u16(kItem + 0x0C), 300);
    EXPECT_EQ(u16(kItem + 0x0E), 91);
  }
}

}  // namespace
}  // namespace velra::test
