// The vacation preview screen's drawers: backdrop and badge, the model
// requests of the carousel items, the two strips with their shared easing
// rule and their bounds, the carousel's slot search, and the framed panel
// with its marker pairs.
#include <algorithm>

#include "photo_overlay_fixture.h"
#include "ui/photo_mode/preview_screen.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

constexpr uint32_t kBlock = kPreviewScreenBlock;
constexpr uint32_t kList = 0x83E40000;
constexpr uint32_t kIds = 0x83E3F000;
constexpr uint32_t kSheet29 = 0x83E20800;
constexpr uint32_t kSheet5 = 0x83E21000;  // entry pictures, 512 frames

class VacationPreviewScreenTest : public PhotoOverlayFixture {
 protected:
  void SetUp() override {
    PhotoOverlayFixture::SetUp();
    put_f32(kBlock + kPreviewOpacity, 1.0f);
    put_u32(0x82C04090 + 4 * 29, kSheet29);
    put_u32(0x82C04090 + 4 * 5, kSheet5);
    sized_frame(kSheet29, 0, 250, 90);
    for (uint32_t f = 0; f < 512; ++f) sized_frame(kSheet5, f, 100, 16);
    // Easing: A 600, B -600, snap within 1, fixed step 50 outside 100, F 0.5.
    const std::pair<uint32_t, float> floats[] = {
        {0x82AC0210, 600.0f}, {0x823EC00C, -600.0f}, {0x82063E88, 300.0f},  {0x823EC004, -300.0f},
        {0x821CB124, -1.0f},  {0x821CE4A4, 1.0f},    {0x82194798, -100.0f}, {0x82194808, 100.0f},
        {0x821CE020, 50.0f},  {0x823EB984, 0.5f},    {0x823E7244, 1280.0f}, {0x82200B40, 0.5f},
    };
    for (auto [address, value] : floats) put_f32(address, value);
  }
  std::vector<Drawn2D> all() { return drawn_2d(base); }
  void item_entry(uint32_t i, bool own, uint32_t picture, uint32_t label) {
    const uint32_t at = kList + 44 * i;
    put_u8(at + 12, own ? 1 : 0);
    put_u32(at + 20, picture);
    put_u32(at + 24, label);
  }
  void item_strip(int32_t chosen, float scroll) {
    set_up_item_quad_probe_list(base);
    put_f32(kBlock + kItemStripScroll, scroll);
    ctx.r3 = kBlock;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(chosen));
    ctx.r5 = kList;
    sub_824FA988(ctx, base);
  }
  void chain_strip(int32_t chosen, float scroll, uint32_t shift = 0) {
    set_up_item_quad_probe_list(base);
    put_f32(kBlock + kChainStripScroll, scroll);
    ctx.r3 = kBlock;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(chosen));
    ctx.r5 = kList;
    ctx.r6 = shift;
    sub_824FAFF0(ctx, base);
  }
  // A playlist of `count` nodes linked in storage order (at most its 20
  // nodes); entry i is node i with picture frame i of sheet 5.
  void chain(int32_t count) {
    put_u32(kList + 1092, static_cast<uint32_t>(count));
    const int32_t linked = std::min(count, 20);
    put_u32(kList, linked > 0 ? 0 : 0xFFFFFFFF);
    for (int32_t i = 0; i < 20; ++i) {
      const uint32_t node = kList + 52 + 52 * static_cast<uint32_t>(i);
      put_u32(node, static_cast<uint32_t>(i + 1 < linked ? i + 1 : -1));
      put_u8(node + 4, i < linked ? 1 : 0);
      put_u32(node + 28, 0x00050000 | static_cast<uint32_t>(i));
      put_u32(node + 32, 0xFFFFFFFF);
    }
  }
};

