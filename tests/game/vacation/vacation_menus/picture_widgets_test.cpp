// The vacation screens' picture widgets: the one-time screen block set-up
// with its two surfaces, the icon row from the shop pages, the first icon
// and the portrait of a menu record, the once-per-stamp portrait draw, the
// placement and queueing of a shop row's icon, the portrait's cross-fade and
// the time-of-day icon.
#include <vector>

#include "platform/d3d/d3d.h"
#include "ppc/records/game_state_block.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_menus/picture_widgets.h"
#include "vacation/vacation_screens/item_screen_fixture.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;
namespace vac = game::vacation;
namespace d3d = velra::platform::d3d;

constexpr uint32_t kAssetSlots = 0x83947740;  // 17 records of 20 bytes
constexpr uint32_t kHolders = 0x834262E8;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kDevice = 0x83E56000;
constexpr uint32_t kSpecialPages = 0x83420D38, kListPages = 0x83420F18;
constexpr uint32_t kLayoutShops = 0x834BCFE0;  // current screen byte
constexpr uint32_t kPreviewRecords = 0x834237A8;
constexpr uint32_t kSprite = 0x83DCBBC4;
constexpr uint32_t kHeads = 0x83E10000, kTails = 0x83E10100, kPool = 0x83E10200;
constexpr uint32_t kArea = 0x83E12000;

class VacWidgetTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    put_u32(0x83DC4F30, kDevice);
    put_f32(d2::kUnitValue, 1.0f);
    put_f32(d2::kZeroValue, 0.0f);
    put_f32(d2::kCentringFactor, 0.5f);
    put_f32(d2::kByteFactor, 1.0f / 255.0f);
    put_f32(0x82289470, 255.0f);
    put_u32(d2::kDisplayWidth, 1280);
    put_u32(d2::kDisplayHeight, 720);
    put_u32(0x833B87A8 + 0x5F0, 17);  // object model slots of the plan
    reset_slots_and_widgets();
    // Shop pages: item 300 + 20 x page + position on the special list, 400 +
    // 80 x list + 20 x page + position on the others.
    for (uint32_t e = 0; e < 15; ++e) {
      for (uint32_t p = 0; p < 2; ++p)
        put_u16(kSpecialPages + 240 * p + 16 * e, static_cast<uint16_t>(300 + 20 * p + e));
      for (uint32_t l = 0; l < 3; ++l)
        for (uint32_t p = 0; p < 4; ++p)
          put_u16(kListPages + 960 * l + 240 * p + 16 * e,
                  static_cast<uint16_t>(400 + 80 * l + 20 * p + e));
    }
  }

  // Every asset slot idle and empty, the widgets as their reset leaves them.
  void reset_slots_and_widgets() {
    for (uint32_t i = 0; i < 17; ++i) {
      put_u8(kAssetSlots + 20 * i, 0xFF);
      put_u16(kAssetSlots + 20 * i + 2, 0xFFFF);
      put_u16(kAssetSlots + 20 * i + 4, 0xFFFF);
      put_u8(kAssetSlots + 20 * i + 6, 25);
      put_u32(kAssetSlots + 20 * i + 12, 0xFFFFFFFF);
    }
    for (uint32_t n = 0; n < 16; ++n) put_u32(kPreviewRecords + 680 * n, 0xFFFF);
    guest::fill_guest(base, vac::kPortraitWidget, 0, 16 * 36);
    put_u16(vac::kPortraitWidget + 2, 0xFFFF);
    put_u32(vac::kPortraitWidget + 28, vac::kPortraitDisplay);
    for (uint32_t k = 0; k < 15; ++k) {
      put_u16(vac::icon_widget(k), static_cast<uint16_t>(k + 1));
      put_u16(vac::icon_widget(k) + 2, 0xFFFF);
      put_u32(vac::icon_widget(k) + 28, vac::kIconDisplay);
    }
  }

  uint16_t requested(uint32_t slot) const { return u16(kAssetSlots + 20 * slot + 2); }
  // Asset `id` loaded and published in slot `slot` (variant 255).
  void loaded(uint32_t slot, uint16_t id) {
    put_u8(kAssetSlots + 20 * slot, 0xFF);
    put_u16(kAssetSlots + 20 * slot + 4, id);
    put_u8(kAssetSlots + 20 * slot + 6, 255);
    put_u32(kHolders + 4 * slot, 0x83E04000);
  }
  vac::AssetWidgetRecord& w(uint32_t address) { return vac::widget(base, address); }
  void set_up_draw_list() {
    auto& list = d2::draw_list(base, d2::kUiDrawList);
    list.heads = kHeads;
    list.tails = kTails;
    list.pool = kPool;
    list.area = kArea;
    list.layer_count = 16;
    list.pool_capacity = 64;
    list.area_capacity = 0x1000;
    list.next_node = kPool;
    list.next_command = kArea;
    for (uint32_t i = 0; i < 16; ++i) put_u32(kTails + 4 * i, kHeads + 8 * i);
  }
  // The widget at `at` active with an asset, which the records' reset clears.
  void mark_widget(uint32_t at, uint16_t asset) {
    w(at).asset = asset;
    w(at).active = 1;
  }
};

