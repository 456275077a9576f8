// The walker scene's set-up, per-frame update, staged pass, flipbooks,
// element record and static record.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kScene = 0x83E00000;
constexpr uint32_t kCrowd = 0x82E4C230;
constexpr uint32_t kPaths = 0x83E01000;
constexpr uint32_t kWalkers = 0x83E02000;
// Serves both as the code offset of the shared method and as its mark in `calls`, where it cannot
// be mistaken for a full function address.
constexpr uint32_t kFakeSlot = 0x100;

// Records the functions a scene method calls, either by address through record() or as kFakeSlot
// when the call goes through a class table.
class WalkerSceneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(kCodeBase + kFakeSlot, [this](PPCContext&, uint8_t*) { calls.push_back(kFakeSlot); });
    // Every class table of the fixture leads to the recording slot.
    for (uint32_t s = 0; s < 32; ++s) put_u32(0x83E0F000 + 4 * s, kCodeBase + kFakeSlot);
    put_u32(kScene, 0x83E0F000);
    put_u32(0x82E2DA60, 0x83E0F000);
    put_u32(0x83C7CBD0, 0x83E0F000);
    put_u32(0x82E4B8F0, 0x83E0F000);
    put_u32(kCrowd + 40, kPaths);
    put_u32(kCrowd + 32, kWalkers);
  }
  // The address is captured by value, since the handler runs long after this call has returned.
  void record(uint32_t address) {
    fake(address, [this, address](PPCContext&, uint8_t*) { calls.push_back(address); });
  }
  // Tells only whether a call happened; tests that care about order or number compare `calls`
  // itself.
  bool called(uint32_t address) const {
    for (uint32_t c : calls)
      if (c == address) return true;
    return false;
  }
  void play(uint16_t scene) {
    put_u8(0x833B4C68, 1);
    put_u16(0x833B4C6E, scene);
  }
  std::vector<uint32_t> calls;
};

TEST_F(WalkerSceneTest, SetUpStartsPathZeroByTheSceneAndFlipbooksWithoutFramesAtZero) {
  // The nested set-up calls are replaced by recorders, so the words checked below come from the
  // scene's own code.
  for (uint32_t a : {0x825B3D90u, 0x825ACF40u, 0x825A7298u, 0x825B94B8u, 0x825B9330u, 0x8260FB30u,
                     0x8260EF68u, 0x8260E538u, 0x82611B50u, 0x8260DC20u}) {
    record(a);
  }
  struct Case {
    bool playing;
    uint16_t scene;
    uint32_t from, to;
  };
  // Path 0 starts at 17 to 25 only while scene 43 is playing. The last case keeps the number 43
  // but clears the playing byte, and gets the ordinary 6 to 0.
  const Case cases[] = {{true, 43, 17, 25}, {true, 44, 6, 0}, {false, 43, 6, 0}};
  for (const Case& c : cases) {
    put_u8(0x833B4C68, c.playing ? 1 : 0);
    put_u16(0x833B4C6E, c.scene);
    // Word 4 of a flipbook is its frame count and word 28 its current frame. With no frames there
    // is no valid remainder for a start frame, so 0 is expected; with ten it must lie between 0
    // and 9.
    put_u32(0x82B79658 + 4, 0);   // first flipbook without frames
    put_u32(0x82B79678 + 4, 10);  // second with ten
    put_f32(0x823E9434, 0.25f);
    ctx.r3 = kScene;
    sub_8260CDF8(ctx, base);
    EXPECT_EQ(u32(kPaths + 16), c.from) << c.scene;
    EXPECT_EQ(u32(kPaths + 20), c.to) << c.scene;
    EXPECT_EQ(u32(0x82B79658 + 28), 0u);
    EXPECT_LT(u32(0x82B79678 + 28), 10u);
    EXPECT_FLOAT_EQ(f32(0x82E4B9EC), 0.25f);
  }
  EXPECT_TRUE(called(0x82611B50));
  EXPECT_TRUE(called(0x8260EF68));
}

TEST_F(WalkerSceneTest, FrameTexturesTakeTheViewModesFloat) {
  put_u32(0x82E2DDD8, 2);
  // The view mode indexes an array of floats, so mode 2 reads the one at +8.
  put_f32(0x821D7C6C + 8, 3.5f);
  put_u32(0x83985F1C, 17);
  ctx.r3 = kScene;
  sub_8260E538(ctx, base);
  EXPECT_FLOAT_EQ(f32(0x82B7922C), 3.5f);
  EXPECT_EQ(u32(0x83985F1C), 0u);
  EXPECT_EQ(u32(0x834BF0B0), 0u);  // no shared set: every frame texture 0
}

