// The photo HUD dispatcher: the mode byte that gates everything, the layer
// word and the frame size written every frame, the visibility that gates the
// drawers, the camera kind that picks them (the first kind over the second),
// the virtual screens they draw on with the shift of a 4:3 display, the
// button hint that runs in the photo view even with the HUD hidden, and the
// virtual screen left at the display size.
#include "photo_hud_fixture.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;
namespace ui_text = velra::game::ui_text;

class PhotoHudTest : public PhotoHudFixture {
 protected:
  void SetUp() override {
    PhotoHudFixture::SetUp();
    // A 1920 x 1080 display: the HUD's virtual screens scale by 1.5 (1280
    // wide) or 2 (960 wide) across, 1.5 down.
    put_u32(0x83DC8680, 1920);
    put_u32(0x83DC8684, 1080);
    put_u8(0x833B851B, 7);
    view(true);
    put_u32(0x83984904, 1);  // camera raised
    put_u32(0x834A3244, 1000);
    put_u32(0x834A324C, 600);
    put_f32(0x823EB9CC, 500.0f);
    put_f32(0x82200B94, 1.5f);
    put_f32(0x821CE4A4, 1.5f);
    photo().state = kPhotoLiveView;
    photo().release_level = 1.0f;
  }
  void view(bool on) {
    put_u32(0x833B84C8, on ? 4 : 3);
    put_u32(0x833B7458, 0);
    put_u8(0x833B4C68, 1);
  }
  void run() {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kOverlay;
    sub_824F51E8(ctx, base);
  }
  std::vector<uint32_t> sprite_ids() {
    std::vector<uint32_t> out;
    for (const HudSprite& s : hud()) out.push_back(s.sprite);
    return out;
  }
  bool drew(uint32_t sprite) {
    const auto ids = sprite_ids();
    return std::find(ids.begin(), ids.end(), sprite) != ids.end();
  }
  std::vector<Drawn2D> of_kind(uint8_t kind) {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == kind) out.push_back(d);
    return out;
  }
  // The reset of the presentation parameters copies the image's layout
  // width into the layout block; a run that makes it leaves that width there.
  void arm_reset_probe() {
    put_f32(0x823E7244, 608.0f);
    put_f32(0x8340F328, 1.0f);
  }
  bool presentation_reset() const { return f32(0x8340F328) == 608.0f; }
};

TEST_F(PhotoHudTest, WithoutModeSevenNothingIsDrawnOrWritten) {
  photo().camera_625 = 1;
  put_u8(0x833B851B, 6);
  put_u32(kOverlay + 8, 0xAB);
  put_f32(kOverlay, -1.0f);
  put_u32(ui_text::kVirtualWidth, 640);
  arm_reset_probe();
  run();
  EXPECT_EQ(u32(kOverlay + 8), 0xABu);
  EXPECT_EQ(f32(kOverlay), -1.0f);
  EXPECT_EQ(u32(ui_text::kVirtualWidth), 640u) << "the virtual screen keeps its size";
  EXPECT_FALSE(presentation_reset());
  EXPECT_TRUE(drawn_2d(base).empty());
}

TEST_F(PhotoHudTest, HiddenHudStillSizesTheFrameSetsTheLayerAndRunsTheHint) {
  photo().camera_625 = 1;
  put_u32(0x83984904, 0);  // camera lowered
  for (auto [pause, layer] : {std::pair{0, 3u}, {1, 5u}, {2, 3u}}) {
    put_u8(0x833B8515, static_cast<uint8_t>(pause));
    put_u32(kOverlay + 16, 1);  // hold-off: the hint clears it while the scene time is 0
    arm_reset_probe();
    run();
    EXPECT_TRUE(presentation_reset()) << "pause byte " << pause;
    EXPECT_EQ(u32(kOverlay + 8), layer) << "pause byte " << pause;
    EXPECT_EQ(f32(kOverlay), 750.0f);
    EXPECT_EQ(f32(kOverlay + 4), 500.0f);
    EXPECT_TRUE(drawn_2d(base).empty());
    EXPECT_EQ(u32(kOverlay + 16), 0u) << "the hint ran";
    EXPECT_EQ(u32(ui_text::kVirtualWidth), 1920u);
    EXPECT_EQ(u32(ui_text::kVirtualHeight), 1080u);
  }
  // Outside the photo view neither the HUD nor the hint runs.
  view(false);
  put_u32(0x83984904, 1);
  put_u32(kOverlay + 16, 1);
  run();
  EXPECT_TRUE(drawn_2d(base).empty());
  EXPECT_EQ(u32(kOverlay + 16), 1u);
  EXPECT_EQ(u32(kOverlay + 8), 3u);
}