TEST_F(VacWidgetTest, SetUpPreparesTheSurfacesThatFitTheirBuffersOnce) {
  // The arena moved: the three buffers are laid out again from it, the
  // second exactly 512 x 512 x 4, the third four bytes short of 256 x 128 x 4.
  for (auto [k, width, height] : {std::tuple{0u, 300u, 200u}, {1u, 512u, 512u}, {2u, 151u, 217u}}) {
    put_u32(0x82E54054 + 16 * k, width);
    put_u32(0x82E54058 + 16 * k, height);
  }
  put_u32(0x833B89A4, 0xA0000000);
  vac::screen_block(base).icons.surface = 0x83E00000;
  mark_widget(vac::icon_widget(2), 0x2C1);
  put_u16(vac::kFadePicture, 12);
  sub_826B6CF8(ctx, base);

  const vac::VacationScreenBlock& block = vac::screen_block(base);
  EXPECT_EQ(block.set_up, 1);
  EXPECT_EQ(block.saved_portrait, 0xFFFF);
  EXPECT_EQ(block.portrait.surface, 0x83DA3BA8u);
  EXPECT_EQ(block.portrait.width, 512);
  EXPECT_EQ(block.portrait.height, 512);
  EXPECT_EQ(block.portrait.pixels, 0xA003B000u);  // 300 x 200 x 4 rounded up to 4,096
  EXPECT_EQ(u32(0x83986CD4), 0xA0000000u);
  EXPECT_EQ(u32(0x82E5407C), 0xA013B000u);
  EXPECT_EQ(u32(0x82E54080), 0x1FFFCu);
  EXPECT_EQ(block.icons.surface, 0u);
  EXPECT_EQ(block.icons.width, 1);
  EXPECT_EQ(block.icons.height, 1);
  EXPECT_EQ(w(vac::icon_widget(2)).asset, 0xFFFF);  // the widgets' records reset
  EXPECT_EQ(w(vac::icon_widget(2)).active, 0);
  EXPECT_EQ(u16(vac::kFadePicture), 0xFFFF);
  EXPECT_EQ(u32(vac::kFadeElapsed), 1u);
  EXPECT_EQ(u32(vac::kFadeDuration), 1u);
  EXPECT_EQ(u8(vac::kFadeAlphas), 0);
  EXPECT_EQ(u8(vac::kFadeAlphas + 1), 255);

  // Once the flag is set nothing is set up again.
  put_u32(0x82E54080, 0x20000);
  put_u16(vac::kFadePicture, 12);
  mark_widget(vac::icon_widget(2), 0x2C1);
  sub_826B6CF8(ctx, base);
  EXPECT_EQ(vac::screen_block(base).icons.surface, 0u);
  EXPECT_EQ(u16(vac::kFadePicture), 12);
  EXPECT_EQ(w(vac::icon_widget(2)).asset, 0x2C1);
}

TEST_F(VacWidgetTest, PortraitSurfaceIsRenderedClearedWithTheWidgetsColour) {
  put_u32(0x82E5406C, 0xA0100000);
  put_u32(0x82E54070, 0x100000);
  sub_826B6CF8(ctx, base);
  ASSERT_EQ(vac::screen_block(base).portrait.surface, 0x83DA3BA8u);
  const auto clears = [] { return d3d::CallLog().records("Clear"); };
  const size_t before = clears().size();
  ctx.r3 = vac::icon_widget(0);  // an icon is never rendered here
  sub_826B86F0(ctx, base);
  EXPECT_EQ(clears().size(), before);
  ctx.r3 = vac::kPortraitWidget;
  sub_826B86F0(ctx, base);
  const auto done = clears();
  ASSERT_EQ(done.size(), before + 1);
  EXPECT_EQ(done.back().args[1], 63u);  // every target
  // Without a surface there is nothing to render.
  vac::screen_block(base).portrait.surface = 0;
  sub_826B86F0(ctx, base);
  EXPECT_EQ(clears().size(), before + 1);
}

