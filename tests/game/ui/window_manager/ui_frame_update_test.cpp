// The UI start-up and the per-frame UI update: a one-shot start-up that
// registers every window and prepares the layers, and the update's fixed
// order, its game-mode change handling and the pause.
#include <string>
#include <vector>

#include "game_test.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kStartupRequest = 0x82E719A0;
constexpr uint32_t kDefinitions = 0x82C28C60;
constexpr uint32_t kGameMode = 0x833B84C8;
constexpr uint32_t kLastMode = 0x833B93AD;
constexpr uint32_t kElements = 0x83E21000;  // group 0's element array
constexpr uint32_t kWindowFn = 0x82500200;
constexpr uint32_t kLayerFn = 0x82500210;
constexpr uint32_t kBannerFn = 0x82500220;
constexpr uint32_t kBannerRecord = 0x82E253F4;
constexpr uint32_t kBannerMethods = 0x83E23000;
constexpr uint32_t kCaptionFontFn = 0x82500300;
constexpr uint32_t kPhotoOverlay = 0x83C10B98;
constexpr uint32_t kUnsized = 0xFFFFFFFF;

class UiFrameUpdateTest : public GameTest {
 protected:
  std::vector<std::string> order;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    // The photo HUD runs (HUD mode byte 7). It writes the frame size over a
    // marker in its overlay record: each noted step (and the end of the
    // frame) first notes "photo" when the marker was overwritten since the
    // step before, and puts the marker back.
    put_u8(0x833B851B, 7);
    put_u32(kPhotoOverlay, kUnsized);
    // The announcement banner shows announcement 1: each banner frame runs
    // the per-frame method of its first text object, seen here.
    put_u32(kBannerRecord, 1);
    put_u32(kBannerRecord + 20, kBannerMethods);
    put_u32(kBannerMethods + 4, kBannerFn);
    fake(kBannerFn, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(static_cast<uint32_t>(c.r3), kBannerRecord + 20);
      note("banner");
    });
    // Every caption slot runs an empty caption in font k; the drawer asks the
    // font's glyph routine for its space glyph once per frame.
    for (uint32_t k = 0; k < 5; ++k) {
      const uint32_t slot = 0x83C0EFD0 + 1416 * k;
      put_u32(slot + 44, k);
      put_u16(slot + 24, 0xFFFF);  // shown until stopped
      put_f32(slot + 208, 1.0f);
      put_u32(slot + 212, 0x82BF6A64);
      put_u8(slot + 77, 1);
      put_u8(slot + 79, 1);
      put_u32(0x82BF6D9C + 4 * k, kCaptionFontFn + 16 * k);
      fake(kCaptionFontFn + 16 * k,
           [this, k](PPCContext&, uint8_t*) { note("caption " + std::to_string(k)); });
    }
    fake(kWindowFn, [this](PPCContext& c, uint8_t*) {
      note("window " + std::to_string((static_cast<uint32_t>(c.r3) - kWindows) / 20));
      c.r3 = 1;
    });
    fake(kLayerFn, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(static_cast<uint32_t>(c.r4), kCurrentLayer);
      note("layer " + std::to_string(guest::load_u32(b, kCurrentLayer)));
      c.r3 = 1;
    });
  }
  void note(const std::string& step) {
    if (u32(kPhotoOverlay) != kUnsized) {
      order.push_back("photo");
      put_u32(kPhotoOverlay, kUnsized);
    }
    if (!step.empty()) order.push_back(step);
  }
  void update() {
    sub_824C5000(ctx, base);
    note("");
  }
  void show_window(uint32_t id, int32_t hold) {
    put_u32(window_address(id), kWindowOpen);
    put_u32(callbacks_address(id) + 4, kWindowFn);
    put_u32(callbacks_address(id) + 16, static_cast<uint32_t>(hold));
  }
};

