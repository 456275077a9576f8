// The scene switch evaluation and reset, and the per-frame dispatch of the
// current location's scene object: which methods run, in what order, and the
// words the dispatch keeps on the object.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/scene_stages/location_scene_objects.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

constexpr uint32_t kSwitchEntries = 0x83E00000;  // fixture entries
constexpr uint32_t kSwitchControlClass = 0x83E00200;
constexpr uint32_t kDispatchClass = 0x83E00300;
// The 0x40 spacing lets object_index turn an object's address back into its table row.
constexpr uint32_t kDispatchObjects = 0x83E00800;  // 0x40 per object
constexpr uint32_t kDispatchBlock = 0x83E01000;
constexpr uint32_t kDispatchMethods = 0x82A79600;

class LocationDispatchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Routines without an implementation land in the same trace as the fakes, so comparing the
    // whole trace also catches calls a test did not expect.
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} r3={}", address, static_cast<uint32_t>(c.r3)));
    });
    // The particle-pool reset is recorded in place of running it.
    fake(0x82673698, [this](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("82673698 r3={}", static_cast<uint32_t>(c.r3)));
    });
    // All objects share one class, so a fake method can tell which object it was called on only
    // from r3. The trace text gives the method as its byte offset in the class, 4 * w.
    for (const uint32_t w : {scn::kSceneFrame, scn::kSceneMinigame}) {
      const uint32_t code = kDispatchMethods + 4 * w;
      put_u32(kDispatchClass + 4 * w, code);
      fake(code, [this, w](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("object {} +{}", object_index(c.r3), 4 * w));
      });
    }
    // The table has two rows per location code, one for each slot: row = 2 * code + slot. Its 88
    // rows thus cover codes 0 to 43.
    for (uint32_t e = 0; e < 88; ++e) {
      put_u32(kDispatchObjects + 0x40 * e, kDispatchClass);
      put_u32(scn::kLocationSceneTable + 4 * e, kDispatchObjects + 0x40 * e);
    }
    // With no animated object the dispatch has nothing to step ahead of the scene object. The one
    // test that needs it installs its own.
    put_u32(scn::kAnimatedObject, 0);
  }
  void TearDown() override {
    // The observer captures this fixture, so it has to be removed before the fixture is destroyed;
    // a later call would otherwise reach a dead object.
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  static uint32_t object_index(uint64_t object) {
    return (static_cast<uint32_t>(object) - kDispatchObjects) / 0x40;
  }
  std::vector<std::string> trace;
};

TEST_F(LocationDispatchTest, EntriesSelectTheValueOfTheSwitchThatIsOnAlone) {
  // Switch n is bit n - 1 of the mask, and number 0 means that no switch is named. When two
  // different switches are named, exactly one must be on: with 2 and 4, mask 0b0010 gives the
  // primary value 7, 0b1000 gives the alternate 9, and 0b1010 gives 0.
  const struct {
    uint8_t primary, alternate;  // switch numbers
    uint32_t mask;
    uint8_t selected;
  } rows[] = {
      {0, 0, 0, 7},                      // no switch: always the primary value
      {3, 3, 1u << 2, 7},                // the same switch, on
      {3, 3, 0, 0},                      // the same switch, off: never the alternate value
      {0, 5, 1u << 4, 9},                // only the alternate switch, on
      {0, 5, 0, 0},                      //
      {5, 0, 1u << 4, 7},                // only the primary switch, on
      {5, 0, 0, 0},                      //
      {2, 4, 1u << 1, 7},                // primary on alone
      {2, 4, 1u << 3, 9},                // alternate on alone
      {2, 4, (1u << 1) | (1u << 3), 0},  // both on
      {2, 4, 0, 0},                      // neither
      {32, 0, 0x80000000u, 7},           // switch 32 is the top bit
      {33, 0, 0xFFFFFFFFu, 0},           // numbers above 32 are never on
      {255, 255, 0xFFFFFFFFu, 0},
      {33, 1, 0xFFFFFFFFu, 9},
  };
  for (const auto& row : rows) {
    put_u32(scn::kSceneSwitchMask, row.mask);
    put_u8(kSwitchEntries + 6, 7);
    put_u8(kSwitchEntries + 7, 9);
    put_u8(kSwitchEntries + 9, row.primary);
    put_u8(kSwitchEntries + 10, row.alternate);
    // Neither value nor 0, so an expected 0 proves that the routine wrote the result byte.
    put_u8(kSwitchEntries + 11, 0xEE);
    ctx.r3 = kSwitchEntries;
    ctx.r4 = scn::kSceneSwitchMask;
    ctx.r5 = 5;
    ctx.r6 = 6;
    ctx.r7 = 7;
    sub_825C0070(ctx, base);
    EXPECT_EQ(u8(kSwitchEntries + 11), row.selected)
        << int{row.primary} << "/" << int{row.alternate} << " mask " << row.mask;
    EXPECT_EQ(ctx.r3, kSwitchEntries);
    EXPECT_EQ(ctx.r4, scn::kSceneSwitchMask);
    EXPECT_EQ(ctx.r5 + ctx.r6 + ctx.r7, 18u) << "r3 to r7 are kept";
  }
}