TEST_F(VacWidgetTest, PortraitIsShownAgainWithTheSavedIdAndTheVariant) {
  put_u32(vac::kPortraitDisplay, 0x5150);
  put_u16(vac::kPortraitDisplay + 16, 9);
  w(vac::kPortraitWidget).asset = 730;
  for (auto [saved, shown] : {std::pair<uint16_t, uint32_t>{0xFFFF, 730}, {744, 744}}) {
    SCOPED_TRACE(saved);
    vac::screen_block(base).saved_portrait = saved;
    ctx.r3 = 0x102;  // variant 2
    sub_826B72F8(ctx, base);
    EXPECT_EQ(w(vac::kPortraitWidget).asset, shown);
    EXPECT_EQ(w(vac::kPortraitWidget).variant, 2);
    EXPECT_EQ(u32(kPreviewRecords + 0), shown);  // display entry 0
    EXPECT_EQ(u32(kPreviewRecords + 12), 2u);
    EXPECT_EQ(u32(kPreviewRecords + 16), 0x5150u);
  }
}

TEST_F(VacWidgetTest, IconRowRequestsEveryOfferButTheThirdIntoItsSlot) {
  struct Case {
    uint8_t screen, page;
    uint32_t place, first_page_offers, count;  // the place names the shop list
    uint16_t first;                            // item of position 0
  };
  const Case cases[] =
      {
          {6, 0, 6, 0, 12, 480},   {7, 3, 7, 0, 12, 460}, {8, 1, 8, 0, 10, 580},
          {8, 2, 8, 0, 12, 600},   {9, 1, 11, 0, 4, 320}, {4, 0, 13, 3, 3, 400},
          {5, 0, 10, 40, 15, 400},  // the offer count of page 0 is bounded by the widgets
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.screen} << " page " << int{c.page});
    reset_slots_and_widgets();
    put_u8(kLayoutShops, c.screen);
    put_u8(0x82E5404C, c.page);
    put_u32(0x82BF5D00, c.first_page_offers);
    ctx.r3 = c.place;
    sub_826B7028(ctx, base);
    for (uint32_t g = 0; g < 17; ++g) {
      SCOPED_TRACE(g);
      const bool asked = g < c.count && g != 2;
      EXPECT_EQ(requested(g), asked ? c.first + g : 0xFFFF);
      if (g >= 15) continue;
      EXPECT_EQ(w(vac::icon_widget(g)).active, asked ? 1 : 0);
      EXPECT_EQ(w(vac::icon_widget(g)).asset, asked ? c.first + g : 0xFFFF);
      EXPECT_EQ(w(vac::icon_widget(g)).state, asked ? 1 : 0);  // waiting for its picture
    }
  }
}

TEST_F(VacWidgetTest, AnOfferAlreadyInItsSlotIsOnlyRefreshed) {
  put_u8(kLayoutShops, 6);
  loaded(0, 480);
  loaded(3, 1);  // slot 3 holds another picture: asked for offer 3
  ctx.r3 = 6;    // list 1
  sub_826B7028(ctx, base);
  EXPECT_EQ(requested(0), 0xFFFF);
  EXPECT_EQ(w(vac::icon_widget(0)).state, 2);
  EXPECT_EQ(requested(3), 483);
}

TEST_F(VacWidgetTest, FirstIconShowsThePicturePageTwelveTimesInOrSwitchesOff) {
  // The item looked up is entry 8 of list 2 (its kind 0 shows the item);
  // first that entry is empty.
  set_current(0);
  ItemListPlacer placer;
  placer.place(base, {{{2, 7}, {0, 721}}, {{2, 9}, {0, 722}}, {{3, 8}, {0, 723}}});
  w(vac::icon_widget(0)).active = 1;
  w(vac::icon_widget(0)).asset = 9;
  ctx.r4 = 2;
  ctx.r5 = 22;  // 264: the byte parameter is 8
  sub_826B7198(ctx, base);
  EXPECT_EQ(w(vac::icon_widget(0)).active, 0);
  EXPECT_EQ(w(vac::icon_widget(0)).asset, 9);

  placer.place(base, {{{2, 8}, {0, 720}}});
  ctx.r4 = 2;
  ctx.r5 = 22;
  sub_826B7198(ctx, base);
  EXPECT_EQ(requested(1), 720);
  EXPECT_EQ(w(vac::icon_widget(0)).active, 1);
  EXPECT_EQ(w(vac::icon_widget(0)).asset, 720);
  EXPECT_EQ(w(vac::icon_widget(0)).state, 1);
}