TEST_F(WalkerSceneTest, FlipbookWithoutFramesShowsItsFirstFrame) {
  record(0x825C7EE8);
  const uint32_t list = 0x83E03000;
  put_u32(list, 77);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t r = 0x82B79658 + 32 * k;
    put_u32(r, list);
    // The first flipbook has no frames and must fall back to 0. The second stands on 2, the last
    // of its three frames, and wraps to 0.
    put_u32(r + 4, k == 0 ? 0 : 3);
    put_u32(r + 24, 4);
    put_u32(r + 28, 2);
  }
  // Flipbook word 24 is the number of ticks per frame. Tick 8 divides by 4 and changes the frame;
  // tick 9, used below, does not and must call nothing.
  put_u32(kScene + 44, 8);
  ctx.r3 = kScene;
  sub_8260EE48(ctx, base);
  EXPECT_EQ(u32(0x82B79658 + 28), 0u);
  EXPECT_EQ(u32(0x82B79678 + 28), 0u);  // 3 frames, from 2 to 0
  put_u32(kScene + 44, 9);
  calls.clear();
  sub_8260EE48(ctx, base);
  EXPECT_TRUE(calls.empty());
}

TEST_F(WalkerSceneTest, FrameUpdateRunsThePlayingScenesModelAndRepairsBuffers) {
  for (uint32_t a : {0x825B2F08u, 0x825A57F8u, 0x82611A50u, 0x82611B50u}) record(a);
  std::vector<uint32_t> posed;
  // Takes the place of the recorder set just above for this address, because the model passed in
  // r3 matters here.
  fake(0x825A57F8, [&](PPCContext& c, uint8_t*) { posed.push_back(uint32_t(c.r3)); });
  put_u32(kCrowd + 56, 1);
  put_u32(kCrowd + 36, 2);
  // Both walkers have word 192 set, but only the first also has word 196. The update clears 192
  // just where 196 is set, and leaves 196 itself alone.
  put_u32(kWalkers + 192, 1);
  put_u32(kWalkers + 196, 1);
  put_u32(kWalkers + 320 + 192, 1);
  put_u32(kWalkers + 320 + 196, 0);
  struct Case {
    uint16_t scene;
    std::vector<uint32_t> models;
  };
  // Scenes 87 and 104 each pose a model of their own; scene 43 poses none.
  const Case cases[] = {{87, {0x82E4BB80}}, {104, {0x82E4BCD0}}, {43, {}}};
  for (const Case& c : cases) {
    posed.clear();
    // This mark must survive a scene without a model; the other two replace it with the 2 from the
    // byte set below.
    put_u32(0x834BE7D4, 0x55);
    play(c.scene);
    put_u8(0x8342CA28, 2);
    ctx.r3 = kScene;
    sub_8260D018(ctx, base);
    EXPECT_EQ(posed, c.models) << c.scene;
    EXPECT_EQ(u32(0x834BE7D4), c.models.empty() ? 0x55u : 2u) << c.scene;
  }
  EXPECT_EQ(u32(kWalkers + 192), 0u);
  EXPECT_EQ(u32(kWalkers + 196), 1u);
  EXPECT_EQ(u32(kWalkers + 320 + 192), 1u);
  // Crowd word 56 is 1, so the update must not set the crowd up again.
  EXPECT_FALSE(called(0x82611B50));
  EXPECT_TRUE(called(0x82611A50));
}

TEST_F(WalkerSceneTest, StagedPassByStage) {
  for (uint32_t a : {0x82611830u, 0x8260FFA0u, 0x825AB130u, 0x825B9830u, 0x82672C20u}) record(a);
  put_u32(0x82E4B8F0 + 144, 0x83E04000);
  put_u32(kCrowd + 36, 3);
  put_u32(kCrowd + 48, 0x83E05000);
  put_u32(0x83E05000, 0x83E06000);
  struct Case {
    uint32_t stage;
    uint32_t event_id;
    std::vector<uint32_t> expected;
  };
  // Stage 1 steps each of the three walkers, which is why its call appears three times. In stage 3
  // the first two calls need event 0, and event 1 leaves just the last. Stages 0 and 5 call
  // nothing.
  const Case cases[] = {
      {1, 0, {0x82611830, 0x82611830, 0x82611830}},
      {2, 0, {0x8260FFA0}},
      {3, 0, {kFakeSlot, 0x825AB130, 0x825B9830}},
      {3, 1, {0x825B9830}},
      {4, 0, {kFakeSlot, 0x82672C20}},
      {5, 0, {}},
      {0, 0, {}},
  };
  put_u32(0x834204BC, 1);
  for (const Case& c : cases) {
    calls.clear();
    put_u32(0x833B7454, c.event_id);
    ctx.r3 = kScene;
    ctx.r4 = c.stage;
    sub_8260D590(ctx, base);
    EXPECT_EQ(calls, c.expected) << c.stage << " " << c.event_id;
  }
}

