// The model preview element: when the asset is requested again, the status
// the update keeps, the sprite's fade-in and mode, and the sampler changes
// skipped on a full change list.
#include <algorithm>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kAssetSlots = 0x83947740;  // 20-byte records
constexpr uint32_t kItem = 0x83E00000;
constexpr uint32_t kView = 0x83E00100;
constexpr uint32_t kOwner = 0x83E00200;
constexpr uint32_t kSprite = 0x83DCBBC4;
constexpr uint32_t kRenderContext = 0x83DC4EE8;

class ModelPreviewElementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t i = 0; i < 17; ++i) put_u16(kAssetSlots + 20 * i + 2, 0xFFFF);
    put_u32(0x833B87A8 + 0x5F0, 17);  // the plan's object model slot count
    put_u16(kItem + 2, 331);
    put_u8(kItem + 5, 1);
    put_u32(kItem + 8, 0xC8112233);  // alpha 200
    put_f32(kItem + 20, 64.5f);
    put_f32(kItem + 24, 32.0f);
    put_u32(kItem + 28, kView);
    put_u32(kView + 4, kOwner);
    put_f32(0x823EB9E0, 0.1f);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // The requests made show as the asset slots whose requested id changed.
  void request(uint32_t id, uint32_t slot) {
    std::vector<uint16_t> asked;
    for (uint32_t i = 0; i < 17; ++i) asked.push_back(u16(kAssetSlots + 20 * i + 2));
    ctx.r3 = id;
    ctx.r4 = slot;
    sub_8259E390(ctx, base);
    for (uint32_t i = 0; i < 17; ++i) {
      if (u16(kAssetSlots + 20 * i + 2) != asked[i]) {
        requests.push_back({i, u16(kAssetSlots + 20 * i + 2)});
      }
    }
  }
  // Asset 331 for any character published in asset slot 3 (or in none).
  void set_loaded(bool loaded) {
    put_u8(kAssetSlots + 20 * 3, 0xFF);
    put_u16(kAssetSlots + 20 * 3 + 4, loaded ? 331 : 0xFFFF);
    put_u8(kAssetSlots + 20 * 3 + 6, 0xFF);
    put_u32(0x834262E8 + 4 * 3, loaded ? 0x83E04000 : 0);
  }
  void draw() {
    ctx.r3 = kItem;
    ctx.r4 = kView;
    sub_8259E6A0(ctx, base);
  }

  std::vector<std::pair<uint32_t, uint32_t>> requests;
};

TEST_F(ModelPreviewElementTest, AssetIsRequestedUnlessTheSlotAskedForHoldsIt) {
  put_u16(kAssetSlots + 20 * 5 + 2, 77);  // slot 5 loading asset 77
  put_u8(kAssetSlots + 20 * 5 + 6, 255);
  struct Case {
    uint32_t id, slot;
    bool requested;
  };
  constexpr Case kCases[] = {
      {77, 255, false}, {77, 5, false}, {77, 2, true}, {78, 255, true}, {0xFFFF, 255, false},
  };
  for (const Case& c : kCases) {
    requests.clear();
    request(c.id, c.slot);
    ASSERT_EQ(requests.size(), c.requested ? 1u : 0u) << c.id << " in " << c.slot;
    if (c.requested) {
      // Slot 255: the first slot without a request.
      EXPECT_EQ(requests[0], (std::pair{c.slot == 255 ? 0u : c.slot, c.id}));
    }
  }
}

TEST_F(ModelPreviewElementTest, UpdateKeepsTheStatusAndRestartsTheFade) {
  put_u32(kItem + 32, 7);
  ctx.r3 = kItem;
  ctx.r4 = 0;
  sub_8259EB18(ctx, base);
  EXPECT_EQ(u8(kItem + 4), 1);  // waiting
  EXPECT_EQ(u32(kItem + 32), 0u);
  // A loaded asset: status 2 and the routine called with the item.
  set_loaded(true);
  std::vector<uint32_t> seen;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) { seen.push_back(guest::r32(c.r3)); });
  ctx.r3 = kItem;
  ctx.r4 = 0x82500000;
  sub_8259EB18(ctx, base);
  EXPECT_EQ(u8(kItem + 4), 2);
  EXPECT_EQ(seen, std::vector<uint32_t>{kItem});
  // Disabled: off, the fade counter back to 0.
  put_u8(kItem + 5, 0);
  put_u32(kItem + 32, 4);
  ctx.r3 = kItem;
  ctx.r4 = 0;
  sub_8259EB18(ctx, base);
  EXPECT_EQ(u8(kItem + 4), 0);
  EXPECT_EQ(u32(kItem + 32), 0u);
}

TEST_F(ModelPreviewElementTest, SpriteFadesInOverTenFramesAfterTheAsset) {
  set_loaded(true);
  struct Case {
    uint32_t frames_before;
    uint32_t colour;
  };
  // The draw counts the frame first: 0 -> 1 gives 1 x 200 x 0.1 = 20.
  const Case kCases[] = {
      {0, 0x14112233},
      {4, static_cast<uint32_t>(guest::to_s32(5.0f * 200.0f * 0.1f)) << 24 | 0x112233},
      {8, static_cast<uint32_t>(guest::to_s32(9.0f * 200.0f * 0.1f)) << 24 | 0x112233},
      {9, 0xC8112233},
      {30, 0xC8112233},
  };
  for (const Case& c : kCases) {
    put_u32(kItem + 32, c.frames_before);
    draw();
    EXPECT_EQ(u32(kSprite + 24), c.colour) << c.frames_before;
    EXPECT_EQ(u32(kSprite + 28), 5u);
    EXPECT_EQ(u16(kSprite + 36), 64);
  }
  set_loaded(false);
  put_u32(kItem + 32, 0);
  draw();
  EXPECT_EQ(u32(kSprite + 24), 0u);
}

TEST_F(ModelPreviewElementTest, SpriteModeCoversItsSixAssetIds) {
  for (uint32_t id = 320; id < 490; ++id) {
    ctx.r3 = id;
    sub_8259E418(ctx, base);
    const bool alternative = (id >= 330 && id <= 332) || (id >= 476 && id <= 478);
    EXPECT_EQ(guest::r32(ctx.r3), alternative ? 1u : 0u) << id;
  }
}

TEST_F(ModelPreviewElementTest, FullChangeListLeavesBothSamplerFilters) {
  draw();  // change tracking off: both samplers get filter 1, last of all
  const auto filters = platform::d3d::CallLog().records("SetMinFilter");
  ASSERT_GE(filters.size(), 2u);
  EXPECT_EQ(filters[filters.size() - 2].args[1], 0u);
  EXPECT_EQ(filters[filters.size() - 2].args[2], 1u);
  EXPECT_EQ(filters.back().args[1], 1u);
  EXPECT_EQ(filters.back().args[2], 1u);
  put_u8(kRenderContext + 76, 1);
  put_u32(kRenderContext + 1184, 84);
  platform::d3d::CallLog().clear();
  draw();
  EXPECT_EQ(platform::d3d::CallLog().records("SetMinFilter").size(), 0u);
  EXPECT_EQ(u32(kRenderContext + 1184), 84u);
}

}  // namespace
}  // namespace velra::test