TEST_F(VacWidgetTest, PortraitOfAMenuRecordByKindAndTheCurrentGirlsItemState) {
  constexpr uint32_t kRecord = 0x83E20000;
  set_current(3);
  put_u16(0x83974F60 + 4 * 2, 5);  // kind 2 starts at picture 5
  put_u16(0x83974F60 + 4 * 1, 1);
  put_u16(0x83974F6C + 2 * 8, 730);
  put_u16(0x83974F6C + 2 * 4, 731);
  struct Case {
    int8_t kind;
    uint32_t show, state_bits;
    uint16_t id;
    int active;  // -1: whatever the item state of "no item" gives
  };
  const Case cases[] = {
      {2, 1, 2, 730, 1},  // owned: shown
      {2, 1, 1, 730, 0},  // seen only: hidden
      {2, 0, 2, 730, 0},  // asked to hide
      {-1, 1, 2, 0xFFFF, -1}, {3, 1, 2, 0xFFFF, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.show << " " << c.state_bits);
    put_u8(kRecord + 141, static_cast<uint8_t>(c.kind));
    put_u16(kRecord + 132, 3);
    set_state(730, 3, c.state_bits);
    put_u16(vac::kPortraitDisplay + 16, 7);
    for (uint32_t i = 0; i < 17; ++i) put_u16(kAssetSlots + 20 * i + 2, 0xFFFF);
    ctx.r3 = c.show;
    ctx.r4 = kRecord;
    sub_826B84D0(ctx, base);
    EXPECT_EQ(w(vac::kPortraitWidget).asset, c.id);
    if (c.active >= 0) {
      EXPECT_EQ(w(vac::kPortraitWidget).active, c.active);
    }
    EXPECT_EQ(u16(vac::kPortraitDisplay + 16), 0);
    EXPECT_EQ(requested(1), c.active == 1 ? c.id : 0xFFFF);
  }
}

