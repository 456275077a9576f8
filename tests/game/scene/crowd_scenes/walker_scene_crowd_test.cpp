// The walker crowd: which path each walker follows, the lazy and repeated
// set-ups, the heading controller's turn, resting and reacting, the choice
// of the next point, the place on a segment and the calls.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The crowd record is filled by offset: +0 and +16 hold two reference positions, +32 the walker
// array, +36 the walker count, +40 and +44 the path records and their count, and +56 a word that
// is 1 once the set-up has run.
constexpr uint32_t kCrowd = 0x82E4C230;
constexpr uint32_t kWalkers = 0x83E00000;  // fixture walker array
constexpr uint32_t kPaths = 0x83E10000;    // fixture path records
constexpr uint32_t kPoints = 0x83E11000;
constexpr uint32_t kLists = 0x83E12000;
constexpr uint32_t kCounts = 0x83E13000;
constexpr uint32_t kListData = 0x83E14000;

// Points the crowd at the fixture walkers and replaces the random source and the sound call, so a
// test can script each draw and see which sound ids were asked for.
class WalkerCrowdTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_u32(kCrowd + 32, kWalkers);
    // Draws come off the front of `randoms` in order and an empty queue gives 0. A test therefore
    // lists just the draws whose value matters: with {305} the first draw is 305 and later ones
    // are 0.
    fake(0x8273FA10, [this](PPCContext& c, uint8_t*) {
      c.r3 = randoms.empty() ? 0 : randoms.front();
      if (!randoms.empty()) randoms.erase(randoms.begin());
    });
    fake(0x82668FB8, [this](PPCContext& c, uint8_t*) { sounds.push_back(uint32_t(c.r3)); });
    for (uint32_t a : {0x825C0578u, 0x825C0658u, 0x825C04B0u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
  }
  // Walker records are 320 bytes apart, so walker 2 starts at kWalkers + 640.
  uint32_t walker(uint32_t i) const { return kWalkers + 320 * i; }
  // A path of `n` points on the x axis at 10 apart, each point's neighbours
  // given by `lists`.
  void path(const std::vector<std::vector<uint32_t>>& lists) {
    // Path words +16 and +20, the from and to points a walker starts with, are not written here; a
    // test that depends on them sets them after this call.
    put_u32(kPaths, kPoints);
    put_u32(kPaths + 4, static_cast<uint32_t>(lists.size()));
    put_u32(kPaths + 8, kLists);
    put_u32(kPaths + 12, kCounts);
    // The neighbour lists lie end to end in kListData. For {{1}, {0, 2}, {1}} they start at +0, +4
    // and +12. An empty list takes no room and shares its address with the next one, so its count
    // alone tells them apart.
    uint32_t data = kListData;
    for (uint32_t p = 0; p < lists.size(); ++p) {
      // Only x is written. Point 2 gets x 20, and y and z keep what the memory held, which lets a
      // test move a point off the axis after this call.
      put_f32(kPoints + 16 * p, 10.0f * p);
      put_u32(kLists + 4 * p, data);
      put_u32(kCounts + 4 * p, static_cast<uint32_t>(lists[p].size()));
      for (uint32_t n : lists[p]) {
        put_u32(data, n);
        data += 4;
      }
    }
    put_u32(walker(0) + 260, kPaths);
  }
  // Puts x and z of both references at 1000, about 1414 from the origin and far beyond the points
  // used here, which end at x 20.
  void references_far() {
    for (uint32_t k = 0; k < 2; ++k) {
      put_f32(kCrowd + 16 * k, 1000.0f);
      put_f32(kCrowd + 16 * k + 8, 1000.0f);
    }
  }
  std::vector<uint32_t> randoms;
  std::vector<uint32_t> sounds;
};

