// The poolside draw hub: its order of draws, the view mode that skips the
// instance draw, the props the presentation state and event tests ask for,
// and its two render-queue commands.
#include <map>
#include <vector>

#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kHubScene = 0x83EA1000;
constexpr uint32_t kHubVtable = 0x83EA1100;
constexpr uint32_t kHubItems = 0x83EA2000;
constexpr uint32_t kHubItemArgs = 0x83EA3000;
constexpr uint32_t kHubItemVtable = 0x83EA3100;
constexpr uint32_t kHubPropVtable = 0x83EA3200;
constexpr uint32_t kHubSceneMethod = 0x82A74400, kHubItemMethod = 0x82A74404,
                   kHubPropMethod = 0x82A74408;
constexpr uint32_t kInstanceDraw = 0x825A4798, kPropDraw = 0x825A6F18, kPointTest = 0x825F3CC0,
                   kQuadTest = 0x825F3E30, kLateTest = 0x825F4410, kDrawEntry = 0x825B4D90,
                   kCodeTest = 0x82532CB8, kOwnQueue = 0x82531F68;
// Of the props checked here this is the one whose flag word at +28 is watched. Counted from
// 0x82E3AE80 in steps of 336 bytes it is number 5, with 0x82E3B3C0 as number 4 and 0x82E3B660 as
// number 6.
constexpr uint32_t kFlaggedProp = 0x82E3B510;

struct HubCall {
  uint32_t routine, r3, r4;
  bool operator==(const HubCall&) const = default;
};

// Runs the draw hub over faked draws and tests. The draws log r3 and r4, while the tests log zeros
// and return whatever the answers map holds for them.
class PoolsideSceneHubTest : public RenderQueueTest {
 protected:
  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
    put_u32(kHubScene, kHubVtable);
    put_u32(kHubVtable + 0x44, kHubSceneMethod);
    put_u32(0x82E3AE64, kHubItems);
    put_u32(0x82E3AE68, kHubItemArgs);
    // Two queue items, 140 bytes apart, each with one argument word in a separate array. The hub
    // has to step both arrays together.
    put_u32(0x82E3AE78, 2);
    for (uint32_t i = 0; i < 2; ++i) {
      put_u32(kHubItems + 140 * i, kHubItemVtable);
      put_u32(kHubItemArgs + 4 * i, 0x500 + i);
    }
    put_u32(kHubItemVtable + 0x14, kHubItemMethod);
    put_u32(kFlaggedProp, kHubPropVtable);
    put_u32(kFlaggedProp + 28, 0);
    put_u32(kHubPropVtable + 4, kHubPropMethod);
    // The table of listed presentation codes: 40, 41 and 42.
    for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7FDC4 + 4 * k, 40 + k);
    put_f32(0x821CE5A0, 3.0f);
    put_f32(0x821CE4BC, 4.0f);
    for (const uint32_t r :
         {0x825EB1B0u, kInstanceDraw, 0x825EC7F0u, 0x825AE108u, 0x825F1A00u, 0x825F2200u, kPropDraw,
          0x825F3800u, kDrawEntry, 0x825E7868u, 0x825A75D0u, 0x825EB6C8u, 0x825F06A8u, 0x825F1298u,
          kOwnQueue, kHubSceneMethod, kHubItemMethod}) {
      fake(r, [this, r](PPCContext& c, uint8_t*) {
        calls.push_back({r, r32(c.r3), r32(c.r4)});
        // The flag is sampled at the moment of the draw entry, because the hub's final state would
        // not show whether it was set around the draw.
        if (r == kDrawEntry) flag_at_entry.push_back(u32(kFlaggedProp + 28));
      });
    }
    for (const uint32_t r : {kPointTest, kQuadTest, kLateTest, kCodeTest, kHubPropMethod}) {
      fake(r, [this, r](PPCContext& c, uint8_t*) {
        calls.push_back({r, 0, 0});
        // A routine without an entry in answers returns 0, since the map's index operator creates
        // a zero.
        c.r3 = answers[r];
      });
    }
  }
  // Empties both logs but keeps answers, so a test sets its answers before calling this and can
  // run twice with the same ones.
  void run() {
    calls.clear();
    flag_at_entry.clear();
    ctx.r3 = kHubScene;
    sub_825E6D40(ctx, base);
  }
  bool called(uint32_t routine, uint32_t r3) const {
    for (const HubCall& c : calls)
      if (c.routine == routine && c.r3 == r3) return true;
    return false;
  }
  std::vector<HubCall> calls;
  std::vector<uint32_t> flag_at_entry;
  std::map<uint32_t, uint32_t> answers;
};

// The first run checks the head of the draw order in full. The second must then equal the first
// with a single call removed, which covers the tail as well without listing it.
TEST_F(PoolsideSceneHubTest, ViewModeThreeSkipsOnlyTheInstanceDraw) {
  put_u32(0x82E2DDD8, 0);
  run();
  std::vector<HubCall> full = calls;
  const std::vector<HubCall> head = {
      {kHubSceneMethod, kHubScene, 0},    {0x825EB1B0, kHubScene, 0},
      {kInstanceDraw, 0x82E3ABA0, 0},     {0x825EC7F0, 0x83C676D0, 0},
      {0x825AE108, 0x82E3ABE8, 0},        {0x825AE108, 0x82E3AC9C, 0},
      {0x825F1A00, kHubScene, 0},         {0x825F2200, kHubScene, 0},
      {kHubItemMethod, kHubItems, 0x500}, {kHubItemMethod, kHubItems + 140, 0x501}};
  // Stops the test before the range below could reach past the end of a shorter log.
  ASSERT_GE(full.size(), head.size());
  EXPECT_EQ(std::vector<HubCall>(full.begin(), full.begin() + head.size()), head);
  put_u32(0x82E2DDD8, 3);
  run();
  // Index 2 is the instance draw in the head list above.
  full.erase(full.begin() + 2);
  EXPECT_EQ(calls, full);
}

