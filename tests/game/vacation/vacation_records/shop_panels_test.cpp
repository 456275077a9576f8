// The shop window's panels: the info panel's set-up and drawing (frame,
// preview rectangle and callback, seen marker, picture), the cursor bar of
// the special and the regular lists, and the special panel whose fourth
// sprite is cut by the inset clip while the dialogue window opens or closes.
#include <vector>

#include "drawn_2d_reader.h"
#include "core/items/items.h"
#include "records_fixture.h"
#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/photo_mode/item_status_display.h"
#include "vacation/vacation_records/shop_panels.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;
using game::vacation::kShopCursorBar;
using game::vacation::kShopInfoPanel;
using game::vacation::kShopSpecialPanel;
using game::vacation::ShopInfoPanel;

constexpr uint32_t kFrameWord = 0x834A3250;
constexpr uint32_t kPicture = 0x8341FA90;
constexpr uint32_t kMarker = kShopInfoPanel + 72;
constexpr uint32_t kNameText = 0x83E40000;

class VacShopPanelTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x821CE4A4, 1.0f);
    set_up_drawn_box_styles(base);
    put_u32(0x82C04090 + 4 * 0x17, kDrawnFontBank);
    put_f32(0x82289470, 255.0f);
    put_f32(0x821CD814, 1.25f);  // blink
  }
  // Commands linked into the list, in order, as (kind, frame, layer).
  struct Seen {
    uint8_t kind;
    uint32_t frame, layer;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> drawn_sprites() const {
    std::vector<Seen> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 3 || d.frame >= 0x170000) out.push_back({d.kind, d.frame, d.layer});
    return out;
  }
};

class VacShopInfoPanelTest : public VacShopPanelTest {
 protected:
  void SetUp() override {
    VacShopPanelTest::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x821947EC, 400.0f}, {0x821947F0, 40.0f},  {0x821947F4, 200.0f}, {0x821947F8, 120.0f},
        {0x82E53FCC, 410.0f}, {0x82E53FD0, 50.0f},  {0x82194838, 0.875f}, {0x823EBD50, 180.0f},
        {0x822006C8, 150.0f}, {0x82200B40, 0.625f}, {0x823EC0E0, 420.0f}, {0x821E2F5C, 200.0f},
    };
    for (const auto& [address, value] : constants) put_f32(address, value);
    put_u32(0x82E53FD4, 0x7FA01234);
    // Item 0's name: text 3 of the first language.
    put_u32(game::items::kDefinitionTable, 0x83E41000);
    put_u32(0x83E41000 + 28, 3);
    put_u32(game::items::kTextTable + 4 * 27, kNameText);
    put_wide(kNameText, u"Pareo");
  }
  void build() {
    guest::fill_guest(base, kShopInfoPanel, 0xAA, 128);
    ctx.r3 = 0x12345678;  // not read
    sub_826C9808(ctx, base);
  }
  void draw(uint32_t seen, uint32_t picture) {
    ctx.r3 = kShopInfoPanel;
    ctx.r4 = seen;
    ctx.r5 = picture;
    ctx.r6 = 3;
    ctx.r7 = 5;
    sub_826C99D0(ctx, base);
  }
  ShopInfoPanel& panel() { return guest::at<ShopInfoPanel>(base, kShopInfoPanel); }
};