TEST_F(VacationPreviewScreenTest, BackdropAndBadge) {
  put_f32(0x8228AD70, 720.0f);
  put_f32(0x8228BBA8, 0.5f);
  ctx.r3 = kBlock;
  sub_824FA8E0(ctx, base);
  const auto backdrop = all();
  ASSERT_EQ(backdrop.size(), 1u);
  EXPECT_EQ(backdrop[0].kind, 7);
  EXPECT_EQ(backdrop[0].layer, 1u);
  EXPECT_EQ(backdrop[0].width, 1280.0f);
  EXPECT_EQ(backdrop[0].height, 720.0f);
  EXPECT_EQ(u32(backdrop[0].at + 24) >> 24, 127u) << "255 x (0.5 x 1)";

  put_f32(0x821CE340, 300.0f);
  put_f32(0x821CE85C, 2.0f);
  for (const auto& [wide, x] : {std::pair{1u, 850.0f}, std::pair{0u, 820.0f}}) {
    set_up_item_quad_probe_list(base);
    put_u32(0x834A3250, wide);
    ctx.f1 = 0.5;
    sub_824FA7F8(ctx, base);
    const auto badge = sprites();
    ASSERT_EQ(badge.size(), 1u);
    EXPECT_EQ(badge[0].frame, 0x000D0000u);
    EXPECT_EQ(badge[0].x, x);
    EXPECT_EQ(badge[0].y, 300.0f);
    EXPECT_EQ(badge[0].layer, 2u);
    EXPECT_EQ(badge[0].colour, 0x7FFFFFFFu);
  }
}

TEST_F(VacationPreviewScreenTest, ModelRequestsUseOnlyTheFivePreviewSlots) {
  // The requests {slot, id} of a run, read from the object model slots: a
  // request leaves its slot in step 0 with the id and character 255.
  std::vector<std::pair<uint32_t, uint32_t>> requests;
  const auto run = [&](std::vector<uint32_t> ids) {
    for (uint32_t j = 0; j < 5; ++j) put_u32(kIds + 4 * j, ids[j]);
    for (uint32_t k = 0; k < 6; ++k) put_f32(kBlock + kPreviewFadeIns + 4 * k, 0.75f);
    for (uint32_t k = 0; k < 7; ++k) put_u8(kObjectModelSlots + 20 * k, 0xFF);  // idle
    requests.clear();
    ctx.r3 = kBlock;
    ctx.r4 = kIds;
    ctx.r5 = 5;
    sub_824FB938(ctx, base);
    for (uint32_t k = 0; k < 7; ++k) {
      if (u8(kObjectModelSlots + 20 * k) == 0xFF) continue;
      requests.emplace_back(k, u16(kObjectModelSlots + 20 * k + 2));
      EXPECT_EQ(u8(kObjectModelSlots + 20 * k + 6), 255u) << k;
    }
  };
  for (uint32_t k = 0; k < 7; ++k) put_u16(kObjectModelSlots + 20 * k + 2, 0xFFFF);
  put_u32(kObjectSlotCount, 7);  // more than the five preview slots
  run({10, 11, 12, 13, 14});
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{
                          {0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}}));
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4 * 5), 0.75f) << "the word past the five fade-ins";
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4 * k), 0.0f) << k;

  // 12 leaves; 20 takes its slot and fades in anew; 312 and a second 10 are
  // not requested.
  run({10, 20, 312, 10, 14});
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 20}}));
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4), 0.0f);
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns), 0.75f);

  // Every preview slot holds a listed model (slot 4 a second 10): the new
  // 15 finds no free slot below five, and slot 5 is never taken.
  for (uint32_t k = 0; k < 5; ++k) put_u16(kObjectModelSlots + 20 * k + 2, k == 4 ? 10 : 10 + k);
  run({10, 11, 12, 13, 15});
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4 * 5), 0.75f);

  put_u32(kObjectSlotCount, 0);
  run({1, 2, 3, 4, 5});
  EXPECT_TRUE(requests.empty());
}

