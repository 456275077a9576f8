// The tug of war's computer player: effort pacing, the weighted decisions,
// the quick reactions by skill and the kind-4 decisions.
#include <vector>

#include "minigames/pushing_contests/tug_of_war_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGirl = 3;
constexpr uint32_t kSkill = 0x82AC0594, kKindOneWeights = 0x82AC0628, kOrdinaryWeights = 0x82AC0698;
constexpr uint32_t kKind4First = 0x82AC0728, kKind4Action = 0x82AC0798, kKind4Late = 0x82AC0828;
constexpr uint32_t kWaitRanges = 0x82AC0900;
constexpr uint32_t kKind4Effort = 0x82AC08B8, kKind5Effort = 0x82AC0948;

class TugOfWarCpuTest : public TugOfWarFixture {
 protected:
  void SetUp() override {
    TugOfWarFixture::SetUp();
    girls(9, kGirl);
    request_tables(
        {kOwnSideRequests, kOtherSideRequests, kOwnSideKind4Requests, kOtherSideKind4Requests});
    range(kWaitRanges, 12, 12);
    kStateCopy(base) = 3;
  }
  void range(uint32_t table, uint32_t lo, uint32_t hi) {
    put_u32(table + 8 * kGirl, lo);
    put_u32(table + 8 * kGirl + 4, hi);
  }
  void weights(uint32_t table, uint32_t w0, uint32_t w1, uint32_t w2) {
    put_u32(table + 12 * kGirl, w0);
    put_u32(table + 12 * kGirl + 4, w1);
    put_u32(table + 12 * kGirl + 8, w2);
  }
  void step() { call(sub_826A2670, 1); }
};

// An effort range of 10 to 10 sums 10, 20, 30, 40: the rate is the effort
// rate in the fourth frame and then every third (the remainder mod 30
// carries over); leaving kinds 4 and 5 clears the sum and the counter.
TEST_F(TugOfWarCpuTest, EffortOfTenActsInTheFourthFrameThenEveryThird) {
  for (uint32_t kind : {4u, 5u}) {
    SCOPED_TRACE(kind);
    range(kind == 4 ? kKind4Effort : kKind5Effort, 10, 10);
    character(base, 1).kind = static_cast<uint8_t>(kind);
    kStateCopy(base) = 4;  // no decisions, the pacing still runs
    cpu(base, 1).effort = 0;
    player(base, 1).effort_frames = 0;
    std::vector<int> effort_frames;
    for (int f = 1; f <= 10; ++f) {
      step();
      if (character(base, 1).effort_rate.get() == 3.0f) effort_frames.push_back(f);
    }
    EXPECT_EQ(effort_frames, (std::vector<int>{4, 7, 10}));
    EXPECT_EQ(player(base, 1).effort_frames.get(), 3);
    EXPECT_EQ(cpu(base, 1).effort.get(), 10);
  }
  character(base, 1).kind = 3;
  step();
  EXPECT_EQ(cpu(base, 1).effort.get(), 0);
  EXPECT_EQ(player(base, 1).effort_frames.get(), 0);
}

// A decision draws r in [0, 100) against the running sums of the weights;
// weights summing to less than 100 leave outcome 3, which asks for the
// second table's motion like outcome 2. Outcome 0 waits the drawn range.
TEST_F(TugOfWarCpuTest, WeightedDecisionsRequestOrWait) {
  weights(kOrdinaryWeights, 10, 20, 30);
  range(kWaitRanges, 12, 15);
  player(base, 1).motion_class = 2;
  struct Case {
    uint32_t r;
    uint16_t request;
    int32_t wait;
  } cases[] = {{9, 0xFFFF, 14}, {10, 0x1002, 0}, {29, 0x1002, 0}, {30, 0x2002, 0},
               {59, 0x2002, 0}, {60, 0x2002, 0}, {99, 0x2002, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    character(base, 1).request = kNoMotion;
    cpu(base, 1).wait = 0;
    words({pick(c.r, 100), pick(2, 4)});  // the wait: 12 + 2
    step();
    EXPECT_EQ(character(base, 1).request.get(), c.request);
    EXPECT_EQ(cpu(base, 1).wait.get(), c.wait);
  }
  // While the wait runs it only counts down.
  cpu(base, 1).wait = 2;
  words({});
  step();
  EXPECT_EQ(cpu(base, 1).wait.get(), 1);
  EXPECT_EQ(draws_taken(), 0u);
}

// The opponent's entry into kind 1 gets a reaction when the draw is below
// the girl's skill; otherwise the ordinary wait goes on.
TEST_F(TugOfWarCpuTest, QuickReactionsGoBySkill) {
  put_u32(kSkill + 4 * kGirl, 40);
  weights(kKindOneWeights, 0, 100, 0);
  struct Case {
    uint32_t r;
    uint8_t previous_kind;
    uint16_t request;
    int32_t wait;
  } cases[] = {{39, 0, 0x1001, 0}, {40, 0, 0xFFFF, 4}, {0, 1, 0xFFFF, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r * 10 + c.previous_kind);
    character(base, 0).kind = 1;
    player(base, 0).previous_kind = c.previous_kind;
    character(base, 1).request = kNoMotion;
    cpu(base, 1).wait = 5;
    words({pick(c.r, 100), pick(50, 100)});
    step();
    EXPECT_EQ(character(base, 1).request.get(), c.request);
    EXPECT_EQ(cpu(base, 1).wait.get(), c.wait);
  }
}

// Kind 4: nothing before frame 50; then one decision: act at once from the
// kind-4 tables, decide again at frame 60 from the late weights, or wait.
TEST_F(TugOfWarCpuTest, KindFourDecidesOnceAfterFrame50) {
  weights(kKind4Action, 0, 0, 100);  // the second kind-4 table
  weights(kKind4Late, 0, 100, 0);    // the first request table
  character(base, 1).kind = 4;
  range(kKind4Effort, 0, 0);
  struct Case {
    int32_t elapsed, phase;
    uint32_t first;  // draw for the first-decision weights {34, 33, 33}
    int32_t phase_after;
    uint16_t request;
    int32_t wait;
  } cases[] = {
      {49, 2, 0, 0, 0xFFFF, 0}, {50, 0, 0, 2, 0x4001, 0}, {50, 0, 34, 1, 0xFFFF, 0},
      {59, 1, 0, 1, 0xFFFF, 0}, {60, 1, 0, 2, 0x1001, 0}, {50, 0, 99, 2, 0xFFFF, 12},
  };
  weights(kKind4First, 34, 33, 33);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed * 100 + c.phase * 10);
    motion_elapsed(base, 1) = c.elapsed;
    cpu(base, 1).kind4_phase = c.phase;
    cpu(base, 1).wait = c.phase == 1 && c.elapsed < 60 ? 1 : 0;
    character(base, 1).request = kNoMotion;
    words({pick(c.first, 100), pick(50, 100)});
    step();
    EXPECT_EQ(cpu(base, 1).kind4_phase.get(), c.phase_after);
    EXPECT_EQ(character(base, 1).request.get(), c.request);
    EXPECT_EQ(cpu(base, 1).wait.get(), c.wait);
  }
}

}  // namespace
}  // namespace velra::test
