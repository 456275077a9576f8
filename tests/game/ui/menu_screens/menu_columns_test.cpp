// The player card and the item column of the preview panel, read back from
// what they submit to the 2D layer: portrait cross-fades, captions by screen
// kind, marker icons, the item's 3D picture cross-fade, its name, the blink
// of the arrows and the group badge.
#include <map>
#include <optional>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/menu_screens/menu_preview.h"
#include "ui/screen_manager/side_select.h"

namespace velra::test {
namespace {

namespace ms = game::menu_screens;
constexpr uint32_t kRecord = game::side_select::kPreview;
constexpr uint32_t kPortraitBank = 0x83E20000, kIconBank = 0x83E21000;
constexpr uint32_t kDefinition = 0x83E22000, kNameText = 0x83E23000;
constexpr uint32_t kBadge = 0x8341FA90;
constexpr uint32_t kBadgeCells = 0x83E24000;  // row 0 and 1's filled-cell sprites

struct Sprite {
  uint32_t frame;
  float x;
  uint32_t alpha;
  bool operator==(const Sprite&) const = default;
};

struct BadgeCall {
  int style;  // the style record's index
  float x, opacity;
};

class MenuColumnsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x821CE4A4, 1.0f);
    set_up_drawn_box_styles(base);
    put_f32(0x82003290, 1.0f / 255);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82064494, 0.25f);  // fade step
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x82BF6BC0 + 4 * k, 100 + 300 * k);  // player-column screen
      put_u32(0x82BF6BD0 + 4 * k, 110 + 300 * k);  // two players
      put_u32(0x82BF6BE0 + 4 * k, 120 + 300 * k);  // three
      put_u32(0x82BF6BF0 + 4 * k, 130 + 300 * k);  // four
      put_u32(0x82E71AB8 + 4 * k, 280);
      put_u32(0x82E71B10 + 4 * k, 290);
    }
    for (const uint32_t f : {0x823EC038u, 0x823EC19Cu, 0x821CE540u, 0x823EC194u, 0x823EC954u})
      put_f32(f, 40.0f);
    for (const uint32_t f : {0x823EC198u, 0x82200DF8u, 0x823EC958u, 0x823EC95Cu}) put_f32(f, 60.0f);
    for (const uint32_t f : {0x82194838u, 0x821CE85Cu, 0x82E71B20u}) put_f32(f, 1.0f);
    put_f32(0x82E71B24, 1000.0f);
    put_f32(0x82E71B28, 256.0f);
    put_f32(0x82E72078, 1.0f / 40);
    put_u32(0x82BF6D28, 0x11223344);
    put_u32(0x82BF6D44, 0x55667788);
    // Sprite sheets 0x28 (portraits) and 0x0E (captions and marker icons).
    put_u32(0x82C04090 + 4 * 0x28, kPortraitBank);
    put_u32(0x82C04090 + 4 * 0x0E, kIconBank);
    for (uint32_t f = 0; f < 0x80; ++f) {
      for (const uint32_t bank : {kPortraitBank, kIconBank}) {
        put_u16(bank + 12 * f + 4, 8);
        put_u16(bank + 12 * f + 6, 16);
        put_u32(bank + 12 * f + 8, 0x00010000);
      }
    }
    // Item names: every item's definition names text 3, "AB"; the empty
    // text reads "E" here.
    for (uint32_t id = 628; id < 900; ++id) put_u32(0x82BEB0F0 + 4 * id, kDefinition);
    put_u32(kDefinition + 28, 3);
    put_u32(0x82E55B08 + 4 * 27, kNameText);
    put_bytes(kNameText, {0, 'A', 0, 'B', 0, 0});
    put_bytes(0x822A761C, {0, 'E', 0, 0});

    // The badge is the item status display on template 2, its items hidden
    // so that only the column's own sprites are drawn. Each style record g
    // holds g as row 0's value and 0 as row 1's: a drawn badge fills g + 2
    // cells of row 0 (at most ten) and empties row 1.
    for (uint32_t r = 0; r < 4; ++r) {
      put_u8(kBadge + 0x2C + 40 * r + 23, 0x10);
      put_u8(kBadge + 0x7AC + 40 * r + 23, 0x10);
      for (uint32_t k = 0; k < 11; ++k) put_u8(badge_cell(r, k) + 23, 0x10);
    }
    const uint32_t style2 = 0x82E6E670 + 2 * 228;
    put_f32(style2, 1.0f);
    put_u32(style2 + 20 + 20 * 1 + 16, 1);
    for (uint32_t r = 0; r < 4; ++r) put_u32(style2 + 100 + 32 * r, kBadgeCells);
    for (uint32_t k = 0; k < 10; ++k) put_u32(kBadgeCells + 4 * k, 0x100 + k);
    for (uint32_t g = 0; g < 9; ++g) put_u32(0x82B5EDA0 + 44 * g, g);
    auto& r = record();
    r.opacity = 1.0f;
    for (int k = 0; k < 4; ++k) {
      r.card_opacity[k] = 1.0f;
      r.item_opacity[k] = 1.0f;
      r.model[k] = ms::kNoItemAsset;
      r.previous_model[k] = ms::kNoItemAsset;
      r.portrait[k] = 9;
      r.previous_portrait[k] = 9;
    }
    for (int j = 0; j < 12; ++j) r.slot_id[j] = -1;
  }
  void TearDown() override { GameTest::TearDown(); }
  ms::MenuPreviewRecord& record() { return ms::preview_record(base, kRecord); }

  void card(uint32_t k, uint32_t v, uint32_t kind, uint32_t layout = 4) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kRecord;
    ctx.r4 = k;
    ctx.r5 = v;
    ctx.r6 = kind;
    ctx.r7 = layout;
    sub_824EB378(ctx, base);
  }
  void column(uint32_t k, uint32_t n, uint32_t layout = 4) {
    set_up_item_quad_probe_list(base);
    put_u32(kBadge, 0xFFFFFFFF);
    put_u32(badge_cell(1, 0) + 4, 0);
    ctx.r3 = kRecord;
    ctx.r4 = k;
    ctx.r5 = n;
    ctx.r6 = layout;
    sub_824EC2A0(ctx, base);
  }
  // The sprites of the portrait and icon sheets and the two arrows, in
  // submission order.
  std::vector<Sprite> sprites() {
    std::vector<Sprite> out;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind != 16 || !(d.frame >= 0x10000 || d.frame == 333 || d.frame == 334)) continue;
      out.push_back({d.frame, d.x, d.colour >> 24});
    }
    return out;
  }
  std::vector<uint32_t> frames() {
    std::vector<uint32_t> out;
    for (const Sprite& s : sprites()) out.push_back(s.frame);
    return out;
  }
  // The 3D pictures: screen quads with their texture and alpha.
  std::vector<std::pair<uint32_t, uint32_t>> pictures() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind == 6) out.emplace_back(u32(d.at + 44), u32(d.at + 60) >> 24);
    }
    return out;
  }
  static uint32_t header(uint32_t j) { return kRecord + ms::kTextureHeaderOffset + 52 * j; }

  static uint32_t badge_cell(uint32_t r, uint32_t k) { return kBadge + 0xCC + 440 * r + 40 * k; }
  // The badge the last column set up and drew, if any.
  std::optional<BadgeCall> badge() {
    if (u32(kBadge) != 2 || u32(badge_cell(1, 0) + 4) != 0x156) return std::nullopt;
    int cells = 0;
    for (uint32_t k = 0; k < 10; ++k) cells += u32(badge_cell(0, k) + 4) == 0x100 + k;
    return BadgeCall{cells - 2, f32(kBadge + 8), f32(kBadge + 2124)};
  }
};