TEST_F(LocationDispatchTest, TheListEvaluatesItsCountOfEntriesAndTheResetEmptiesIt) {
  // The count is signed: -2 has to evaluate nothing, where an unsigned reading would run far past
  // the entries. The fourth entry lies beyond even the largest count and must keep its 0xEE.
  for (const int32_t count : {3, 0, -2}) {
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t e = kSwitchEntries + 12 * i;
      put_u8(e + 6, static_cast<uint8_t>(10 + i));
      // With both switch numbers 0 an entry yields its +6 value whatever the mask holds, so the
      // result depends only on whether the list reached it.
      put_u8(e + 9, 0);
      put_u8(e + 10, 0);
      put_u8(e + 11, 0xEE);
    }
    put_u32(scn::kSceneSwitchList + 4, static_cast<uint32_t>(count));
    put_u32(scn::kSceneSwitchList + 12, kSwitchEntries);
    ctx.r3 = scn::kSceneSwitchList;
    sub_825BF590(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) {
      const uint8_t expected =
          static_cast<int32_t>(i) < count ? static_cast<uint8_t>(10 + i) : 0xEE;
      EXPECT_EQ(u8(kSwitchEntries + 12 * i + 11), expected) << count << " entry " << i;
    }
  }

  // The reset: switch 1 only, the control object's +8 and +16, the list empty.
  for (const uint32_t w : {2u, 4u}) {
    // Placed below the scene methods' code addresses, so these fakes do not replace the ones SetUp
    // installed.
    const uint32_t code = kDispatchMethods - 0x40 + 4 * w;
    put_u32(kSwitchControlClass + 4 * w, code);
    fake(code, [this, w](PPCContext& c, uint8_t* b) {
      std::string text =
          fmt::format("+{} r3={:08X} r4={} f1={}", 4 * w, static_cast<uint32_t>(c.r3), c.r4, c.f1);
      if (w == 2) text += fmt::format(" r5={} r6={} r7={}", c.r5, c.r6, c.r7);
      if (w == 4) {
        text += fmt::format(" f2-f5={} {} {} {} r10={} stack={}", c.f2, c.f3, c.f4, c.f5, c.r10,
                            guest::stack_arg<uint32_t>(c, b, 8));
      }
      trace.push_back(text);
    });
  }
  put_u32(scn::kSceneControlObject, kSwitchControlClass);
  // Two distinct, unusual values show which constant feeds which argument: f1 to f4 come from the
  // first address and f5 from the second.
  put_f32(0x823E9434, 0.25f);
  put_f32(0x82063DE0, 1.5f);
  put_u32(scn::kSceneSwitchMask, 0xF0F0);
  put_u32(scn::kSceneSwitchList + 8, 1);
  put_u32(scn::kSceneSwitchList + 4, 3);
  // Both entry points have to produce the same calls and leave the same state.
  for (const uint32_t entry : {0x825C03E0u, 0x825C04A8u}) {
    trace.clear();
    // The reset clears this pointer, so it is set again before the second entry point runs.
    put_u32(scn::kSceneSwitchList + 12, kSwitchEntries);
    if (entry == 0x825C03E0u) {
      sub_825C03E0(ctx, base);
    } else {
      sub_825C04A8(ctx, base);
    }
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "+8 r3=82E2DB50 r4=0 f1=0.25 r5=0 r6=0 r7=0",
                         "+16 r3=82E2DB50 r4=0 f1=0.25 f2-f5=0.25 0.25 0.25 1.5 r10=0 stack=0"}));
    EXPECT_EQ(u32(scn::kSceneSwitchMask), 1u);
    EXPECT_EQ(u32(scn::kSceneSwitchList + 4), 0u);
    EXPECT_EQ(u32(scn::kSceneSwitchList + 8), 0u);
    EXPECT_EQ(u32(scn::kSceneSwitchList + 12), 0u);
  }
}

