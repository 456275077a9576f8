// The scrolling image window: whether it has closed down, the images drawn
// (skipped handles, two or three by variant), the end of the scroll (close or
// wrap), the still image, the close and put-up routines and the boot load.
#include <algorithm>
#include <vector>

#include "game_test.h"
#include "item_quad_probe.h"
#include "load_queue_world.h"
#include "refused_load_wait.h"
#include "platform/misc/console.h"
#include "task_frames.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace ui = velra::game::ui;

constexpr uint32_t kWindowId = 11;
constexpr uint32_t kSlot = 15;
constexpr uint32_t kImages = 0x82C09EFC;
constexpr uint32_t kScroll = 0x833BB710;
constexpr uint32_t kHold = 0x833BB714;
constexpr uint32_t kVariant = 0x833BB6B0;
constexpr uint32_t kSheetRecords = 0x83E54000;
constexpr uint32_t kItemColour = 0x833BC728;
constexpr uint32_t kItemPhase = 0x833BC7B0;
constexpr uint32_t kTemplate = 0x833BC6C0;

struct Sprite {
  uint32_t handle;
  float x, y;  // the quad's corner: the anchor byte pivots the image about it
  uint32_t colour;
  bool operator==(const Sprite&) const = default;
};

struct ItemStart {
  uint16_t length;
  uint32_t from, to;
  bool operator==(const ItemStart&) const = default;
};

class ScrollingImageWindowTest : public GameTest {
 protected:
  std::vector<Sprite> sprites;
  int closes = 0;  // runs of the window's close callback
  std::vector<ItemStart> items;
  // Where the scroll ends: above the screen by the heights of the images of
  // the variant (three of 50, 60, 70 or the first two).
  float end() const { return u32(kVariant) == 0 ? -180.0f : -110.0f; }

  uint32_t record() const { return ui::window_address(kWindowId); }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(ui::kRestProgress, 0.0f);
    put_f32(ui::kFullProgress, 1.0f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x821CD814, 10.0f);
    put_f32(0x82200B4C, 720.0f);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u8(ui::kSlotMap + kSlot, kWindowId);
    put_u32(ui::callbacks_address(kWindowId), 0x824D6578);
    // The close callback counts the closes of the window bound to slot 15.
    constexpr uint32_t kCloseProbe = 0x82500210;
    put_u32(ui::callbacks_address(kWindowId) + 8, kCloseProbe);
    fake(kCloseProbe, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), record());
      ++closes;
    });
    // Sheet 21: glyph i is 10 x (50 + 10 i) texels; pivots take half extents.
    put_f32(0x820BD90C, 0.5f);
    put_u32(0x82C04090 + 4 * 21, kSheetRecords);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u16(kSheetRecords + 12 * i + 4, 10);
      put_u16(kSheetRecords + 12 * i + 2, 5);
      put_u16(kSheetRecords + 12 * i + 6, static_cast<uint16_t>(55 + 10 * i));
    }
    for (uint32_t i = 0; i < 3; ++i) put_u32(kImages + 4 * i, 0x00150000 + i);
    // Display item 0 starts as a kind 0 item: its initialiser sees the template.
    constexpr uint32_t kItemInit = 0x82500200;
    put_u32(0x82C09BA8, kItemInit);
    fake(kItemInit, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r5), kTemplate);
      items.push_back({guest::load_u16(b, kTemplate + 8), guest::load_u32(b, kTemplate + 20),
                       guest::load_u32(b, kTemplate + 24)});
    });
    set_up_item_quad_probe_list(base);
  }
  void TearDown() override {
    platform::console::ResetGameRegion();
    GameTest::TearDown();
  }
  void open(float progress) {
    ctx.r3 = kSlot;
    ctx.r4 = 30;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
    put_u32(record(), ui::kWindowOpen);
    put_u32(record() + 8, 9);  // frames counted while open
    put_f32(record() + 16, progress);
    sprites.clear();
    items.clear();
  }
  // The window of slot 15 was closed once over `frames` (at once for 0).
  void expect_closed_over(uint16_t frames) {
    EXPECT_EQ(closes, 1);
    const ui::UiWindow& w = ui::window(base, kWindowId);
    EXPECT_EQ(uint32_t{w.state}, frames != 0 ? ui::kWindowClosing : ui::kWindowClosed);
    EXPECT_EQ(uint32_t{w.frames}, frames);
    EXPECT_EQ(int32_t{w.counter}, 1);
  }
  // The item quads written, read back as the sprites drawn.
  void step() {
    ctx.r3 = record();
    sub_824D65E0(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    probe.drain(base, [this](uint32_t, PPCContext& c) {
      const uint32_t item = guest::r32(c.r3);
      sprites.push_back({u32(item + 4), f32(item + 12), f32(item + 16), u32(item + 36)});
    });
  }
  ItemSubmitProbe probe;
};