TEST_F(MenuColumnsTest, CardCrossFadesItsPortraitsAndShowsTheMarkerOfItsPortrait) {
  record().portrait[1] = 4;
  record().portrait_fade_in[1] = 1.0f;
  card(1, 4, 3);
  // Portrait 4 at full alpha, caption 1 of the player-column screen, marker 4.
  EXPECT_EQ(sprites(),
            (std::vector<Sprite>{
                {0x280004, 400, 255}, {0xE006C, 405, 255}, {0xE0066, sprites().back().x, 255}}));
  EXPECT_EQ(drawn_boxes(base).size(), 2u) << "the backdrop's two halves";

  card(1, 7, 3);  // a new portrait rises while the old one falls
  EXPECT_EQ(frames(), (std::vector<uint32_t>{0x280007, 0x280004, 0xE006C, 0xE0069}));
  EXPECT_EQ(sprites()[0].alpha, 63u);
  EXPECT_EQ(sprites()[1].alpha, 191u);

  card(1, 9, 3);  // no portrait: the last one fades out, no marker
  EXPECT_EQ(record().portrait[1], 9);
  EXPECT_EQ(record().previous_portrait[1], 7);
  EXPECT_EQ(frames(), (std::vector<uint32_t>{0x280007, 0xE006C}));
  EXPECT_EQ(sprites()[0].alpha, 191u);

  card(1, 7, 3);  // back before the fade ends: both fades start again
  EXPECT_EQ(frames(), (std::vector<uint32_t>{0x280007, 0xE006C, 0xE0069}));
  EXPECT_EQ(sprites()[0].alpha, 63u);
  EXPECT_EQ(record().previous_portrait[1], 9);
}