TEST_F(WalkerSceneTest, ElementRecordAndItemSettings) {
  const uint32_t block = 0x83E07000, items = 0x83E08000;
  put_u32(0x833B88B8 + 12 * 3, block);
  // An offset from the start of the block, so the element record should receive block + 0x40.
  put_u32(block + 12, 0x40);
  put_u32(kScene + 36, 3);
  put_u32(kScene + 4, items);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228BBA8, 2.0f);
  // Five pairs of item number and value, 8 bytes each. The last one gives item 14 the value 104,
  // which shows that the loop reaches the end of the table.
  for (uint32_t k = 0; k < 5; ++k) {
    put_u32(0x82E4B8C0 + 8 * k, 10 + k);
    put_u32(0x82E4B8C0 + 8 * k + 4, 100 + k);
  }
  ctx.r3 = kScene;
  sub_8260DC20(ctx, base);
  EXPECT_EQ(u32(0x82E4B8F0 + 148), block + 0x40);
  EXPECT_EQ(u32(0x82E4B8F0 + 156), 2u);
  EXPECT_EQ(u32(0x839850A4), 0x82E4B8F0u);
  EXPECT_FLOAT_EQ(f32(0x82E4B760 + 176 + 16), 1.0f);
  EXPECT_FLOAT_EQ(f32(0x82E4B760 + 176 + 20), 2.0f);
  EXPECT_EQ(u32(items + 40 * 14 + 24), 104u);
}

