// The item captures of the walker scene and the creature location, and the
// walker's view pass: which captures run, what a refused second stage
// leaves, the items each draws.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Track word 28484 and the item array are reached through pointers the fixture stores, while the
// timing and location words sit at fixed addresses.
constexpr uint32_t kScene = 0x83E00000;
constexpr uint32_t kItems = 0x83E10000;
constexpr uint32_t kTable = 0x83E0F000;
constexpr uint32_t kTracks = 0x83E20000;

// Writes second-stage requests, captures and item draws into one list of events, so a test can
// check what was drawn and in what order.
class WalkerPassesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(
        kCodeBase + 0x100, +[](PPCContext&, uint8_t*) {});
    // Scene and items share this table of empty methods, so a call through any of its 32 slots
    // does nothing.
    for (uint32_t s = 0; s < 32; ++s) put_u32(kTable + 4 * s, kCodeBase + 0x100);
    put_u32(kScene, kTable);
    put_u32(kScene + 4, kItems);
    for (uint32_t i = 0; i < 140; ++i) put_u32(kItems + 40 * i, kTable);
    put_u32(0x839BC490, kTracks);
    // r5 is printed as a signed number so that a request without a camera reads as -1. The answer
    // comes from `second_result`, with which a test can refuse the stage.
    fake(0x8254C590, [this](PPCContext& c, uint8_t*) {
      events.push_back("second " + std::to_string(int32_t(c.r5)));
      c.r3 = second_result;
    });
    fake(0x8254C988, [this](PPCContext& c, uint8_t*) {
      events.push_back("capture " + std::to_string(uint32_t(c.r4)));
    });
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      events.push_back("item " + std::to_string((uint32_t(c.r3) - kItems) / 40));
    });
    for (uint32_t a : {0x8254C438u, 0x82546658u, 0x8260C9B0u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
    // Numbers the four capture textures, so that "capture 3" in the events names the word it came
    // from.
    put_u32(0x83985F20, 1);
    put_u32(0x83985F24, 2);
    put_u32(0x83985EA4, 3);
    put_u32(0x83985EA8, 4);
    // The walker list becomes items 100 to 110. The creature list becomes 43, 44 and then 62 to
    // 75.
    for (uint32_t k = 0; k < 11; ++k) put_u32(0x82B792DC + 4 * k, 100 + k);
    for (uint32_t k = 0; k < 16; ++k) put_u32(0x82B79E68 + 4 * k, k < 2 ? 43 + k : 60 + k);
  }
  std::vector<std::string> captures() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("capture", 0) == 0) out.push_back(e);
    return out;
  }
  std::vector<std::string> events;
  uint32_t second_result = 1;
};

TEST_F(WalkerPassesTest, CapturesByTimingWordLocationAndTrack) {
  struct Case {
    uint32_t timing, code, track;
    std::vector<std::string> expected;
  };
  // With timing 0 just the first capture runs. With timing 1 each has its own condition: code 19
  // for the first and a nonzero track word for the second, so both, one or none can run.
  const Case cases[] = {
      {0, 0, 1, {"capture 1"}},
      {1, 19, 1, {"capture 1", "capture 2"}},
      {1, 18, 1, {"capture 2"}},
      {1, 19, 0, {"capture 1"}},
      {1, 5, 0, {}},
  };
  for (const Case& c : cases) {
    events.clear();
    put_u32(0x82E2DD24, c.timing);
    put_u32(0x82E2DDD0, c.code);
    put_u32(kTracks + 28484, c.track);
    ctx.r3 = kScene;
    sub_8260EA38(ctx, base);
    EXPECT_EQ(captures(), c.expected) << c.timing << " " << c.code << " " << c.track;
  }
  // Both captures draw the 11 listed items; the second asks for camera 6.
  events.clear();
  // The timing word is still 1 from the last case, so these two values make both captures run.
  put_u32(0x82E2DDD0, 19);
  put_u32(kTracks + 28484, 1);
  ctx.r3 = kScene;
  sub_8260EA38(ctx, base);
  EXPECT_EQ(events[0], "second -1");
  EXPECT_EQ(std::count(events.begin(), events.end(), "second 6"), 1);
  // Item 110 is the end of the list, so two draws of it show that both captures got through the
  // whole list.
  EXPECT_EQ(std::count(events.begin(), events.end(), "item 110"), 2);
}

