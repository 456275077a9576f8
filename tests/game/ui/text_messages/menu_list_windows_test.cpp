// Menu list windows: opening a list in a UI layer (layout, frame, text
// slots, the ten-frame open transition and the cursor), the immediate close
// of layer 1 and the phase restart of menu list 0.
#include "menu_list_fixture.h"

namespace velra::test {
namespace {

namespace ui = velra::game::ui;

// Opens and closes lists in UI layers through the guest routines and checks the layer fields, the
// elements they lay out and the window state left behind. SetUp builds the resource chain from the
// resource block to one panel and one list element per layer, and installs fake callbacks that log
// the window as it stands during the call. `on_open` lets a test change the layer from inside a
// callback, in the middle of the guest routine. The callback table and the current layer are
// shared by the layers.
class MenuListWindowsTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kDescriptor = 0x83E30000;
  static constexpr uint32_t kBlock = 0x83E60000;
  static constexpr uint32_t kRoot = 0x83E60100;
  static constexpr uint32_t kIds = 0x83E60200;
  static constexpr uint32_t kGroup = 0x83E60300;
  static constexpr uint32_t kOpenCallback = 0x82A70020;
  static constexpr uint32_t kCloseCallback = 0x82A70030;
  static uint32_t panel(uint32_t l) { return 0x83E60400 + 0x40 * l; }
  static uint32_t list_element(uint32_t l) { return 0x83E60600 + 0x40 * l; }