TEST_F(MenuColumnsTest, CardCaptionsAndPlacesFollowTheScreenKindAndLayout) {
  const struct {
    uint32_t k, kind, layout;
    float x;
    std::vector<uint32_t> captions;
  } rows[] = {
      {2, 2, 4, 730, {0xE006D}},  {3, 2, 2, 1010, {0xE006E}}, {2, 3, 2, 700, {0xE0070}},
      {3, 3, 3, 1000, {0xE0071}}, {0, 2, 3, 120, {0xE006B}},  {0, 4, 2, 100, {}},
  };
  for (const auto& row : rows) {
    record().portrait[row.k] = 2;
    record().portrait_fade_in[row.k] = 1.0f;
    card(row.k, 2, row.kind, row.layout);
    std::vector<uint32_t> captions;
    for (const Sprite& s : sprites()) {
      if (s.frame >= 0xE006B && s.frame <= 0xE0071) captions.push_back(s.frame);
    }
    EXPECT_EQ(captions, row.captions) << row.k << " " << row.kind;
    EXPECT_EQ(sprites().front().x, row.x) << row.k << " " << row.kind;
  }
}

TEST_F(MenuColumnsTest, ColumnWithoutAnItemDrawsNoNameNoBadgeAndKeepsTheVirtualScreen) {
  put_u32(0x82BF6D68, 640);
  record().blink[1] = 20;  // arrows at their brightest
  column(1, 255, 2);
  EXPECT_EQ(record().model[1], ms::kNoItemAsset);
  for (const DrawnText& t : drawn_texts(base)) {
    for (const char16_t c : t.text) EXPECT_GE(c, 333) << "only the arrows' frames, no name";
  }
  EXPECT_FALSE(badge());
  EXPECT_EQ(u32(0x82BF6D68), 640u);
  EXPECT_TRUE(pictures().empty());
  EXPECT_EQ(frames(), (std::vector<uint32_t>{333, 334, 0xE006C}));
  const auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].x, 410.0f);
  EXPECT_EQ(boxes[0].layer, 2u);
  EXPECT_EQ(boxes[1].layer, 4u);
}