TEST_F(LocationDispatchTest, TheDispatchDrivesTheActiveSlotsObject) {
  // The row driven is 2 * code + slot, so slot 1 with code 5 drives row 11. Codes from 44 count as
  // code 0 but keep their slot, which is why code 44 in slot 1 lands on row 1 and code 200 in slot
  // 0 on row 0.
  const struct {
    uint32_t slot;
    uint8_t code;
    uint32_t paused, minigame;
    uint32_t object;  // table row driven
    uint32_t frames;  // counter after one call, from 5
  } rows[] = {
      {0, 3, 0, 0, 6, 6},   {1, 3, 0, 0, 7, 6},
      {1, 44, 0, 0, 1, 6},   // codes from 44 drive code 0's row
      {0, 200, 1, 0, 0, 5},  // paused: the counter stands
      {1, 5, 1, 1, 11, 5},   // paused: +56 and +16 still run
      {0, 9, 0, 1, 18, 6},
  };
  for (const auto& row : rows) {
    trace.clear();
    const uint32_t object = kDispatchObjects + 0x40 * row.object;
    put_u8(scn::kActiveSlotByte, static_cast<uint8_t>(row.slot));
    put_u8(scn::kSlotLocationCodes + row.slot, row.code);
    // The slot number is part of the word, so the check on the object's data below also shows that
    // it came from the active slot.
    put_u32(scn::kSlotDataWords + 4 * row.slot, 0xDA7A0000 + row.slot);
    put_u32(object + scn::kSceneObjectData, 0);
    put_u32(object + scn::kSceneObjectFrames, 5);
    put_u32(kDispatchBlock + scn::kStagePaused, row.paused);
    put_u32(kDispatchBlock + scn::kStageMinigame, row.minigame);
    ctx.r3 = kDispatchBlock;
    sub_825C27C8(ctx, base);
    std::vector<std::string> expected;
    // The minigame flag puts the particle-pool reset, called with the slot number, and then method
    // +56 ahead of the frame method. Pausing removes none of these calls; it only holds the frame
    // counter.
    if (row.minigame != 0) {
      expected.push_back(fmt::format("82673698 r3={}", row.slot));
      expected.push_back(fmt::format("object {} +56", row.object));
    }
    expected.push_back(fmt::format("object {} +16", row.object));
    EXPECT_EQ(trace, expected) << int{row.code};
    EXPECT_EQ(u32(object + scn::kSceneObjectData), 0xDA7A0000 + row.slot);
    EXPECT_EQ(u32(object + scn::kSceneObjectFrames), row.frames) << int{row.code};
  }
}

TEST_F(LocationDispatchTest, TheAnimatedObjectStepsBeforeTheParticlePoolWithTheMinigameFlag) {
  constexpr uint32_t kAnimated = 0x83E01800, kAnimatedClass = 0x83E01900;
  const uint32_t code = kDispatchMethods - 0x60;
  // The animated object is stepped through the second word of its class, with the object itself in
  // r3.
  put_u32(kAnimatedClass + 4, code);
  fake(code, [this](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("animated {:08X} +4", static_cast<uint32_t>(c.r3)));
  });
  put_u32(kAnimated, kAnimatedClass);
  put_u32(kAnimated + 144, 0);
  put_u32(kAnimated + 156, 0);
  put_u32(scn::kAnimatedObject, kAnimated);
  put_u8(scn::kActiveSlotByte, 1);
  // Code 2 in slot 1 selects row 2 * 2 + 1 = 5, the object named in the expected trace.
  put_u8(scn::kSlotLocationCodes + 1, 2);
  put_u32(kDispatchBlock + scn::kStageMinigame, 1);
  ctx.r3 = kDispatchBlock;
  sub_825C27C8(ctx, base);
  EXPECT_EQ(trace, (std::vector<std::string>{"animated 83E01800 +4", "82673698 r3=1",
                                             "object 5 +56", "object 5 +16"}));
}

TEST_F(LocationDispatchTest, AnEmptyRowIsSkippedWithoutTouchingLowMemory) {
  put_u8(scn::kActiveSlotByte, 0);
  put_u8(scn::kSlotLocationCodes, 2);
  // Row 4 belongs to code 2 in slot 0, the location made active above.
  put_u32(scn::kLocationSceneTable + 4 * 4, 0);
  // With the flag set, a filled row would at least record the particle-pool reset. The empty trace
  // shows that a zero row skips that call as well as the object's methods.
  put_u32(kDispatchBlock + scn::kStageMinigame, 1);
  ctx.r3 = kDispatchBlock;
  sub_825C27C8(ctx, base);
  EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace velra::test
