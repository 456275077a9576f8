// The line-object scene's queued draws: the composite entry that chooses its
// screen texture whether or not it is queued, the late draw that refuses a
// ring with 15 free bytes and gives back the bytes of an entry whose list is
// full, the composite props' submission by location code, and the second
// prop of their two callbacks.
#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

class LineObjectQueueTest : public LineObjectCallsFixture {
 protected:
  void SetUp() override {
    LineObjectCallsFixture::SetUp();
    log(0x826136D8, "highlighted");
  }
  game::render_helpers::RenderQueueEntry& entry(int list, uint32_t n = 0) {
    return guest::at<game::render_helpers::RenderQueueEntry>(base, u32(record(list).begin + 4 * n));
  }
};

TEST_F(LineObjectQueueTest, CompositeEntryChoosesTheFirstScreenTextureQueuedOrNot) {
  put_u32(0x83986248, 0x11110000);
  ctx.r3 = kScene;
  sub_82621A48(ctx, base);
  EXPECT_EQ(u32(0x83986250), 0x11110000u);
  ASSERT_EQ(record(3).next, record(3).begin + 4);
  EXPECT_EQ(entry(3).callback, 0x826213B0u);
  EXPECT_EQ(entry(3).argument, kScene);
  EXPECT_EQ(entry(3).flags, 0xFFFFu);
  EXPECT_EQ(entry(3).key, 0u);

  lay_out(8);  // a ring that cannot take the entry
  put_u32(0x83986248, 0x22220000);
  ctx.r3 = kScene;
  sub_82621A48(ctx, base);
  EXPECT_EQ(u32(0x83986250), 0x22220000u);
  EXPECT_EQ(record(3).next, record(3).begin);
}

TEST_F(LineObjectQueueTest, LateDrawHighlightsItemNinetyOneAndQueuesThePairOnList80) {
  ctx.r3 = kScene;
  sub_82625A20(ctx, base);
  EXPECT_EQ(calls, std::vector<std::string>{fmt::format("highlighted {:X}", item(91))});
  ASSERT_EQ(record(5).next, record(5).begin + 4);
  EXPECT_EQ(entry(5).callback, 0x82624C90u);
  EXPECT_EQ(entry(5).argument, kScene);
  EXPECT_EQ(entry(5).flags, 0xFFFFu);
  EXPECT_EQ(entry(5).word14, 0u);
  EXPECT_EQ(entry(5).key, 0u);
}

TEST_F(LineObjectQueueTest, LateDrawRefusesFifteenFreeBytesAndReturnsTheBytesOfAFullList) {
  lay_out(0x40);
  record(0).next = kArena + 0x40 - 15;
  ctx.r3 = kScene;
  sub_82625A20(ctx, base);
  EXPECT_EQ(record(0).requests, 16u);
  EXPECT_EQ(record(0).next, kArena + 0x40 - 15);
  EXPECT_EQ(record(5).next, record(5).begin);
  EXPECT_EQ(calls.size(), 1u) << "the highlighted draw comes first all the same";

  lay_out(0x40, 0);  // lists without a slot
  ctx.r3 = kScene;
  sub_82625A20(ctx, base);
  EXPECT_EQ(record(0).next, kArena);
  EXPECT_EQ(record(0).requests, 16u);
}

TEST_F(LineObjectQueueTest, CompositePropsTakeTheLocalCallbackForTheTimingBlocksLocation) {
  put_u32(0x82E2DDD0, 0xFFFFFFF3);
  for (const auto& [code, callback] : {std::pair{0xFFFFFFF3u, 0x82622C90u}, {13u, 0x82622C08u}}) {
    lay_out();
    put_u32(kScene + 32, code);
    ctx.r3 = kScene;
    sub_82622FB8(ctx, base);
    ASSERT_EQ(record(5).next, record(5).begin + 4);
    EXPECT_EQ(entry(5).callback, callback);
    EXPECT_EQ(entry(5).argument, kScene);
  }
}

TEST_F(LineObjectQueueTest, CompositeCallbacksDrawTheSecondPropOnlyWhenShown) {
  // The camera presets are the engine's direct calls; the composites follow them.
  put_u32(kScene + 36, 1);
  log(0x825B07E8, "draw");
  log(0x825B0B30, "publishing draw");
  uint32_t group = 0;
  fake(0x82611FA0, [&group](PPCContext& c, uint8_t*) { c.r3 = group; });
  struct Case {
    uint32_t group, active, id;
    bool second;
  };
  const Case cases[] = {{1, 0, 0, true}, {0, 1, 6, true}, {0, 1, 5, false}, {0, 0, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.group << " " << c.active << " " << c.id);
    group = c.group;
    event(c.active, c.id);
    calls.clear();
    ctx.r4 = kScene;
    sub_82622C08(ctx, base);
    std::vector<std::string> expected = {"draw 82E52D20"};
    if (c.second) expected.push_back("draw 82E52D54");
    EXPECT_EQ(calls, expected);

    calls.clear();
    ctx.r4 = kScene;
    sub_82622C90(ctx, base);
    expected = {"publishing draw 82E52D20"};
    if (c.second) expected.push_back("publishing draw 82E52D54");
    EXPECT_EQ(calls, expected);
  }
}

}  // namespace
}  // namespace velra::test