TEST_F(MenuColumnsTest, ColumnNamesItsItemAndShowsTheBadgeOfTheItemsGroup) {
  put_u32(0x83DC8A1C, 7);
  const struct {
    uint32_t n;
    const char16_t* name;
    int badge;  // style record index, -1 none
  } rows[] = {
      {0, u"AB", 0},   {6, u"AB", 0},  {7, u"AB", 1},
      {30, u"AB", 4},  {62, u"AB", 8}, {63, u"AB", -1},  // past the nine styles: no badge
      {170, u"E", -1},  // an id of 794 and above has the empty name
  };
  for (const auto& row : rows) {
    put_u32(0x82BF6D68, 640);
    record().blink[0] = 0;  // arrows invisible, so that only the name reads as text
    column(0, row.n);
    EXPECT_EQ(record().model[0], static_cast<int32_t>(628 + row.n));
    EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{row.name}) << row.n;
    if (row.badge < 0) {
      EXPECT_FALSE(badge()) << row.n;
    } else {
      const auto b = badge();
      ASSERT_TRUE(b) << row.n;
      EXPECT_EQ(b->style, row.badge) << row.n;
      EXPECT_EQ(b->x, 137.0f);
      EXPECT_EQ(b->opacity, 1.0f);
    }
    EXPECT_EQ(u32(0x82BF6D68), 1280u) << row.n;
  }
}

TEST_F(MenuColumnsTest, ColumnPictureCrossFadesOnceTheNewItemsSlotIsReady) {
  record().slot_id[3] = 633;  // item 5
  record().slot_state[3] = ms::kSlotReady;
  record().slot_id[4] = 634;  // item 6, still loading
  record().slot_state[4] = ms::kSlotLoading;
  column(2, 5);
  EXPECT_EQ(pictures(), (std::vector<std::pair<uint32_t, uint32_t>>{{header(3), 63}}));
  column(2, 5);
  EXPECT_EQ(pictures(), (std::vector<std::pair<uint32_t, uint32_t>>{{header(3), 127}}));

  column(2, 6);  // the old picture falls; the new one waits for its slot
  EXPECT_EQ(pictures(), (std::vector<std::pair<uint32_t, uint32_t>>{{header(3), 191}}));
  EXPECT_EQ(record().model_fade_in[2], 0.0f);
  record().slot_state[4] = ms::kSlotReady;
  column(2, 6);
  EXPECT_EQ(pictures(),
            (std::vector<std::pair<uint32_t, uint32_t>>{{header(3), 127}, {header(4), 63}}));

  column(2, 5);  // back before the fades end: both start again
  EXPECT_EQ(pictures(),
            (std::vector<std::pair<uint32_t, uint32_t>>{{header(4), 191}, {header(3), 63}}));
}

TEST_F(MenuColumnsTest, ArrowsBlinkOverFortyFramesFromTheMomentTheColumnAppears) {
  const struct {
    float item_opacity;
    int32_t counter;
    uint32_t alpha;  // of both arrows
    int32_t after;
  } rows[] = {
      {1.0f, 0, 0, 1},   {1.0f, 19, 242, 20}, {1.0f, 20, 255, 21}, {1.0f, 21, 242, 22},
      {1.0f, 39, 12, 0}, {0.0f, 25, 0, 1},  // a hidden column restarts the blink
  };
  for (const auto& row : rows) {
    record().item_opacity[1] = row.item_opacity;
    record().blink[1] = row.counter;
    column(1, 255);
    std::vector<uint32_t> alphas;
    for (const Sprite& s : sprites()) {
      if (s.frame == 333 || s.frame == 334) alphas.push_back(s.alpha);
    }
    // Arrows of alpha 0 show nothing and are not linked.
    const std::vector<uint32_t> expected =
        row.alpha == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{row.alpha, row.alpha};
    EXPECT_EQ(alphas, expected) << row.counter;
    EXPECT_EQ(record().blink[1], row.after) << row.counter;
  }
}

}  // namespace
}  // namespace velra::test