TEST_F(VacationPreviewScreenTest, BothStripsEaseTheirScrollByTheSameRule) {
  // Chosen entry 1 of the item strip: target 513 - 278 = 235.
  put_u32(kList + 8800, 1);
  struct Case {
    float from, want;
  } cases[] = {
      {235.0f, 235.0f},     // at the target: untouched
      {235.5f, 235.0f},     // within the snap window
      {2000.0f, 835.0f},    // far above: T + A
      {-1000.0f, -365.0f},  // far below: T - A
      {400.0f, 350.0f},     // d = -165: one fixed step down
      {100.0f, 150.0f},     // d = 135: one fixed step up
      {200.0f, 217.5f},     // d = 35: eased by half
  };
  for (const Case& c : cases) {
    item_strip(1, c.from);
    EXPECT_EQ(f32(kBlock + kItemStripScroll), c.want) << c.from;
  }
  // The chain strip has its own limit A = 300 (target 370 for entry 0).
  chain(1);
  chain_strip(0, -1000.0f);
  EXPECT_EQ(f32(kBlock + kChainStripScroll), 70.0f);
  chain_strip(0, 300.0f);
  EXPECT_EQ(f32(kBlock + kChainStripScroll), 335.0f);
}

TEST_F(VacationPreviewScreenTest, TheItemStripRepeatsItsEntriesAndFramesEveryCell) {
  put_u32(kList + 8800, 3);
  item_entry(0, false, 0x00050007, 0x00050008);  // no own picture: no label either
  item_entry(1, true, 0x00050001, 0x00050002);
  item_entry(2, true, 0x00050003, 0xFFFFFFFF);
  sized_frame(kSheet28, 25, 30, 8);
  sized_frame(kSheet28, 27, 40, 8);
  put_f32(0x821CE594, 6.0f);
  item_strip(1, 235.0f);
  const auto drawn = sprites();
  // Cells at -61, 217, 495 (the chosen entry), 773, 1051: entries 2, 0, 1, 2, 0.
  const std::vector<std::pair<uint32_t, float>> want_cells = {
      {0x00050003, -43.0f}, {0x001C001E, 235.0f}, {0x00050001, 513.0f},
      {0x00050002, 613.0f}, {0x00050003, 791.0f}, {0x001C001E, 1069.0f}};
  ASSERT_EQ(drawn.size(), want_cells.size() + 15);
  for (size_t n = 0; n < want_cells.size(); ++n) {
    EXPECT_EQ(drawn[n].frame, want_cells[n].first) << n;
    EXPECT_EQ(drawn[n].x, want_cells[n].second) << n;
  }
  for (size_t n = 0; n < 5; ++n) {
    const float x = -61.0f + 278.0f * static_cast<float>(n);
    const Drawn2D* piece = &drawn[want_cells.size() + 3 * n];
    EXPECT_EQ(piece[0].frame, 0x001C0019u);
    EXPECT_EQ(piece[0].x, x);
    EXPECT_EQ(piece[1].x, x + 30.0f);
    EXPECT_EQ(piece[1].width, 16.0f * 6.0f) << "the middle piece is stretched";
    EXPECT_EQ(piece[2].x, x + 278.0f - 40.0f);
  }
  // Eased from 137 by half of 98 to 186: cells from -110 (entry 2) to a last
  // one exactly at the right edge, 1280 (entry 1, its picture at 1298).
  item_strip(1, 137.0f);
  EXPECT_EQ(f32(kBlock + kItemStripScroll), 186.0f);
  const auto eased = sprites();
  ASSERT_FALSE(eased.empty());
  EXPECT_EQ(eased[0].frame, 0x00050003u);
  EXPECT_EQ(eased[0].x, -92.0f);
  size_t at_edge = 0;
  for (const Drawn2D& d : eased) at_edge += d.frame == 0x00050001 && d.x == 1298.0f ? 1 : 0;
  EXPECT_EQ(at_edge, 1u) << "a cell starting at x 1280 is drawn";
}

TEST_F(VacationPreviewScreenTest, TheItemStripReadsAtMost200EntriesAndNoneForAnEmptyList) {
  for (uint32_t i = 0; i < 300; ++i) item_entry(i, true, 0x00050000 | i, 0xFFFFFFFF);
  put_u32(kList + 8800, 0);
  item_strip(250, 0.0f);
  EXPECT_TRUE(all().empty()) << "no entries: nothing drawn, and the wrap never ends otherwise";

  // Entry 250 at rest: with all 300 entries cells 248 to 253 would show.
  put_u32(kList + 8800, 300);
  item_strip(250, static_cast<float>(513 - 278 * 250));
  const auto drawn = sprites();
  ASSERT_FALSE(drawn.empty());
  for (const Drawn2D& d : drawn) {
    if ((d.frame >> 16) == 5) {
      EXPECT_LT(d.frame & 0xFFFF, 200u);
    }
  }
  EXPECT_EQ(drawn[0].frame, 0x00050000u | 48) << "248 modulo 200";
}