TEST_F(WalkerSceneTest, StaticRecordAndScene219Test) {
  put_f32(0x82063DE0, 1.0f);
  // The usual 0 is replaced by 0.5 to separate fields copied from this constant, such as +96, from
  // those set to a real zero, such as +36.
  put_f32(0x823E9434, 0.5f);
  const uint32_t r = 0x83C7CF70;
  ctx.r3 = r;
  sub_82611E50(ctx, base);
  EXPECT_FLOAT_EQ(f32(r + 32), 1.0f);
  EXPECT_FLOAT_EQ(f32(r + 36), 0.0f);
  EXPECT_FLOAT_EQ(f32(r + 92), 1.0f);
  EXPECT_FLOAT_EQ(f32(r + 96), 0.5f);
  EXPECT_EQ(u32(r + 100), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(f32(r + 220), 1.0f);
  for (const auto& [scene, result] : {std::pair{219, 1u}, std::pair{218, 0u}}) {
    play(static_cast<uint16_t>(scene));
    sub_8260D7A8(ctx, base);
    EXPECT_EQ(uint32_t(ctx.r3), result);
  }
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// Enters the scene with faked loaders and a slot 1 that moves the cursor at scene + 16 the way a
// commit would, so block addresses can be worked out by hand.
class WalkerEnterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Every slot gets an address of its own, 16 bytes apart, so slot 1 is at 0x110 and slot 3 at
    // 0x130 when they are faked below.
    for (uint32_t s = 0; s < 8; ++s) put_u32(kSceneTable + 4 * s, kCodeBase + 0x100 + 0x10 * s);
    put_u32(kScene, kSceneTable);
    // Slot 1 takes r4 bytes at the cursor.
    fake(kCodeBase + 0x110, [this](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, kScene + 16, guest::load_u32(b, kScene + 16) + uint32_t(c.r4));
    });
    fake(
        kCodeBase + 0x100, +[](PPCContext&, uint8_t*) {});
    fake(kCodeBase + 0x130,
         [this](PPCContext& c, uint8_t*) { loaded.push_back((uint32_t(c.r3) - 0x82E4A110) / 40); });
    for (uint32_t i = 0; i < 140; ++i) put_u32(0x82E4A110 + 40 * i, kSceneTable);
    for (uint32_t a : {0x8260F6D0u, 0x825B97C0u, 0x8260F9B0u, 0x8260E390u, 0x826102B0u, 0x82610380u,
                       0x82610450u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
    fake(
        0x825D2C10, +[](PPCContext& c, uint8_t*) { c.r3 = 0x83E70000; });
    fake(
        0x82673768, +[](PPCContext& c, uint8_t*) { c.r3 = 0x40; });
  }
  static constexpr uint32_t kScene = 0x83E60000;
  static constexpr uint32_t kSceneTable = 0x83E61000;
  std::vector<uint32_t> loaded;
};

TEST_F(WalkerEnterTest, ItemsOnceInOrderEmitterSlotsAndConsecutiveBlocks) {
  put_u32(kScene + 36, 3);
  put_u32(kScene + 16, 0x1000);
  // This is word 56 of the crowd record. Entering the scene has to clear it so that the next crowd
  // set-up runs in full.
  put_u32(0x82E4C268, 1);
  ctx.r3 = kScene;
  sub_8260CB90(ctx, base);
  ASSERT_EQ(loaded.size(), 140u);
  // Item i must be the i-th one loaded; together with the count of 140 this rules out gaps and
  // repeats.
  for (uint32_t i = 0; i < 140; ++i) EXPECT_EQ(loaded[i], i);
  EXPECT_EQ(u32(kScene + 24), 0x02553810u);
  EXPECT_EQ(u32(kScene + 28), 0x0002A360u);
  // Slot 3's emitter pool words.
  EXPECT_EQ(u32(0x839866B0), 0x83E70000u);
  EXPECT_EQ(u32(0x839866B8), 512u);
  EXPECT_EQ(u32(0x839866D4), 1u);
  // The cursor after the first commit and the emitter lists.
  const uint32_t before = 0x1000 + 0x2A360 + 0x40;
  EXPECT_EQ(u32(0x83986084), before);
  // The blocks follow each other without a gap: 8832 bytes for the first, then 1472 for the
  // second, after which the cursor stands at the end of both.
  EXPECT_EQ(u32(0x83986088), before + 8832);
  EXPECT_EQ(u32(kScene + 16), before + 8832 + 1472);
  EXPECT_EQ(u32(0x82E4C268), 0u);
  EXPECT_EQ(u32(0x82E4B9D4), kScene);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

TEST_F(WalkerSceneTest, PropGroupFadeTableAndScriptedSceneModels) {
  put_f32(0x821CE4BC, 0.5f);
  put_f32(0x823E9434, 0.0f);
  put_u32(0x82E4BB30, 0x83E09000);
  // The table at 0x834BE7E0 has 141 entries of 16 bytes, 2256 in all, which ends exactly here. A
  // loop running one entry too far would overwrite this word.
  put_u32(0x834BF0B0, 0xDEADBEEF);  // the word after the table
  put_u32(kScene + 4, 0x83E0A000);
  fake(
      0x825B1990, +[](PPCContext& c, uint8_t*) { c.r3 = 0x300; });
  std::vector<std::pair<uint32_t, uint32_t>> models;
  fake(0x825A5530,
       [&](PPCContext& c, uint8_t*) { models.emplace_back(uint32_t(c.r3), uint32_t(c.r4)); });
  ctx.r3 = kScene;
  sub_8260F9B0(ctx, base);
  EXPECT_FLOAT_EQ(f32(0x83E09000), 0.5f);
  EXPECT_FLOAT_EQ(f32(0x834BE7E0), 0.0f);
  // Entry k holds k times the 0.5 step, so the last one, 140, holds 70.
  EXPECT_FLOAT_EQ(f32(0x834BE7E0 + 16 * 140), 70.0f);
  EXPECT_EQ(u32(0x834BF0B0), 0xDEADBEEFu);
  // At 40 bytes an item, 4360 is item 109 and 4400 is item 110. The models are the ones the frame
  // update poses in scenes 87 and 104.
  EXPECT_EQ(models, (std::vector<std::pair<uint32_t, uint32_t>>{{0x82E4BB80, 0x83E0A000 + 4360},
                                                                {0x82E4BCD0, 0x83E0A000 + 4400}}));
  EXPECT_TRUE(called(kFakeSlot));  // the group's bytes committed

  // One recorder serves the three calls below, so the list also fixes which asset belongs to which
  // call.
  std::vector<uint32_t> assets;
  fake(0x825A5678, [&](PPCContext& c, uint8_t*) {
    assets.push_back(uint32_t(c.r4));
    EXPECT_EQ(uint32_t(c.r5), 0u);
  });
  sub_826102B0(ctx, base);
  sub_82610380(ctx, base);
  sub_82610450(ctx, base);
  EXPECT_EQ(assets, (std::vector<uint32_t>{782, 780, 786}));
}

}  // namespace
}  // namespace velra::test
