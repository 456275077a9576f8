// The line-object scene's update hub (its steps in order, the instance-set
// step skipped in view mode 3 and during event 0, the timed track hidden by
// the group's view or event 6), its draw pair, and the element pass drawing
// an element twice when a special record names it and the skip table does
// not.
#include <algorithm>

#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

// Runs the scene's update hub, its draw pair and its element pass with the callees replaced by
// fakes that log their name and arguments. The hub test compares the whole log per case, so a
// missing, extra or reordered step fails. The element pass is checked by counting draws per
// element index, since an element can be drawn both by its records and by the default loop.
class LineObjectHubTest : public LineObjectCallsFixture {
 protected:
  void SetUp() override {
    LineObjectCallsFixture::SetUp();
    slot(kSceneTable, 17, "draw method");
    for (const auto& [address, name] : {std::pair{0x82621200u, "water"},
                                        {0x82620A38u, "elements"},
                                        {0x82622330u, "fades"},
                                        {0x825A4818u, "evaluate"},
                                        {0x825A4798u, "items"},
                                        {0x82621B30u, "composite"},
                                        {0x825AE108u, "track"},
                                        {0x826230F8u, "records"},
                                        {0x82622FB8u, "composite props"}}) {
      log(address, name);
    }
    // The fake reads the member when it is called, so a case can change the group's answer after
    // SetUp.
    fake(0x82611FA0, [this](PPCContext& c, uint8_t*) { c.r3 = group; });
  }
  uint32_t group = 0;
};

TEST_F(LineObjectHubTest, HubRunsItsStepsInOrder) {
  struct Case {
    uint32_t view_mode, location, active, id, group;
    const char* set_step;  // nullptr: none
    bool track;
  };
  // The first two rows run the set step by its two routines. Row three has view mode 3 and row
  // four has event 0 running, and both drop the step; row one also has event id 0, but not active,
  // and keeps it. Event 6 and a nonzero group drop only the track.
  const Case cases[] = {
      {0, 4, 0, 0, 0, "evaluate 82E52C18", true},
      {1, 5, 0, 0, 0, "items 82E52C18", true},
      {3, 4, 0, 0, 0, nullptr, true},
      {0, 4, 1, 0, 0, nullptr, true},
      {0, 4, 1, 6, 0, "evaluate 82E52C18", false},
      {2, 4, 0, 0, 1, "evaluate 82E52C18", false},
  };
  // The second case is the one whose location differs from this 4, and the one that expects the
  // items routine.
  put_u32(kScene + 32, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.view_mode << " " << c.location << " " << c.active << " "
                                      << c.id << " " << c.group);
    put_u32(0x82E2DDD8, c.view_mode);
    put_u32(0x82E2DDD0, c.location);
    event(c.active, c.id);
    group = c.group;
    calls.clear();
    ctx.r3 = kScene;
    sub_82620418(ctx, base);
    const std::string s = fmt::format(" {:X}", kScene);
    // These four steps run in every case; only the set step and the track are conditional below.
    std::vector<std::string> expected = {"draw method" + s, "water" + s, "elements" + s,
                                         "fades" + s};
    if (c.set_step != nullptr) expected.push_back(c.set_step);
    expected.push_back("composite" + s);
    if (c.track) expected.push_back("track 82E52C3C");
    expected.push_back("records" + s);
    expected.push_back("composite props" + s);
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(LineObjectHubTest, DrawPairRunsTheOffscreenPassThenTheScenesPasses) {
  log(0x82623978, "offscreen");
  log(0x82621C18, "passes");
  ctx.r3 = kScene;
  sub_826200B0(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("offscreen {:X}", kScene),
                                             fmt::format("passes {:X}", kScene)}));
}

TEST_F(LineObjectHubTest, ElementPassDrawsARecordsElementTwiceUnlessSkipped) {
  for (uint32_t k = 0; k < 78; ++k) put_u32(0x82B77200 + 4 * k, 9);    // only element 9 is skipped
  for (uint32_t k = 0; k < 8; ++k) put_u32(0x82E52798 + 16 * k, 500);  // never reached
  // Records for elements 5 (twice: both match) and 9 (skipped): the test
  // answers 1, so the +8 routine runs.
  for (const auto& [k, index] : {std::pair{0u, 5u}, {4u, 5u}, {6u, 9u}}) {
    // A record is four words: the element index, the test routine, the draw for an answer of 1 and
    // the draw for the other answer.
    put_u32(0x82E52798 + 16 * k, index);
    put_u32(0x82E52798 + 16 * k + 4, 0x826209F8);
    put_u32(0x82E52798 + 16 * k + 8, 0x826208E8);
    put_u32(0x82E52798 + 16 * k + 12, 0x82620818);
  }
  cut(1, 3);
  std::vector<uint32_t> drawn;
  // Turns an element address back into its index by the 40-byte stride: kItems + 200 gives 5.
  // Record draws and default draws share it, so both land in one list.
  const auto record_draw = [&drawn](PPCContext& c, uint8_t*) {
    drawn.push_back((guest::r32(c.r3) - kItems) / 40);
  };
  fake(0x826208E8, record_draw);
  fake(0x82620818, std::function<void(PPCContext&, uint8_t*)>(
                       [](PPCContext&, uint8_t*) { ADD_FAILURE() << "the test answered 1"; }));
  fake(0x825B4458, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r5), 0u);
    record_draw(c, b);
  });
  for (uint32_t i = 0; i < 141; ++i) put_u32(item(i) + 20, 1000 + i);
  ctx.r3 = kScene;
  // A nonzero r5 on entry, so the check for 0 in the default draw shows that the pass sets the
  // argument itself.
  ctx.r5 = 0x77;
  sub_82620A38(ctx, base);
  // The default loop draws 141 elements less the skipped element 9, which is 140, and the three
  // records add one draw each.
  EXPECT_EQ(drawn.size(), 140u + 3u);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 5u), 3) << "two records and the default draw";
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 9u), 1) << "its record only";
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 140u), 1);
  EXPECT_EQ(u16(item(5) + 8), 1u) << "no table row: draw pass 1";
}

}  // namespace
}  // namespace velra::test