TEST_F(VacationPreviewScreenTest, TheEmptyChainShowsTheBlankCellWithItsFrame) {
  chain(0);
  sized_frame(kSheet28, 2, 12, 8);
  put_f32(0x823EC000, 100.0f);
  put_f32(0x821947A4, 90.0f);
  chain_strip(-1, 650.0f);  // at rest: the blank cell at 370
  const auto drawn = all();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].kind, 7);
  EXPECT_EQ(drawn[0].x, 370.0f);
  EXPECT_EQ(drawn[0].y, 100.0f);
  EXPECT_EQ(drawn[0].width, 250.0f);
  EXPECT_EQ(drawn[0].height, 90.0f);
  const std::vector<std::pair<uint32_t, float>> want = {
      {0x001C0000, 327.0f}, {0x001C0002, 630.0f}, {0x001C0001, 370.0f}};
  for (size_t n = 0; n < want.size(); ++n) {
    EXPECT_EQ(drawn[n + 1].frame, want[n].first) << n;
    EXPECT_EQ(drawn[n + 1].x, want[n].second) << n;
    EXPECT_EQ(drawn[n + 1].y, 90.0f);
    EXPECT_EQ(drawn[n + 1].colour >> 24, 127u) << "the frame opacity 0.5";
  }
}

TEST_F(VacationPreviewScreenTest, AChainReadsAtMost20EntriesAndItsLastEndsWithSprite3) {
  chain(25);
  chain_strip(19, static_cast<float>(370 - 280 * 19));  // entry 19 at 370
  std::vector<uint32_t> pictures;
  uint32_t last_joints = 0;
  for (const Drawn2D& d : sprites()) {
    if ((d.frame >> 16) == 5) pictures.push_back(d.frame & 0xFFFF);
    if (d.frame == 0x001C0003) ++last_joints;
  }
  EXPECT_EQ(pictures, (std::vector<uint32_t>{17, 18, 19}));
  EXPECT_EQ(last_joints, 1u);
}

TEST_F(VacationPreviewScreenTest, AShiftRecordInForcePushesTheCellsFromItsIndex) {
  constexpr uint32_t kShift = 0x83E3E000;
  put_f32(0x823E7244, 5000.0f);
  sized_frame(kSheet28, 2, 12, 8);
  for (const auto& [from, pushed] : {std::pair{3, true}, std::pair{0, false}}) {
    SCOPED_TRACE(from);
    chain(5);
    put_u32(kShift + 4, static_cast<uint32_t>(from));
    put_f32(kShift + 8, 100.9f);  // truncated to 100
    chain_strip(0, 370.0f, kShift);
    std::vector<float> xs;
    uint32_t marks = 0;
    for (const Drawn2D& d : sprites()) {
      if ((d.frame >> 16) == 5) xs.push_back(d.x);
      if (d.frame == 0x001C0002 && d.x == 1310.0f - 12.0f) ++marks;
    }
    const float push = pushed ? 100.0f : 0.0f;
    EXPECT_EQ(xs, (std::vector<float>{370, 650, 930, 1210 + push, 1490 + push}));
    EXPECT_EQ(marks, pushed ? 1u : 0u) << "a joint just left of the first shifted cell";
  }
}