TEST_F(PhotoHudTest, NarrowDisplayShiftsTheHudButNotTheFrameMask) {
  photo().camera_625 = 1;
  photo().single_mark = 1;
  put_u32(0x834A3250, 0);
  run();
  // The frame mask lies on the 1280-wide screen (x 1.5): its right margin
  // starts at 1000 - 125 = 875.
  const auto rects = of_kind(7);
  ASSERT_EQ(rects.size(), 4u) << "the frame mask only: no fade overlay in state 1";
  EXPECT_EQ(rects[1].x, 875.0f * 1.5f);
  // The second form of the shutter button follows the first, both at
  // -160 + 253 = 93 on the 960-wide screen (x 2).
  const auto drawn = hud();
  const auto shutter =
      std::find_if(drawn.begin(), drawn.end(), [](const HudSprite& s) { return s.sprite == 3; });
  ASSERT_NE(shutter, drawn.end());
  ASSERT_NE(shutter + 1, drawn.end());
  EXPECT_EQ(shutter[1].sprite, 4u);
  EXPECT_EQ(shutter[0].x, 93.0f * 2);
  EXPECT_EQ(shutter[1].x, 93.0f * 2);
  EXPECT_EQ(shutter[1].y, kShutterY * 1.5f);
  EXPECT_EQ(u32(ui_text::kVirtualWidth), 1920u);

  put_u32(0x834A3250, 1);
  run();
  EXPECT_EQ(of_kind(7)[1].x, 875.0f * 1.5f);
  EXPECT_EQ(hud()[0].x, 224.0f * 1.5f) << "the left bar cap, unshifted";
}

TEST_F(PhotoHudTest, SecondFormOfTheShutterOnlyInTheLiveViewWithOneMark) {
  photo().camera_625 = 1;
  struct Case {
    uint32_t state, single_mark;
    bool second_form;
  };
  for (const Case& c :
       {Case{1, 1, true}, Case{1, 0, false}, Case{0, 1, false}, Case{2, 1, false}}) {
    photo().state = c.state;
    photo().single_mark = c.single_mark;
    run();
    EXPECT_EQ(drew(4), c.second_form) << c.state << "/" << c.single_mark;
  }
}

TEST_F(PhotoHudTest, TheCameraKindPicksTheDrawersAndTheFirstKindWins) {
  struct Case {
    uint32_t camera_625, camera_627;
    bool first, second;
  };
  for (const Case& c : {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{1, 1, true, false},
                        Case{0, 0, false, false}}) {
    photo().camera_625 = c.camera_625;
    photo().camera_627 = c.camera_627;
    run();
    const std::string what = std::to_string(c.camera_625) + "/" + std::to_string(c.camera_627);
    EXPECT_EQ(drew(0), c.first || c.second) << what << ": the bars";
    EXPECT_EQ(drew(41), c.first) << what << ": the frame labels";
    EXPECT_EQ(drew(54), c.second) << what << ": the setting scale";
    EXPECT_EQ(drew(48), c.second) << what << ": the dial sprites";
    const auto callbacks = of_kind(3);
    ASSERT_EQ(callbacks.size(), c.second ? 1u : 0u) << what;
    if (c.second) {
      EXPECT_EQ(u32(callbacks[0].at + 4), 0x824F7A70u);
      EXPECT_EQ(u32(callbacks[0].at + 8), 0u);
      EXPECT_EQ(callbacks[0].layer, 1u);
    }
    EXPECT_EQ(of_kind(7).size(), c.first || c.second ? 4u : 0u) << what << ": the frame mask";
  }
}

TEST_F(PhotoHudTest, FadeOverlayUnlessSuppressed) {
  photo().camera_625 = 1;
  photo().state = kPhotoShown;
  put_f32(kOverlay + 12, 1.0f);
  run();
  EXPECT_EQ(of_kind(7).size(), 5u) << "the dark rectangle and the four margins";
  put_u32(0x83DC8A28, 1);
  run();
  EXPECT_EQ(of_kind(7).size(), 4u);
}

}  // namespace
}  // namespace velra::test
