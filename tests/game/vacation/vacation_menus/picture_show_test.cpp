// The picture show's step and loading: the step's state dispatch and its
// last state, the load sequence in load and unload order (one call runs
// every step that completes, the minimum frames hold the next), the part
// loader's pass with its count of one, the script's loading and start,
// and the pool, unlink and shuffle helpers.
#include <map>
#include <random>
#include <vector>

#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kShow = 0x83100000, kShowTable = 0x82F00000;
constexpr uint32_t kObjectTable = 0x82F00100;
constexpr uint32_t kSequence = 0x83DA34F8, kScript = 0x83DA34DC;
constexpr uint32_t kSet = 0x82E53BE0, kFlags = kSet + 800;
constexpr uint32_t kSoundCurrent = 0x839472D8 + 348, kSoundState = 0x839472D8 + 344;

class PictureShowTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_u32(kShow, kShowTable);
    put_u32(kShowTable + 4, 0x82500000);
    put_u32(kShowTable + 16, 0x82500004);
    fake(0x82500000, [this](PPCContext& c, uint8_t*) {
      states.push_back(guest::r32(c.r4));
      put_u32(guest::r32(c.r3) + 8, guest::r32(c.r4));
    });
    fake(0x82500004, [this](PPCContext&, uint8_t*) { ++finished; });
    // Loader objects: each slot call is recorded as (object, slot); slots
    // 1 and 5 answer by the object's `done` entry.
    for (uint32_t slot = 0; slot < 7; ++slot) {
      put_u32(kObjectTable + 4 * slot, 0x82500100 + 4 * slot);
      fake(0x82500100 + 4 * slot, [this, slot](PPCContext& c, uint8_t*) {
        const uint32_t object = guest::r32(c.r3);
        trace.push_back({object, slot});
        c.r3 = done.count(object) != 0 && done[object] ? 1 : 0;
      });
    }
    put_u32(show::kFrameObject, kObjectTable);
    put_u32(show::kFirstObject, kObjectTable);
  }
  uint32_t step_show() {
    ctx.r3 = kShow;
    sub_826C36C8(ctx, base);
    return guest::r32(ctx.r3);
  }
  void sequence(uint32_t mode, uint32_t minimum) {
    put_u32(kSequence, mode);
    put_u32(kSequence + 4, 0);
    put_u32(kSequence + 8, 1);
    put_u32(kSequence + 12, minimum);
    put_u32(kSequence + 16, minimum);
  }
  void run(void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = kSequence;
    routine(ctx, base);
  }
  std::vector<uint32_t> slots_of(uint32_t object) const {
    std::vector<uint32_t> found;
    for (const auto& [o, s] : trace)
      if (o == object) found.push_back(s);
    return found;
  }
  std::vector<uint32_t> states;
  std::vector<std::pair<uint32_t, uint32_t>> trace;
  std::map<uint32_t, bool> done;
  int finished = 0;
};

TEST_F(PictureShowTest, LastStateFinishesOnceAndEveryLaterStepAnswersDone) {
  put_u32(kShow + 8, 6);
  put_u8(kShow + 4, 1);
  EXPECT_EQ(step_show(), 2u);
  EXPECT_EQ(u8(kShow + 4), 0u);
  EXPECT_EQ(u32(0x83986CAC), 1u);  // the photo reading was finished
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(step_show(), 2u);
  EXPECT_EQ(finished, 1);
  put_u32(kShow + 8, 7);
  put_u8(kShow + 4, 1);
  EXPECT_EQ(step_show(), 2u);
  EXPECT_EQ(finished, 1);
  // State 0 runs its own routine: the start request moves on to state 1.
  put_u32(kShow + 8, 0);
  put_u32(kShow + 12, 0x1);
  EXPECT_EQ(step_show(), 1u);
  EXPECT_EQ(states, std::vector<uint32_t>{1});
}