TEST_F(ScrollingImageWindowTest, ClosedDownOnlyOnceTheProgressIsBackAtTheClosedValue) {
  struct Case {
    uint32_t state;
    float progress;
    uint32_t closed;
  } cases[] = {{0, 0.0f, 0}, {1, 0.0f, 0}, {2, 1.0f, 0}, {4, 0.5f, 0},
               {3, 0.0f, 1}, {4, 0.0f, 1}, {5, 0.0f, 1}};
  for (const Case& c : cases) {
    put_u32(record(), c.state);
    put_f32(record() + 16, c.progress);
    sub_824D6238(ctx, base);
    EXPECT_EQ(ctx.r3, c.closed) << c.state << " " << c.progress;
  }
}

TEST_F(ScrollingImageWindowTest, ImagesStackDownFromTheScrollPositionSkippingMissingOnes) {
  open(0.5f);
  EXPECT_EQ(u32(kHold), 180u);
  EXPECT_EQ(f32(kScroll), 720.0f);
  put_u32(kHold, 0);
  put_f32(kScroll, 100.0f);
  put_u32(kImages + 4, 0xFFFFFFFF);
  step();
  EXPECT_EQ(f32(kScroll), 90.0f);
  const uint32_t half = 0x7FFFFFFF;  // alpha of fade 0.5 is 127
  // Centred across (anchor 0x40): 5 left of the screen's middle.
  EXPECT_EQ(sprites,
            (std::vector<Sprite>{{0x00150000, 635, 90, half}, {0x00150002, 635, 140, half}}));
  // The hold counter goes on below zero; the endless variant draws two images.
  put_u32(kImages + 4, 0x00150001);
  put_u32(kVariant, 1);
  sprites.clear();
  step();
  EXPECT_EQ(static_cast<int32_t>(u32(kHold)), -2);
  EXPECT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[1].y, 80.0f + 50.0f);
}

TEST_F(ScrollingImageWindowTest, TheScrollEndsByClosingOrWrapsWhenEndless) {
  open(1.0f);
  put_u32(kHold, 0);
  put_u32(kItemPhase, 1);
  put_u32(kItemColour, 0x60000000);
  put_f32(kScroll, end() + 5.0f);
  step();
  EXPECT_EQ(f32(kScroll), end());
  expect_closed_over(30);
  // Lightening starts from the colour the item shows now.
  EXPECT_EQ(items, (std::vector<ItemStart>{{30, 0x60000000, 0}}));

  // Already closing: nothing more.
  closes = 0;
  put_u32(record(), ui::kWindowClosing);
  put_u32(record() + 8, 4);
  sub_824D6358(ctx, base);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(u32(record()), ui::kWindowClosing);
  EXPECT_EQ(u32(record() + 8), 4u);

  put_u32(record(), ui::kWindowOpen);
  put_u32(kVariant, 1);
  put_f32(kScroll, end() + 5.0f);
  step();
  EXPECT_EQ(f32(kScroll), 720.0f);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(u32(record()), ui::kWindowOpen);
}

TEST_F(ScrollingImageWindowTest, NothingIsDrawnAtTheClosedProgressAndTheStillImageClosesLater) {
  open(0.0f);
  step();
  EXPECT_TRUE(sprites.empty());
  EXPECT_EQ(closes, 0);

  platform::console::SetGameRegion(0x0101);  // a region whose class is 1
  put_f32(record() + 16, 1.0f);
  put_u32(0x833BB718, 240);
  step();
  // Centred both ways (anchor 0x50) on the screen's middle.
  EXPECT_EQ(sprites, (std::vector<Sprite>{{0x00150000, 635, 335, 0xFFFFFFFF}}));
  expect_closed_over(30);
}

TEST_F(ScrollingImageWindowTest, PutUpAtOnceAndEndOfBoot) {
  put_u32(record(), ui::kWindowOpenDelay);
  put_u32(kItemPhase, 1);
  put_u32(kItemColour, 0x40000000);
  sub_824D6470(ctx, base);
  EXPECT_EQ(u32(record()), ui::kWindowOpen);
  EXPECT_EQ(items, (std::vector<ItemStart>{{0, 0x40000000, 0}}));
  EXPECT_EQ(u32(kItemPhase), 4u);
  EXPECT_EQ(u32(kItemColour), 0u);

  items.clear();
  put_u32(0x82C09888 + 8 * 7 + 4, 0x83E70000);  // a slot outside the 2D area
  sub_824D6160(ctx, base);
  expect_closed_over(0);
  EXPECT_EQ(items, (std::vector<ItemStart>{{0, 0, 0}}));  // item 0 is idle
  EXPECT_EQ(u32(0x82C09888 + 8 * 7 + 4), 0u);             // dropped
}