TEST_F(VacationPreviewScreenTest, TheCarouselSearchesOnlyTheFivePreviewSlots) {
  for (uint32_t k = 0; k < 7; ++k) put_u16(kObjectModelSlots + 20 * k + 4, 0xFFFF);
  put_u16(kObjectModelSlots + 20 * 1 + 4, 40);  // slot 1 holds item 40
  put_u16(kObjectModelSlots + 20 * 6 + 4, 41);  // slot 6 is past the previews
  put_u32(kObjectSlotCount, 7);
  const uint32_t ids[5] = {41, 40, 40, 99, 40};
  for (uint32_t i = 0; i < 5; ++i) put_u32(kIds + 4 * i, ids[i]);
  put_f32(0x82064494, 0.25f);  // fade-in step
  put_f64(0x823EB800, 0.0);
  put_f64(0x823EB870, 1.0);
  put_f32(kBlock + kPreviewFadeIns + 4, 0.0f);
  put_f32(kBlock + kPreviewFadeIns + 4 * 5, 0.5f);  // the word past the five fade-ins
  put_f32(0x8219441C, 10.0f);
  put_f32(kBlock + kCarouselScroll, 10.5f);
  velra::platform::d3d::CallLog().clear();
  ctx.r3 = kBlock;
  ctx.r4 = kIds;
  sub_824FC0E8(ctx, base);
  EXPECT_EQ(f32(kBlock + kCarouselScroll), 10.0f) << "snapped to the rest value";
  std::vector<uint64_t> textures;
  for (const auto& r : velra::platform::d3d::CallLog().records()) {
    if (r.name == "GetLevelDesc") textures.push_back(r.args[0]);
  }
  // Positions 1, 4 and then the middle find slot 1; position 0's item lies
  // in slot 6 only and 99 in none.
  const uint64_t slot1 = kBlock + kPreviewTextures + 52;
  EXPECT_EQ(textures, (std::vector<uint64_t>{slot1, slot1, slot1}));
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4), 0.75f) << "three steps, below the upper bound";
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4 * 5), 0.5f);
  ctx.r3 = kBlock;
  ctx.r4 = kIds;
  sub_824FC0E8(ctx, base);
  EXPECT_EQ(f32(kBlock + kPreviewFadeIns + 4), 1.0f) << "at or above 1: the upper bound";
  // The snap window is open at both ends: exactly 1 away eases by half.
  for (const auto& [from, to] : {std::pair{11.0f, 10.5f}, std::pair{9.0f, 9.5f}}) {
    put_f32(kBlock + kCarouselScroll, from);
    ctx.r3 = kBlock;
    ctx.r4 = kIds;
    sub_824FC0E8(ctx, base);
    EXPECT_EQ(f32(kBlock + kCarouselScroll), to) << from;
  }
}

TEST_F(VacationPreviewScreenTest, TheFramedPanelFadesWithinItsBounds) {
  sized_frame(kSheet28, 4, 10, 6);
  sized_frame(kSheet28, 5, 20, 6);
  sized_frame(kSheet28, 6, 14, 6);
  sized_frame(kSheet28, 7, 10, 8);
  // Every piece of rows 3 to 7 a height of its own: each stretched row goes
  // by its left piece alone.
  for (uint32_t s = 10; s < 25; ++s) sized_frame(kSheet28, s, 12, static_cast<int16_t>(s));
  put_f32(0x8228A5C0, 0.25f);
  put_f32(0x8228B9A0, 24.0f);  // row 2: scale 3
  put_f32(0x823EBFE0, 39.0f);  // row 4: 39 / 13, scale 3
  put_f32(0x823EBFFC, 76.0f);  // row 6: 76 / 19, scale 4
  put_f32(0x821E30F4, 100.0f);
  put_f32(0x823EBFC4, 255.0f);
  const uint32_t row_y[7] = {0x821E2DCC, 0x823EBFF8, 0x823EBFC0, 0x823EBFF4,
                             0x823EBFC8, 0x823EBFF0, 0x823EBFEC};
  for (uint32_t r = 0; r < 7; ++r) put_f32(row_y[r], 40.0f + 10.0f * static_cast<float>(r));
  put_f32(0x823EBFE8, 500.0f);  // the extra sprite
  put_f32(0x823EBFE4, 300.0f);
  struct Case {
    float fade;
    uint32_t direction;
    float want;
  } cases[] = {{0.5f, 0x100, 0.25f}, {0.1f, 0, 0.0f}, {0.0f, 0, 0.0f}, {0.9f, 1, 1.0f}};
  for (const Case& c : cases) {
    set_up_item_quad_probe_list(base);
    put_f32(kBlock + kPanelFade, c.fade);
    ctx.r3 = kBlock;
    ctx.r4 = c.direction;  // only the low byte counts
    sub_824FC588(ctx, base);
    EXPECT_EQ(f32(kBlock + kPanelFade), c.want) << c.fade;
  }
  const auto drawn = sprites();
  ASSERT_EQ(drawn.size(), 22u);
  // Middle column at 360 + 10 scaled (284 - 10 - 14) / 20 = 13; right at 644 - 14.
  EXPECT_EQ(drawn[0].x, 100.0f);
  EXPECT_EQ(drawn[1].x, 370.0f);
  EXPECT_EQ(drawn[1].width, 20.0f * 13.0f);
  EXPECT_EQ(drawn[2].x, 630.0f);
  EXPECT_EQ(drawn[3].height, 8.0f * 3.0f);
  EXPECT_EQ(drawn[4].x, 370.0f) << "every row places its middle by row 1's left piece";
  for (uint32_t piece = 0; piece < 21; ++piece) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(drawn[piece].frame, 0x001C0004u + piece);
    EXPECT_EQ(drawn[piece].y, 40.0f + 10.0f * static_cast<float>(piece / 3));
  }
  // Rows 3, 5 and 7 unscaled; rows 4 and 6 by 39 / 13 and 76 / 19.
  EXPECT_EQ(drawn[6].height, 10.0f);
  EXPECT_EQ(drawn[9].height, 13.0f * 3.0f);
  EXPECT_EQ(drawn[10].height, 14.0f * 3.0f);
  EXPECT_EQ(drawn[11].height, 15.0f * 3.0f);
  EXPECT_EQ(drawn[12].height, 16.0f);
  EXPECT_EQ(drawn[15].height, 19.0f * 4.0f);
  EXPECT_EQ(drawn[17].height, 21.0f * 4.0f);
  EXPECT_EQ(drawn[18].height, 22.0f);
  EXPECT_EQ(drawn[21].frame, 0x001C001Du);
  EXPECT_EQ(drawn[21].x, 500.0f);
  EXPECT_EQ(drawn[21].y, 300.0f);
}