TEST_F(PictureShowTest, LoadRunsEveryStepThatCompletesInOneCallAndAOnePartLoadCompletes) {
  put_u32(kScript, 1);
  put_u32(kSoundCurrent, 1);  // the show's sound resource is held already
  put_u8(kSoundState, 255);
  done[show::kFrameObject] = true;
  done[show::kFirstObject] = true;
  sequence(1, 0);
  run(sub_826C3150);
  EXPECT_EQ(u32(kSequence + 4), 3u);
  EXPECT_EQ(u32(kSequence + 8), 1u);
  EXPECT_EQ(u32(kScript), 3u);  // requested, then loaded
  EXPECT_EQ(u32(kScript + 4), 1u);
  EXPECT_EQ(u32(kScript + 8), 1u);
  EXPECT_EQ(slots_of(show::kFrameObject), (std::vector<uint32_t>{0, 6, 1}));
  EXPECT_EQ(slots_of(show::kFirstObject), (std::vector<uint32_t>{0, 6, 1}));
  // The part loader was set up for its first object alone (no set built)
  // and completed it.
  EXPECT_EQ(u32(kFlags), 0x1u | 0x2u | 0x4u | 0x8u);
  EXPECT_EQ(u32(kSet + 784), 1u);
  EXPECT_EQ(u32(kSet + 788), 1u);
  EXPECT_EQ(u32(kSet + 792), 1u);
  EXPECT_EQ(u32(kSet + 760), 0x370000u);
  EXPECT_EQ(u32(kSet + 764), kArena + 0x1400000);
  EXPECT_EQ(u32(kSet + 768), 0xC0000u);
  // A built set is loaded as 28 parts: the first alone does not complete.
  put_u32(kSet, kObjectTable);
  put_u32(kSet + 648, kSet);  // tile 0, not loaded yet
  put_u32(kFlags, 0x20);
  sequence(1, 0);
  put_u32(kSequence + 4, 2);
  run(sub_826C3150);
  EXPECT_EQ(u32(kSet + 792), 28u);
  EXPECT_EQ(u32(kSequence + 4), 2u);
  EXPECT_EQ(u32(kFlags) & 0x4, 0u);
}

TEST_F(PictureShowTest, MinimumFramesHoldTheNextStep) {
  put_u32(kScript, 3);  // loaded already
  put_u32(kScript + 4, 1);
  put_u32(kScript + 8, 1);
  sequence(1, 2);
  run(sub_826C3150);
  EXPECT_EQ(u32(kSequence + 4), 1u);
  EXPECT_EQ(u32(kSequence + 12), 1u);
  EXPECT_TRUE(trace.empty());
  run(sub_826C3150);
  EXPECT_EQ(u32(kSequence + 12), 2u);
  EXPECT_TRUE(trace.empty());
  run(sub_826C3150);  // the counter has reached the minimum: step 1 starts
  EXPECT_EQ(slots_of(show::kFrameObject), (std::vector<uint32_t>{0, 6, 1}));
  EXPECT_EQ(u32(kSequence + 4), 1u);
  EXPECT_EQ(u32(kSequence + 12), 2u);  // held at the minimum
}

TEST_F(PictureShowTest, UnloadClosesTheScriptAndReleasesUntilThePartsAreUnloaded) {
  put_u32(kScript, 4);
  done[show::kFrameObject] = true;
  put_u32(kFlags, 0x1 | 0x4);  // loaded; the unload pass has its first object to go
  sequence(2, 0);
  run(sub_826C33B8);
  EXPECT_EQ(u32(kScript), 8u);
  EXPECT_EQ(u32(kScript + 12), 1u);
  EXPECT_EQ(slots_of(show::kFrameObject), (std::vector<uint32_t>{4, 6, 5}));
  EXPECT_EQ(u32(kFlags), 0x1u | 0x4u | 0x40u | 0x80u);
  EXPECT_EQ(u32(kSet + 784), 2u);
  EXPECT_EQ(u32(kSet + 792), 28u);
  EXPECT_EQ(u32(kSequence + 4), 2u);
  // A part loader that never wanted a load has nothing to release.
  put_u32(kFlags, 0);
  sequence(2, 0);
  run(sub_826C33B8);
  EXPECT_EQ(u32(kSequence + 4), 3u);
}

TEST_F(PictureShowTest, LoadPassTakesEveryObjectThatIsDoneAndWaitsAtTheFirstThatIsNot) {
  for (uint32_t p = 0; p < 27; ++p) {
    put_u32(kSet + 24 * p, kObjectTable);
    if (p != 5) put_u32(kSet + 648 + 4 * p, kSet + 24 * p);  // pointer 5 is null
    done[kSet + 24 * p] = p != 9;
  }
  done[show::kFirstObject] = true;
  put_u32(kSet + 784, 1);
  put_u32(kSet + 792, 28);
  put_u32(kSet + 796, 1);
  ctx.r3 = kSet;
  sub_826C1698(ctx, base);
  EXPECT_EQ(u32(kSet + 788), 10u);  // index 10 is tile 9
  EXPECT_EQ(u32(kFlags), 0x8u);
  EXPECT_EQ(slots_of(kSet + 24 * 9), (std::vector<uint32_t>{0, 6, 1}));
  done[kSet + 24 * 9] = true;
  ctx.r3 = kSet;
  sub_826C1698(ctx, base);
  EXPECT_EQ(slots_of(kSet + 24 * 9), (std::vector<uint32_t>{0, 6, 1, 6, 1}));  // started once
  EXPECT_EQ(u32(kSet + 788), 28u);
  EXPECT_EQ(u32(kFlags), 0xCu);
}