TEST_F(UiFrameUpdateTest, StartupRegistersTheWindowsOnce) {
  put_u32(kStartupRequest, 1);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    put_u32(kDefinitions + 20 * id + 4, 0x82510000 + 16 * id);
    put_u32(kDefinitions + 20 * id + 12, 0x83E22000 + id);
  }
  put_u32(kUiResourceBlock, kElements);
  for (uint32_t k = 5; k <= 9; ++k) put_u32(kElements + 4 * k, 0x83E21100 + 0x40 * k);
  const uint32_t prompt = 0x83E21100 + 0x40 * 9;
  put_u32(prompt + 8, 0xDEAD);
  sub_824C4CF0(ctx, base);

  EXPECT_EQ(u32(kStartupRequest), 0u);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(u32(window_address(id)), kWindowClosed);
    EXPECT_EQ(u8(kSlotMap + id), id);
    EXPECT_EQ(u32(callbacks_address(id) + 4), 0x82510000 + 16 * id);
    EXPECT_EQ(u32(callbacks_address(id) + 12), 0x83E22000 + id);
  }
  EXPECT_EQ(u32(prompt + 8), 0u);
  EXPECT_EQ(u32(prompt + 4), 0x824D6C28u);
  EXPECT_EQ(bytes(kLayerCallbacks, 16),
            (std::vector<uint8_t>{0x82, 0x4C, 0x68, 0x00, 0x82, 0x4C, 0x60, 0x38, 0x82, 0x96, 0xE4,
                                  0x90, 0x83, 0x3B, 0x93, 0xD0}));
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    EXPECT_EQ(u32(layer_address(index)), index);
    EXPECT_EQ(u32(layer_address(index) + 12), 0x83E21100 + 0x40 * (5 + index));
    EXPECT_EQ(u32(layer_address(index) + 160), kWindowClosed);
  }
  EXPECT_EQ(bytes(kUiActive, 5), (std::vector<uint8_t>{1, 0xFF, 1, 0, 1}));

  // A second call finds the request cleared and changes nothing.
  put_u32(window_address(3), kWindowOpen);
  put_u8(kSlotMap + 3, 7);
  put_u8(kLastMode, 4);
  sub_824C4CF0(ctx, base);
  EXPECT_EQ(u32(window_address(3)), kWindowOpen);
  EXPECT_EQ(u8(kSlotMap + 3), 7);
  EXPECT_EQ(u8(kLastMode), 4);
}

TEST_F(UiFrameUpdateTest, ModeChangeFrameOnlyRecordsTheChange) {
  struct Case {
    uint32_t mode;
    bool banner;
  } cases[] = {{4, true}, {3, true}, {5, true}, {2, false}, {6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    put_u8(kLastMode, 0xFF);
    put_u8(0x833B93B8, 0);
    put_u32(0x833B93C0, 0);
    put_u32(kGameMode, c.mode);
    order.clear();
    update();
    EXPECT_EQ(u8(kLastMode), c.mode);
    EXPECT_EQ(u8(0x833B93B8), c.banner ? 1 : 0);
    EXPECT_EQ(u32(0x833B93C0), c.banner ? 1u : 0u);
    EXPECT_EQ(order.front(), "caption 0");  // neither banner nor photo overlay
    order.clear();
    update();
    EXPECT_EQ(order[0], c.banner ? "banner" : "photo");
    if (c.banner) {
      EXPECT_EQ(order[1], "photo");
    }
  }
}

TEST_F(UiFrameUpdateTest, FrameKeepsItsOrderAndThePauseHoldsWindows) {
  put_u32(kGameMode, 2);
  put_u8(kLastMode, 2);
  show_window(0, 0);
  show_window(33, -1);
  put_u32(kLayerCallbacks + 4, kLayerFn);
  put_u32(kLayerCallbacks + 12, kCurrentLayer);
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    put_u32(layer_address(index) + 160, kWindowOpen);
  }
  update();
  EXPECT_EQ(order, (std::vector<std::string>{"photo", "window 0", "window 33", "layer 0", "layer 1",
                                             "layer 2", "layer 3", "caption 0", "caption 1",
                                             "caption 2", "caption 3", "caption 4"}));
  EXPECT_EQ(u32(0x833DE530), 1u);  // the pulses stepped once
  EXPECT_EQ(u32(kCurrentLayer), 3u);

  // Paused: the pulse values stop and the window that follows the pause byte
  // keeps its counter, while the window that always runs counts on.
  put_u8(kPauseByte, 1);
  const uint32_t held = u32(window_address(33) + 8);
  const uint32_t running = u32(window_address(0) + 8);
  order.clear();
  update();
  EXPECT_EQ(order.back(), "caption 4");
  EXPECT_EQ(u32(0x833DE530), 1u);
  EXPECT_EQ(u32(window_address(33) + 8), held);
  EXPECT_EQ(u32(window_address(0) + 8), running + 1);
  EXPECT_EQ(u32(window_address(33)), kWindowOpen);
}

}  // namespace
}  // namespace velra::test