TEST_F(ScrollingImageWindowTest, BootLoadsTheSheetIntoTheRegionAndOpensWithDarkening) {
  constexpr uint32_t kRegionBase = 0x83E60000, kVariants = 0x83E55000, kItems = 0x83E55100;
  put_u32(0x833B87C8, kRegionBase);
  put_u32(0x833BDEA0, kRegionBase + 0x1000);
  put_u32(0x82C09598, 0x2345);  // content size
  put_u16(0x82C09594, 1);
  put_u32(0x82C0959C, kVariants);
  put_u32(kVariants + 4, 0x12340777);
  put_u16(0x82C09930, 2);
  put_u32(0x82BFC974, kItems);
  put_u32(kItems, 9);
  put_u32(kItems + 8, 9);
  set_up_free_load_queue(base);
  // The boot runs as a task; the sheet's load finishes in the second frame it
  // waits. What each frame sees queued, and whether the window was open yet.
  std::vector<std::vector<std::string>> queued;
  std::vector<uint32_t> states;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          queued.push_back(queued_loads(base, true));
          states.push_back(u32(record()));
          if (queued.size() == 2) complete_queued_loads(ctx, base, 0x3000);
        });
    sub_824D5F08(ctx, base);
    EXPECT_EQ(task.frames, 2);
  }
  // The region is emptied first, so the sheet takes its first three pages.
  EXPECT_EQ(u32(0x833BDEA0), kRegionBase + 0x3000);
  EXPECT_EQ(u32(0x82C09934), kRegionBase);
  EXPECT_EQ(u32(kItems), 0u);
  EXPECT_EQ(u32(kItems + 8), 0u);
  const std::vector<std::string> sheet{fmt::format("queue 777 {:X} 5 0", kRegionBase)};
  EXPECT_EQ(queued, (std::vector<std::vector<std::string>>{sheet, sheet}));
  EXPECT_EQ(states, (std::vector<uint32_t>{0, 0}));  // not open while it loads
  EXPECT_EQ(u32(0x83D9F90C), 0u);                    // the load is finished
  EXPECT_EQ(u32(0x83CAF8A4), 0u);
  EXPECT_EQ(u32(record()), ui::kWindowOpening);
  EXPECT_EQ(items, (std::vector<ItemStart>{{30, 0, 0x80000000}}));
  EXPECT_EQ(u32(kVariant), 0u);
}

// A sheet load the full queue refuses is asked for again once the queue has
// room (after the first frame), though the region's buffer still holds
// another resource, and arrives in the second frame: the window opens only
// then. A variant naming no resource is never queued: the boot does not wait
// a frame for it, registers nothing, leaves no load counted and opens the
// window without the images.
TEST_F(ScrollingImageWindowTest, ASheetLoadTheQueueRefusesIsAskedForAgainUntilItArrives) {
  constexpr uint32_t kRegionBase = 0x83E60000, kVariants = 0x83E55000, kItems = 0x83E55100;
  put_u32(0x833B87C8, kRegionBase);
  put_u32(0x82C09598, 0x2345);
  put_u16(0x82C09594, 1);
  put_u32(0x82C0959C, kVariants);
  put_u16(0x82C09930, 2);
  put_u32(0x82BFC974, kItems);
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full queue" : "no resource");
    put_u32(kVariants + 4, full ? 0x12340777 : 0x1234FFFF);
    set_up_free_load_queue(base);
    if (full) fill_load_queue(base);
    put_loaded_resource(base, 0x0999, kRegionBase, 0x1000);  // nobody's, in the buffer
    put_u32(0x82C09934, 0);
    put_u32(kVariant, 1);
    const RefusedLoadWait seen = wait_out_refused_load(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, record(),
        [&] { sub_824D5F08(ctx, base); });
    EXPECT_EQ(seen.frames, full ? 2 : 0);
    if (full) {
      const std::vector<std::string> sheet{fmt::format("queue 777 {:X} 5", kRegionBase)};
      EXPECT_EQ(seen.queued, (std::vector<std::vector<std::string>>{{}, sheet}));
      EXPECT_EQ(seen.watched, (std::vector<uint32_t>{0, 0})) << "not open while it loads";
      ctx.r3 = 0x777;
      ctx.r4 = kRegionBase;
      sub_8266A0B0(ctx, base);
      EXPECT_EQ(guest::r32(ctx.r3), 1u) << "the sheet is in";
    }
    EXPECT_EQ(u32(kItems), 0u) << "nothing registered";
    EXPECT_EQ(u32(0x83D9F90C), 0u);
    EXPECT_EQ(u32(0x83CAF8A4), 0u);
    EXPECT_EQ(u32(record()), ui::kWindowOpening);
    EXPECT_EQ(u32(kVariant), 0u);
  }
}

TEST_F(ScrollingImageWindowTest, ASheetThatDoesNotFitTheRegionIsNotLoaded) {
  constexpr uint32_t kRegionBase = 0x83E60000;
  put_u32(0x833B87C8, kRegionBase);
  put_u32(0x833BDEA0, kRegionBase + 0xEFF000);
  put_u32(0x82C09598, 0xF00001);  // one byte more than the whole region
  set_up_free_load_queue(base);
  sub_824D5F08(ctx, base);
  EXPECT_EQ(u32(0x833BDEA0), kRegionBase);  // emptied, nothing taken
  EXPECT_EQ(u32(0x82C09934), 0u);
  EXPECT_TRUE(queued_loads(base).empty());
  EXPECT_EQ(u32(0x83D9F90C), 0u);
  EXPECT_EQ(u32(record()), ui::kWindowOpening);
}

}  // namespace
}  // namespace velra::test