TEST_F(VacWidgetTest, PortraitReleasesTheCountedSlotsAndNoMoreThanThereAre) {
  constexpr uint32_t kRecord = 0x83E20000;
  put_u8(kRecord + 141, 5);
  for (uint32_t count : {3u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(count);
    for (uint32_t i = 0; i < 17; ++i) {
      put_u8(kAssetSlots + 20 * i, 2);  // loading asset 50 + i
      put_u16(kAssetSlots + 20 * i + 2, static_cast<uint16_t>(50 + i));
    }
    put_u32(0x833B8D98, count);
    ctx.r3 = 0;
    ctx.r4 = kRecord;
    sub_826B84D0(ctx, base);
    for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(requested(i), i < count ? 0xFFFF : 50 + i) << i;
  }
}

TEST_F(VacWidgetTest, PortraitIsDrawnOncePerStampWhileActiveAndLoaded) {
  put_f32(0x82E5402C, 64.0f);  // the preview rectangle's size
  put_f32(0x82E54030, 48.0f);
  loaded(4, 730);
  auto& portrait = w(vac::kPortraitWidget);
  const auto clears = [] { return d3d::CallLog().records("Clear").size(); };
  struct Case {
    uint8_t active;
    uint16_t asset;
    uint32_t stamp;
    bool drawn;
  };
  const Case cases[] = {
      {1, 730, 5, true},     {1, 730, 5, false},  // same stamp
      {1, 730, 6, true},     {0, 730, 7, false},
      {1, 0xFFFF, 7, false}, {1, 731, 7, false},  // not loaded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.active} << " " << c.asset << " " << c.stamp);
    portrait.active = c.active;
    portrait.asset = c.asset;
    put_u32(0x833B8DE4, c.stamp);
    const uint32_t before = u32(0x83DC8C94);
    const size_t cleared = clears();
    sub_826B88E8(ctx, base);
    EXPECT_EQ(clears() - cleared, c.drawn ? 1u : 0u);
    EXPECT_EQ(u32(0x83DC8C94), c.drawn ? c.stamp : before);
  }
}

TEST_F(VacWidgetTest, PlacedWidgetTakesTheBlockScaledToTheDisplay) {
  auto& frame = d2::layout_frame(base);
  auto& screen = d2::virtual_screen(base);
  screen.requested_width = 640;
  screen.requested_height = 360;
  screen.current_width = 320;
  screen.current_height = 180;
  frame.colour_factor = 0.5f;
  frame.alpha_factor = 0.25f;
  frame.scale_x = 2.0f;
  frame.scale_y = 1.5f;
  frame.width = 40.0f;
  frame.height = 20.0f;
  struct Case {
    float x, y;
    uint8_t anchor, layer, own_layers;
    float px, py;  // expected display position
    uint8_t placed_layer;
    uint32_t visible;
  };
  const Case cases[] = {
      {100, 50, 0x00, 5, 0, 200, 100, 5, 1},
      {100, 50, 0x50, 5, 1, 200 - 80, 100 - 30, 0, 1},  // centred: half of 80 x 30
      {-160, 50, 0x00, 2, 0, -320, 100, 2, 0},          // ends at the left edge
      {-150, 50, 0x00, 2, 0, -300, 100, 2, 1},
      {640, 50, 0x00, 2, 0, 1280, 100, 2, 0},  // starts at the right edge
      {100, 359, 0x00, 2, 0, 200, 718, 2, 1},
      {100, -60, 0x00, 2, 0, 200, -120, 2, 0},  // ends at the top edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << int{c.anchor});
    frame.x = c.x;
    frame.y = c.y;
    frame.anchor = c.anchor;
    frame.layer = c.layer;
    frame.own_layers = c.own_layers;
    const uint32_t at = vac::icon_widget(4);
    ctx.r3 = at;
    sub_826B7510(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.visible);
    EXPECT_FLOAT_EQ(w(at).x, c.px);
    EXPECT_FLOAT_EQ(w(at).y, c.py);
    EXPECT_FLOAT_EQ(w(at).width, 320.0f);  // 40 x 2 by the current size's factor 4
    EXPECT_FLOAT_EQ(w(at).height, 120.0f);
    EXPECT_EQ(w(at).layer, c.placed_layer);
    EXPECT_EQ(w(at).colour, 0x3F7F7F7Fu);
  }
}

TEST_F(VacWidgetTest, ShopRowIconTakesTheRowPositionsOfferAndIsQueued) {
  set_up_draw_list();
  auto& frame = d2::layout_frame(base);
  frame.scale_x = frame.scale_y = 1.0f;
  frame.width = frame.height = 32.0f;
  frame.x = 10.0f;
  frame.layer = 6;
  struct Case {
    uint32_t position_word;
    int8_t list;
    uint8_t page;
    uint16_t item;
  };
  const Case cases[] = {{0x0105, 3, 1, 325}, {0x0007, 1, 2, 527}, {0x000E, -1, 0, 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position_word);
    put_u32(0x83DCBC00, c.position_word);
    put_u8(0x82E54049, static_cast<uint8_t>(c.list));
    put_u8(0x82E5404C, c.page);
    const uint32_t command = d2::draw_list(base, d2::kUiDrawList).next_command;
    sub_826B7348(ctx, base);
    const uint32_t at = vac::icon_widget(c.position_word & 0xFF);
    EXPECT_EQ(w(at).asset, c.item);
    EXPECT_EQ(u8(command), 3);
    EXPECT_EQ(u32(command + 4), 0x826B74C8u);
    EXPECT_EQ(u32(command + 8), at);
    EXPECT_EQ(u32(u32(kTails + 4 * 6) + 4), command);  // last of layer 6
  }
  // A position past the fifteen widgets writes and queues nothing.
  put_u32(0x83DCBC00, 15);
  const uint32_t next = d2::draw_list(base, d2::kUiDrawList).next_command;
  const uint32_t beyond = u32(vac::icon_widget(15));
  sub_826B7348(ctx, base);
  EXPECT_EQ(d2::draw_list(base, d2::kUiDrawList).next_command, next);
  EXPECT_EQ(u32(vac::icon_widget(15)), beyond);
}

TEST_F(VacWidgetTest, CrossFadeWeighsBothPicturesAndCountsItsFrames) {
  put_f32(0x82E54024, 16.0f);
  put_f32(0x82E5402C, 64.0f);
  put_f32(0x82E54030, 48.0f);
  vac::screen_block(base).portrait.surface = 0x83E30000;
  auto& portrait = w(vac::kPortraitWidget);
  portrait.active = 1;
  portrait.asset = 730;
  portrait.colour = 0xC8FFFFFF;  // alpha 200
  portrait.fade_frames = 20;     // long past its own fade-in
  put_u16(vac::kFadePicture, 731);
  put_u8(vac::kFadeAlphas, 255);
  put_u8(vac::kFadeAlphas + 1, 0);
  put_u32(vac::kFadeDuration, 30);
  struct Case {
    uint32_t elapsed, next;
    uint32_t last_alpha;  // of the sprite drawn last
  };
  // Elapsed 10 of 30: alpha 170, a = 2/3: the fade picture is drawn last with
  // 200 x 2/3. At the end the alpha is 0 and only the own picture is drawn,
  // with all of its alpha.
  const Case cases[] = {{10, 11, 133}, {30, 30, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    put_u32(vac::kFadeElapsed, c.elapsed);
    ctx.r3 = vac::kPortraitWidget;
    sub_826B7B78(ctx, base);
    EXPECT_EQ(u32(vac::kFadeElapsed), c.next);
    EXPECT_EQ(u32(kSprite + 24) >> 24, c.last_alpha);
    EXPECT_EQ(portrait.asset, 730);
    EXPECT_EQ(portrait.colour, 0xC8FFFFFFu);
    EXPECT_EQ(u32(kPreviewRecords), 730u);  // the display entry shows its own picture again
    EXPECT_FLOAT_EQ(portrait.x, 16.0f);
    EXPECT_EQ(u32(kRenderContext + 16 + 8), 1280u);  // the full viewport is back
  }
}

TEST_F(VacWidgetTest, WidgetWithoutSurfaceClearsTheRectangleWithItsColour) {
  put_f32(0x82E5402C, 64.0f);
  put_f32(0x82E54030, 0.0f);  // no height: nothing at all
  ctx.r3 = vac::kPortraitWidget;
  sub_826B7B78(ctx, base);
  EXPECT_TRUE(d3d::CallLog().records("Clear").empty());
  put_f32(0x82E54030, 48.0f);
  w(vac::kPortraitWidget).colour = 0x80FF0033;
  sub_826B7B78(ctx, base);
  const auto clears = d3d::CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 48u);
}

TEST_F(VacWidgetTest, TimeOfDayIconPutsTheActivityPictureIntoItsSpriteAndDrawsIt) {
  set_up_draw_list();
  constexpr uint32_t kRecords = 0x83E40000;
  put_u32(0x82C040F8, kRecords);
  put_u16(kRecords + 0, 4);  // texel rectangle 4, 8 to 36, 24
  put_u16(kRecords + 2, 8);
  put_u16(kRecords + 4, 36);
  put_u16(kRecords + 6, 24);
  put_u32(0x82BFC920 + 4 * 0x1A, 0x83E41000);
  put_u32(0x83E41000 + 8 * 2, 0x83E42000);  // the texture of picture 0x1A0002
  auto& screen = d2::virtual_screen(base);
  screen.base_scale_x = screen.base_scale_y = 1.0f;
  screen.current_scale_x = screen.current_scale_y = 1.0f;
  put_f32(0x82E5401C, 100.75f);
  put_f32(0x82E54020, 40.5f);
  put_u8(0x82E54009, 11);  // the night kind: its picture follows the status byte
  set_slot(7);
  set_current(2);
  girl(2).status = 6;
  ctx.r3 = 0x12345;
  sub_826B7928(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x12345u);
  EXPECT_EQ(u32(kRecords + 8), 0x1A0002u);
  const uint32_t command = kArea;
  EXPECT_EQ(u8(command), 4);
  EXPECT_EQ(u32(command + 24), 0x83E42000u);
  EXPECT_FLOAT_EQ(f32(command + 4), 100.0f);
  EXPECT_FLOAT_EQ(f32(command + 8), 40.0f);
  EXPECT_FLOAT_EQ(f32(command + 12), 32.0f);
  EXPECT_FLOAT_EQ(f32(command + 16), 16.0f);
  EXPECT_EQ(u32(command + 36), 0xFFFFFFFFu);

  // Without a current girl the status reads 4: picture 0x1A0000.
  set_current(255);
  sub_826B7928(ctx, base);
  EXPECT_EQ(u32(kRecords + 8), 0x1A0000u);

  // Kind 10 takes its picture from the activity value, the appointment of
  // the slot: 2 gives 0x1A000A.
  auto& appointment = game::records::game_state(base).appointments[1];
  appointment.slot = 7;
  appointment.value = 2;
  put_u8(0x82E54009, 10);
  sub_826B7928(ctx, base);
  EXPECT_EQ(u32(kRecords + 8), 0x1A000Au);
  EXPECT_EQ(guest::r32(ctx.r3), 0x12345u);
}

}  // namespace
}  // namespace velra::test