TEST_F(WalkerPassesTest, RefusedSecondStageDrawsNothingAndKeepsTheTexture) {
  // Both captures still ask for their second stage, but a 0 answer must end each before any item
  // or texture copy.
  second_result = 0;
  put_u32(0x82E2DD24, 1);
  put_u32(0x82E2DDD0, 19);
  put_u32(kTracks + 28484, 1);
  ctx.r3 = kScene;
  sub_8260EA38(ctx, base);
  EXPECT_EQ(events, (std::vector<std::string>{"second -1", "second 6"}));
}

TEST_F(WalkerPassesTest, CreatureCapturesAddItem19InViewModeOneAndHideTrackItems) {
  bool hide = false;
  fake(0x82607610, [&](PPCContext& c, uint8_t*) { c.r3 = hide ? 1 : 0; });
  struct Case {
    uint32_t view_mode;
    bool hide;
    bool item19;
    bool item43;
  };
  // Item 19 follows the view mode alone. Hiding takes away item 43 but not 75, the last in the
  // same list, so just part of the list is hidden.
  for (const Case& c :
       {Case{1, false, true, true}, Case{0, false, false, true}, Case{1, true, true, false}}) {
    events.clear();
    hide = c.hide;
    put_u32(0x82E2DD24, 0);
    put_u32(0x82E2DDD8, c.view_mode);
    ctx.r3 = kScene;
    sub_826087E0(ctx, base);
    EXPECT_EQ(std::count(events.begin(), events.end(), "item 19"), c.item19 ? 1 : 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "item 43"), c.item43 ? 1 : 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "item 75"), 1);
    EXPECT_EQ(captures(), (std::vector<std::string>{"capture 3"}));
  }
}

TEST_F(WalkerPassesTest, ViewPassDrawsItem85OnlyInEventZero) {
  std::vector<uint32_t> drawn;
  fake(0x825B3F78,
       [&](PPCContext& c, uint8_t*) { drawn.push_back((uint32_t(c.r3) - kItems) / 40); });
  // These counters run over all three cases: each pass makes one holder call, one flush and four
  // jobs, whether or not item 85 is drawn.
  int holder = 0, flushes = 0, jobs = 0;
  fake(0x825BA400, [&](PPCContext&, uint8_t*) { ++holder; });
  fake(0x827571F8, [&](PPCContext&, uint8_t*) { ++flushes; });
  fake(0x8248F500, [&](PPCContext&, uint8_t*) { ++jobs; });
  for (uint32_t a : {0x8254F040u, 0x825B3A78u, 0x8254F378u, 0x8254FBF0u, 0x8254FD08u, 0x825B49E8u,
                     0x8275A6E0u}) {
    fake(
        a, +[](PPCContext&, uint8_t*) {});
  }
  struct Case {
    uint32_t active, id;
    bool item85;
  };
  // Item 85 needs an active event whose id is 0. An id of 0 without an active event is not enough.
  for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
    drawn.clear();
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.id);
    ctx.r3 = kScene;
    sub_8260F390(ctx, base);
    EXPECT_EQ(drawn, c.item85 ? std::vector<uint32_t>{85} : std::vector<uint32_t>{});
    EXPECT_EQ(u16(kItems + 40 * 85 + 8), 0u);
  }
  EXPECT_EQ(holder, 3);
  EXPECT_EQ(flushes, 3);
  EXPECT_EQ(jobs, 12);
}

}  // namespace
}  // namespace velra::test