TEST_F(PictureShowTest, ScriptLoadsOnceTheSoundResourceIsInPlace) {
  struct Case {
    uint32_t state, current;
    uint8_t sound_state;
    uint32_t after;
  };
  const Case cases[] = {
      {2, 4, 255, 3}, {2, 0xFFFFFFFF, 255, 2}, {2, 4, 1, 2}, {1, 4, 255, 1}, {4, 4, 255, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 1000 + c.sound_state);
    put_u32(kScript, c.state);
    put_u32(kScript + 8, 0);
    put_u32(kSoundCurrent, c.current);
    put_u8(kSoundState, c.sound_state);
    ctx.r3 = kScript;
    sub_826C2EB0(ctx, base);
    EXPECT_EQ(u32(kScript), c.after);
    EXPECT_EQ(u32(kScript + 8), c.after == 3 ? 1u : 0u);
  }
}

TEST_F(PictureShowTest, ScriptStartsOnlyWhenLoadedAndNotBlocked) {
  struct Case {
    uint32_t state, in_use, ready, blocked;
    bool starts;
  };
  const Case cases[] = {{3, 1, 1, 0, true},  {3, 0, 1, 0, false}, {3, 1, 0, 0, false},
                        {3, 1, 1, 1, false}, {5, 1, 1, 0, false}, {6, 1, 1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 1000 + c.in_use * 100 + c.ready * 10 + c.blocked);
    put_u32(kScript, c.state);
    put_u32(kScript + 4, c.in_use);
    put_u32(kScript + 8, c.ready);
    put_u32(kScript + 12, c.blocked);
    put_u32(0x834A3258 + 28 * 10, 0x3);  // in use and suspended
    put_u32(0x834A3258 + 28 * 14, 0x2);  // suspended, not in use
    put_u8(0x833B8514, 0);
    ctx.r3 = kScript;
    sub_826C2F80(ctx, base);
    EXPECT_EQ(u32(kScript), c.starts ? 4u : c.state);
    EXPECT_EQ(u8(0x833B8514), c.starts ? 1u : 0u);
    EXPECT_EQ(u32(0x834A3258 + 28 * 10), c.starts ? 0x1u : 0x3u);
    EXPECT_EQ(u32(0x834A3258 + 28 * 14), 0x2u);
  }
}

TEST_F(PictureShowTest, PoolAddressesByKindAndIndex) {
  struct Case {
    uint32_t index, kind, address;
  };
  const Case cases[] = {
      {26, 0, kArena + 0x5840000 + 26 * 0x100000},
      {27, 0, 0x1234},
      {3, 1, kArena + 0x14C0000 + 3 * 0x280000},
      {27, 1, 0x1234},
      {0, 2, kArena + 0x1400000},
      {1, 2, 0x1234},
      {0, 3, kArena},
      {1, 3, 0x1234},
      {0, 4, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 10 + c.kind);
    ctx.r3 = c.index;
    ctx.r4 = 0x1234;
    ctx.r5 = c.kind;
    sub_826C0320(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.address);
    EXPECT_EQ(logged("cpu", "tw/td trap hit (type 22)"), c.kind == 4);
  }
}

TEST_F(PictureShowTest, UnlinkJoinsTheNeighboursAndShuffleOfOneDrawsNothing) {
  constexpr uint32_t kList = 0x83700000, kA = 0x83700100, kB = 0x83700200, kC = 0x83700300;
  put_u32(kList, kA);
  put_u32(kList + 4, kC);
  put_u32(kA + 60, kB), put_u32(kB + 56, kA);
  put_u32(kB + 60, kC), put_u32(kC + 56, kB);
  ctx.r3 = kList;
  ctx.r4 = kB;
  sub_826C43B0(ctx, base);
  EXPECT_EQ(u32(kA + 60), kC);
  EXPECT_EQ(u32(kC + 56), kA);
  EXPECT_EQ(u32(kB + 56), 0u);
  EXPECT_EQ(u32(kB + 60), 0u);
  ctx.r3 = kList;
  ctx.r4 = kA;
  sub_826C43B0(ctx, base);
  EXPECT_EQ(u32(kList), kC);
  EXPECT_EQ(u32(kList + 4), kC);
  EXPECT_EQ(u32(kC + 56), 0u);

  constexpr uint32_t kWords = 0x83710000;
  seed(77);
  put_u32(kWords, 5), put_u32(kWords + 4, 6);
  ctx.r3 = kWords;
  ctx.r4 = 1;
  sub_826C4410(ctx, base);
  EXPECT_EQ(u32(kWords), 5u);
  EXPECT_EQ(u32(kWords + 4), 6u);
  // No draw was taken: the next shuffle of two follows the seed's first word.
  std::mt19937 mt(77);
  const uint32_t j =
      static_cast<uint32_t>(std::ldexp(1.0f, -32) * (static_cast<float>(mt()) * 2.0f));
  ctx.r3 = kWords;
  ctx.r4 = 2;
  sub_826C4410(ctx, base);
  EXPECT_EQ(u32(kWords), j == 0 ? 5u : 6u);
  EXPECT_EQ(u32(kWords + 4), j == 0 ? 6u : 5u);
}

}  // namespace
}  // namespace velra::test