TEST_F(WalkerCrowdTest, WalkersTakePathsByRemainderAndNoPathsGiveNone) {
  struct Case {
    uint32_t paths;
    std::vector<uint32_t> expected;  // path record numbers
  };
  // Walker i gets path i % paths: with 3 paths walker 7 takes record 1. With no paths there is no
  // remainder to take and each walker is handed a null path.
  const Case cases[] = {
      {3, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},
      {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // The length of `got` is the number of walkers seen so far, so comparing r3 with that walker's
    // address also proves that they are set up in array order.
    fake(0x826112B0, [&](PPCContext& x, uint8_t*) {
      EXPECT_EQ(uint32_t(x.r3), walker(static_cast<uint32_t>(got.size())));
      got.push_back(uint32_t(x.r8));
    });
    // The call leaves 1 in this word. Without clearing it, the second case would take the repeated
    // set-up instead of the first one.
    put_u32(kCrowd + 56, 0);
    put_u32(kCrowd + 36, 10);
    put_u32(kCrowd + 44, c.paths);
    put_u32(kCrowd + 40, kPaths);
    ctx.r3 = kCrowd;
    ctx.r4 = 0x83E20000;
    sub_82611B50(ctx, base);
    ASSERT_EQ(got.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
      // The expected list is empty when there are no paths, so the count is tested before
      // indexing. Path records are 24 bytes apart.
      const uint32_t want = c.paths == 0 ? 0 : kPaths + 24 * c.expected[i];
      EXPECT_EQ(got[i], want) << c.paths << " walker " << i;
    }
    EXPECT_EQ(u32(kCrowd + 56), 1u);
    EXPECT_EQ(u32(0x83C81160 + 16), 23u);
  }
}

TEST_F(WalkerCrowdTest, RepeatedSetUpRestartsSegmentsAtTheirToPoint) {
  path({{1}, {0}, {1}});
  // The start segment runs from point 0 at x 0 to point 2 at x 20. That gives the expected length
  // of 20 and, since the walker restarts at the to point, a position of x 20.
  put_u32(kPaths + 16, 0);
  put_u32(kPaths + 20, 2);
  put_u32(kCrowd + 56, 1);
  put_u32(kCrowd + 36, 1);
  put_u32(walker(0) + 160, 0x83C81160);
  // The old state differs from every result checked below: the segment is reversed, the rest is 5
  // and word 256 is 2. A field the repeated set-up failed to rewrite would show.
  put_u32(walker(0) + 264, 1);
  put_u32(walker(0) + 268, 0);
  put_u32(walker(0) + 280, 5);
  put_f32(walker(0) + 256, 2.0f);
  ctx.r4 = 0x83E20000;
  sub_82611B50(ctx, base);
  EXPECT_EQ(u32(walker(0) + 264), 0u);
  EXPECT_EQ(u32(walker(0) + 268), 2u);
  EXPECT_EQ(u32(walker(0) + 280), 200u);
  EXPECT_FLOAT_EQ(f32(walker(0) + 276), 20.0f);
  EXPECT_FLOAT_EQ(f32(walker(0) + 240), 20.0f);
  EXPECT_EQ(u32(walker(0) + 284), 1u);
  EXPECT_FLOAT_EQ(f32(walker(0) + 256), 0.0f);
}

TEST_F(WalkerCrowdTest, TimedTurnBlendsFromFullDownToZeroAndHoldModesKeepTheCount) {
  put_f32(0x82050330 + 4, 100.0f);  // wrap period far away: no wrapping
  put_f32(0x82050330 + 12, 0.0f);
  put_f32(0x82064320, 100.0f);  // Kh: every delta takes the plain blend
  const uint32_t c = 0x83E30000;
  // Mode 2 is the timed turn. Word +4 counts the steps left, +8 holds the total, and the first
  // step stores its starting heading at +12.
  put_u32(c, 2);
  put_u32(c + 4, 15);
  put_u32(c + 8, 15);
  // Runs one controller step: the heading goes in and comes back in f1, and the wanted direction
  // is in v2. All registers are loaded again each time because the call may change them.
  const auto step = [&](float heading) {
    ctx.r3 = c;
    ctx.f1 = heading;
    for (int k = 0; k < 4; ++k) guest::v128_set_element(ctx.v[2], k, 0.0f);
    guest::v128_set_element(ctx.v[2], 0, 1.0f);  // atan2(1, 0): a quarter turn
    sub_82610C38(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  const float target = std::atan2(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(step(0.5f), 0.5f);  // left = 15/15: the start heading
  EXPECT_FLOAT_EQ(f32(c + 12), 0.5f);
  // The count is read for the blend and lowered afterwards, so it is already 14 after the first
  // step. With 14 left the result is 0.5 * 14/15 + 1.5708 * 1/15, about 0.571. The 9.0 passed in
  // must have no effect, since the blend starts from the heading stored at +12.
  for (int left = 14; left >= 0; --left) {
    EXPECT_EQ(u32(c + 4), static_cast<uint32_t>(left));
    const float l = left / 15.0f;
    EXPECT_NEAR(step(9.0f), 0.5f * l + (1.0f - l) * target, 1e-5f) << left;
  }
  // A finished turn stays at 0 instead of wrapping below it, and further steps keep returning the
  // target.
  EXPECT_EQ(u32(c + 4), 0u);
  EXPECT_NEAR(step(9.0f), target, 1e-6f);
  // In these modes the incoming heading is returned as it is and the 7 remaining steps are left
  // alone.
  for (uint32_t mode : {0u, 3u}) {
    put_u32(c, mode);
    put_u32(c + 4, 7);
    EXPECT_FLOAT_EQ(step(2.5f), 2.5f);
    EXPECT_EQ(u32(c + 4), 7u);
  }
}

TEST_F(WalkerCrowdTest, RestEndsByStartleFarCoinOrAnotherRest) {
  path({{1}, {0, 2}, {1}});
  put_f32(kPoints + 16 * 2 + 8, 50.0f);  // point 2 far off the axis
  put_f32(0x821CE5A0, 5.0f);             // startle radius
  put_f32(0x821CE354, 100.0f);           // far radius
  put_f32(0x823EB8BC, 1e9f);             // nearest-reference bound
  put_f32(0x821CE7D4, 1e9f);             // no early stop
  put_u32(walker(0) + 172, walker(0));
  put_u32(walker(0) + 160, 0x83C81160);
  put_u32(walker(0) + 132, 0xFFFFFFFF);
  struct Case {
    const char* name;
    uint32_t rest;
    float reference;  // x of both references
    uint32_t coin;
    bool departs;
    uint32_t to;  // to point after the sub-step: the neighbour farthest from the reference
    uint32_t rest_after;
    bool call;
  };
  // The walker stands at x 10. A reference at 8 is 2 away, inside the startle radius of 5, so it
  // leaves with 120 still to rest. One at 500 is 490 away, beyond 100, and the coin decides. One
  // at 50 is neither near nor far, so even a good coin does not help. From 8 the farther neighbour
  // is point 2, about 51 away; from 500 it is point 0, 500 away against about 483.
  const Case cases[] = {
      {"startled mid-rest", 120, 8.0f, 0, true, 2, 200, true},
      {"far, even coin", 0, 500.0f, 2, true, 0, 200, false},
      {"far, odd coin", 0, 500.0f, 1, false, 1, 199, false},
      {"near enough, even coin", 0, 50.0f, 2, false, 1, 199, false},
  };
  for (const Case& c : cases) {
    sounds.clear();
    // The coin has to be first in the queue; the zeros stand behind it for later draws.
    randoms = {c.coin, 0, 0};
    // Each case starts again at the end of segment 0 to 1, with 10 of 10 travelled, because a
    // departure in the case before has changed the segment.
    put_u32(walker(0) + 264, 0);
    put_u32(walker(0) + 268, 1);
    put_f32(walker(0) + 272, 10.0f);
    put_f32(walker(0) + 276, 10.0f);
    put_u32(walker(0) + 280, c.rest);
    put_u32(walker(0) + 300, 0);
    put_f32(walker(0) + 240, 10.0f);
    for (uint32_t k = 0; k < 2; ++k) put_f32(kCrowd + 16 * k, c.reference);
    ctx.r3 = walker(0);
    ctx.r4 = kCrowd;
    ctx.r5 = 2;
    sub_82611488(ctx, base);
    EXPECT_EQ(u32(walker(0) + 268), c.to) << c.name;
    // A departure leaves a full 200 for the next rest. Resting again also starts at 200, but the
    // same sub-step already counts one off, giving 199.
    EXPECT_EQ(u32(walker(0) + 280), c.rest_after) << c.name;
    EXPECT_EQ(sounds == std::vector<uint32_t>{682}, c.call) << c.name;
    if (c.departs) {
      EXPECT_EQ(u32(walker(0) + 264), 1u) << c.name;  // left from the reached point
      // Mode 2 with 15 steps are the values from which the timed-turn test starts, so a departing
      // walker turns gradually.
      EXPECT_EQ(u32(walker(0) + 284), 2u) << c.name;
      EXPECT_EQ(u32(walker(0) + 288), 15u) << c.name;
    }
  }
}

TEST_F(WalkerCrowdTest, NextPointFallsBackToThePathOrKeepsThePoint) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint32_t>> lists;
    uint32_t from;
    uint32_t to;
  };
  // A list that names just the point itself leaves no usable neighbour, and the results agree with
  // the next point number, wrapping at the end: 1 gives 2, and 2 of 3 gives 0. An empty list is
  // treated differently and keeps the walker where it is.
  const Case cases[] = {
      {"only itself", {{1}, {2}, {2}}, 2, 0},
      {"only itself, middle", {{1}, {1}, {0}}, 1, 2},
      {"no neighbours", {{1}, {}, {0}}, 1, 1},
  };
  references_far();
  put_f32(0x823EB8BC, 1e9f);
  put_f32(0x821CE7D4, 1e9f);
  for (const Case& c : cases) {
    path(c.lists);
    // An impossible point number shows that the to point was really written, also in the case
    // where it equals the from point.
    put_u32(walker(0) + 268, 0xFFFFFFFF);
    ctx.r3 = walker(0);
    ctx.r4 = c.from;
    sub_82611020(ctx, base);
    EXPECT_EQ(u32(walker(0) + 268), c.to) << c.name;
    EXPECT_EQ(u32(walker(0) + 264), c.from) << c.name;
  }
  // A path without points keeps the walker at its point.
  path({});
  // Point 4 does not exist on this path and the case before left a different to point, so reading
  // 4 back proves that the argument was stored without looking up a point.
  ctx.r3 = walker(0);
  ctx.r4 = 4;
  sub_82611020(ctx, base);
  EXPECT_EQ(u32(walker(0) + 268), 4u);
}

TEST_F(WalkerCrowdTest, StepPlacesOnTheSegmentAndAZeroLengthKeepsTheFromPoint) {
  path({{1}, {0}});
  const uint32_t model = 0x83E40000, table = 0x83E40100;
  // Walker word 164 leads through two pointers to a class table, whose slot 1 at +4 is the faked
  // call below.
  put_u32(0x83E40200, model);
  put_u32(model, table);
  put_u32(walker(0) + 164, 0x83E40200);
  fake(
      kCodeBase + 0x100, +[](PPCContext& c, uint8_t*) { c.r3 = 0x83E40400; });
  put_u32(table + 4, kCodeBase + 0x100);
  // The sub-step for resting and the call timer, which have tests of their own, are among these
  // empty calls, so segment and distance stay as the case sets them.
  for (uint32_t a : {0x82757A30u, 0x825C4108u, 0x825C61C8u, 0x82611488u, 0x82610520u}) {
    fake(
        a, +[](PPCContext&, uint8_t*) {});
  }
  // Slot 11 of this service answers 2.0, and the 0.5 written below is added to it; that is the
  // height of 2.5 expected for both cases.
  put_u32(0x82E2DB50, 0x83E40500);
  fake(
      kCodeBase + 0x200, +[](PPCContext& c, uint8_t*) { c.f1 = 2.0; });
  put_u32(0x83E40500 + 44, kCodeBase + 0x200);
  put_f32(0x8228BAEC, 0.5f);
  fake(
      0x82417A58, +[](PPCContext&, uint8_t*) {});
  struct Case {
    float travelled, length, x;
  };
  // 2.5 of 10 along the segment from x 0 to x 10 gives x 2.5. With length 0 the share 3/0 has no
  // usable value, so the walker must be put on the from point.
  for (const Case& c : {Case{2.5f, 10.0f, 2.5f}, Case{3.0f, 0.0f, 0.0f}}) {
    put_u32(walker(0) + 264, 0);
    put_u32(walker(0) + 268, 1);
    put_f32(walker(0) + 272, c.travelled);
    put_f32(walker(0) + 276, c.length);
    put_u32(walker(0) + 196, 1);
    ctx.r3 = walker(0);
    ctx.r4 = 1;
    ctx.r5 = 0;
    sub_82611830(ctx, base);
    EXPECT_FLOAT_EQ(f32(walker(0) + 240), c.x) << c.length;
    EXPECT_FLOAT_EQ(f32(walker(0) + 244), 2.5f);
    EXPECT_EQ(u32(walker(0) + 196), 0u);
    EXPECT_FLOAT_EQ(f32(walker(0) + 32 + 48), c.x);  // the matrix's translation row
    EXPECT_FLOAT_EQ(f32(walker(0) + 32 + 60), 1.0f);
  }
}

TEST_F(WalkerCrowdTest, CallTimerPlaysAtZeroAndVoicesFollowTheWalker) {
  fake(
      0x82417A58, +[](PPCContext& c, uint8_t* b) {
        // A stride of 20 bytes walks the diagonal of a 4x4 float matrix, so this leaves an
        // identity matrix where the other elements are 0.
        for (int i = 0; i < 4; ++i) guest::store_f32(b, uint32_t(c.r3) + 20 * i, 1.0f);
      });
  const uint32_t table = 0x83E50000, manager = 0x83E51000, voice = 0x83E52000, emitter = 0x83E53000;
  const uint32_t other_voice = 0x83E54000, other_emitter = 0x83E55000;
  put_u32(0x8398669C, table);
  // Each table entry pairs a sound id with an offset into the table: 681 leads to table + 0x80,
  // which is what the first voice holds at +12. The other voice holds +0xC0, which belongs to
  // neither id.
  put_u32(table + 16, 682);
  put_u32(table + 20, 0x40);
  put_u32(table + 32, 681);
  put_u32(table + 36, 0x80);
  put_u32(0x83986698, manager);
  // The voices form a ring that starts and ends at manager + 36. Each voice has a second ring of
  // emitters at +216. Both must close on their own head, or a walk over them would not end.
  put_u32(manager + 36, voice);
  put_u32(voice, other_voice);
  put_u32(voice + 12, table + 0x80);
  put_u32(voice + 216, emitter);
  put_u32(emitter, voice + 216);
  // A live voice of another sound keeps its emitter where it is.
  put_u32(other_voice, manager + 36);
  put_u32(other_voice + 12, table + 0xC0);
  put_u32(other_voice + 216, other_emitter);
  put_u32(other_emitter, other_voice + 216);
  put_u32(other_emitter + 16, 0xABCD);
  put_u32(other_emitter + 32, 0xABCE);
  put_f32(walker(0) + 240, 7.0f);
  // One step is left, so this call reaches 0, plays the sound and draws a new wait: 305 % 120 is
  // 65, plus 180 gives 245.
  put_u32(walker(0) + 304, 1);
  randoms = {305};
  ctx.r3 = walker(0);
  sub_82610520(ctx, base);
  EXPECT_EQ(sounds, std::vector<uint32_t>{681});
  EXPECT_EQ(u32(walker(0) + 304), 305u % 120 + 180);
  EXPECT_FLOAT_EQ(f32(emitter + 16), 7.0f);
  EXPECT_FLOAT_EQ(f32(emitter + 32 + 8), 1.0f);  // the facing probe's z
  EXPECT_EQ(u32(other_emitter + 16), 0xABCDu);
  EXPECT_EQ(u32(other_emitter + 32), 0xABCEu);
  // The timer now stands at 245, so this second call must stay silent.
  ctx.r3 = walker(0);
  sub_82610520(ctx, base);
  EXPECT_EQ(sounds.size(), 1u);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

TEST_F(WalkerCrowdTest, ScriptedSceneOpeningHoldsTheCrowdStill) {
  put_f32(0x821CE5A0, 5.0f);
  put_f32(0x821CE354, 100.0f);
  // Timeline word 968 picks the track and word 928 is the track array, with 4144 bytes to a track;
  // hence the factor 2 in the offsets below.
  const uint32_t timeline = 0x839BC0F0, tracks = 0x83E60000;
  put_u32(timeline + 968, 2);
  put_u32(timeline + 928, tracks);
  put_u32(tracks + 4144 * 2 + 3620, 1);
  put_u32(tracks + 4144 * 2 + 3580, 3);
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 43);
  struct Case {
    float clock;
    uint32_t state;
    uint32_t result;
  };
  // The references are at distance 0, inside the startle radius, so a 0 result can come only from
  // the hold. It needs state 3 and an early clock: 120 holds, while 150 or state 2 lets the walker
  // startle.
  for (const Case& c : {Case{120.0f, 3, 0}, Case{150.0f, 3, 1}, Case{120.0f, 2, 1}}) {
    put_f32(0x833B4C84, c.clock);
    put_u32(tracks + 4144 * 2 + 3580, c.state);
    put_u32(walker(0) + 300, 0);
    ctx.r3 = walker(0);
    ctx.r6 = 0;
    sub_82610E78(ctx, base);  // both references at the walker
    EXPECT_EQ(uint32_t(ctx.r3), c.result) << c.clock << " " << c.state;
    EXPECT_EQ(u32(walker(0) + 300), c.result) << c.clock;
  }
}

// Both radii are strict: a reference exactly at the startle radius does not
// startle, one exactly at the far radius is not far.
TEST_F(WalkerCrowdTest, ReactionRadiiAreStrictBounds) {
  put_f32(kCrowd, 3.0f);  // reference 0 at distance 5
  put_f32(kCrowd + 8, 4.0f);
  put_f32(kCrowd + 16, 5.0f);  // reference 1 at distance 13
  // The 12 is a height, so the distance of 13 from (5, 12, 0) shows that y counts too.
  put_f32(kCrowd + 16 + 4, 12.0f);
  struct Case {
    float startle, far;
    uint32_t far_test, result, startled;
  };
  // At 5.0 and 13.0 both distances equal their radius and nothing happens. Raising the startle
  // radius to 5.5 startles. Lowering the far radius to 12.5 makes reference 1 far, which is enough
  // although reference 0 is only 5 away, but it counts only while r6 asks for the far test.
  for (const Case& c : {Case{5.0f, 13.0f, 1, 0, 0}, Case{5.5f, 13.0f, 0, 1, 1},
                        Case{5.0f, 12.5f, 1, 1, 0}, Case{5.0f, 12.5f, 0, 0, 0}}) {
    put_f32(0x821CE5A0, c.startle);
    put_f32(0x821CE354, c.far);
    put_u32(walker(0) + 300, 0);
    ctx.r3 = walker(0);
    ctx.r6 = c.far_test;
    sub_82610E78(ctx, base);
    EXPECT_EQ(uint32_t(ctx.r3), c.result) << c.startle << " " << c.far << " " << c.far_test;
    EXPECT_EQ(u32(walker(0) + 300), c.startled) << c.startle << " " << c.far;
  }
}

TEST_F(WalkerCrowdTest, ReferencesTakeTheListenerAndTheShownCharacterAtHeightZero) {
  put_f32(0x823E9434, 0.0f);
  // Stands in for the character's x and z while it is not shown.
  put_f32(0x821CE340, 9999.0f);
  put_f32(0x839BC3F0, 3.0f);
  put_f32(0x839BC3F4, 8.0f);
  put_f32(0x833B8520 + 12, 4.0f);
  put_f32(0x833B8520 + 20, 6.0f);
  // The shown case runs first, so in the hidden case 9999 has to replace the 4 and 6 already
  // stored.
  for (uint8_t shown : {1, 0}) {
    put_u8(0x833B8520 + 10, shown);
    sub_82611A50(ctx, base);
    EXPECT_FLOAT_EQ(f32(kCrowd), 3.0f);
    EXPECT_FLOAT_EQ(f32(kCrowd + 4), 0.0f);
    EXPECT_FLOAT_EQ(f32(kCrowd + 16), shown ? 4.0f : 9999.0f);
    EXPECT_FLOAT_EQ(f32(kCrowd + 24), shown ? 6.0f : 9999.0f);
  }
}

}  // namespace
}  // namespace velra::test