TEST_F(VacShopInfoPanelTest, BuildFillsTheFrameTheNameTheMarkerAndThePicture) {
  build();
  const ShopInfoPanel& p = panel();
  EXPECT_EQ(p.x.get(), 400.0f);
  EXPECT_EQ(p.y.get(), 40.0f);
  EXPECT_EQ(p.width.get(), 200.0f);
  EXPECT_EQ(p.height.get(), 120.0f);
  EXPECT_EQ(p.colour.get(), 0xB4A0A0A0u);
  EXPECT_EQ(p.second_colour.get(), 0x7FA01234u);
  EXPECT_EQ(p.word24.get(), 0u);
  const uint8_t bytes[8] = {8, 1, 0, 255, 255, 0, 0, 0xAA};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u8(kShopInfoPanel + 28 + i), bytes[i]) << i;
  // Name element.
  EXPECT_EQ(u32(kShopInfoPanel + 36), 0x00240109u);
  EXPECT_EQ(u32(kShopInfoPanel + 40), kNameText);
  EXPECT_EQ(f32(kShopInfoPanel + 44), 410.0f);
  EXPECT_EQ(f32(kShopInfoPanel + 48), 50.0f);
  EXPECT_EQ(u32(kShopInfoPanel + 52), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kShopInfoPanel + 56), 0x900501B0u);
  EXPECT_EQ(f32(kShopInfoPanel + 60), 180.0f);
  EXPECT_EQ(f32(kShopInfoPanel + 64), 0.875f);
  EXPECT_EQ(f32(kShopInfoPanel + 68), 0.875f);
  // Seen marker.
  EXPECT_EQ(u32(kMarker), 0x00280101u);
  EXPECT_EQ(u32(kMarker + 4), 0x0017001Fu);
  EXPECT_EQ(u32(kMarker + 8), 0xAAAAAAAAu) << "+8 is not written";
  EXPECT_EQ(f32(kMarker + 12), 400.0f);
  EXPECT_EQ(f32(kMarker + 16), 150.0f);
  EXPECT_EQ(u32(kMarker + 20), 0x0500000Cu);
  EXPECT_EQ(f32(kMarker + 24), 0.625f);
  EXPECT_EQ(f32(kMarker + 28), 0.625f);
  EXPECT_EQ(u32(kMarker + 32), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kMarker + 36), 0xFFFFFFFFu);
  // Picture element and the trailing floats.
  EXPECT_EQ(p.picture_element.get(), kPicture);
  EXPECT_EQ(p.slide.get(), 0.0f);
  EXPECT_EQ(p.word120.get(), 0.0f);
  EXPECT_EQ(p.word124.get(), 1.0f);
  const auto& display = guest::at<game::photo_mode::ItemStatusDisplay>(base, kPicture);
  EXPECT_EQ(display.template_index.get(), 0);
  EXPECT_EQ(display.background.x.get(), 420.0f);
  EXPECT_EQ(display.background.y.get(), 200.0f);
}

// The frame moves with the slide, the preview rectangle does not; the
// preview callback goes in layer 6 with argument 0 whatever else is shown.
// The seen marker needs both the seen flag and the item-details byte, and
// stretches on even frames.
TEST_F(VacShopInfoPanelTest, DrawShowsTheFrameThePreviewAndTheSeenMarker) {
  struct Case {
    uint32_t seen;
    uint8_t details;
    uint32_t frame_word;
    bool marker;
    float marker_sy;
  } cases[] = {
      {1, 1, 0x20, true, 0.78125f},
      {1, 3, 0x21, true, 0.625f},
      {1, 0, 0x20, false, 0.625f},
      {0, 1, 0x20, false, 0.625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seen << int(c.details) << c.frame_word);
    build();
    set_up_item_quad_probe_list(base);
    panel().slide = 16.0f;
    panel().x = 1.0f;
    put_f32(kMarker + 28, 9.0f);
    put_u8(0x8397137D, c.details);
    put_u32(kFrameWord, c.frame_word);
    arm_box_template(base);
    draw(c.seen, 0);
    EXPECT_EQ(panel().x.get(), 416.0f);
    EXPECT_TRUE(box_template_written(base));
    const auto& visit = game::vacation::visit_state(base);
    EXPECT_EQ(visit.preview_rect[0].get(), 400.0f);
    EXPECT_EQ(visit.preview_rect[1].get(), 40.0f);
    EXPECT_EQ(visit.preview_rect[2].get(), 200.0f);
    EXPECT_EQ(visit.preview_rect[3].get(), 120.0f);
    std::vector<Seen> want{{3, 0, 6}};
    if (c.marker) want.push_back({16, 0x0017001F, 5});
    EXPECT_EQ(drawn_sprites(), want);
    const Drawn2D callback = drawn_2d(base)[0];
    EXPECT_EQ(u32(callback.at + 4), 0x826B88E8u);
    EXPECT_EQ(u32(callback.at + 8), 0u);
    EXPECT_EQ(f32(kMarker + 28), c.marker_sy);
    if (c.marker) {
      EXPECT_EQ(d2::layout_frame(base).x.get(), 16.0f);
    }
  }
}