TEST_F(PoolsideSceneHubTest, QueuesTheModelObjectsLastAndTheQueuedPropsEarlyInListFive) {
  run();
  const auto list = record(5);
  // next and begin are guest addresses, and the list holds 4-byte pointers to its entries; hence
  // the division.
  ASSERT_EQ((uint32_t{list.next} - list.begin) / 4, 2u);
  const uint32_t first = u32(list.begin), second = u32(list.begin + 4);
  // An entry starts with its key word, followed by the routine at +4 and the scene that the
  // routine is given at +8.
  EXPECT_EQ(u32(first), 0xFFFFFFFFu);
  EXPECT_EQ(u32(first + 4), 0x825F0130u);
  EXPECT_EQ(u32(first + 8), kHubScene);
  EXPECT_EQ(u32(second), 0x80000000u);
  EXPECT_EQ(u32(second + 4), 0x825E89C0u);
  EXPECT_EQ(u32(second + 8), kHubScene);
  EXPECT_EQ(uint32_t{record(0).requests}, 32u);
}

TEST_F(PoolsideSceneHubTest, PropsFollowThePresentationCodeAndTheEventTests) {
  struct Case {
    const char* name;
    uint8_t flag;
    uint16_t code;
    uint32_t point, quad, prop_method, late;
    bool first, fourth, flagged, sixth;
  };
  // A listed code counts only with the flag at exactly 1; flag 2 draws nothing. The flagged prop
  // needs a yes from both the quad test and its own method. In the last case the method says yes
  // while the quad test says no, and the prop stays undrawn.
  const Case cases[] = {
      {"code listed, flag 1", 1, 42, 0, 0, 0, 0, true, false, false, false},
      {"code listed, flag 2", 2, 42, 0, 0, 0, 0, false, false, false, false},
      {"code not listed", 1, 43 + 1, 0, 0, 0, 0, false, false, false, false},
      {"point events", 0, 0, 1, 0, 0, 0, false, true, false, false},
      {"quad events, prop says no", 0, 0, 0, 1, 0, 0, false, false, false, false},
      {"quad events, prop says yes", 0, 0, 0, 1, 1, 0, false, false, true, false},
      {"late events", 0, 0, 0, 0, 1, 1, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x833B4C68, c.flag);
    put_u16(0x833B4C6E, c.code);
    answers = {{kPointTest, c.point},
               {kQuadTest, c.quad},
               {kHubPropMethod, c.prop_method},
               {kLateTest, c.late},
               {kCodeTest, 1}};
    // Cleared for each case so that a 1 seen at a draw entry was set during that run.
    put_u32(kFlaggedProp + 28, 0);
    run();
    EXPECT_EQ(called(kPropDraw, 0x82E3AE80), c.first);
    EXPECT_EQ(called(kPropDraw, 0x82E3B3C0), c.fourth);
    EXPECT_EQ(called(kPropDraw, kFlaggedProp), c.flagged);
    EXPECT_EQ(called(kPropDraw, 0x82E3B660), c.sixth);
    // The flagged prop brings two draw entries, both with its flag word at 1. The other cases
    // reach the draw entry not at all.
    const std::vector<uint32_t> flags =
        c.flagged ? std::vector<uint32_t>{1, 1} : std::vector<uint32_t>{};
    EXPECT_EQ(flag_at_entry, flags);
    EXPECT_FALSE(called(kOwnQueue, 0)) << "the code test answered 1";
  }
}

TEST_F(PoolsideSceneHubTest, ACodeTestOfZeroSetsTheTwoFloatsAndQueuesTheOwnEntry) {
  answers = {{kCodeTest, 0}};
  put_f32(0x82B8CCDC, 0.0f);
  run();
  // The two floats are copied from 0x821CE5A0 and 0x821CE4BC. The own entry has to be the last
  // call of the hub.
  EXPECT_EQ(f32(0x82B8CCDC), 3.0f);
  EXPECT_EQ(f32(0x82B8CD54), 4.0f);
  EXPECT_EQ(calls.back().routine, kOwnQueue);
}

TEST_F(PoolsideSceneHubTest, TheSlideTestWantsCode175InEventOrGameMode) {
  struct Case {
    uint8_t flag, game_mode;
    uint16_t code;
    uint32_t r3;
  };
  // Code 175 needs either flag 1 or game mode 2. The last case has both values nonzero but
  // swapped, flag 2 and mode 1, and is refused.
  for (const Case& c : {Case{1, 0, 175, 1}, Case{0, 2, 175, 1}, Case{0, 0, 175, 0},
                        Case{1, 0, 174, 0}, Case{2, 1, 175, 0}}) {
    put_u8(0x833B4C68, c.flag);
    put_u8(0x833B851B, c.game_mode);
    put_u16(0x833B4C6E, c.code);
    sub_825E77A8(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c.r3) << int{c.flag} << " " << int{c.game_mode} << " " << c.code;
  }
}

}  // namespace
}  // namespace velra::test