TEST_F(VacationPreviewScreenTest, TheMarkersPulseOverFortyFrames) {
  put_f32(0x82E72078, 1.0f / 40.0f);
  put_f32(0x823EBFC0, 300.0f);
  put_f32(0x823EBFBC, 500.0f);
  put_f32(0x823EBFB8, 700.0f);
  put_f32(0x823EBFB0, 900.0f);
  put_f32(kBlock + kPreviewOpacity, 0.5f);
  struct Case {
    int32_t counter;
    uint32_t alpha;  // the page's opacity 0.5 x 255 x t / 40
    int32_t next;
  } cases[] = {{0, 0, 1},    {19, 121, 20}, {20, 127, 21},
               {39, 6, 0},   {45, 225, 6},  // 45: t = -10, alpha -31
               {-5, 225, -4}};              // the signed remainder of -4
  for (const Case& c : cases) {
    using Routine = void (*)(PPCContext&, uint8_t*);
    for (const auto& [routine, counter, sprite_a, x_b] :
         {std::tuple{Routine{sub_824FDFF8}, 96u, 0x14Du, 500.0f},
          std::tuple{Routine{sub_824FE1D0}, 100u, 0x149u, 900.0f}}) {
      SCOPED_TRACE(testing::Message() << c.counter << " " << counter);
      set_up_item_quad_probe_list(base);
      put_u32(kBlock + counter, static_cast<uint32_t>(c.counter));
      ctx.r3 = kBlock;
      routine(ctx, base);
      EXPECT_EQ(static_cast<int32_t>(u32(kBlock + counter)), c.next);
      const auto drawn = sprites();
      if (c.alpha == 0) {
        EXPECT_TRUE(drawn.empty()) << "fully transparent items are not added";
        continue;
      }
      ASSERT_EQ(drawn.size(), 2u);
      EXPECT_EQ(drawn[0].frame, sprite_a);
      EXPECT_EQ(drawn[1].frame, sprite_a + 1);
      EXPECT_EQ(drawn[1].x, x_b);
      EXPECT_EQ(drawn[0].colour >> 24, c.alpha);
    }
  }
}

}  // namespace
}  // namespace velra::test