// Only a picture record rescales and draws the picture element; without one
// the element keeps its fade and nothing of it is submitted.
TEST_F(VacShopInfoPanelTest, PictureIsDrawnOnlyWithARecord) {
  for (uint32_t picture : {0u, 0x83E42000u}) {
    SCOPED_TRACE(picture);
    build();
    auto& display = guest::at<game::photo_mode::ItemStatusDisplay>(base, kPicture);
    display.fade = 0.25f;
    const uint32_t label = kPicture + 0x2C;
    put_u8(label + 36, 0x11);
    draw(0, picture);
    EXPECT_EQ(display.fade.get(), picture != 0 ? 1.0f : 0.25f);
    EXPECT_EQ(u8(label + 36), picture != 0 ? 255 : 0x11);
  }
}

class VacShopCursorBarTest : public VacShopPanelTest {
 protected:
  void SetUp() override {
    VacShopPanelTest::SetUp();
    put_f32(0x83DA3B74, 500.0f);
    put_f32(0x823EBD4C, 12.0f);
    put_f32(0x82AB09C8, 3.5f);  // middle width
    put_f32(0x821CB16C, 6.0f);  // y offset
    put_f32(0x823BD028, 30.0f);
    put_f32(0x823EBE78, 10.0f);  // left cap width
  }
  void build(uint64_t r4) {
    guest::fill_guest(base, kShopCursorBar, 0xAA, 144);
    ctx.r3 = kShopCursorBar;
    ctx.r4 = r4;
    sub_826CA230(ctx, base);
  }
  void draw() {
    ctx.r3 = kShopCursorBar;
    sub_826CA400(ctx, base);
  }
};

TEST_F(VacShopCursorBarTest, BuildMakesOneSpriteOrThreePieces) {
  struct Case {
    uint64_t r4;
    uint8_t flag;
    std::vector<uint32_t> images;
  } cases[] = {{0x201, 1, {0x00170022}}, {0x200, 0, {0x0017001C, 0x0017001D, 0x0017001E}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r4);
    build(c.r4);
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t e = kShopCursorBar + 40 * i;
      if (i >= c.images.size()) {
        EXPECT_EQ(u32(e + 4), 0xAAAAAAAAu) << "not built";
        EXPECT_EQ(u32(e + 20), 0xAAAAAAAAu);
        continue;
      }
      SCOPED_TRACE(i);
      EXPECT_EQ(u32(e), 0x00280101u);
      EXPECT_EQ(u32(e + 4), c.images[i]);
      EXPECT_EQ(f32(e + 12), 0.0f);
      EXPECT_EQ(f32(e + 16), 0.0f);
      EXPECT_EQ(u32(e + 20), 0x0410000Cu);
      EXPECT_EQ(f32(e + 24), i == 1 ? 3.5f : 1.0f);
      EXPECT_EQ(f32(e + 28), 1.0f);
      EXPECT_EQ(u32(e + 32), 0xFFFFFFFFu);
      EXPECT_EQ(u32(e + 36), 0xFFFFFFFFu);
    }
    EXPECT_EQ(f32(kShopCursorBar + 120), 488.0f);
    EXPECT_EQ(f32(kShopCursorBar + 124), 0.0f);
    EXPECT_EQ(u8(kShopCursorBar + 128), c.flag);
    EXPECT_EQ(f32(kShopCursorBar + 132), 0.0f);
    EXPECT_EQ(f32(kShopCursorBar + 136), 0.0f);
    EXPECT_EQ(f32(kShopCursorBar + 140), 1.0f);
  }
}