  void SetUp() override {
    MenuListFixture::SetUp();
    put_u32(ui::kUiResourceBlock, kBlock);
    put_u32(ui::kUiResourceBlock + 4, kGroup);
    put_u32(kBlock, kRoot);
    put_u32(kRoot + 36, kIds);
    // Layer l finds its panel through an id whose low half is a slot in kGroup: layer 1 has id
    // 0x00010003, slot 3, which holds panel(1). The list element is reached directly from the
    // layer, at offset 12.
    for (uint32_t l = 0; l < 4; ++l) {
      put_u32(kIds + 4 * l, 0x00010000 | (l + 2));
      put_u32(kGroup + 4 * (l + 2), panel(l));
      put_u32(ui::layer_address(l), l);
      put_u32(ui::layer_address(l) + 12, list_element(l));
    }
    // Scales across and down differ, so a mixed-up axis shows: x 100 becomes 200 and width 400
    // becomes 800, while y 50 becomes 75 and the row spacing 30 becomes 45.
    put_f32(tm::kScreenScaleX, 2.0f);
    put_f32(0x82200B94, 1.5f);
    put_f32(0x821CD7A4, 0.7f);
    put_f32(0x82064468, 0.25f);
    put_u32(kDescriptor + tm::kListId, 4);
    put_u16(kDescriptor + tm::kListX, 100);
    put_u16(kDescriptor + tm::kListY, 50);
    put_u16(kDescriptor + tm::kListWidth, 400);
    put_u16(kDescriptor + tm::kRowHeight, 20);
    put_u16(kDescriptor + tm::kRowSpacing, 30);
    // The word at offset 12 is handed to the callbacks in r4. With the address of the current
    // layer there, the log shows both the argument and the layer selected at that moment.
    put_u32(ui::kLayerCallbacks + 12, ui::kCurrentLayer);
    auto callback = [this](const char* name) {
      return [this, name](PPCContext& c, uint8_t*) {
        const auto& w = guest::at<ui::UiWindow>(base, guest::r32(c.r3));
        calls.push_back(fmt::format("{} {:08X} {:08X} state {} layer {}", name, guest::r32(c.r3),
                                    guest::r32(c.r4), w.state.get(), u32(ui::kCurrentLayer)));
        // Runs after the line is logged, so the log keeps the state from before the hook's change.
        // The close callback runs the hook as well if one is set.
        if (on_open) on_open();
      };
    };
    fake(kOpenCallback, callback("open"));
    fake(kCloseCallback, callback("close"));
  }
  // The list id goes both into the descriptor and into r4, replacing the id SetUp put there; r7
  // picks the layer.
  void open(uint32_t list_id, int16_t cursor, uint32_t index) {
    put_u32(kDescriptor + tm::kListId, list_id);
    ctx.r3 = kDescriptor, ctx.r4 = list_id, ctx.r5 = guest::sign_extend(cursor), ctx.r7 = index;
    sub_824D1FD8(ctx, base);
  }
  std::function<void()> on_open;
};

TEST_F(MenuListWindowsTest, OpenLaysTheLayerOutOpensItOverTenFramesAndPlacesTheCursor) {
  put_u32(ui::kLayerCallbacks, kOpenCallback);
  open(2, 2, 1);  // list 2: five rows
  const ui::UiLayer& layer = ui::layer(base, 1);
  // The window is the layer's `transition` member, at offset 160, and its address is what the
  // callback gets in r3.
  const uint32_t window = ui::layer_address(1) + 160;
  EXPECT_EQ(calls, (std::vector<std::string>{
                       fmt::format("open {:08X} {:08X} state 1 layer 1", window, ui::kCurrentLayer),
                   }));
  EXPECT_EQ(layer.box_style.get(), 1) << "open flag";
  EXPECT_EQ(layer.width.get(), 800u);
  EXPECT_EQ(layer.line_height.get(), 30u);
  EXPECT_EQ(f32(panel(1) + 24), 750.0f);
  EXPECT_EQ(layer.list.value.get(), 45u);
  EXPECT_EQ(f32(list_element(1) + 16), 45.0f);
  EXPECT_EQ(u8(list_element(1) + 20), 5u);
  EXPECT_EQ(f32(list_element(1) + 4), 200.0f) << "list x";
  EXPECT_EQ(f32(list_element(1) + 8), 75.0f) << "list y";
  EXPECT_EQ(layer.flags, 0x50);
  EXPECT_EQ(float{layer.current_scale}, 1.0f);
  EXPECT_EQ(float{layer.other_scale}, 0.7f);
  EXPECT_EQ(layer.transition.state.get(), ui::kWindowOpening);
  EXPECT_EQ(layer.transition.counter.get(), 1);
  EXPECT_EQ(layer.transition.frames.get(), 10u);
  EXPECT_EQ(layer.transition.delay.get(), 0u);
  EXPECT_EQ(float{layer.current_row_fade}, 1.0f);
  EXPECT_EQ(float{layer.other_row_fade}, 0.0f);
  EXPECT_EQ(layer.row_fades, 1);
  // One empty text slot is queued per row, so the count follows the list: five for list 2 and nine
  // for list 0 below.
  EXPECT_EQ(layer.queued.get(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(layer.items[i].get(), tm::kEmptyText);
  EXPECT_EQ(layer.list.position.get(), 2);
  EXPECT_EQ(layer.list.row.get(), 2);
  EXPECT_EQ(layer.list.word16.get(), 2u);
  EXPECT_EQ(layer.list.first.get(), 0);
  EXPECT_EQ(layer.list.highlighted.get(), 1u);

  open(0, 0, 0);
  EXPECT_EQ(float{ui::layer(base, 0).other_row_fade}, 0.25f) << "menu list 0";
  EXPECT_EQ(ui::layer(base, 0).queued.get(), 9u);
}

TEST_F(MenuListWindowsTest, OpenQueuesNoMoreTextSlotsIntoALockedOrFullLayer) {
  put_u32(ui::kLayerCallbacks, kOpenCallback);
  ui::UiLayer& layer = ui::layer(base, 2);
  // The open callback runs after the queue is emptied and before the slots are added, so a count
  // set here survives. From 9, only one of the five rows still fits, which makes 10 the limit.
  on_open = [&] { layer.queued = 9; };
  open(2, 0, 2);
  EXPECT_EQ(layer.queued.get(), 10u) << "one slot was left";
  // A non-zero item_text locks the layer. The 10 slots of the previous open are still dropped, but
  // no new ones are added, which leaves 0.
  on_open = [&] { layer.item_text = 0x82A70040; };
  open(2, 0, 2);
  EXPECT_EQ(layer.queued.get(), 0u) << "locked";
  on_open = nullptr;
  put_u32(ui::kLayerCallbacks, 0);
  calls.clear();
  // Without rows or a callback the window still starts opening. Cursor -1 is stored as it is, not
  // clamped to a row.
  open(4, -1, 2);  // list 4 has no rows
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(layer.transition.state.get(), ui::kWindowOpening) << "no callback, still opened";
  EXPECT_EQ(layer.queued.get(), 0u);
  EXPECT_EQ(layer.list.word16.get(), 0xFFFFFFFFu) << "the cursor row is sign-extended";
}

TEST_F(MenuListWindowsTest, CloseOfLayerOneIsImmediateUnlessItIsClosingAlready) {
  put_u32(ui::kLayerCallbacks + 8, kCloseCallback);
  ui::UiWindow& window = ui::layer(base, 1).transition;
  const uint32_t address = ui::layer_address(1) + 160;
  // The close routine is given no layer, so this pins the window it works on to layer 1's.
  ASSERT_EQ(address, 0x833B955Cu);
  // States 3 to 6 return early with the window untouched and no callback, but the current layer is
  // still switched from 3 to 1.
  for (uint32_t state = 3; state <= 6; ++state) {
    window.state = state;
    window.frames = 7;
    put_u32(ui::kCurrentLayer, 3);
    sub_824D2448(ctx, base);
    EXPECT_EQ(window.state.get(), state);
    EXPECT_EQ(window.frames.get(), 7u);
    EXPECT_EQ(u32(ui::kCurrentLayer), 1u);
  }
  EXPECT_TRUE(calls.empty());
  // Delay 4, counter 12 and the 7 frames left from the loop must all be replaced. Zero frames,
  // against ten for opening, make the close immediate, and the callback already sees state 5
  // instead of kWindowOpen.
  window.state = ui::kWindowOpen;
  window.delay = 4;
  window.counter = 12;
  sub_824D2448(ctx, base);
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                fmt::format("close {:08X} {:08X} state 5 layer 1", address, ui::kCurrentLayer),
            }));
  EXPECT_EQ(window.state.get(), ui::kWindowClosed);
  EXPECT_EQ(window.frames.get(), 0u);
  EXPECT_EQ(window.counter.get(), 1);
  EXPECT_EQ(window.delay.get(), 0u);

  // The 7 is there only so that the reset to 0 can be seen.
  put_u32(tm::kList0Phase, 7);
  sub_824D35D8(ctx, base);
  EXPECT_EQ(u32(tm::kList0Phase), 0u);
}

}  // namespace
}  // namespace velra::test