// Bar at x 488 + slide 16, y 130 + 6: the left cap at 504 - 30, the middle
// after the cap's width, the right cap after the middle's stretched width.
TEST_F(VacShopCursorBarTest, DrawPlacesThePiecesSideBySide) {
  struct Case {
    uint64_t special;
    uint32_t skipped;  // piece index with the skip bit, 3 = none
    std::vector<float> xs;
    std::vector<Seen> drawn;
  } cases[] = {
      {1, 3, {474.0f}, {{16, 0x00170022, 4}}},
      {0,
       3,
       {474.0f, 484.0f, 487.5f},
       {{16, 0x0017001C, 4}, {16, 0x0017001D, 4}, {16, 0x0017001E, 4}}},
      {0, 1, {474.0f, 484.0f, 487.5f}, {{16, 0x0017001C, 4}, {16, 0x0017001E, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.special << " skip " << c.skipped);
    build(c.special);
    set_up_item_quad_probe_list(base);
    if (c.skipped < 3) put_u8(kShopCursorBar + 40 * c.skipped + 23, 0x1C);
    for (uint32_t i = 0; i < 3; ++i) put_u8(kShopCursorBar + 40 * i + 36, 0);
    put_f32(kShopCursorBar + 132, 16.0f);
    put_f32(kShopCursorBar + 124, 130.0f);
    draw();
    EXPECT_EQ(drawn_sprites(), c.drawn);
    for (uint32_t i = 0; i < c.xs.size(); ++i) {
      const uint32_t e = kShopCursorBar + 40 * i;
      EXPECT_EQ(f32(e + 12), c.xs[i]) << i;
      EXPECT_EQ(f32(e + 16), 136.0f) << i;
      EXPECT_EQ(u8(e + 36), 255) << i;
    }
  }
}

class VacShopSpecialPanelTest : public VacShopPanelTest {
 protected:
  void SetUp() override {
    VacShopPanelTest::SetUp();
    put_f32(0x822002B8, 45.0f);
    put_f32(0x821E31A4, 8.0f);
    for (uint32_t i = 0; i < 4; ++i)
      d2::write_sprite_element(base, kShopSpecialPanel + 40 * i,
                               {.image = 0x00170030 + i,
                                .x = 100.0f + i,
                                .y = 60.0f + i,
                                .scale_x = 1.0f,
                                .scale_y = 1.0f,
                                .colour = 0xFFFFFFFF});
  }
};

// The counter counts up before the ease reads it: 14 becomes 15, the end of
// the fifteen frames, so opening has eased fully in (no cut) and closing
// fully out (cut by the whole scale 8). Other states restart the counter
// and show the sprite whole. The cut is the inset clip of the fourth
// sprite only; the clip is off again afterwards.
TEST_F(VacShopSpecialPanelTest, FourthSpriteIsCutWhileTheDialogueOpensOrCloses) {
  struct Case {
    uint32_t state, before, after;
    float cut;
  } cases[] = {
      {1, 14, 15, 0.0f}, {4, 14, 15, 8.0f}, {4, 40, 41, 8.0f}, {2, 14, 0, 0.0f}, {0, 7, 0, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.before);
    set_up_item_quad_probe_list(base);
    put_u32(0x833BC450, c.state);
    put_u32(kShopSpecialPanel + 160, c.before);
    put_f32(d2::kInsetTopOffset, 0.0f);
    put_f32(d2::kInsetBottomOffset, 0.0f);
    sub_826CA6F0(ctx, base);
    EXPECT_EQ(u32(kShopSpecialPanel + 160), c.after);
    EXPECT_EQ(f32(kShopSpecialPanel + 40 + 12), 145.0f);
    EXPECT_EQ(f32(kShopSpecialPanel + 40 + 16), 60.0f);
    EXPECT_EQ(
        drawn_sprites(),
        (std::vector<Seen>{
            {16, 0x00170030, 0}, {16, 0x00170031, 0}, {16, 0x00170032, 0}, {16, 0x00170033, 0}}));
    const auto drawn = drawn_2d(base);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(u16(drawn[i].at + 2), 44) << "no inset block";
    const uint32_t last = drawn[3].at;
    ASSERT_EQ(u16(last + 2), 60);
    EXPECT_EQ(f32(last + 44), 0.0f);
    EXPECT_EQ(f32(last + 48), c.cut);
    EXPECT_EQ(f32(last + 52), 0.0f);
    EXPECT_EQ(f32(last + 56), c.cut);
    EXPECT_EQ(u8(d2::kClipCount), 0);
  }
}

}  // namespace
}  // namespace velra::test
